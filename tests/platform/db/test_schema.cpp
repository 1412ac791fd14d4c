// The suite's structure as the fixture builds it from db/*.sql.
#include "platform/errors.h"
#include "support/bancoteste.h"

#include <QFile>

#include <gtest/gtest.h>

// The single-entity structure: the year appears both in the folder and file names and in the
// entity row's MEXER, and CADCLI has no DB column.
TEST(Schema, FixtureFollowsTheSuitesLayoutAndHasTheEntityRow)
{
    BancoTeste banco;
    EXPECT_TRUE(banco.path().endsWith(QStringLiteral("/ARQ2024/TAVU2024.FDB"))) << banco.path().toStdString();
    EXPECT_TRUE(QFile::exists(banco.path()));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT MEXER FROM CADCLI")).toString(), QStringLiteral("2024"));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT NROSCRIPT FROM VERSAO")).toInt(), 15343);
    // Firebird lists every table column in RDB$RELATION_FIELDS, so a count of 0 means the column
    // is absent. The multi-entity test below expects 1 from the same query.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'DB' "
                                         "AND RDB$RELATION_NAME = 'CADCLI'"))
                  .toInt(),
              0);
}

TEST(Schema, FolderGoesWithTheFixture)
{
    // Declared outside the inner block so that the path outlives the fixture, whose destructor
    // runs at the closing brace and has to remove the folder.
    QString pasta;
    {
        BancoTeste banco;
        pasta = banco.pasta();
        // Without this check the last expectation would also pass for a folder that had never been
        // created.
        ASSERT_TRUE(QFile::exists(pasta));
    }
    EXPECT_FALSE(QFile::exists(pasta));
}

// One table's case: an insert with a temporary or omitted key, and a select that reads the key
// back. Both texts go through fromLatin1, so they must stay plain ASCII; an accented letter stored
// as UTF-8 would reach the server as two characters.
struct ChaveCaso {
    const char *insert;
    const char *select;
};

class ChavesDoBanco : public ::testing::TestWithParam<ChaveCaso> {};

// New rows carry a temporary key (null, 0 or negative); the database gives the real one.
TEST_P(ChavesDoBanco, NullZeroOrNegativeKeyGetsAGeneratedValue)
{
    // The selects have no WHERE clause, so they depend on each case building a database of its own
    // instead of sharing one.
    BancoTeste banco;
    banco.executa(QString::fromLatin1(GetParam().insert));
    EXPECT_GT(banco.valor(QString::fromLatin1(GetParam().select)).toLongLong(), 0);
}

// Between them the rows cover the ways a key can arrive without a real value: zero, a negative
// number (-17 and -1), a column left out of the insert, and an explicit NULL.
INSTANTIATE_TEST_SUITE_P(
    Tabelas, ChavesDoBanco,
    ::testing::Values(
        ChaveCaso{"INSERT INTO TAB_TRANSP_WEB (CODIGO, EXERCICIO) VALUES (0, '2024')", "SELECT CODIGO FROM TAB_TRANSP_WEB"},
        ChaveCaso{"INSERT INTO RB_RELATORIOS (PK_RB_RELATORIOS, PASTA, CODIGO, NOME, TIPO, MODIFICADO) "
                  "VALUES (-17, 0, 0, 'X', 1, 45000.5)",
                  "SELECT PK_RB_RELATORIOS FROM RB_RELATORIOS"},
        ChaveCaso{"INSERT INTO LOG_DB (USUARIO, ACAO) VALUES ('U', 'MSG')", "SELECT PK_LOG_DB FROM LOG_DB"},
        ChaveCaso{"INSERT INTO CONFIG_TAVU (PK_CONFIG_TAVU, MODULO, PARAMETRO, VALOR) VALUES (NULL, 'M', 'P', 'V')",
                  "SELECT PK_CONFIG_TAVU FROM CONFIG_TAVU"},
        ChaveCaso{"INSERT INTO AUTORCAM (PK_AUTORCAM, LEI, TIPOLEI) VALUES (-1, '1.234/2021', 'PPA')",
                  "SELECT PK_AUTORCAM FROM AUTORCAM"}));

// The other side of the parameterized cases: a key above zero is taken as real, so 500 must come
// back as 500 and not as the next generated number.
TEST(Schema, PositiveKeyFromTheClientIsKept)
{
    BancoTeste banco;
    banco.executa(QStringLiteral("INSERT INTO TAB_TRANSP_WEB (CODIGO) VALUES (500)"));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT CODIGO FROM TAB_TRANSP_WEB")).toInt(), 500);
}

TEST(Schema, GenPkHandsOutKeysAndRefusesUnknownTables)
{
    BancoTeste banco;
    // The second call must reach the same counter although its name differs in case and has blanks
    // around it. The second argument is the step and the result is the counter after it: if the
    // first call gives 10, a step of 5 gives 15.
    const qlonglong primeiro = banco.valor(QStringLiteral("SELECT ID FROM GEN_PK('rb_relatorios', 1)")).toLongLong();
    const qlonglong segundo = banco.valor(QStringLiteral("SELECT ID FROM GEN_PK(' RB_RELATORIOS ', 5)")).toLongLong();
    EXPECT_EQ(segundo, primeiro + 5);
    EXPECT_THROW(banco.valor(QStringLiteral("SELECT ID FROM GEN_PK('CONTA', 1)")), ServerError);
}

