/*
 * Runs the built binary with the given arguments and returns its exit code and output, and reads
 * whole files as UTF-8 text.
 */
#include "comandovelsaro.h"

#include <QFile>
#include <QProcess>

SaidaVelsaro executaVelsaro(const QStringList &args, int esperaMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(VELSARO_BINARY), args);
    p.waitForFinished(esperaMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

QString leArquivo(const QString &caminho)
{
    QFile f(caminho);
    // A failed open gives a marker instead of an exception, so a comparison with the expected text
    // fails showing the path.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<sem arquivo %1>").arg(caminho);
}
