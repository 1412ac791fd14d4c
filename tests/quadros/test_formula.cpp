// The formula engine of Quadro 1, on a dataset built by hand.
#include "data/TClientDataSet.h"
#include "quadros/MotorQuadros.h"
#include "quadros/UClasseSaudeQuadro1.h"

#include <gtest/gtest.h>

namespace {
struct Linha {
    int seq;
    QVariant inicial, atual, acumulado;
};

void monta(TClientDataSet &cds, const QList<Linha> &linhas)
{
    MotorQuadros::preparaDataSet(&cds, MotorQuadros::Layout::Quadro1);
    for (const Linha &l : linhas) {
        cds.append();
        cds.setValue(QStringLiteral("QUADRO"), 1);
        cds.setValue(QStringLiteral("SEQ"), l.seq);
        cds.setValue(QStringLiteral("PREV_INICIAL"), l.inicial);
        cds.setValue(QStringLiteral("PREV_ATUAL"), l.atual);
        cds.setValue(QStringLiteral("ACUMULADO"), l.acumulado);
        cds.post();
    }
}
} // namespace

TEST(CalculaFormula, Tabela)
{
    struct Caso {
        const char *formula;
        double inicial, atual, acumulado;
    };
    // Line 1 is the target (a title: nulls); lines 4 and 5 have two rows each; line 6 has
    // realised revenue without forecast; line 7 has a zero in the middle column.
    const Caso casos[] = {
        {"4+", 30, 300, 3000},
        {"4+5", 30, 300, 3000},                 // a token without operator is ignored
        {"4+5+", 30 + 7, 300 + 70, 3000 + 700},
        {"4-5+", -30 + 7, -300 + 70, -3000 + 700},   // each operand is followed by its own operator
        {"4+5*", 30 * 7, 300 * 70, 3000 * 700.0},   // (0 + a) * b, left to right
        {"9+", 0, 0, 0},                        // a line without rows contributes 0
        {"4+9+", 30, 300, 3000},
        {"6+4+", 30, 300, 3000 + 55.55},        // no initial forecast: still counts in its own columns
        {"4+7/", 30 / 2.0, 0, 3000 / 4.0},      // a division by a zero sum zeroes that column only
        {"4+3/", 10, 150, 0.75},                // rounded to two decimals: 30/3, 300/2, 3000/4000
        {"", 0, 0, 0},
    };
    for (const Caso &c : casos) {
        TClientDataSet cds;
        monta(cds, {{1, {}, {}, {}},
                    {3, 3.0, 2.0, 4000.0},
                    {4, 10.0, 100.0, 1000.0},
                    {4, 20.0, 200.0, 2000.0},
                    {5, 3.0, 30.0, 300.0},
                    {5, 4.0, 40.0, 400.0},
                    {6, 0.0, 0.0, 55.55},
                    {7, 2.0, 0.0, 4.0}});
        TEnsinoQ1::CalculaFormula(QStringLiteral("SEQ"), 1, &cds, QString::fromLatin1(c.formula));
        ASSERT_TRUE(cds.locate(QStringLiteral("SEQ"), {1}));
        EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("PREV_INICIAL")).toDouble(), c.inicial) << c.formula;
        EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("PREV_ATUAL")).toDouble(), c.atual) << c.formula;
        EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("ACUMULADO")).toDouble(), c.acumulado) << c.formula;
        EXPECT_FALSE(cds.filtered()) << c.formula;
        EXPECT_EQ(cds.recordCount(), 8);
    }
}

TEST(CalculaFormula, ArredondaOResultado)
{
    TClientDataSet cds;
    monta(cds, {{1, {}, {}, {}}, {2, 0.1, 0.125, 1.005}, {3, 0.2, 0.0, 0.0}});
    TEnsinoQ1::CalculaFormula(QStringLiteral("SEQ"), 1, &cds, QStringLiteral("2+3+"));
    ASSERT_TRUE(cds.locate(QStringLiteral("SEQ"), {1}));
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("PREV_INICIAL")).toDouble(), 0.3);   // 0.30000000000000004 stored as 0.3
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("PREV_ATUAL")).toDouble(), 0.13);
}

TEST(CalculaFormula, LinhaAlvoInexistenteNaoGravaNada)
{
    TClientDataSet cds;
    monta(cds, {{4, 1.0, 2.0, 3.0}});
    TEnsinoQ1::CalculaFormula(QStringLiteral("SEQ"), 99, &cds, QStringLiteral("4+"));
    EXPECT_EQ(cds.recordCount(), 1);
    ASSERT_TRUE(cds.locate(QStringLiteral("SEQ"), {4}));
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("ACUMULADO")).toDouble(), 3.0);
}

TEST(CalculaFormula, EscreveNaPrimeiraLinhaDoAlvo)
{
    TClientDataSet cds;
    monta(cds, {{2, {}, {}, {}}, {2, 5.0, 5.0, 5.0}, {4, 1.0, 1.0, 1.0}});
    TEnsinoQ1::CalculaFormula(QStringLiteral("SEQ"), 2, &cds, QStringLiteral("4+"));
    cds.first();
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("ACUMULADO")).toDouble(), 1.0);
    cds.next();
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("ACUMULADO")).toDouble(), 5.0);
}
