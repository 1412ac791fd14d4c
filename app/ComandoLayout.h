#pragma once
#include <QStringList>

struct Instalacao;

// `velsaro layout exportar --quadro N ARQUIVO`: writes the quadro's built-in layout to a
// layout file (.RTM). `velsaro layout importar --quadro N ARQUIVO`: stores the file as the
// quadro's only default layout. `velsaro layout original --quadro N`: no stored layout of
// the quadro stays a default, so the built-in one prints. Exit status 0 done, 1 bad
// option or failure.
int comandoLayout(const QStringList &args, const Instalacao &instalacao);
