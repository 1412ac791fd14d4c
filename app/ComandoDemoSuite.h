#pragma once
#include <QStringList>

#include <functional>

struct ContextoUsuario;

// `velsaro demo`: the demonstration installation, its users stored with the suite's text
// cipher and its entity's signature document, so that its quadros print signed and its
// first user may publish them.
int comandoDemoSuite(const QStringList &args, const ContextoUsuario &contexto);

// The desktop's first start: the demonstration in `pasta` (one made before is taken as it
// is), with the command's defaults; answers its Tavu.ini.
QString criaDemonstracaoInicial(const QString &pasta, const std::function<void(qint64 feitos, qint64 total)> &progresso);
