/*
 * Hands out the XML layout templates embedded in the program as bytes. Both readers register the
 * resource collection first, open their resource read-only and raise Error naming it when the open
 * fails, so a caller gets the file's bytes or an exception.
 */
#include "reports/LayoutsQuadros.h"

#include "platform/errors.h"

#include <QFile>

// The resources live in a static library: registered once, before the first read (outside
// any namespace, as the resource system asks).
static int registraRecursosLayouts()
{
    Q_INIT_RESOURCE(layouts);
    return 1;
}

static void registraRecursos()
{
    // The function-local static runs the registration on the first call and skips it on later
    // ones, so each reader can call this freely.
    static const int registrados = registraRecursosLayouts();
    Q_UNUSED(registrados);
}

namespace LayoutsQuadros {

QString Recurso(int quadro)
{
    switch (quadro) {
    case 1:
    case 2:
    case 3:
    case 5: return QStringLiteral(":/reports/layouts/Quadro%1.xml").arg(quadro);
    default: return QString();
    }
}

QByteArray Modelo(int quadro)
{
    registraRecursos();
    const QString recurso = Recurso(quadro);
    QFile arquivo(recurso);
    // The empty name is tested first, so quadro 4 raises the error without an open being tried.
    if (recurso.isEmpty() || !arquivo.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("O layout do quadro %1 não foi encontrado nos recursos do programa (%2).").arg(quadro).arg(recurso));
    return arquivo.readAll();
}

QByteArray ModeloMinimoSaude()
{
    registraRecursos();
    const QString recurso = QStringLiteral(":/reports/layouts/MinimoSaude.xml");
    QFile arquivo(recurso);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("O layout do acompanhamento do mínimo não foi encontrado nos recursos do programa (%1).").arg(recurso));
    return arquivo.readAll();
}

} // namespace LayoutsQuadros
