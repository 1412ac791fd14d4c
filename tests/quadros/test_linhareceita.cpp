// The revenue ledger line on result rows given by hand: how the deduction pass of Quadro 1
// (by the absolute value) and of Quadro 2 (by the signed balance) lowers the realised
// amount, on a row that exists and on a new one, and the sign it notes for the trace.
#include "data/TClientDataSet.h"
#include "quadros/LinhaReceita.h"
#include "quadros/MotorQuadros.h"
#include "quadros/RastreioQuadro.h"

#include <gtest/gtest.h>

namespace {
using LinhaReceita::Resultado;

struct Formato {
    const char *nome;
    const LinhaReceita::Formato &formato;
    MotorQuadros::Layout layout;
    QStringList textos;   // one key of the quadro
};

const Formato &quadro1()
{
    static const Formato f{"Quadro 1", LinhaReceita::formatoQuadro1(), MotorQuadros::Layout::Quadro1,
                           {QStringLiteral("11125001"), QStringLiteral("IPTU")}};
    return f;
}

const Formato &quadro2()
{
    static const Formato f{"Quadro 2",
                           LinhaReceita::formatoQuadro2(),
                           MotorQuadros::Layout::Quadro2,
                           {QStringLiteral("05"), QStringLiteral("FEDERAL"), QStringLiteral("312"), QStringLiteral("001"), QStringLiteral("SUS"),
                            QStringLiteral("17135001"), QStringLiteral("SUS BLOCO")}};
    return f;
}

Resultado resultado(const QStringList &textos, double valor)
{
    Resultado r{textos, valor, std::nullopt};
    r.origem = RastreioQuadro::parcela({0}, false, false, 1, SomaLancamentos{0, 0, 1, 1});
    return r;
}
} // namespace

TEST(LinhaReceita, DeducaoDeCadaQuadro)
{
    struct Caso {
        const Formato &quadro;
        bool realizado;     // the key has a realised row of 100 before the deduction
        double deducao;     // the deduction pass's balance (credit minus debit)
        int divisor;
        double acumulado;   // ACUMULADO afterwards
        int sinal;          // the deduction's sign in the traced cell
    };
    const Caso casos[] = {
        {quadro1(), true, 30, 1, 70, -1},
        {quadro1(), true, -30, 1, 70, 1},   // a debit balance also lowers it
        {quadro1(), false, 30, 1, -30, -1},
        {quadro1(), false, -30, 1, -30, 1},
        {quadro1(), true, -1125, 1000, -1.03, 1},   // 0.10 - 1.13
        {quadro2(), true, 30, 1, 70, -1},
        {quadro2(), true, -30, 1, 130, -1},   // a debit balance raises it
        {quadro2(), false, 30, 1, -30, -1},
        {quadro2(), false, -30, 1, 30, -1},
        {quadro2(), true, -1125, 1000, 1.23, -1},   // 0.10 + 1.13
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.quadro.nome) + ", dedução " + std::to_string(c.deducao) + (c.realizado ? ", com linha" : ", sem linha"));
        TClientDataSet cds;
        MotorQuadros::preparaDataSet(&cds, c.quadro.layout);
        RastreioQuadro rastreio;
        LinhaReceita::Passos passos;
        if (c.realizado)
            passos.realizado.push_back(resultado(c.quadro.textos, 100));
        passos.deducao.push_back(resultado(c.quadro.textos, c.deducao));
        LinhaReceita::adiciona(&cds, c.quadro.formato, 1, 4, QStringLiteral("   "), c.divisor, passos, &rastreio);

        ASSERT_EQ(cds.recordCount(), 1);
        cds.first();
        EXPECT_DOUBLE_EQ(cds.fieldByName(QStringLiteral("ACUMULADO"))->asFloat(), c.acumulado);
        EXPECT_DOUBLE_EQ(cds.fieldByName(QStringLiteral("PREV_INICIAL"))->asFloat(), 0);
        const Rastreio::Celula celula = rastreio.celula(&cds, QStringLiteral("ACUMULADO"));
        ASSERT_EQ(celula.parcelas.size(), c.realizado ? 2u : 1u);
        EXPECT_EQ(celula.parcelas.back().sinal, c.sinal);
    }
}

TEST(LinhaReceita, CadaPassoNaSuaColunaEUmaLinhaPorChave)
{
    // Pass 1 adds a row per result row; the later passes find the key's row or add one with
    // zeros in the other columns. Quadro 1 writes the code and name into the title.
    TClientDataSet cds;
    MotorQuadros::preparaDataSet(&cds, MotorQuadros::Layout::Quadro1);
    const QStringList iptu{QStringLiteral("11125001"), QStringLiteral("IPTU")};
    const QStringList itbi{QStringLiteral("11125301"), QString()};
    LinhaReceita::Passos passos;
    passos.inicial = {resultado(iptu, 1000)};
    passos.atual = {resultado(iptu, 1200)};
    passos.realizado = {resultado(itbi, 55.5), resultado(iptu, 900)};
    LinhaReceita::adiciona(&cds, LinhaReceita::formatoQuadro1(), 1, 4, QStringLiteral("  "), 1, passos);

    ASSERT_EQ(cds.recordCount(), 2);
    cds.first();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("RECEITA"))->asString(), QStringLiteral("11125001"));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("TITULO"))->asString(), QStringLiteral("  11125001 - IPTU"));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("SEQ"))->asInteger(), 4);
    EXPECT_DOUBLE_EQ(cds.fieldByName(QStringLiteral("PREV_INICIAL"))->asFloat(), 1000);
    EXPECT_DOUBLE_EQ(cds.fieldByName(QStringLiteral("PREV_ATUAL"))->asFloat(), 1200);
    EXPECT_DOUBLE_EQ(cds.fieldByName(QStringLiteral("ACUMULADO"))->asFloat(), 900);
    cds.next();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("TITULO"))->asString(), QStringLiteral("  11125301 - "));
    EXPECT_DOUBLE_EQ(cds.fieldByName(QStringLiteral("PREV_INICIAL"))->asFloat(), 0);
    EXPECT_DOUBLE_EQ(cds.fieldByName(QStringLiteral("PREV_ATUAL"))->asFloat(), 0);
    EXPECT_DOUBLE_EQ(cds.fieldByName(QStringLiteral("ACUMULADO"))->asFloat(), 55.5);
}
