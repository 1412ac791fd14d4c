// The generators that read the journal once against the per-pass SQL generators they
// replace: on random journals (seeded), every cell of every quadro, for several end dates
// and both units, must be the same; and a journal read once for several end dates must
// give, for each of them, what a read for that date alone gives.
#include "diarioaleatorio.h"
#include "diariofixture.h"

#include "quadros/DiarioAgregado.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "quadros/UClasseSaudeQuadro2.h"
#include "quadros/UClasseSaudeQuadro3.h"
#include "quadros/UClasseSaudeQuadro5.h"
#include "quadros/referencia/ReferenciaQuadro1.h"
#include "quadros/referencia/ReferenciaQuadro2.h"
#include "quadros/referencia/ReferenciaQuadro3.h"
#include "quadros/referencia/ReferenciaQuadro5.h"

#include "platform/errors.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
const QList<QDate> kDatas = {QDate(2024, 3, 31), QDate(2024, 6, 15), QDate(2024, 12, 31)};

QString descreve(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("<nulo>");
    if (v.metaType().id() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17);
    return QStringLiteral("\"%1\"").arg(v.toString());
}

// Every cell of both datasets, in their order; the first difference, or empty text.
QString diferenca(TClientDataSet &esperado, TClientDataSet &obtido)
{
    if (esperado.recordCount() != obtido.recordCount())
        return QStringLiteral("%1 linhas em vez de %2").arg(obtido.recordCount()).arg(esperado.recordCount());
    if (esperado.fieldCount() != obtido.fieldCount())
        return QStringLiteral("campos diferentes");
    esperado.first();
    obtido.first();
    for (int linha = 1; !esperado.eof(); ++linha, esperado.next(), obtido.next()) {
        for (int c = 0; c < esperado.fieldCount(); ++c) {
            const QVariant a = esperado.valueAt(c), b = obtido.valueAt(c);
            const bool iguais = a.isNull() == b.isNull()
                && (a.isNull() || (a.metaType().id() == QMetaType::Double ? a.toDouble() == b.toDouble() : a.toString() == b.toString()));
            if (!iguais)
                return QStringLiteral("linha %1, %2: %3 em vez de %4")
                    .arg(linha)
                    .arg(esperado.field(c)->name(), descreve(b), descreve(a));
        }
    }
    return QString();
}

// Runs a generation; answers the error it raised (empty text when none).
QString erroDe(const std::function<void()> &geracao)
{
    try {
        geracao();
    } catch (const Error &e) {
        return e.message().isEmpty() ? QStringLiteral("erro") : e.message();
    }
    return QString();
}

// Both generations fail (the same journal row breaks both: a code that is no number) or
// both succeed with the same cells.
void compara(const QString &quadro, const std::function<void()> &referencia, const std::function<void()> &nova,
             const std::vector<std::pair<TClientDataSet *, TClientDataSet *>> &pares)
{
    const QString erroReferencia = erroDe(referencia);
    const QString erroNovo = erroDe(nova);
    ASSERT_EQ(erroReferencia.isEmpty(), erroNovo.isEmpty()) << quadro.toStdString() << ": " << erroReferencia.toStdString() << " / "
                                                           << erroNovo.toStdString();
    if (!erroReferencia.isEmpty()) {
        EXPECT_TRUE(erroNovo.contains(QStringLiteral("conversion error")) == erroReferencia.contains(QStringLiteral("conversion error")))
            << quadro.toStdString() << ": " << erroReferencia.toStdString() << " / " << erroNovo.toStdString();
        return;
    }
    for (const auto &[esperado, obtido] : pares)
        EXPECT_EQ(diferenca(*esperado, *obtido), QString()) << quadro.toStdString();
}

struct Caso {
    std::uint64_t semente;
    int lancamentos;
};

class Equivalencia : public ::testing::TestWithParam<Caso> {};

