/*
 * Assembles the version text from run-time library versions and the commit compiled in.
 */
#include "Versao.h"

#include "commitdacompilacao.h"
#include "platform/db/firebirdversion.h"
#include "shell/Configuracao.h"

#include <QtGlobal>

QString TextoVersao()
{
    QString qt = QString::fromLatin1(qVersion());
    // qVersion() is the Qt loaded now, QT_VERSION_STR the one compiled against; both appear only
    // when they differ.
    if (qt != QLatin1String(QT_VERSION_STR))
        qt += QStringLiteral(" (compilado com %1)").arg(QLatin1String(QT_VERSION_STR));
    return QStringLiteral("velsaro %1\nCommit: %2\nQt: %3\nFirebird (cliente): %4\n")
        .arg(VersaoPrograma(), CommitDaCompilacao(), qt, firebirdClientVersion());
}

QString CommitDaCompilacao()
{
    return QString::fromUtf8(VELSARO_COMMIT);
}
