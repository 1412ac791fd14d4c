/*
 * Installs one handler for four fatal signals. The text is a constant array, so the handler needs
 * no allocation, which a damaged heap might not survive.
 */
#include "diagnostics/sinaisfatais.h"

#include <csignal>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace {

const char textoFatal[] =
    "\nVelsaro: erro interno grave da aplicação (violação de acesso à memória ou operação inválida).\n"
    "O programa será encerrado. Anote o módulo que você está operando e contate seu representante.\n";

extern "C" void aoSinalFatal(int sinal)
{
    // Only async-signal-safe calls here: write, then the default action of the signal.
    ssize_t escrito = ::write(STDERR_FILENO, textoFatal, sizeof textoFatal - 1);
    (void)escrito;
    std::signal(sinal, SIG_DFL);
    std::raise(sinal);
}

} // namespace

const char *SinaisFatais::mensagem()
{
    return textoFatal;
}

void SinaisFatais::instala()
{
    struct sigaction acao;
    std::memset(&acao, 0, sizeof acao);
    acao.sa_handler = aoSinalFatal;
    sigemptyset(&acao.sa_mask);
    // A second fault inside the handler meets the default action, and the signal stays unblocked,
    // so raise() takes effect at once.
    acao.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int sinal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        sigaction(sinal, &acao, nullptr);
}
