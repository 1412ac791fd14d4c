// Quadro 3 on small journals: typical and atypical subfunctions, the liquidation and
// payment accounts of each line, the exclusions of the executed amounts.
#include "diariofixture.h"

#include "quadros/UClasseSaudeQuadro3.h"

#include <gtest/gtest.h>

namespace {
void gera(DiarioFixture &f, TClientDataSet &cds)
{
    TEnsinoQ3::GeraQuadro(ContextoGeracao{QDate(2024, 12, 31), 1}, &f.conexao(), &cds);
}

// A posting of function 10 with everything on the row itself.
Lancamento despesa(const char *balco, double valor, const char *sub, const char *catec, bool credito = true)
{
    Lancamento l;
    l.balco = QString::fromLatin1(balco);
    (credito ? l.credito : l.debito) = valor;
    l.cdfuncao = QStringLiteral("10");
    l.cdsubfuncao = QString::fromLatin1(sub);
    l.cdcatec = QString::fromLatin1(catec);
    l.fongrupo = QStringLiteral("01");
    l.vingrupo = QStringLiteral("310");
    l.vincodigo = QStringLiteral("000");
    return l;
}

struct Valores {
    double inicial = -1, atualizado = -1, empenhado = -1, liquidado = -1, pago = -1;
};

Valores linha(TClientDataSet &cds, int quadro, const char *sub, const char *catec, const char *vingrupo = "310")
{
    const bool ok = cds.locate(QStringLiteral("QUADRO;SUBFUNCAO;CATEC;VINGRUPO"), {quadro, sub, catec, vingrupo});
    EXPECT_TRUE(ok) << quadro << " " << sub << " " << catec;
    if (!ok)
        return {};
    auto v = [&](const char *c) { return cds.value(QLatin1String(c)).toDouble(); };
    return {v("INICIAL"), v("ATUALIZADO"), v("EMPENHADO"), v("LIQUIDADO"), v("PAGO")};
}
} // namespace

