// Quadro 2 on small journals: the forecast and realised passes, signed deductions, and the
// split between linked revenues and financial investments.
#include "diariofixture.h"

#include "quadros/UClasseSaudeQuadro2.h"

#include <gtest/gtest.h>

namespace {
// Generates Quadro 2 up to 31 August 2024. The tests give no posting date, so they rely on the
// fixture's default date lying within that period.
void gera(DiarioFixture &f, TClientDataSet &cds, int divisor = 1)
{
    TEnsinoQ2::GeraQuadro(ContextoGeracao{QDate(2024, 8, 31), divisor}, &f.conexao(), &cds);
}

// The value columns of a row, plus SEQ, which tells linked revenues (1) from financial investments
// (2).
struct Valores {
    double inicial, atual, acumulado;
    int seq;
};

// Finds a row by its whole key, since the same revenue code appears under several sources and
// linkages. The dataset stays on the row found, and callers rely on that to read its descriptions
// and title right afterwards. A missing row is reported and gives -1 in each member.
Valores linha(TClientDataSet &cds, const char *fon, const char *vg, const char *vc, const char *codre)
{
    const bool ok = cds.locate(QStringLiteral("FONGRUPO;VINGRUPO;VINCODIGO;CODRE"), {fon, vg, vc, codre});
    EXPECT_TRUE(ok) << fon << "/" << vg << "/" << vc << "/" << codre;
    if (!ok)
        return {-1, -1, -1, -1};
    return {cds.value(QStringLiteral("PREV_INICIAL")).toDouble(), cds.value(QStringLiteral("PREV_ATUAL")).toDouble(),
            cds.value(QStringLiteral("ACUMULADO")).toDouble(), cds.value(QStringLiteral("SEQ")).toInt()};
}
} // namespace

