// The windows of the journal's check and of a value's origin, offscreen over the reference
// journal: the check lists every reason in its order; the origin shows one row per posting
// and the total that the quadro's cell holds.
#include "ambiente.h"

#include "shell/JanelaConferencia.h"
#include "shell/JanelaOrigem.h"
#include "support/bancoteste.h"
#include "support/diariogolden.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>

#include <cmath>
#include <gtest/gtest.h>

namespace {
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
    ASSERT_EQ(janela.tabela()->rowCount(), codigos.size());
    for (int i = 0; i < codigos.size(); ++i)
        EXPECT_EQ(janela.tabela()->item(i, 0)->text(), codigos.at(i));
}

// Enter on a reason lists its postings, as a double-click does, with their count and sums.
TEST_F(JanelasOrigem, EnterNumMotivoListaSeusLancamentosComTotal)
{
    JanelaConferencia janela(AcessoBanco{s_base->banco().path()});
    janela.show();
    janela.confere();
    int linha = -1;
    for (int i = 0; i < janela.tabela()->rowCount() && linha < 0; ++i)
        if (janela.tabela()->item(i, 2)->text().toLongLong() > 0)
            linha = i;
    ASSERT_GE(linha, 0);
    const QString quantidade = janela.tabela()->item(linha, 2)->text();
    janela.tabela()->setFocus();
    janela.tabela()->setCurrentCell(linha, 0);
    QString titulo, total;
    int linhasMostradas = -1;
    QTimer::singleShot(50, [&] {
        auto *lista = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(lista);
        titulo = lista->windowTitle();
        if (auto *rotulo = lista->findChild<QLabel *>(QStringLiteral("totalLancamentos")))
            total = rotulo->text();
        if (auto *t = lista->findChild<QTableWidget *>(QStringLiteral("tabelaLancamentos")))
            linhasMostradas = t->rowCount();
        lista->reject();
    });
    QTest::keyClick(janela.tabela(), Qt::Key_Return);
    EXPECT_EQ(titulo, QStringLiteral("Conferência do Diário - %1").arg(janela.tabela()->item(linha, 0)->text()));
    EXPECT_EQ(QString::number(linhasMostradas), quantidade);
    EXPECT_TRUE(total.startsWith(quantidade + QStringLiteral(" lançamentos · Débito: "))) << total.toStdString();
    EXPECT_TRUE(total.contains(janela.tabela()->item(linha, 3)->text())) << total.toStdString();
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
    ASSERT_FALSE(r.lancamentos.isEmpty());
    EXPECT_EQ(r.totalCentavos, std::llround(r.valorQuadro * 100));
    JanelaOrigem janela(r);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("De onde vem este valor?"));
    EXPECT_EQ(janela.tabela()->rowCount(), r.lancamentos.size());
    auto *total = janela.findChild<QLabel *>(QStringLiteral("lblTotal"));
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->text().contains(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(r.total(), 'f', 2))) << total->text().toStdString();
}
} // namespace