TEST(Quadro3, LinhasTipicaEAtipica)
{
    DiarioFixture f;
    // Typical (301): appropriation, commitment, liquidation and payment.
    f.lanca(despesa("522110100", 1000, "301", "3.3.90.30.00", false));
    f.lanca(despesa("522120100", 200, "301", "3.3.90.30.00", false));
    f.lanca(despesa("522130100", 999, "301", "3.3.90.30.00", false));   // 52213: left out of ATUALIZADO
    f.lanca(despesa("622130100", 600, "301", "3.3.90.30.00"));
    f.lanca(despesa("622130300", 400, "301", "3.3.90.30.00"));
    f.lanca(despesa("622130400", 300, "301", "3.3.90.30.00"));
    f.lanca(despesa("622130301", 11, "301", "3.3.90.30.00"));          // not 622130300 itself: not in the typical line
    f.lanca(despesa("853210000", 5, "301", "3.3.90.30.00"));           // restos a pagar: committed only
    f.lanca(despesa("853240000", 7, "301", "3.3.90.30.00"));           // restos pagos: all three
    // Subfunction 122 is typical; 361-368 belong to neither line.
    f.lanca(despesa("522110100", 50, "122", "3.1.90.11.00", false));
    f.lanca(despesa("522110100", 70, "365", "3.1.90.11.00", false));
    // Atypical (131): liquidations and payments from every 6221303x / 6221304x account.
    f.lanca(despesa("622130100", 80, "131", "3.3.90.39.00"));
    f.lanca(despesa("622130301", 60, "131", "3.3.90.39.00"));
    f.lanca(despesa("622130499", 40, "131", "3.3.90.39.00"));
    // Excluded from the executed amounts: modality 71 and category 3.3.90.47.12 (appropriation still counts).
    f.lanca(despesa("522110100", 90, "302", "3.3.71.70.00", false));
    f.lanca(despesa("622130100", 90, "302", "3.3.71.70.00"));
    f.lanca(despesa("622130100", 45, "302", "3.3.90.47.12"));
    // IE 34 is left out everywhere.
    Lancamento ie34 = despesa("622130100", 1234, "301", "3.3.90.30.00");
    ie34.ie = 34;
    f.lanca(ie34);
    // No linkage on the row: grouped under 000/000.
    Lancamento semVinculo = despesa("622130100", 3, "303", "3.3.90.30.00");
    semVinculo.vingrupo.clear();
    semVinculo.vincodigo.clear();
    f.lanca(semVinculo);
    // A function other than 10, and a null function: in no line.
    Lancamento outra = despesa("622130100", 8, "301", "3.3.90.30.00");
    outra.cdfuncao = QStringLiteral("12");
    f.lanca(outra);

    TClientDataSet cds;
    gera(f, cds);

    const Valores t = linha(cds, 1, "301", "3.3.90.30.00");
    EXPECT_DOUBLE_EQ(t.inicial, 1000);
    EXPECT_DOUBLE_EQ(t.atualizado, 1200);
    EXPECT_DOUBLE_EQ(t.empenhado, 600 + 400 + 300 + 11 + 5 + 7);   // every 62213 account, and 85321-85324
    EXPECT_DOUBLE_EQ(t.liquidado, 400 + 300 + 7);
    EXPECT_DOUBLE_EQ(t.pago, 300 + 7);
    EXPECT_EQ(cds.value(QStringLiteral("TITULO")).toString(), QStringLiteral("FUNÇÃO: 10 - SAÚDE / SUBFUNÇÕES TÍPICAS DA SAÚDE"));
    EXPECT_EQ(cds.value(QStringLiteral("SEQ")).toInt(), 1);

    EXPECT_DOUBLE_EQ(linha(cds, 1, "122", "3.1.90.11.00").inicial, 50);
    EXPECT_FALSE(cds.locate(QStringLiteral("SUBFUNCAO"), {"365"}));

    const Valores a = linha(cds, 2, "131", "3.3.90.39.00");
    EXPECT_DOUBLE_EQ(a.inicial, 0);
    EXPECT_DOUBLE_EQ(a.empenhado, 80 + 60 + 40);
    EXPECT_DOUBLE_EQ(a.liquidado, 60 + 40);
    EXPECT_DOUBLE_EQ(a.pago, 40);
    EXPECT_EQ(cds.value(QStringLiteral("SEQ")).toInt(), 3);
    // The 622130301 of subfunction 301 belongs to neither line's liquidation (typical takes
    // the two exact accounts only; the row is typical).
    EXPECT_FALSE(cds.locate(QStringLiteral("QUADRO;SUBFUNCAO"), {2, "301"}));

    const Valores m71 = linha(cds, 1, "302", "3.3.71.70.00");
    EXPECT_DOUBLE_EQ(m71.inicial, 90);
    EXPECT_DOUBLE_EQ(m71.empenhado, 0);
    EXPECT_FALSE(cds.locate(QStringLiteral("CATEC"), {"3.3.90.47.12"}));

    EXPECT_DOUBLE_EQ(linha(cds, 1, "303", "3.3.90.30.00", "000").empenhado, 3);
    EXPECT_EQ(cds.value(QStringLiteral("VINCODIGO")).toString(), QStringLiteral("000"));
    EXPECT_FALSE(cds.locate(QStringLiteral("FUNCAO"), {"12"}));
}

