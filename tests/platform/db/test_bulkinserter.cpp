/*
 * Loads rows into a scratch database through FirebirdBulkInserter and reads them back with SQL to
 * compare totals, text and bytes. The parameterised tests run once with prepared inserts and once
 * with EXECUTE BLOCK, so both ways must give the same result. A row is built by setting values by
 * column index and closed with addRow(); commit() or finish() then makes the rows permanent. Where
 * rows are read back, the inserter and its connection live in an inner block that ends first, so
 * only committed rows can be seen.
 */
#include "platform/db/firebirdbulkinserter.h"
#include "platform/db/firebirdclient.h"
#include "platform/errors.h"
#include "support/bancoteste.h"

#include <gtest/gtest.h>

namespace {

using Method = FirebirdBulkInserter::Method;

// The position in this list is the index given to the setters in insereDiario(), so a column moved
// here must be moved there too.
const QStringList kColunas = {QStringLiteral("DATAE"), QStringLiteral("BALCO"), QStringLiteral("IE"),
                              QStringLiteral("DEBIT"), QStringLiteral("CREDI"), QStringLiteral("CODRE"),
                              QStringLiteral("VINGRUPO")};

// 1,037 rows: not a multiple of any block size, so the last block is a partial one.
constexpr int kLinhas = 1037;

void insereDiario(FirebirdBulkInserter &ins)
{
    for (int i = 0; i < kLinhas; ++i) {
        // Days stop at 28 so that each month, February included, gets a valid date. The earliest
        // is row 0, 2024-01-01; the latest is first reached at row 83, where i % 12 is 11 and i %
        // 28 is 27: 2024-12-28.
        ins.setDate(0, QDate(2024, 1 + i % 12, 1 + i % 28));
        ins.setText(1, i % 2 ? QStringLiteral("621200000") : QStringLiteral("521110000"));
        ins.setInteger(2, i % 40);
        // The value is passed as a whole number with its scale: row 2 gives 205 with scale -2,
        // which is 2.05.
        ins.setDecimal(3, i % 2 ? 0 : 100 * i + 5, -2); // i + 0.05 on even rows
        ins.setDouble(4, i % 2 ? i + 0.25 : 0.0);
        // Every third row sets no CODRE and must store NULL, so a value may not carry over from
        // the row before. That leaves 691 filled rows out of 1,037.
        if (i % 3)
            ins.setText(5, QStringLiteral("11125001"));
        // VINGRUPO stays NULL
        ins.addRow();
    }
}

} // namespace

class BulkInserter : public ::testing::TestWithParam<Method> {};

TEST_P(BulkInserter, LoadsRowsWithEveryValueKindInOneTransaction)
{
    BancoTeste banco;
    {
        FirebirdAttachment conexao(banco.path(), BancoTeste::usuario(), BancoTeste::senha());
        FirebirdBulkInserter ins(conexao, QStringLiteral("CONDIA_TCE"), kColunas, GetParam());
        EXPECT_EQ(ins.columnCount(), kColunas.size());
        insereDiario(ins);
        EXPECT_EQ(ins.rowsAdded(), kLinhas);
        // The partial last block has to be sent here as well, or rowsCommitted() would fall short
        // of rowsAdded().
        ins.finish();
        EXPECT_EQ(ins.rowsCommitted(), kLinhas);
    }
    // COUNT over a column skips nulls, which is how CODRE and VINGRUPO show whether the unset
    // values arrived as NULL.
    const auto linhas = banco.linhas(QStringLiteral(
        "SELECT COUNT(*), SUM(DEBIT), SUM(CREDI), COUNT(CODRE), COUNT(VINGRUPO), MIN(DATAE), MAX(DATAE), "
        "MIN(PK_CONDIA_TCE), SUM(IE) FROM CONDIA_TCE"));
    ASSERT_EQ(linhas.size(), 1);
    const QVariantList &r = linhas.first();
    EXPECT_EQ(r[0].toInt(), kLinhas);
    // Even i: i + 0.05; odd i: i + 0.25.
    double debit = 0, credi = 0;
    qint64 ie = 0;
    int codre = 0;
    for (int i = 0; i < kLinhas; ++i) {
        (i % 2 ? credi : debit) += i + (i % 2 ? 0.25 : 0.05);
        ie += i % 40;
        codre += (i % 3) != 0;
    }
    // The expected sum is built from doubles, which cannot hold 0.05 exactly, hence a tolerance
    // well below one cent.
    EXPECT_NEAR(r[1].toDouble(), debit, 0.001);
    EXPECT_NEAR(r[2].toDouble(), credi, 0.001);
    EXPECT_EQ(r[3].toInt(), codre);
    EXPECT_EQ(r[4].toInt(), 0);
    EXPECT_EQ(r[5].toDate(), QDate(2024, 1, 1));
    EXPECT_EQ(r[6].toDate(), QDate(2024, 12, 28));
    EXPECT_GT(r[7].toLongLong(), 0); // keys given by the database
    EXPECT_EQ(r[8].toLongLong(), ie);
}

