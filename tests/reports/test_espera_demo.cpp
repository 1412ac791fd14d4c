// On a demonstration, as the desktop prints: the waiting window is painted while the quadro
// is generated on a thread of its own, its bar moves step by step, the window behind gets no
// key, and its "Cancelar" ends the generation at the next step with no message of failure
// and no preview.
#include "diarioquadros.h"

#include "diagnostics/caixamensagem.h"
#include "platform/errors.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "reports/ModuloQuadro.h"
#include "shell/AguardeVista.h"
#include "shell/JanelasDesktop.h"
#include "support/instalacaodemo.h"
#include "support/trocatemporaria.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class JanelasDaDemo : public JanelasDesktop {
public:
    void mostra(Report &) override { ++mostrados; }
    int mostrados = 0;
};

// Counts the paintings of a window.
class ContaPinturas : public QObject {
public:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::Paint)
            ++pinturas;
        return false;
    }
    int pinturas = 0;
};

// What one print saw of its waiting window; `cancelaEm` clicks "Cancelar" once the bar
// reaches that value (0: never).
struct Observacao {
    QList<int> valores;
    int pinturasDepoisDoInicio = 0;
    bool cancelarVisivel = false;
    QString textoAtras;
};

Observacao observaImpressao(ModuloQuadro &modulo, int cancelaEm, bool &imprimiu, bool &abortou)
{
    Observacao o;
    QLineEdit atras;   // a window behind, with the focus it had before the print
    atras.show();
    atras.setFocus();
    ContaPinturas contador;
    QPointer<TfrmAguardeVista> vista;
    QTimer procura;
    procura.setInterval(1);
    QObject::connect(&procura, &QTimer::timeout, [&] {
        if (vista)
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<TfrmAguardeVista *>(w); v && v->isVisible())
                vista = v;
        if (!vista)
            return;
        vista->installEventFilter(&contador);
        QObject::connect(vista->ProgressBar1, &QProgressBar::valueChanged, vista, [&](int v) {
            if (o.valores.isEmpty()) {
                contador.pinturas = 0;
                o.cancelarVisivel = vista->BtnCancelar->isVisible();
            }
            o.valores << v;
            QTest::keyClicks(&atras, QStringLiteral("x"));
            if (cancelaEm > 0 && v == cancelaEm)
                QTest::mouseClick(vista->BtnCancelar, Qt::LeftButton);
        });
    });
    procura.start();
    imprimiu = abortou = false;
    try {
        imprimiu = modulo.Imprime(PeriodoDoTrimestre(), true);
    } catch (const Abort &) {
        abortou = true;
    }
    o.pinturasDepoisDoInicio = contador.pinturas;
    o.textoAtras = atras.text();
    EXPECT_TRUE(vista.isNull()) << "a janela de espera ficou aberta";
    return o;
}

TEST(EsperaNaDemo, ABarraAndaAJanelaPintaECancelarTerminaSemFalha)
{
    DiarioQuadros::garanteAplicacao();
    const InstalacaoDemo demo;
    ASSERT_EQ(demo.criacao().status, 0) << demo.criacao().saida.toStdString();
    QList<CaixaMensagem::Pedido> caixas;
    const TrocaTemporaria troca(&CaixaMensagem::trocaApresentador, [&caixas](const CaixaMensagem::Pedido &p) {
        caixas << p;
        return CaixaMensagem::Ok;
    });
    JanelasDaDemo janelas;
    std::unique_ptr<ModuloQuadro> modulo = CriaModuloQuadro(1, nullptr, AcessoBanco {demo.arquivoBanco()});
    modulo->defineJanelas(&janelas);

    bool imprimiu = false, abortou = false;
    const Observacao inteira = observaImpressao(*modulo, 0, imprimiu, abortou);
    EXPECT_TRUE(imprimiu);
    EXPECT_FALSE(abortou);
    EXPECT_EQ(janelas.mostrados, 1);
    EXPECT_TRUE(inteira.cancelarVisivel);
    // Every step of the generation showed on the bar, and the window was painted meanwhile.
    QList<int> passos;
    for (int i = 1; i <= TEnsinoQ1::PassosGeracao(); ++i)
        passos << i;
    EXPECT_EQ(inteira.valores, passos);
    EXPECT_GT(inteira.pinturasDepoisDoInicio, 0);
    EXPECT_EQ(inteira.textoAtras, QString()) << "uma tecla chegou à janela de trás";

    // Cancelled once the journal is read: no preview, no message, the bar stopped there.
    const Observacao cancelada = observaImpressao(*modulo, 1, imprimiu, abortou);
    EXPECT_TRUE(abortou);
    EXPECT_FALSE(imprimiu);
    EXPECT_EQ(janelas.mostrados, 1);
    EXPECT_TRUE(caixas.isEmpty()) << caixas.first().texto.toStdString();
    ASSERT_FALSE(cancelada.valores.isEmpty());
    EXPECT_EQ(cancelada.valores.last(), 1);

    // The module prints again afterwards.
    const Observacao depois = observaImpressao(*modulo, 0, imprimiu, abortou);
    EXPECT_TRUE(imprimiu);
    EXPECT_EQ(janelas.mostrados, 2);
}

} // namespace
