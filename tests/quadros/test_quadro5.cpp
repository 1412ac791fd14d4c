// Quadro 5: the revenue base, the 15 % minimum and the application, with the filters of
// the executed amounts and the retirement and pension deductions.
#include "diariofixture.h"

#include "quadros/UClasseSaudeQuadro5.h"

#include <gtest/gtest.h>

namespace {
// The account's prefix picks the side: accounts starting with "52" are debited and the others
// credited, so 521110101 with 10000 fills debito and 621200000 with 8000 fills credito. Function,
// category, source and linkage keep the defaults of Lancamento.
Lancamento receita(const char *balco, double valor, const char *codre)
{
    Lancamento l;
    l.balco = QString::fromLatin1(balco);
    (l.balco.startsWith(QLatin1String("52")) ? l.debito : l.credito) = valor;
    l.codre = QString::fromLatin1(codre);
    return l;
}

// Same choice of side as receita. Function 10 and subfunction 301 are fixed, and the default
// source 01 with linkage 310 makes a posting count as own resources, so a case about the source or
// linkage filters has to override the last two arguments.
Lancamento despesa(const char *balco, double valor, const char *catec, const char *fongrupo = "01", const char *vingrupo = "310")
{
    Lancamento l;
    l.balco = QString::fromLatin1(balco);
    (l.balco.startsWith(QLatin1String("52")) ? l.debito : l.credito) = valor;
    l.cdfuncao = QStringLiteral("10");
    l.cdsubfuncao = QStringLiteral("301");
    l.cdcatec = QString::fromLatin1(catec);
    l.fongrupo = QString::fromLatin1(fongrupo);
    l.vingrupo = QString::fromLatin1(vingrupo);
    l.vincodigo = QStringLiteral("000");
    return l;
}

ContextoGeracao contexto(int divisor = 1)
{
    return ContextoGeracao{QDate(2024, 12, 31), divisor};
}

// Record numbers start at 1. The call leaves the dataset on that record, so each reading positions
// itself and the order of the checks doesn't matter.
QVariant campo(TClientDataSet &cds, int linha, const char *nome)
{
    cds.setRecNo(linha);
    return cds.value(QLatin1String(nome));
}

// Two tests take their expected figures from these postings: forecast 10000 + 20000 + 30000 =
// 60000, collected 8000 + 15000 + 17000 = 40000. Changing an amount here means recomputing sums
// and percentages in both.
void journal(DiarioFixture &f)
{
    // Own revenue (IPTU) 10,000 forecast / 8,000 realised; FPM 20,000 / 15,000; ICMS 30,000 / 17,000.
    f.lanca(receita("521110101", 10000, "11125001"));
    f.lanca(receita("621200000", 8000, "11125001"));
    f.lanca(receita("521110101", 20000, "17115111"));
    f.lanca(receita("621200000", 15000, "17115111"));
    f.lanca(receita("521110101", 30000, "17215001"));
    f.lanca(receita("621200000", 17000, "17215001"));
    // Health expenditure with own resources.
    f.lanca(despesa("522110100", 9000, "3.3.90.39.00"));
    f.lanca(despesa("522120100", 9000, "3.3.90.39.00"));
    // The amounts of the three 62213 accounts differ, so a sum that takes in or drops the wrong
    // account gives another figure: 15000 for all three, 4000 for the payment alone.
    f.lanca(despesa("622130100", 6000, "3.3.90.39.00"));
    f.lanca(despesa("622130300", 5000, "3.3.90.39.00"));
    f.lanca(despesa("622130400", 4000, "3.3.90.39.00"));
    // Retirement (3.1.90.01) in linkage 310: in the executed total (F2 keeps it) and in the retirement row.
    f.lanca(despesa("522120100", 500, "3.1.90.01.01"));
    f.lanca(despesa("622130100", 300, "3.1.90.01.01"));
    // Retirement in linkage 370: out of the total (F2), but in the retirement row (F3).
    f.lanca(despesa("622130100", 200, "3.1.90.01.02", "01", "370"));
    // Pensions exact category.
    f.lanca(despesa("622130100", 100, "3.1.90.91.10"));
    // Source 05 (federal): not own resources.
    f.lanca(despesa("622130100", 7777, "3.3.90.39.00", "05", "312"));
}
} // namespace

