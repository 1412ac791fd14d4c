// The waiting window and JanelaAguarde: shown around generation, fed by the generators'
// progress, gone afterwards.
#include "ambiente.h"

#include "quadros/ProgressoGeracao.h"
#include "shell/AguardeVista.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(JanelaAguarde, SemJanelaPrincipalMostraEAcompanhaOProgresso)
{
    QList<QPair<int, int>> doAnterior;
    ProgressoGeracao::defineOuvinte([&](int f, int t) { doAnterior << qMakePair(f, t); });
    QPointer<TfrmAguardeVista> vista;
    {
        JanelaAguarde aguarde(nullptr, QStringLiteral("Gerando o Quadro 3..."));
        vista = aguarde.janela();
        ASSERT_FALSE(vista.isNull());
        EXPECT_TRUE(vista->isVisible());
        EXPECT_EQ(vista->size(), QSize(400, 100));
        EXPECT_TRUE(vista->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(vista->lblCaption->text(), QStringLiteral("Aguarde..."));
        EXPECT_EQ(vista->Lmens1->text(), QStringLiteral("Gerando o Quadro 3..."));
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_FALSE(vista->ProgressBar1->isVisible());

        ProgressoGeracao::inicia(12);
        for (int i = 0; i < 5; ++i)
            ProgressoGeracao::avanca();
        EXPECT_TRUE(vista->ProgressBar1->isVisible());
        EXPECT_EQ(vista->ProgressBar1->maximum(), 12);
        EXPECT_EQ(vista->ProgressBar1->value(), 5);
        ProgressoGeracao::conclui();
        EXPECT_EQ(vista->ProgressBar1->value(), 12);

        // Keys do not close it.
        QTest::keyClick(vista.data(), Qt::Key_Escape);
        EXPECT_TRUE(vista->isVisible());
        EXPECT_TRUE(doAnterior.isEmpty());
    }
    EXPECT_TRUE(vista.isNull());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The previous listener is back.
    ProgressoGeracao::inicia(3);
    ASSERT_EQ(doAnterior.size(), 1);
    EXPECT_EQ(doAnterior[0], qMakePair(0, 3));
    ProgressoGeracao::defineOuvinte({});
}

TEST(JanelaAguarde, UmPassoSoNaoMostraABarra)
{
    JanelaAguarde aguarde(nullptr);
    ProgressoGeracao::inicia(1);
    ProgressoGeracao::conclui();
    EXPECT_FALSE(aguarde.janela()->ProgressBar1->isVisible());
}

TEST(JanelaAguarde, ErroDuranteAGeracaoFechaAJanela)
{
    QPointer<TfrmAguardeVista> vista;
    try {
        JanelaAguarde aguarde(nullptr);
        vista = aguarde.janela();
        ProgressoGeracao::inicia(4);
        throw std::runtime_error("falha");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(vista.isNull());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ProgressoGeracao::avanca();   // nobody listens any more: no crash
}

TEST(TfrmAguardeVista, SemTagABarraFicaEscondida)
{
    TfrmAguardeVista vista;
    vista.AtualizaProgresso(3, 10);
    vista.show();
    EXPECT_FALSE(vista.ProgressBar1->isVisible());
    vista.hide();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
