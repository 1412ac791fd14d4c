/*
 * Sets up one offscreen Qt application for the whole test process and gives the shell tests
 * recorders to stand in for message boxes and report modules. The environment object registers
 * itself during static initialisation, so the application exists before the first test runs. The
 * helpers work by scope: constructors install or reset process-wide state and destructors undo it.
 * Calls to the recording modules land in static lists that tests read afterwards, while modal
 * windows are driven from a timer, since their own event loop blocks the caller.
 */
#include "ambiente.h"

#include "shell/Configuracao.h"
#include "shell/Tdm.h"
#include "shell/UQuadroGeral.h"
#include "diagnostics/aplicacaovelsaro.h"
#include "platform/errors.h"
#include "telemetry/GARede.h"
#include "support/bancoteste.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class AmbienteAplicacao : public ::testing::Environment {
public:
    void SetUp() override
    {
        // A platform chosen by the caller is kept. This must precede the application object, which
        // loads its platform plugin on construction.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because Qt keeps references to argc and argv for as long as the application
        // lives.
        static int argc = 1;
        static char nome[] = "test_shell";
        static char *argv[] = {nome, nullptr};
        // What the program remembers per user (Qt's settings) starts empty in each test
        // process and stays out of the user's own configuration and of the other processes.
        qputenv("XDG_CONFIG_HOME", m_configuracao.path().toLocal8Bit());
        m_aplicacao = new AplicacaoVelsaro(argc, argv);
        // No test reaches the Internet: a page view of a window shown while the program's
        // telemetry is linked finds no network unless the test itself points it at a
        // collector on 127.0.0.1.
        VerificacaoRede::substitui([] { return false; });
    }
    void TearDown() override
    {
        delete m_aplicacao;
        m_aplicacao = nullptr;
    }

private:
    QTemporaryDir m_configuracao;
    AplicacaoVelsaro *m_aplicacao = nullptr;
};

// GoogleTest takes ownership and deletes the environment itself, so this pointer must not be
// deleted.
[[maybe_unused]] ::testing::Environment *const ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteAplicacao);
} // namespace

BaseDoTeste::BaseDoTeste() : m_banco(std::make_unique<BancoTeste>())
{
    m_banco->escreveTavuIni();
    DefinePastaExecutavel(m_banco->pasta());
    ContextoUsuario contexto;
    contexto.codigo = QStringLiteral("7");
    contexto.nome = usuario();
    contexto.login = QStringLiteral("maria");
    m_dm = Tdm::Cria(contexto);
}

BaseDoTeste::~BaseDoTeste()
{
    // Deleted by hand here because the body runs before members are destroyed, so the database
    // object outlives the Tdm built over it.
    delete m_dm;
    DefinePastaExecutavel(QString());
}

CaixasGravadas::CaixasGravadas(CaixaMensagem::Botao resposta)
{
    // The handler captures this, so the object must stay put while installed; nested recorders
    // must end in reverse order to restore the right presenter.
    m_anterior = CaixaMensagem::trocaApresentador([this, resposta](const CaixaMensagem::Pedido &p) {
        pedidos << p;
        return resposta;
    });
}

CaixasGravadas::~CaixasGravadas()
{
    CaixaMensagem::trocaApresentador(std::move(m_anterior));
}

QList<ChamadaImprime> ModuloGravador::chamadas;
QList<ModuloGravador *> ModuloGravador::vivos;
int ModuloGravador::criados = 0;
QString ModuloGravador::falha;

ModuloGravador::ModuloGravador(int quadro, QObject *dono_, QString strConn_)
    : ModuloQuadro(dono_), strConn(std::move(strConn_)), dono(dono_), m_quadro(quadro)
{
    vivos << this;
    ++criados;
}

ModuloGravador::~ModuloGravador()
{
    vivos.removeAll(this);
}

bool ModuloGravador::Imprime(const Periodo &periodo, bool imprimir)
{
    chamadas << ChamadaImprime {m_quadro,           grUnidIndex,    periodo.inicioTexto(), periodo.fimTexto(), periodo.inicio(),
                                periodo.fim(),      imprimir,       periodo.rotulo(),      periodo.indiceTipo()};
    // The call is already recorded, so a failing print still counts in chamadas.
    if (!falha.isEmpty())
        throw DatabaseError(falha);
    return true;
}

FabricaGravadora::FabricaGravadora()
{
    ModuloGravador::chamadas.clear();
    ModuloGravador::criados = 0;
    ModuloGravador::falha.clear();
}

TFrmQuadroGeral::FabricaModulo FabricaGravadora::fabrica() const
{
    return [](int quadro, QObject *dono, const AcessoBanco &acesso) -> std::unique_ptr<ModuloQuadro> {
        // Any other number, 4 for example, yields no module.
        if (quadro != 1 && quadro != 2 && quadro != 3 && quadro != 5)
            return nullptr;
        return std::make_unique<ModuloGravador>(quadro, dono, acesso.banco);
    };
}

FabricaGravadora::~FabricaGravadora()
{
    ModuloGravador::falha.clear();
}

void QuandoModal(std::function<void(QWidget *modal)> acao)
{
    auto *timer = new QTimer(qApp);
    auto tentativas = std::make_shared<int>(0);
    // A modal already open at the call is ignored, so this can be armed from inside one to catch
    // the next.
    QWidget *antes = QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, [timer, tentativas, acao, antes] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != antes && modal->isVisible()) {
            // Stopped before acao runs, because acao may spin the event loop and a further tick
            // would run it twice.
            timer->stop();
            timer->deleteLater();
            acao(modal);
            return;
        }
        // At 10 ms a tick, the 501st fruitless one gives up, after about five seconds.
        if (++*tentativas > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "nenhuma janela modal abriu";
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
        }
    });
    timer->start(10);
}
