/*
 * Exercises the low-level Firebird client against real database files: creating them, attaching,
 * running statements, decoding results and ending transactions. The creation tests work on new
 * files in a temporary folder and read the outcome from the server's own MON$ and RDB$ tables. The
 * others use a ready-made BancoTeste database. Failures are expected as ServerError, which carries
 * both the server's code and its text.
 */
#include "platform/db/firebirdclient.h"
#include "platform/db/scriptrunner.h"
#include "support/bancoteste.h"
#include "support/temppasta.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// One account serves both the files created here and the BancoTeste databases, so it has to be
// valid for both.
const QString kUsuario = QStringLiteral("GFKXPJR4");
const QString kSenha = QStringLiteral("kzub");

// ISC codes the callers rely on.
constexpr long kIoError = 335544344;      // I/O error during "open" (missing file ...)
constexpr long kDynamicSql = 335544569;   // Dynamic SQL error (syntax, unknown table ...)

} // namespace

TEST(CreateDatabase, MakesAnEmptyDatabaseOwnedByTheUserInWin1252)
{
    TempPasta pasta;
    const QString arquivo = pasta.file(QStringLiteral("NOVO.FDB"));
    // Character set, page size and forced writes are left out, so the checks below pin the
    // defaults: WIN1252, 8192 bytes and forced writes on.
    createDatabase(arquivo, kUsuario, kSenha);
    ASSERT_TRUE(QFile::exists(arquivo));

    FirebirdAttachment banco(arquivo, kUsuario, kSenha);
    // TRIM is needed because system names can come back padded with blanks, which would break the
    // comparison.
    EXPECT_EQ(banco.selectValue(QStringLiteral("SELECT TRIM(MON$OWNER) FROM MON$DATABASE")).toString(), kUsuario);
    EXPECT_EQ(banco.selectValue(QStringLiteral("SELECT MON$SQL_DIALECT FROM MON$DATABASE")).toInt(), 3);
    EXPECT_EQ(banco.selectValue(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")).toInt(), 8192);
    EXPECT_EQ(banco.selectValue(QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")).toString(),
              QStringLiteral("WIN1252"));
    EXPECT_EQ(banco.selectValue(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);
}

TEST(CreateDatabase, ForcedWritesCanBeLeftOffAndSwitchedOn)
{
    TempPasta pasta;
    const QString arquivo = pasta.file(QStringLiteral("RAPIDO.FDB"));
    // Both values differ from the defaults, so the checks show that the arguments reach the
    // server.
    createDatabase(arquivo, kUsuario, kSenha, QStringLiteral("WIN1252"), 4096, false);
    {
        FirebirdAttachment banco(arquivo, kUsuario, kSenha);
        EXPECT_EQ(banco.selectValue(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 0);
        EXPECT_EQ(banco.selectValue(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")).toInt(), 4096);
    }
    // The first attachment is closed by the end of its block before the switch, and the result is
    // read through a new one, so the setting must have been stored in the database.
    setForcedWrites(arquivo, kUsuario, kSenha, true);
    FirebirdAttachment banco(arquivo, kUsuario, kSenha);
    EXPECT_EQ(banco.selectValue(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);
}

TEST(CreateDatabase, RefusesAnExistingFile)
{
    TempPasta pasta;
    const QString arquivo = pasta.file(QStringLiteral("NOVO.FDB"));
    createDatabase(arquivo, kUsuario, kSenha);
    // The second call must fail instead of replacing the file, which protects a database that
    // already exists.
    EXPECT_THROW(createDatabase(arquivo, kUsuario, kSenha), ServerError);
}

TEST(ServerErrors, MissingFileCarriesTheIoErrorCode)
{
    TempPasta pasta;
    try {
        // Attaching happens in the constructor, so the error comes from this line and no object is
        // left to clean up.
        FirebirdAttachment banco(pasta.file(QStringLiteral("NAOEXISTE.FDB")), kUsuario, kSenha);
        FAIL() << "attached to a missing file";
    } catch (const ServerError &e) {
        EXPECT_EQ(e.statusCode(), kIoError);
        EXPECT_TRUE(e.message().contains(QStringLiteral("I/O error"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("NAOEXISTE.FDB"))) << e.message().toStdString();
    }
}

// A statement that must fail and a piece of the server's message that identifies why.
struct SqlErrorCase {
    const char *sql;
    const char *textFragment;
};

class BadSql : public ::testing::TestWithParam<SqlErrorCase> {};

TEST_P(BadSql, CarriesTheDynamicSqlCodeAndTheServersWords)
{
    BancoTeste banco;
    FirebirdAttachment conexao(banco.path(), kUsuario, kSenha);
    try {
        conexao.execute(QString::fromLatin1(GetParam().sql));
        FAIL() << "bad statement accepted";
    } catch (const ServerError &e) {
        // The three kinds of mistake share this code. Only the text tells a syntax error from an
        // unknown table or column, so callers that need the difference must keep the message.
        EXPECT_EQ(e.statusCode(), kDynamicSql);
        EXPECT_TRUE(e.message().contains(QLatin1String(GetParam().textFragment), Qt::CaseInsensitive))
            << e.message().toStdString();
    }
}

// The last two cases depend on the test schema: TABELA_QUE_NAO_HA must not exist, while CADCLI
// must exist without a COLUNA_NOVA, or the error would be another one.
INSTANTIATE_TEST_SUITE_P(Statements, BadSql,
                         ::testing::Values(SqlErrorCase{"SELEC 1 FROM RDB$DATABASE", "Token unknown"},
                                           SqlErrorCase{"DELETE FROM TABELA_QUE_NAO_HA", "Table unknown"},
                                           SqlErrorCase{"UPDATE CADCLI SET COLUNA_NOVA = 1", "Column unknown"}));

TEST(Select, DecodesTheCommonTypes)
{
    BancoTeste banco;
    FirebirdAttachment conexao(banco.path(), kUsuario, kSenha);
    // RDB$DATABASE has exactly one row, which makes it the usual source for selecting plain
    // expressions.
    const QList<QVariantList> rows = conexao.select(QStringLiteral(
        "SELECT CAST('Saúde' AS VARCHAR(10)), CAST(12345.67 AS NUMERIC(18,2)), CAST(7 AS INTEGER), "
        "CAST('2024-08-31' AS DATE), CAST(NULL AS INTEGER), CAST('S' AS CHAR(1)) FROM RDB$DATABASE"));
    ASSERT_EQ(rows.size(), 1);
    const QVariantList &r = rows.first();
    EXPECT_EQ(r.at(0).toString(), QStringLiteral("Saúde"));
    // select() applies the scale and gives 12345.67, whereas FirebirdCursor::integer() gives the
    // unscaled whole number.
    EXPECT_DOUBLE_EQ(r.at(1).toDouble(), 12345.67);
    EXPECT_EQ(r.at(2).toLongLong(), 7);
    EXPECT_EQ(r.at(3).toDate(), QDate(2024, 8, 31));
    // A NULL comes back as an invalid QVariant, not as 0, so callers can tell the two apart with
    // isValid().
    EXPECT_FALSE(r.at(4).isValid());
    EXPECT_EQ(r.at(5).toString(), QStringLiteral("S"));
}

TEST(Transaction, RolledBackUnlessCommitted)
{
    BancoTeste banco;
    {
        FirebirdAttachment conexao(banco.path(), kUsuario, kSenha);
        // Declared after the attachment, so it is destroyed first and can roll back while the
        // connection is still open.
        FirebirdTransaction t(conexao);
        conexao.execute(t, QStringLiteral("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('01', 'X')"));
    }
    // Read after the block has ended, when the uncommitted insert has been rolled back.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO")).toInt(), 0);
    {
        FirebirdAttachment conexao(banco.path(), kUsuario, kSenha);
        FirebirdTransaction t(conexao);
        conexao.execute(t, QStringLiteral("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('01', 'X')"));
        // The only difference from the first block; without it the count below would be 0 again.
        t.commit();
    }
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO")).toInt(), 1);
}
