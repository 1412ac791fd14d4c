#include "PontoDeTeste.h"

#include <QByteArray>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

void pontoDeTeste(const char *nome)
{
    const QByteArray pedido = qgetenv("VELSARO_PONTO_DE_TESTE");
    if (pedido.isEmpty() || pedido != nome)
        return;
    std::fprintf(stderr, "velsaro: ponto de teste %s\n", nome);
    std::fflush(stderr);
    // Held here until the test says go on (a line), lets go (the end of the input) or ends
    // the process.
    char c = 0;
    while (true) {
        const ssize_t lido = ::read(STDIN_FILENO, &c, 1);
        if (lido == 1 && c != '\n')
            continue;
        if (lido < 0 && errno == EINTR)
            continue;
        break;
    }
}