TEST_P(Equivalencia, CadaCelulaIgualAoSqlPorPasso)
{
    DiarioFixture f;
    f.banco.executaScript(scriptDiarioAleatorio(GetParam().semente, GetParam().lancamentos));
    TFDConnection &conexao = f.conexao();

    // One read for all the end dates (the month-end follow-up), in key ranges read by two
    // readers at once whatever the journal's size, and a read per date in one range.
    PedidoDiario emDuasFaixas = TEnsinoQ5::Pedido().juntando(TEnsinoQ2::Pedido());
    emDuasFaixas.faixaMinima = 1;
    const auto todas = DiarioAgregado::le(&conexao, kDatas, emDuasFaixas);
    EXPECT_GE(todas->faixasLidas(), 2);
    // The same with the revenues grouped by the engine per group and day (as through a server).
    PedidoDiario agrupadasPorDia = emDuasFaixas;
    agrupadasPorDia.agrupaNoBanco = true;
    const auto todasAgrupadas = DiarioAgregado::le(&conexao, kDatas, agrupadasPorDia);
    for (const QDate &data : kDatas) {
        PedidoDiario numaFaixa = TEnsinoQ5::Pedido().juntando(TEnsinoQ2::Pedido());
        numaFaixa.faixaMinima = 0;
        const auto soEssa = DiarioAgregado::le(&conexao, {data}, numaFaixa);
        EXPECT_EQ(soEssa->faixasLidas(), 1);
        // Revenues alone for one date grouped by the engine (as through a server), in one
        // statement however large the journal.
        PedidoDiario receitasQ1 = TEnsinoQ1::Pedido(), receitasQ2 = TEnsinoQ2::Pedido();
        receitasQ1.faixaMinima = receitasQ2.faixaMinima = 1;
        receitasQ1.agrupaNoBanco = receitasQ2.agrupaNoBanco = true;
        const auto agrupadaQ1 = DiarioAgregado::le(&conexao, {data}, receitasQ1);
        const auto agrupadaQ2 = DiarioAgregado::le(&conexao, {data}, receitasQ2);
        EXPECT_EQ(agrupadaQ1->faixasLidas(), 1);
        // Revenues grouped by the engine beside expenditures read in key ranges, both at once.
        PedidoDiario mistaQ5 = TEnsinoQ5::Pedido();
        mistaQ5.faixaMinima = 1;
        mistaQ5.agrupaNoBanco = true;
        const auto mista = DiarioAgregado::le(&conexao, {data}, mistaQ5);
        EXPECT_GE(mista->faixasLidas(), 2);
        for (int divisor : {1, 1000}) {
            const QString caso = QStringLiteral("semente %1, %2, R$%3").arg(GetParam().semente).arg(data.toString(Qt::ISODate)).arg(divisor);
            const ContextoGeracao ctx{data, divisor};
            const QString dataSql = data.toString(QStringLiteral("''dd.MM.yyyy''"));

            ReferenciaQ1::DataFinal = dataSql;
            ReferenciaQ1::Divisor = divisor;
            TClientDataSet r1, n1, m1, g1, d1;
            compara(QStringLiteral("Quadro 1, ") + caso, [&] { ReferenciaQ1::GeraQuadro(&conexao, &r1); },
                    [&] {
                        TEnsinoQ1::GeraQuadro(ctx, &conexao, &n1);
                        TEnsinoQ1::GeraQuadro(ctx, *todas, &m1);
                        TEnsinoQ1::GeraQuadro(ctx, *agrupadaQ1, &g1);
                        TEnsinoQ1::GeraQuadro(ctx, *todasAgrupadas, &d1);
                    },
                    {{&r1, &n1}, {&r1, &m1}, {&r1, &g1}, {&r1, &d1}});
            if (data == kDatas.last()) {
                EXPECT_GT(r1.recordCount(), 12) << "o diário sorteado deveria dar linhas de receita ao Quadro 1";
            }

            ReferenciaQ2::DataFinal = dataSql;
            ReferenciaQ2::Divisor = divisor;
            TClientDataSet r2, n2, m2, g2, d2;
            compara(QStringLiteral("Quadro 2, ") + caso, [&] { ReferenciaQ2::GeraQuadro(&conexao, &r2); },
                    [&] {
                        TEnsinoQ2::GeraQuadro(ctx, &conexao, &n2);
                        TEnsinoQ2::GeraQuadro(ctx, *todas, &m2);
                        TEnsinoQ2::GeraQuadro(ctx, *agrupadaQ2, &g2);
                        TEnsinoQ2::GeraQuadro(ctx, *todasAgrupadas, &d2);
                    },
                    {{&r2, &n2}, {&r2, &m2}, {&r2, &g2}, {&r2, &d2}});

            ReferenciaQ3::DataFinal = dataSql;
            ReferenciaQ3::Divisor = divisor;
            TClientDataSet r3, n3, m3;
            compara(QStringLiteral("Quadro 3, ") + caso, [&] { ReferenciaQ3::GeraQuadro(&conexao, &r3); },
                    [&] {
                        TEnsinoQ3::GeraQuadro(ctx, *soEssa, &n3);
                        TEnsinoQ3::GeraQuadro(ctx, *todas, &m3);
                    },
                    {{&r3, &n3}, {&r3, &m3}});
            if (data == kDatas.last() && r3.active()) {
                EXPECT_GT(r3.recordCount(), 10) << "o diário sorteado deveria dar linhas ao Quadro 3";
            }

            ReferenciaQ5::DataFinal = dataSql;
            ReferenciaQ5::Divisor = divisor;
            TClientDataSet ra, rb, rc, na, nb, nc, ma, mb, mc, xa, xb, xc, da, db, dc;
            compara(QStringLiteral("Quadro 5, ") + caso,
                    [&] {
                        ReferenciaQ5::GeraQuadroA(&conexao, &ra);
                        ReferenciaQ5::GeraQuadroB(&conexao, &rb);
                        ReferenciaQ5::GeraQuadroC(&conexao, &rc);
                    },
                    [&] {
                        TEnsinoQ5::GeraQuadros(ctx, &conexao, &na, &nb, &nc);
                        TEnsinoQ5::GeraQuadros(ctx, *todas, &ma, &mb, &mc);
                        TEnsinoQ5::GeraQuadros(ctx, *mista, &xa, &xb, &xc);
                        TEnsinoQ5::GeraQuadros(ctx, *todasAgrupadas, &da, &db, &dc);
                    },
                    {{&ra, &na}, {&rb, &nb}, {&rc, &nc}, {&ra, &ma}, {&rb, &mb}, {&rc, &mc}, {&ra, &xa}, {&rb, &xb}, {&rc, &xc},
                     {&ra, &da}, {&rb, &db}, {&rc, &dc}});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DiariosAleatorios, Equivalencia, ::testing::Values(Caso{1, 250}, Caso{2, 250}, Caso{3, 500}, Caso{4, 100}, Caso{5, 150}),
                         [](const ::testing::TestParamInfo<Caso> &i) { return "semente" + std::to_string(i.param.semente); });
} // namespace
