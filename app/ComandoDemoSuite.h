#pragma once
#include <QStringList>

struct ContextoUsuario;

// `velsaro demo`: the demonstration installation, its users stored with the suite's text
// cipher and its entity's signature document, so that its quadros print signed and its
// first user may publish them.
int comandoDemoSuite(const QStringList &args, const ContextoUsuario &contexto);
