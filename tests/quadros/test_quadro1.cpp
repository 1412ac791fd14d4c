// Quadro 1 on small journals whose sums can be checked by hand.
#include "diariofixture.h"

#include "quadros/UClasseSaudeQuadro1.h"

#include <gtest/gtest.h>

namespace {
// Generates Quadro 1 from the fixture's journal into the caller's dataset. The default end date
// makes 2024 the period, so a posting of January 2025 falls outside it. Rows already in the
// dataset are not cleared here; a test that generates twice empties it first.
void gera(DiarioFixture &f, TClientDataSet &cds, int divisor = 1, const QDate &dataFinal = QDate(2024, 12, 31))
{
    TEnsinoQ1::GeraQuadro(ContextoGeracao{dataFinal, divisor}, &f.conexao(), &cds);
}

struct Linha {
    double inicial, atual, acumulado;
};

Linha linha(TClientDataSet &cds, int seq, const QString &receita = QString())
{
    const bool ok = receita.isNull() ? cds.locate(QStringLiteral("SEQ"), {seq}) : cds.locate(QStringLiteral("SEQ;RECEITA"), {seq, receita});
    EXPECT_TRUE(ok) << "linha " << seq << " " << receita.toStdString();
    // EXPECT_TRUE does not leave the function, so a missing row returns -1 in each column and the
    // caller's comparisons fail as well.
    if (!ok)
        return {-1, -1, -1};
    return {DiarioFixture::valor(cds, QStringLiteral("PREV_INICIAL")), DiarioFixture::valor(cds, QStringLiteral("PREV_ATUAL")),
            DiarioFixture::valor(cds, QStringLiteral("ACUMULADO"))};
}
} // namespace

// With no postings the quadro still has its fixed lines: the heading of SEQ 1 plus the eight lines
// checked in the loop make the nine rows. No detail row may appear.
TEST(Quadro1, DiarioVazioDaApenasOsTitulos)
{
    DiarioFixture f;
    TClientDataSet cds;
    gera(f, cds);
    EXPECT_EQ(cds.recordCount(), 9);
    cds.first();
    EXPECT_EQ(cds.value(QStringLiteral("SEQ")).toInt(), 1);
    // The heading holds nulls, not zeros, which sets it apart from the total lines below.
    EXPECT_TRUE(cds.value(QStringLiteral("PREV_INICIAL")).isNull());
    for (int seq : {2, 3, 10, 20, 30, 31, 40, 50}) {
        const Linha l = linha(cds, seq);
        EXPECT_EQ(l.inicial, 0.0);
        EXPECT_EQ(l.atual, 0.0);
        EXPECT_EQ(l.acumulado, 0.0);
    }
}

