// The windows of the journal's check and of a value's origin, offscreen over the reference
// journal: the check lists every reason in its order; the origin shows one row per posting
// and the total that the quadro's cell holds.
#include "ambiente.h"

#include "shell/JanelaConferencia.h"
#include "shell/JanelaOrigem.h"
#include "support/bancoteste.h"
#include "support/diariogolden.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>

#include <cmath>
#include <gtest/gtest.h>

namespace {
// Checks two read-and-display windows against one database that is filled with the golden journal
// once per suite and deleted after the last test. Both tests reach it by path through an
// AcessoBanco, so no state passes between them but the file itself. The first runs the check from
// its window and compares the table with the code list; the second calculates an origin, then
// hands the finished result to the window.
class JanelasOrigem : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_base = new BaseDoTeste;
        carregaDiarioGolden(s_base->banco());
    }
    static void TearDownTestSuite()
    {
        delete s_base;
        s_base = nullptr;
    }
    static BaseDoTeste *s_base;
};
BaseDoTeste *JanelasOrigem::s_base = nullptr;

TEST_F(JanelasOrigem, ConferenciaListaTodosOsMotivos)
{
    JanelaConferencia janela(AcessoBanco{s_base->banco().path()});
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Conferência do Diário"));
    EXPECT_EQ(janela.dataFinal()->date().year(), 2024);
    janela.confere();
    const QStringList codigos = ConferenciaDiario::Codigos();
    // Fatal on a mismatch, because the loop below dereferences an item in each of these rows.
    ASSERT_EQ(janela.tabela()->rowCount(), codigos.size());
    for (int i = 0; i < codigos.size(); ++i)
        EXPECT_EQ(janela.tabela()->item(i, 0)->text(), codigos.at(i));
}

TEST_F(JanelasOrigem, OrigemMostraOsLancamentosEOTotal)
{
    PedidoOrigem pedido;
    pedido.acesso = AcessoBanco{s_base->banco().path()};
    pedido.quadro = 3;
    pedido.linha = 1;
    pedido.coluna = QStringLiteral("EMPENHADO");
    pedido.fim = QDate(2024, 5, 31);
    const ResultadoOrigem r = OrigemQuadro::Calcula(pedido);
    // An empty result would let the row count below agree at zero and prove nothing.
    ASSERT_FALSE(r.lancamentos.isEmpty());
    // The cell's value is floating point and the total is whole cents, so it is scaled and rounded
    // to the nearest: 1234.56 becomes 123456.
    EXPECT_EQ(r.totalCentavos, std::llround(r.valorQuadro * 100));
    JanelaOrigem janela(r);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("De onde vem este valor?"));
    EXPECT_EQ(janela.tabela()->rowCount(), r.lancamentos.size());
    auto *total = janela.findChild<QLabel *>(QStringLiteral("lblTotal"));
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->text().contains(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(r.total(), 'f', 2))) << total->text().toStdString();
}
} // namespace