TEST(Quadro5, ReceitasMinimoEAplicacao)
{
    DiarioFixture f;
    journal(f);
    TClientDataSet a, b, c;
    TEnsinoQ5::GeraQuadroA(contexto(), &f.conexao(), &a);
    // GeraQuadroB returns the bases that GeraQuadroC divides by, so B has to run before C.
    const BasesAplicacao bases = TEnsinoQ5::GeraQuadroB(contexto(), &f.conexao(), &b);
    TEnsinoQ5::GeraQuadroC(contexto(), bases, &f.conexao(), &c);

    ASSERT_EQ(a.recordCount(), 3);
    EXPECT_EQ(campo(a, 1, "TITULO").toString(), QStringLiteral("Próprias"));
    EXPECT_EQ(campo(a, 1, "ORDEM").toInt(), 1);
    EXPECT_DOUBLE_EQ(campo(a, 1, "VALOR1").toDouble(), 10000);
    EXPECT_DOUBLE_EQ(campo(a, 1, "VALOR2").toDouble(), 8000);
    EXPECT_EQ(campo(a, 2, "TITULO").toString(), QStringLiteral("Transferências da União"));
    EXPECT_EQ(campo(a, 2, "ORDEM").toInt(), 2);
    EXPECT_DOUBLE_EQ(campo(a, 2, "VALOR2").toDouble(), 15000);
    EXPECT_EQ(campo(a, 3, "TITULO").toString(), QStringLiteral("Transferências do Estado"));
    EXPECT_EQ(campo(a, 3, "ORDEM").toInt(), 2);
    EXPECT_DOUBLE_EQ(campo(a, 3, "VALOR1").toDouble(), 30000);

    ASSERT_EQ(b.recordCount(), 1);
    EXPECT_DOUBLE_EQ(bases.BasePrevisao, 60000);
    EXPECT_DOUBLE_EQ(bases.BaseArrecadacao, 40000);
    // 15 % of each base: 60000 gives 9000 and 40000 gives 6000.
    EXPECT_DOUBLE_EQ(campo(b, 1, "VALOR1").toDouble(), 9000);
    EXPECT_DOUBLE_EQ(campo(b, 1, "VALOR2").toDouble(), 6000);
    EXPECT_EQ(campo(b, 1, "GRUPO").toString(), QStringLiteral("APLICAÇÃO MÍNIMA CONSTITUCIONAL"));

    ASSERT_EQ(c.recordCount(), 4);
    // Total: appropriation F1 (drops 3.1.90.01), executed F2 (linkage 3xx except 370 ...).
    EXPECT_DOUBLE_EQ(campo(c, 1, "DOTACAO").toDouble(), 18000);   // 5221%: initial and additional appropriation
    // The appropriation is measured against the forecast base, 18000 / 60000, while the executed
    // amounts below are measured against the collected one.
    EXPECT_DOUBLE_EQ(campo(c, 1, "DOTACAO_PER").toDouble(), 30.0);
    // The 200 in linkage 370 and the 7777 of source 05 are absent from this sum, which comes to
    // 15400.
    const double empenhado = 6000 + 5000 + 4000 + 300 + 100;
    EXPECT_DOUBLE_EQ(campo(c, 1, "EMPENHADO").toDouble(), empenhado);
    EXPECT_DOUBLE_EQ(campo(c, 1, "EMPENHADO_PER").toDouble(), 38.5);   // 15400 / 40000
    EXPECT_DOUBLE_EQ(campo(c, 1, "PAGO").toDouble(), 4000);
    EXPECT_DOUBLE_EQ(campo(c, 1, "PAGO_PER").toDouble(), 10.0);
    // Retirement: both postings of 3.1.90.01, linkage 370 included.
    EXPECT_EQ(campo(c, 2, "TITULO").toString(), QStringLiteral("(-) Despesas com Aposentadoras - (3190.01)"));
    EXPECT_TRUE(campo(c, 2, "DOTACAO").isNull());
    // 300 from linkage 310 plus 200 from linkage 370; 500 / 40000 gives the 1.25 %.
    EXPECT_DOUBLE_EQ(campo(c, 2, "EMPENHADO").toDouble(), 500);
    EXPECT_DOUBLE_EQ(campo(c, 2, "EMPENHADO_PER").toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(campo(c, 3, "EMPENHADO").toDouble(), 100);
    // Net: total less both deductions.
    EXPECT_EQ(campo(c, 4, "SUBGRUPO").toString(), QStringLiteral("DESPESA LÍQUIDA"));
    // 15400 - 500 - 100 = 14800, and 14800 / 40000 is 37 %. The 500 is the whole retirement row,
    // with the 200 of linkage 370 that the total leaves out.
    EXPECT_DOUBLE_EQ(campo(c, 4, "EMPENHADO").toDouble(), empenhado - 500 - 100);
    EXPECT_DOUBLE_EQ(campo(c, 4, "EMPENHADO_PER").toDouble(), 37.0);
    // Neither deduction has a posting in 622130400, so the net payment equals the total.
    EXPECT_DOUBLE_EQ(campo(c, 4, "PAGO").toDouble(), 4000);
    EXPECT_TRUE(campo(c, 4, "DOTACAO_PER").isNull());
}

// With a zero base the percentages stay null, not 0, while the amounts are still filled and Quadro
// B still has its row, with zeros.
TEST(Quadro5, SemReceitaNaoHaPercentuais)
{
    DiarioFixture f;
    f.lanca(despesa("622130100", 100, "3.3.90.39.00"));
    TClientDataSet b, c;
    const BasesAplicacao bases = TEnsinoQ5::GeraQuadroB(contexto(), &f.conexao(), &b);
    EXPECT_DOUBLE_EQ(campo(b, 1, "VALOR1").toDouble(), 0);
    EXPECT_DOUBLE_EQ(campo(b, 1, "VALOR2").toDouble(), 0);
    TEnsinoQ5::GeraQuadroC(contexto(), bases, &f.conexao(), &c);
    EXPECT_DOUBLE_EQ(campo(c, 1, "EMPENHADO").toDouble(), 100);
    for (int linha = 1; linha <= 4; ++linha)
        for (const char *p : {"DOTACAO_PER", "EMPENHADO_PER", "LIQUIDADO_PER", "PAGO_PER"})
            EXPECT_TRUE(campo(c, linha, p).isNull()) << linha << p;
}

// Amounts and bases are both divided by 1000, 15400 to 15.4 and 40000 to 40, so the percentage
// stays at 38.5. B and C get the same divisor because the bases arrive already divided.
TEST(Quadro5, DivisorMilEmTudo)
{
    DiarioFixture f;
    journal(f);
    TClientDataSet b, c;
    const BasesAplicacao bases = TEnsinoQ5::GeraQuadroB(contexto(1000), &f.conexao(), &b);
    EXPECT_DOUBLE_EQ(bases.BaseArrecadacao, 40);
    EXPECT_DOUBLE_EQ(campo(b, 1, "VALOR2").toDouble(), 6);
    TEnsinoQ5::GeraQuadroC(contexto(1000), bases, &f.conexao(), &c);
    EXPECT_DOUBLE_EQ(campo(c, 1, "EMPENHADO").toDouble(), 15.4);
    EXPECT_DOUBLE_EQ(campo(c, 1, "EMPENHADO_PER").toDouble(), 38.5);
}