TEST_P(BulkInserter, RowsNotCommittedRollBack)
{
    BancoTeste banco;
    {
        FirebirdAttachment conexao(banco.path(), BancoTeste::usuario(), BancoTeste::senha());
        FirebirdBulkInserter ins(conexao, QStringLiteral("FONGRUPO"),
                                 {QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPODESC")}, GetParam());
        ins.setText(0, QStringLiteral("01"));
        ins.setText(1, QStringLiteral("TESOURO"));
        ins.addRow();
        // Makes only the first row permanent. The second is added afterwards and the inserter is
        // destroyed without commit() or finish(), so that row must be gone.
        ins.commit();
        ins.setText(0, QStringLiteral("02"));
        ins.setText(1, QStringLiteral("TRANSFERÊNCIAS E CONVÊNIOS ESTADUAIS-VINCULADOS"));
        ins.addRow();
    }
    const auto linhas = banco.linhas(QStringLiteral("SELECT FONGRUPO, FONGRUPODESC FROM FONGRUPO"));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0][0].toString(), QStringLiteral("01"));
}

TEST_P(BulkInserter, AccentsAndBlobsArriveIntact)
{
    BancoTeste banco;
    QByteArray bytes;
    // The pattern contains zero bytes and repeats every 251, a prime, so a lost or swapped block
    // of a round size would not line up again. At 100,000 bytes the value is also larger than one
    // Firebird blob segment can be.
    for (int i = 0; i < 100000; ++i)
        bytes.append(char(i % 251));
    {
        FirebirdAttachment conexao(banco.path(), BancoTeste::usuario(), BancoTeste::senha());
        FirebirdBulkInserter ins(conexao, QStringLiteral("LOGO"), {QStringLiteral("LOGO"), QStringLiteral("MOSTRA")},
                                 GetParam());
        ins.setBlob(0, bytes);
        ins.setText(1, QStringLiteral("S"));
        ins.addRow();
        ins.finish();
        FirebirdBulkInserter nomes(conexao, QStringLiteral("TABSUBFUNCAO"),
                                   {QStringLiteral("SUBFUNCAO"), QStringLiteral("NOME")}, GetParam());
        nomes.setText(0, QStringLiteral("305"));
        // The dash and the curly quotes exist in Windows-1252 but not in Latin-1, so a conversion
        // through Latin-1 would lose them.
        nomes.setText(1, QStringLiteral("Vigilância Epidemiológica – “ação”"));
        nomes.addRow();
        nomes.finish();
    }
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT LOGO FROM LOGO")).toByteArray(), bytes);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT MOSTRA FROM LOGO")).toString(), QStringLiteral("S"));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT NOME FROM TABSUBFUNCAO")).toString(),
              QStringLiteral("Vigilância Epidemiológica – “ação”"));
}

TEST_P(BulkInserter, TooLongTextIsRefused)
{
    BancoTeste banco;
    FirebirdAttachment conexao(banco.path(), BancoTeste::usuario(), BancoTeste::senha());
    FirebirdBulkInserter ins(conexao, QStringLiteral("CADCLI"), {QStringLiteral("EST")}, GetParam());
    // The length is checked when the value is set, so the error appears before addRow() and points
    // at the value that caused it.
    EXPECT_THROW(ins.setText(0, QString(20, QLatin1Char('X'))), Error);
}

TEST(BulkInserterErrors, UnknownColumnIsAServerError)
{
    BancoTeste banco;
    FirebirdAttachment conexao(banco.path(), BancoTeste::usuario(), BancoTeste::senha());
    // The constructor alone has to fail: no value is set and no row is added.
    try {
        FirebirdBulkInserter ins(conexao, QStringLiteral("CONDIA_TCE"), {QStringLiteral("NAO_HA")});
        FAIL() << "unknown column accepted";
    } catch (const ServerError &e) {
        // This code covers SQL errors in general, so the column's name has to be looked for in the
        // message.
        EXPECT_EQ(e.statusCode(), 335544569);
        EXPECT_TRUE(e.message().contains(QStringLiteral("NAO_HA"))) << e.message().toStdString();
    }
}

// The names replace the default numbering in the test report. Any value other than PreparedInsert
// is called ExecuteBlock, so a third method needs its own branch here, since test names must be
// unique.
INSTANTIATE_TEST_SUITE_P(Metodos, BulkInserter, ::testing::Values(Method::PreparedInsert, Method::ExecuteBlock),
                         [](const auto &info) {
                             return info.param == Method::PreparedInsert ? std::string("PreparedInsert")
                                                                         : std::string("ExecuteBlock");
                         });
