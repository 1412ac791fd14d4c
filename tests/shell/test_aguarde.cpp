// The waiting window and JanelaAguarde: shown around generation, fed by the generators'
// progress, gone afterwards.
#include "ambiente.h"

#include "quadros/ProgressoGeracao.h"
#include "shell/AguardeVista.h"
#include "shell/JanelasDesktop.h"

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
    // Declared outside the block, since a QPointer turns null when its widget is deleted; that is
    // how the end of the window is seen below.
    QPointer<TfrmAguardeVista> vista;
    {
        JanelaAguarde aguarde(nullptr, QStringLiteral("Gerando o Quadro 3..."));
        // The generator's steps reach the window through this callback, as a generator would send
        // them.
        ProgressoGeracao passos([&aguarde](int feitos, int total) { aguarde.progresso(feitos, total); });
        vista = aguarde.janela();
        ASSERT_FALSE(vista.isNull());
        EXPECT_TRUE(vista->isVisible());
        EXPECT_EQ(vista->size(), QSize(400, 100));
        EXPECT_TRUE(vista->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(vista->lblCaption->text(), QStringLiteral("Aguarde..."));
        EXPECT_EQ(vista->Lmens1->text(), QStringLiteral("Gerando o Quadro 3..."));
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The bar stays out of sight until some progress has been reported.
        EXPECT_FALSE(vista->ProgressBar1->isVisible());

        passos.inicia(12);
        for (int i = 0; i < 5; ++i)
            passos.avanca();
        EXPECT_TRUE(vista->ProgressBar1->isVisible());
        EXPECT_EQ(vista->ProgressBar1->maximum(), 12);
        // Twelve steps announced and five taken: 5 of 12. Concluding then fills the bar to 12
        // without the seven steps left.
        EXPECT_EQ(vista->ProgressBar1->value(), 5);
        passos.conclui();
        EXPECT_EQ(vista->ProgressBar1->value(), 12);

        // Keys do not close it.
        QTest::keyClick(vista.data(), Qt::Key_Escape);
        EXPECT_TRUE(vista->isVisible());
    }
    // Null straight after the block, with no event loop in between: the window is deleted at once,
    // not later.
    EXPECT_TRUE(vista.isNull());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(JanelaAguarde, UmPassoSoNaoMostraABarra)
{
    JanelaAguarde aguarde(nullptr);
    // A total of one step would jump from empty to full, so the bar is not brought out at either
    // report.
    aguarde.progresso(0, 1);
    aguarde.progresso(1, 1);
    EXPECT_FALSE(aguarde.janela()->ProgressBar1->isVisible());
}

TEST(JanelaAguarde, ErroDuranteAGeracaoFechaAJanela)
{
    QPointer<TfrmAguardeVista> vista;
    try {
        JanelaAguarde aguarde(nullptr);
        vista = aguarde.janela();
        aguarde.progresso(0, 4);
        // Unwinding destroys `aguarde` before the handler runs, which takes away both the window
        // and the wait cursor.
        throw std::runtime_error("falha");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(vista.isNull());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The desktop's windows hand a report module a waiting window whose bar the module moves.
TEST(JanelaAguarde, AEsperaDasJanelasDoDesktopMoveABarra)
{
    JanelasDesktop janelas(nullptr);
    std::unique_ptr<JanelasRelatorio::Espera> espera = janelas.aguarde();
    ASSERT_NE(espera, nullptr);
    TfrmAguardeVista *vista = nullptr;
    // The waiting object is used here through its interface, so its window is looked for among the
    // visible top-level ones.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<TfrmAguardeVista *>(w); v && v->isVisible())
            vista = v;
    ASSERT_NE(vista, nullptr);
    espera->progresso(3, 7);
    EXPECT_EQ(vista->ProgressBar1->maximum(), 7);
    EXPECT_EQ(vista->ProgressBar1->value(), 3);
    EXPECT_TRUE(vista->ProgressBar1->isVisible());
}

TEST(TfrmAguardeVista, SemTagABarraFicaEscondida)
{
    TfrmAguardeVista vista;
    // Reported before the window is shown: 3 of 10 does not bring the bar out when it appears.
    vista.AtualizaProgresso(3, 10);
    vista.show();
    EXPECT_FALSE(vista.ProgressBar1->isVisible());
    vista.hide();
    // Hiding is enough to leave no override cursor behind, though the window still exists.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