// The same revenue code is posted under different sources and linkages, so each key shows one rule
// of the passes. Unlike in Quadro 1, the deduction balance is subtracted with its sign.
TEST(Quadro2, PassesEDeducoesComSinal)
{
    DiarioFixture f;
    f.banco.executa(QStringLiteral("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('05', 'TRANSFERÊNCIAS E CONVÊNIOS FEDERAIS')"));
    f.banco.executa(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('312', '000', 'ATENÇÃO BÁSICA')"));
    f.receita(QStringLiteral("17135001"), QStringLiteral("SUS - BLOCO ATENÇÃO BÁSICA"));
    // SUS transfer, source 05, linkage 312: forecast, update, realised, a positive deduction balance.
    const QString sus = QStringLiteral("17135001");
    f.lanca({.balco = "521110000", .debito = 800, .codre = sus, .fongrupo = "05", .vingrupo = "312", .vincodigo = "000"});
    // Raises only the updated forecast: 800 + 100 = 900.
    f.lanca({.balco = "521210000", .debito = 100, .codre = sus, .fongrupo = "05", .vingrupo = "312", .vincodigo = "000"});
    f.lanca({.balco = "621200000", .credito = 700, .codre = sus, .fongrupo = "05", .vingrupo = "312", .vincodigo = "000"});
    // Credit balance of 40, so the realised amount falls from 700 to 660.
    f.lanca({.balco = "621320000", .credito = 40, .codre = sus, .fongrupo = "05", .vingrupo = "312", .vincodigo = "000"});
    // The same code realised in source 01 (no forecast there), with a negative deduction balance.
    f.lanca({.balco = "621200000", .credito = 50, .codre = sus, .fongrupo = "01", .vingrupo = "312", .vincodigo = "000"});
    // Balance 0 - 15 = -15, and 50 - (-15) = 65. Taking the absolute value, as Quadro 1 does,
    // would give 35.
    f.lanca({.balco = "621320000", .debito = 15, .codre = sus, .fongrupo = "01", .vingrupo = "312", .vincodigo = "000"});
    // A deduction for a key without any other row: a negative realised amount.
    f.lanca({.balco = "621320000", .credito = 9, .codre = sus, .fongrupo = "02", .vingrupo = "312", .vincodigo = "001"});
    // Linkage 310/311/351/361: forecast counts, realised never.
    f.lanca({.balco = "521110000", .debito = 60, .codre = sus, .fongrupo = "02", .vingrupo = "311", .vincodigo = "000"});
    f.lanca({.balco = "621200000", .credito = 60, .codre = sus, .fongrupo = "02", .vingrupo = "311", .vincodigo = "000"});
    // Sources 06 and 07 are left out of the realised amount.
    f.lanca({.balco = "621200000", .credito = 33, .codre = sus, .fongrupo = "06", .vingrupo = "312", .vincodigo = "000"});
    // A code outside list VINC: realised counts (any code but 1321), forecast does not.
    f.lanca({.balco = "521110000", .debito = 70, .codre = "19990000", .fongrupo = "05", .vingrupo = "312", .vincodigo = "000"});
    f.lanca({.balco = "621200000", .credito = 70, .codre = "19990000", .fongrupo = "05", .vingrupo = "312", .vincodigo = "000"});
    // Financial investments (1321): line 2.
    f.lanca({.balco = "521110000", .debito = 20, .codre = "13210101", .fongrupo = "05", .vingrupo = "312", .vincodigo = "000"});
    f.lanca({.balco = "621200000", .credito = 12.34, .codre = "13210101", .fongrupo = "05", .vingrupo = "312", .vincodigo = "000"});

    TClientDataSet cds;
    gera(f, cds);

    const Valores a = linha(cds, "05", "312", "000", "17135001");
    EXPECT_EQ(a.seq, 1);
    EXPECT_DOUBLE_EQ(a.inicial, 800);
    EXPECT_DOUBLE_EQ(a.atual, 900);
    EXPECT_DOUBLE_EQ(a.acumulado, 660);
    // Reads the row that the search above stopped on; the descriptions come from the FONGRUPO and
    // VINCODIGO records inserted at the start.
    EXPECT_EQ(cds.value(QStringLiteral("FONGRUPODESC")).toString(), QStringLiteral("TRANSFERÊNCIAS E CONVÊNIOS FEDERAIS"));
    EXPECT_EQ(cds.value(QStringLiteral("VINCODIGONOME")).toString(), QStringLiteral("ATENÇÃO BÁSICA"));
    EXPECT_EQ(cds.value(QStringLiteral("TITULO")).toString(), QStringLiteral("RECEITAS VINCULADAS"));

    const Valores b = linha(cds, "01", "312", "000", "17135001");
    // The realised pass added this row because source 01 has no forecast, so both forecast columns
    // hold zero.
    EXPECT_DOUBLE_EQ(b.inicial, 0);
    EXPECT_DOUBLE_EQ(b.atual, 0);
    EXPECT_DOUBLE_EQ(b.acumulado, 65);   // 50 + 15: a debit deduction balance raises it

    // The deduction found no row with this key and added one: 0 - 9 = -9.
    EXPECT_DOUBLE_EQ(linha(cds, "02", "312", "001", "17135001").acumulado, -9);

    const Valores c = linha(cds, "02", "311", "000", "17135001");
    EXPECT_DOUBLE_EQ(c.inicial, 60);
    // The row exists only because of its forecast; the 60 collected under linkage 311 must not
    // reach it.
    EXPECT_DOUBLE_EQ(c.acumulado, 0);

    // The only posting of source 06 is a realised one, so leaving it out means no row at all, not
    // a row of zeros. The search omits the linkage so that it would find the row under any of
    // them.
    EXPECT_FALSE(cds.locate(QStringLiteral("FONGRUPO;CODRE"), {"06", "17135001"}));

    const Valores d = linha(cds, "05", "312", "000", "19990000");
    // The forecast of 70 is ignored while the 70 collected counts, so the row comes from the
    // realised pass.
    EXPECT_DOUBLE_EQ(d.inicial, 0);
    EXPECT_DOUBLE_EQ(d.acumulado, 70);

    const Valores e = linha(cds, "05", "312", "000", "13210101");
    EXPECT_EQ(e.seq, 2);
    EXPECT_DOUBLE_EQ(e.inicial, 20);
    EXPECT_DOUBLE_EQ(e.acumulado, 12.34);
    EXPECT_EQ(cds.value(QStringLiteral("TITULO")).toString(), QStringLiteral("APLICAÇÕES FINANCEIRAS"));

    // Every row has QUADRO 1; final order QUADRO;SEQ;FONGRUPO;VINGRUPO;VINCODIGO;CODRE.
    QStringList ordem;
    for (cds.first(); !cds.eof(); cds.next()) {
        EXPECT_EQ(cds.value(QStringLiteral("QUADRO")).toInt(), 1);
        // Joining the key columns into one string compares like sorting column by column only
        // because each column has a constant width in this data: 1, 2, 3, 3 and 8 characters. A
        // key of another width would need a comparison by column.
        ordem << cds.value(QStringLiteral("SEQ")).toString() + cds.value(QStringLiteral("FONGRUPO")).toString() + cds.value(QStringLiteral("VINGRUPO")).toString()
                + cds.value(QStringLiteral("VINCODIGO")).toString() + cds.value(QStringLiteral("CODRE")).toString();
    }
    QStringList ordenada = ordem;
    ordenada.sort();
    EXPECT_EQ(ordem, ordenada);
}

// Source 01 does count under linkage 312 in the test above, so here it is linkage 110 that keeps
// the posting out. Quadro 2 has no fixed lines, so the dataset ends with no rows, where Quadro 1
// would still show its nine.
TEST(Quadro2, DiarioSemReceitasVinculadasFicaVazio)
{
    DiarioFixture f;
    f.lanca({.balco = "621200000", .credito = 100, .codre = "11125001", .fongrupo = "01", .vingrupo = "110", .vincodigo = "000"});
    TClientDataSet cds;
    gera(f, cds);
    EXPECT_EQ(cds.recordCount(), 0);
}
