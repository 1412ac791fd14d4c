// The journal read by any number of readers gives the groups and the check of a read in
// one statement: on random journals (seeded), for several end dates at once, with the
// postings kept and without, by two to seven readers (two cut as before, more in spans
// per reader), every group's texts and sums and every fault's counts and postings equal.
#include "diarioaleatorio.h"
#include "diariofixture.h"

#include "quadros/DiarioAgregado.h"
#include "quadros/UClasseSaudeQuadro2.h"
#include "quadros/UClasseSaudeQuadro5.h"

#include <QStringList>

#include <algorithm>
#include <gtest/gtest.h>

namespace {
const QList<QDate> kDatas = {QDate(2024, 3, 31), QDate(2024, 6, 15), QDate(2024, 12, 31)};

QString soma(const SomaLancamentos &s)
{
    return QStringLiteral("%1/%2/%3/%4").arg(s.debito).arg(s.debitos).arg(s.credito).arg(s.creditos);
}

QString lancamentos(const std::vector<LancamentoDiario> &ls)
{
    std::vector<qint64> chaves;
    for (const LancamentoDiario &l : ls)
        chaves.push_back(l.chave);
    std::sort(chaves.begin(), chaves.end());
    QStringList t;
    for (qint64 c : chaves)
        t << QString::number(c);
    return t.join(QLatin1Char(','));
}

// Every group and fault of a read as text, in an order of its own (the order of the
// groups follows the pieces, which the number of readers changes).
QStringList emTexto(const DiarioAgregado &d)
{
    auto tx = [&d](IdTexto id) { return id == kNulo ? QStringLiteral("<nulo>") : d.texto(id); };
    QStringList linhas;
    for (const GrupoReceita &g : d.receitas())
        linhas << QStringList{QStringLiteral("R"), QString::number(g.periodo), tx(g.balco), tx(g.codre), tx(g.fongrupo), tx(g.vingrupo),
                              tx(g.vincodigo), g.ieNulo ? QStringLiteral("<nulo>") : QString::number(g.ie), soma(g.soma),
                              lancamentos(g.lancamentos)}
                      .join(QLatin1Char('|'));
    for (const GrupoDespesa &g : d.despesas())
        linhas << QStringList{QStringLiteral("D"), QString::number(g.periodo), tx(g.balco), tx(g.fongrupo), tx(g.vingrupo), tx(g.vincodigo),
                              tx(g.funcao), tx(g.subfuncao), tx(g.catec), tx(g.modalidadeFicha), tx(g.modalidadeFiltro),
                              g.ieNulo ? QStringLiteral("<nulo>") : QString::number(g.ie), soma(g.soma), lancamentos(g.lancamentos)}
                      .join(QLatin1Char('|'));
    std::sort(linhas.begin(), linhas.end());
    for (int f = 0; f < kFalhasDiario; ++f) {
        const ContagemFalha &c = d.conferencia()[size_t(f)];
        QStringList chaves;
        for (const auto &[chave, linha] : c.lancamentos) {
            QStringList celulas{QString::number(chave)};
            for (const QVariant &v : linha)
                celulas << (v.isNull() ? QStringLiteral("<nulo>") : v.toString());
            chaves << celulas.join(QLatin1Char(';'));
        }
        linhas << QStringLiteral("F%1|%2|%3|%4|%5").arg(f).arg(c.quantidade).arg(c.debito).arg(c.credito).arg(chaves.join(QLatin1Char(',')));
    }
    return linhas;
}

class LeitoresDiario : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(LeitoresDiario, QualquerNumeroDeLeitoresDaAMesmaLeitura)
{
    DiarioFixture f;
    f.banco.executaScript(scriptDiarioAleatorio(GetParam(), 3000));
    TFDConnection &conexao = f.conexao();
    for (const bool chaves : {false, true}) {
        PedidoDiario pedido = TEnsinoQ5::Pedido().juntando(TEnsinoQ2::Pedido());
        pedido.chaves = chaves;
        PedidoConferencia conferencia;
        conferencia.exercicio = 2024;
        conferencia.fim = QDate(2024, 6, 15);
        conferencia.contasReceita = pedido.contasReceita;
        conferencia.contasDespesa = pedido.contasDespesa;
        conferencia.lancamentos = chaves;
        pedido.conferencia = conferencia;

        PedidoDiario inteira = pedido;
        inteira.faixaMinima = 0;
        const auto referencia = DiarioAgregado::le(&conexao, kDatas, inteira);
        ASSERT_EQ(referencia->faixasLidas(), 1);
        const QStringList esperado = emTexto(*referencia);
        for (const int leitores : {2, 3, 4, 7}) {
            PedidoDiario dividida = pedido;
            dividida.faixaMinima = 1;
            dividida.leitores = leitores;
            const auto lida = DiarioAgregado::le(&conexao, kDatas, dividida);
            EXPECT_GE(lida->faixasLidas(), leitores == 2 ? 2 : leitores);
            const QStringList obtido = emTexto(*lida);
            EXPECT_EQ(obtido, esperado) << leitores << " leitores" << (chaves ? ", com as chaves" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sementes, LeitoresDiario, ::testing::Values(std::uint64_t(7), std::uint64_t(2024), std::uint64_t(90210)));
} // namespace
