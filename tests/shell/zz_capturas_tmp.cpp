// Temporary: screenshots for a visual check (only with VELSARO_CAPTURAS set).
#include "ambiente.h"
#include "quadros/UParametros.h"
#include "quadros/ProgressoGeracao.h"
#include "shell/AguardeVista.h"
#include "shell/PrincipalVelsaro.h"
#include "shell/UMenuAnexos.h"
#include "shell/UQuadroGeral.h"
#include "ui/optionaldateedit.h"
#include <QComboBox>
#include <QMdiArea>
#include <QMenuBar>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Capturas, Janelas)
{
    // An unset or empty variable skips the test before any window or database is made. The folder
    // must already exist, because QPixmap::save() does not create it.
    const QString pasta = qEnvironmentVariable("VELSARO_CAPTURAS");
    if (pasta.isEmpty())
        GTEST_SKIP();
    BaseDoTeste base;
    FabricaGravadora fabrica;
    TFrmPrincipalVelsaro janela;
    janela.show();
    // qWait() runs the event loop, so the window can be laid out and painted before it is grabbed.
    QTest::qWait(300);
    janela.grab().save(pasta + "/principal.png");
    janela.SpeedButton9Click();
    QTest::qWait(300);
    janela.grab().save(pasta + "/principal_lista.png");
    // The dialog has the main window as its parent, so it is destroyed with that window at the
    // latest.
    auto *d = new TFrmQuadroGeral(&janela);
    d->defineQuadro(1);
    d->show();
    QTest::qWait(200);
    d->grab().save(pasta + "/dialogo_inicial.png");
    clicaOpcao(d->RadioPeriodo->button(1));
    d->cbMesRef->setCurrentIndex(1);
    d->evDataIni->setFocus();
    QTest::qWait(200);
    d->grab().save(pasta + "/dialogo_quadrimestre.png");
    d->close();
    TfrmParamentros p;
    p.show();
    QTest::qWait(200);
    p.grab().save(pasta + "/parametros.png");
    p.btnSairClick();
    {
        // The block ends the waiting window before the menu picture is taken. The count stops at
        // 17 of 40 steps, so the picture shows a generation under way.
        JanelaAguarde a(&janela, QStringLiteral("Gerando o Quadro 3 - Despesas Orçamentárias"));
        ProgressoGeracao::inicia(40);
        for (int i = 0; i < 17; ++i)
            ProgressoGeracao::avanca();
        QTest::qWait(200);
        a.janela()->grab().save(pasta + "/aguarde.png");
    }
    // popup() returns at once, where exec() would block here until the menu closed.
    janela.mnConfiguracoes->popup(QPoint(10, 30));
    QTest::qWait(200);
    janela.mnConfiguracoes->grab().save(pasta + "/menu.png");
    janela.mnConfiguracoes->hide();
}