TEST(Schema, SetContextoAndAddlogWriteTheSessionIntoTheLog)
{
    BancoTeste banco;
    // Both calls run in one script because the user set by the first must still be in the session
    // when ADDLOG writes its row. ADDLOG takes the text first and the action second, while the
    // select below reads the action before the text.
    banco.executaScript(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_USER', 'MARIA');\n"
                                       "EXECUTE PROCEDURE ADDLOG('Entrou no sistema.', 'ENTROU', NULL, -1);\n"));
    const auto linhas = banco.linhas(QStringLiteral("SELECT USUARIO, ACAO, TABELA, LOG FROM LOG_DB"));
    // Exactly one row also means that, in this mode, building the fixture leaves nothing in the
    // log.
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0][0].toString(), QStringLiteral("MARIA"));
    EXPECT_EQ(linhas[0][1].toString(), QStringLiteral("ENTROU"));
    // The NULL table name comes back as an invalid QVariant, which an empty string would not be.
    EXPECT_FALSE(linhas[0][2].isValid());
    EXPECT_EQ(linhas[0][3].toString(), QStringLiteral("Entrou no sistema."));
}

TEST(Schema, MultiEntityStructureHasDbColumnsAndANewerScriptNumber)
{
    // The options go to the constructor, which builds the database from them, so they must be
    // filled in before the fixture is declared.
    BancoTeste::Opcoes opcoes;
    opcoes.multiEntidade = true;
    opcoes.db = 3;
    BancoTeste banco(opcoes);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT NROSCRIPT FROM VERSAO")).toInt(), 15344);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT DB FROM CADCLI")).toInt(), 3);
    for (const char *tabela : {"CADCLI", "SENHA", "CONFIG_TAVU", "AUTORCAM", "LOG_DB", "TAB_TRANSP_WEB", "RB_RELATORIOS"}) {
        EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'DB' "
                                             "AND RDB$RELATION_NAME = '%1'")
                                  .arg(QLatin1String(tabela)))
                      .toInt(),
                  1)
            << tabela;
    }
    // The temporary key is now in PK_TAB_TRANSP_WEB, with the entity number beside it; in the
    // single-entity structure the generated key of this table is CODIGO.
    banco.executa(QStringLiteral("INSERT INTO TAB_TRANSP_WEB (CODIGO, PK_TAB_TRANSP_WEB, DB) VALUES (0, -1, 3)"));
    EXPECT_GT(banco.valor(QStringLiteral("SELECT PK_TAB_TRANSP_WEB FROM TAB_TRANSP_WEB")).toLongLong(), 0);
}

TEST(Schema, TriggerModeLogsEntityChangesUnlessSwitchedOff)
{
    BancoTeste::Opcoes opcoes;
    opcoes.logPorTriggers = true;
    BancoTeste banco(opcoes);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TLOG_CADCLI'"))
                  .toInt(),
              1);
    // Empties the log first, so that the single row expected below can only come from the updates
    // that follow.
    banco.executa(QStringLiteral("DELETE FROM LOG_DB"));
    // Two updates are made but only the first is logged, because SESSION_LOG becomes 'N' between
    // them. The order matters: the 2024 to 2025 text checked at the end identifies which update
    // left the row.
    banco.executaScript(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_USER', 'JOAO');\n"
                                       "UPDATE CADCLI SET MEXER = '2025';\n"
                                       "EXECUTE PROCEDURE SET_CONTEXTO('SESSION_LOG', 'N');\n"
                                       "UPDATE CADCLI SET MEXER = '2026';\n"));
    const auto linhas = banco.linhas(QStringLiteral("SELECT USUARIO, ACAO, TABELA, LOG FROM LOG_DB"));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0][0].toString(), QStringLiteral("JOAO"));
    EXPECT_EQ(linhas[0][1].toString(), QStringLiteral("ALTEROU"));
    EXPECT_EQ(linhas[0][2].toString(), QStringLiteral("CADCLI"));
    EXPECT_TRUE(linhas[0][3].toString().contains(QStringLiteral("MEXER -> Old=2024 -> New=2025")));
}

TEST(Schema, TavuIniPointsAtTheFixture)
{
    BancoTeste banco;
    const QString arquivo = banco.escreveTavuIni(banco.pasta() + QStringLiteral("/bin"), {QStringLiteral("Tipo=LOCAL")});
    QFile file(arquivo);
    // Opened without QIODevice::Text, so the CRLF line ends reach the comparisons unchanged.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(texto.startsWith(QStringLiteral("[TAVU]\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Caminho_Base_Dados=") + banco.pasta() + QStringLiteral("/\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Ano=2024\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Tipo=LOCAL\r\n")));
    // With Tipo=LOCAL and no server given, the key must not be written with an empty value.
    EXPECT_FALSE(texto.contains(QStringLiteral("Servidor=\r\n")));
}