// One journal exercises the forecast, realised and deduction passes and then the formula lines.
// Most codes isolate one rule, so a wrong amount in a detail row points to the rule that broke;
// the totals at the end are built from the same figures.
TEST(Quadro1, PassesDeducoesEFormulas)
{
    DiarioFixture f;
    f.receita(QStringLiteral("11125001"), QStringLiteral("IPTU"));
    // IPTU: initial forecast 1000, updated +200 (5212), realised 900, deduction 50 (credit balance) and 30 (debit balance).
    f.lanca({.balco = "521110101", .debito = 1000, .codre = "11125001"});
    // Goes to the updated forecast only: 1000 + 200 = 1200, while the initial one stays at 1000.
    f.lanca({.balco = "521210101", .debito = 200, .codre = "11125001"});
    f.lanca({.balco = "521210301", .debito = 999, .codre = "11125001"});   // cancelled forecast: neither column
    f.lanca({.balco = "621200000", .credito = 900, .codre = "11125001"});
    // If this account counted as a deduction, the realised amount would be 773 instead of 850.
    f.lanca({.balco = "621310100", .credito = 77, .codre = "11125001"});   // 6213101: not a deduction
    f.lanca({.balco = "621320000", .credito = 50, .codre = "11125001"});
    // ITBI: a deduction with a debit balance lowers the realised amount by its absolute value too.
    f.lanca({.balco = "621200000", .credito = 100, .codre = "11130311"});
    // The balance is credit minus debit, here -30; its absolute value is taken off, so 100 becomes
    // 70 and not 130.
    f.lanca({.balco = "621330000", .debito = 30, .codre = "11130311"});
    f.lanca({.balco = "621200000", .credito = 10, .codre = "11125001", .ie = 33});   // IE above 32: left out
    f.lanca({.data = "2025-01-02", .balco = "621200000", .credito = 10, .codre = "11125001"});   // after the period
    // ISS realised only (no forecast), no RECTAB partner.
    f.lanca({.balco = "621200000", .credito = 300.40, .codre = "11145111"});
    // Interest: a code of line 21 with a deduction only.
    f.lanca({.balco = "621320000", .credito = 5, .codre = "11125002"});
    // FPM on line 32: 5212 counts in the initial forecast there, not in the updated one.
    f.lanca({.balco = "521110101", .debito = 5000, .codre = "17115111"});
    f.lanca({.balco = "521210101", .debito = 700, .codre = "17115111"});
    f.lanca({.balco = "621200000", .credito = 4000, .codre = "17115111"});
    // ICMS on line 41.
    f.lanca({.balco = "521110101", .debito = 3000, .codre = "17215001"});
    f.lanca({.balco = "621200000", .credito = 2500.55, .codre = "17215001"});

    TClientDataSet cds;
    gera(f, cds);

    const Linha iptu = linha(cds, 4, QStringLiteral("11125001"));
    EXPECT_DOUBLE_EQ(iptu.inicial, 1000);
    EXPECT_DOUBLE_EQ(iptu.atual, 1200);
    EXPECT_DOUBLE_EQ(iptu.acumulado, 900 - 50);
    EXPECT_DOUBLE_EQ(linha(cds, 4, QStringLiteral("11130311")).acumulado, 100 - 30);
    // The last search left the dataset on 11130311, so it must return to the IPTU row before the
    // title is read.
    cds.locate(QStringLiteral("SEQ;RECEITA"), {4, QStringLiteral("11125001")});
    EXPECT_EQ(cds.value(QStringLiteral("TITULO")).toString(), QString(11, ' ') + "11125001 - IPTU");

    const Linha iss = linha(cds, 4, QStringLiteral("11145111"));
    EXPECT_DOUBLE_EQ(iss.inicial, 0);
    EXPECT_DOUBLE_EQ(iss.atual, 0);
    EXPECT_DOUBLE_EQ(iss.acumulado, 300.40);
    cds.locate(QStringLiteral("SEQ;RECEITA"), {4, QStringLiteral("11145111")});
    // Without a name the title keeps its separator and ends in a space.
    EXPECT_EQ(cds.value(QStringLiteral("TITULO")).toString(), QString(11, ' ') + "11145111 - ");

    const Linha juros = linha(cds, 21, QStringLiteral("11125002"));
    // No realised row exists for this code, so the deduction adds one that starts from zero: 0 - 5
    // = -5.
    EXPECT_DOUBLE_EQ(juros.acumulado, -5);

    const Linha fpm = linha(cds, 32, QStringLiteral("17115111"));
    EXPECT_DOUBLE_EQ(fpm.inicial, 5700);
    EXPECT_DOUBLE_EQ(fpm.atual, 5000);
    EXPECT_DOUBLE_EQ(fpm.acumulado, 4000);

    // Formula lines: each column with its own operands; a line without initial forecast
    // (line 20 here) does not wipe the totals above it.
    const Linha impostos = linha(cds, 3);
    EXPECT_DOUBLE_EQ(impostos.inicial, 1000);
    EXPECT_DOUBLE_EQ(impostos.atual, 1200);
    EXPECT_DOUBLE_EQ(impostos.acumulado, 850 + 70 + 300.40);
    const Linha jm = linha(cds, 20);
    EXPECT_DOUBLE_EQ(jm.acumulado, -5);
    const Linha proprios = linha(cds, 2);
    EXPECT_DOUBLE_EQ(proprios.inicial, 1000);
    EXPECT_DOUBLE_EQ(proprios.acumulado, 1220.40 - 5);
    const Linha transf = linha(cds, 30);
    EXPECT_DOUBLE_EQ(transf.inicial, 5700 + 3000);
    EXPECT_DOUBLE_EQ(transf.atual, 5000 + 3000);
    EXPECT_DOUBLE_EQ(transf.acumulado, 4000 + 2500.55);
    const Linha total = linha(cds, 50);
    // Own taxes plus transfers, column by column: 9700 initial, 9200 updated and 1215.40 + 6500.55
    // = 7715.95 realised.
    EXPECT_DOUBLE_EQ(total.inicial, 1000 + 8700);
    EXPECT_DOUBLE_EQ(total.atual, 1200 + 8000);
    EXPECT_DOUBLE_EQ(total.acumulado, 1215.40 + 6500.55);

    // Final order: QUADRO;SEQ;RECEITA.
    QList<int> seqs;
    for (cds.first(); !cds.eof(); cds.next())
        seqs << cds.value(QStringLiteral("SEQ")).toInt();
    EXPECT_TRUE(std::is_sorted(seqs.begin(), seqs.end()));
}

// 1125 / 1000 is exactly 1.125 in binary, a true tie, so it tells the rounding modes apart: half
// away from zero gives 1.13, half to even would give 1.12. The debit posting checks the same on
// the negative side, and 1.2345 is the ordinary case, rounded down to 1.23.
TEST(Quadro1, DivisorMilArredondaMeiosParaLonge)
{
    DiarioFixture f;
    f.lanca({.balco = "621200000", .credito = 1234.5, .codre = "11125001"});
    f.lanca({.balco = "621200000", .credito = 1125, .codre = "11145111"});
    f.lanca({.balco = "621200000", .debito = 1125, .codre = "11130311"});
    TClientDataSet cds;
    gera(f, cds, 1000);
    EXPECT_DOUBLE_EQ(linha(cds, 4, QStringLiteral("11125001")).acumulado, 1.23);
    EXPECT_DOUBLE_EQ(linha(cds, 4, QStringLiteral("11145111")).acumulado, 1.13);
    EXPECT_DOUBLE_EQ(linha(cds, 4, QStringLiteral("11130311")).acumulado, -1.13);
}

// Generating again into an emptied dataset must give the same number of rows and keep the field
// objects. The pointer comparison shows that the structure was not rebuilt, so a field pointer
// taken before the second run still refers to the dataset's field.
TEST(Quadro1, SegundaGeracaoReaproveitaEstrutura)
{
    DiarioFixture f;
    f.lanca({.balco = "621200000", .credito = 10, .codre = "11125001"});
    TClientDataSet cds;
    gera(f, cds);
    const int n = cds.recordCount();
    MemField *antes = cds.fieldByName(QStringLiteral("TITULO"));
    cds.emptyDataSet();
    gera(f, cds);
    EXPECT_EQ(cds.recordCount(), n);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("TITULO")), antes);
}