TEST(Quadro3, DimensoesVindasDaDotacaoEDoEmpenho)
{
    DiarioFixture f;
    f.banco.executa(QStringLiteral("INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO, CATEC, MODALIDADE) VALUES (7, '10', '302', '3.3.90.39.00', '90')"));
    f.banco.executa(QStringLiteral("INSERT INTO DESPES (PKEMP, CFPRO_ANT, CATEC, MODALIDADE) VALUES (55, '10.301.0001', '3.1.90.11.01', '90')"));
    f.banco.executa(QStringLiteral("INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('302', 'ASSISTÊNCIA HOSPITALAR E AMBULATORIAL')"));
    f.banco.executa(QStringLiteral("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.3.90.39.00', 'OUTROS SERVIÇOS DE TERCEIROS - PJ')"));
    Lancamento dotacao;
    dotacao.balco = QStringLiteral("522110100");
    dotacao.debito = 500;
    dotacao.fongrupo = QStringLiteral("01");
    dotacao.vingrupo = QStringLiteral("310");
    dotacao.vincodigo = QStringLiteral("000");
    dotacao.fichaDes = 7;
    f.lanca(dotacao);
    Lancamento empenho = dotacao;
    empenho.balco = QStringLiteral("622130100");
    empenho.debito = 0;
    empenho.credito = 120;
    empenho.fichaDes = 0;
    empenho.pkemp = 55;
    f.lanca(empenho);

    TClientDataSet cds;
    gera(f, cds);
    ASSERT_TRUE(cds.locate(QStringLiteral("SUBFUNCAO"), {"302"}));
    EXPECT_EQ(cds.value(QStringLiteral("FUNCAONOME")).toString(), QStringLiteral("ASSISTÊNCIA HOSPITALAR E AMBULATORIAL"));
    EXPECT_EQ(cds.value(QStringLiteral("NOME")).toString(), QStringLiteral("OUTROS SERVIÇOS DE TERCEIROS - PJ"));
    EXPECT_EQ(cds.value(QStringLiteral("MODALIDADE")).toString(), QStringLiteral("90"));
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("INICIAL")).toDouble(), 500);
    // The commitment resolves its subfunction (301) and category from DESPES.
    ASSERT_TRUE(cds.locate(QStringLiteral("SUBFUNCAO;CATEC"), {"301", "3.1.90.11.01"}));
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("EMPENHADO")).toDouble(), 120);
    EXPECT_EQ(cds.value(QStringLiteral("MODALIDADE")).toString(), QString());   // the row's modality is DESDIS's
}

TEST(Quadro3, ModalidadesExcluidasEFuncaoNula)
{
    DiarioFixture f;
    // Modalities 73 and 74 leave the executed amounts, whether they come from the row's
    // category or, without one, from the commitment.
    f.lanca(despesa("622130100", 10, "301", "3.3.73.41.00"));
    f.lanca(despesa("622130100", 20, "301", "3.3.74.41.00"));
    f.banco.executa(QStringLiteral("INSERT INTO DESPES (PKEMP, CFPRO_ANT, CATEC, MODALIDADE) VALUES (77, '10.301.0001', '3.3.90.41.00', '73')"));
    Lancamento porEmpenho = despesa("622130100", 30, "301", "");
    porEmpenho.cdcatec.clear();
    porEmpenho.pkemp = 77;
    f.lanca(porEmpenho);
    // The same category with modality 90 counts.
    f.lanca(despesa("622130100", 40, "301", "3.3.90.41.00"));
    // A null function (nothing on the row, no allotment, no commitment) is in no line.
    Lancamento semFuncao = despesa("622130100", 50, "301", "3.3.90.30.00");
    semFuncao.cdfuncao.clear();
    f.lanca(semFuncao);

    TClientDataSet cds;
    gera(f, cds);
    EXPECT_FALSE(cds.locate(QStringLiteral("CATEC"), {"3.3.73.41.00"}));
    EXPECT_FALSE(cds.locate(QStringLiteral("CATEC"), {"3.3.74.41.00"}));
    ASSERT_TRUE(cds.locate(QStringLiteral("CATEC"), {"3.3.90.41.00"}));
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("EMPENHADO")).toDouble(), 40);   // the commitment in modality 73 is left out
    EXPECT_FALSE(cds.locate(QStringLiteral("CATEC"), {"3.3.90.30.00"}));
    EXPECT_EQ(cds.recordCount(), 1);
}
