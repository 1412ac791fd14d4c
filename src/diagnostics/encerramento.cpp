#include "diagnostics/encerramento.h"

#include "platform/files/filedoor.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

void Encerramento::encerraPrograma(int codigo)
{
    // Innermost modal window first: each one closed ends its own event loop.
    for (int vez = 0; vez < 64; ++vez) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto *dialogo = qobject_cast<QDialog *>(modal))
            dialogo->reject();
        else
            modal->close();
        // A window may refuse to close; hiding it takes it off the modal stack, so the next turn
        // reaches the one beneath.
        if (QApplication::activeModalWidget() == modal)
            modal->hide();
    }
    QApplication::closeAllWindows();
    // Leaves every event loop of this thread; a loop started afterwards returns at once,
    // until the outermost one has returned.
    QCoreApplication::exit(codigo);
}

namespace {
int g_tubo[2] = {-1, -1};

extern "C" void aoSinalDeTermino(int sinal)
{
    // Only async-signal-safe work here.
    const int erroAnterior = errno;
    const unsigned char numero = static_cast<unsigned char>(sinal);
    ssize_t escrito = ::write(g_tubo[1], &numero, 1);
    (void)escrito;
    // write() may change errno, which the interrupted code may be about to read.
    errno = erroAnterior;
}

const int kSinais[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kNumeroSinais = int(sizeof kSinais / sizeof kSinais[0]);

// Points the termination signals at `tratador` (with every signal held while it runs when
// `mascaraCheia`), keeping their former actions in `anteriores`.
void instalaTratador(void (*tratador)(int), bool mascaraCheia, int opcoes, struct sigaction *anteriores)
{
    struct sigaction acao;
    std::memset(&acao, 0, sizeof acao);
    acao.sa_handler = tratador;
    if (mascaraCheia)
        sigfillset(&acao.sa_mask);
    else
        sigemptyset(&acao.sa_mask);
    acao.sa_flags = opcoes;
    for (int i = 0; i < kNumeroSinais; ++i)
        sigaction(kSinais[i], &acao, &anteriores[i]);
}

void restauraTratadores(const struct sigaction *anteriores)
{
    for (int i = 0; i < kNumeroSinais; ++i)
        sigaction(kSinais[i], &anteriores[i], nullptr);
}
} // namespace

struct TerminoPorSinal::Estado {
    QSocketNotifier *aviso = nullptr;
    struct sigaction anteriores[kNumeroSinais];
    bool instalado = false;
};

TerminoPorSinal::TerminoPorSinal() : m_estado(new Estado)
{
    if (g_tubo[0] >= 0 || ::pipe2(g_tubo, O_CLOEXEC | O_NONBLOCK) != 0)
        return;   // one at a time; without a pipe the signals keep their default action
    m_estado->aviso = new QSocketNotifier(g_tubo[0], QSocketNotifier::Read);
    QObject::connect(m_estado->aviso, &QSocketNotifier::activated, m_estado->aviso, [] {
        unsigned char numero = 0;
        int sinal = 0;
        while (::read(g_tubo[0], &numero, 1) == 1)
            sinal = numero;
        if (sinal != 0)
            Encerramento::encerraPrograma(128 + sinal);
    });
    instalaTratador(aoSinalDeTermino, false, SA_RESTART, m_estado->anteriores);
    m_estado->instalado = true;
}

TerminoPorSinal::~TerminoPorSinal()
{
    if (m_estado->instalado) {
        restauraTratadores(m_estado->anteriores);
        delete m_estado->aviso;
        ::close(g_tubo[0]);
        ::close(g_tubo[1]);
        g_tubo[0] = g_tubo[1] = -1;
    }
    delete m_estado;
}

namespace {
// A signal that came while the command was not to be stopped, and how many holds there are.
volatile sig_atomic_t g_sinalAdiado = 0;
std::atomic<int> g_adiamentos{0};

void terminaPorSinal(int sinal)
{
    // Only async-signal-safe work here.
    static const char aviso[] = "Programa interrompido por um sinal: a opera\xc3\xa7\xc3\xa3o em curso n\xc3\xa3o foi conclu\xc3\xad"
                                "da (o que n\xc3\xa3o foi confirmado no banco de dados foi desfeito).\n";
    removeLiveTemporaries();
    ssize_t escrito = ::write(2, aviso, sizeof aviso - 1);
    (void)escrito;
    ::_exit(128 + sinal);
}

extern "C" void aoSinalSemJanela(int sinal)
{
    if (g_adiamentos.load() > 0) {
        g_sinalAdiado = sinal;
        return;
    }
    terminaPorSinal(sinal);
}
} // namespace

TerminoSemJanela::Adiado::Adiado() : m_anteriores(new struct sigaction[kNumeroSinais])
{
    ++g_adiamentos;
    instalaTratador(aoSinalSemJanela, true, SA_RESTART, m_anteriores);
}

bool TerminoSemJanela::Adiado::sinalRecebido()
{
    return g_sinalAdiado != 0;
}

TerminoSemJanela::Adiado::~Adiado()
{
    restauraTratadores(m_anteriores);
    delete[] m_anteriores;
    if (--g_adiamentos == 0 && g_sinalAdiado != 0)
        terminaPorSinal(g_sinalAdiado);
}

TerminoSemJanela::TerminoSemJanela() : m_anteriores(new struct sigaction[kNumeroSinais])
{
    instalaTratador(aoSinalSemJanela, true, 0, m_anteriores);
}

TerminoSemJanela::~TerminoSemJanela()
{
    restauraTratadores(m_anteriores);
    delete[] m_anteriores;
}
