#pragma once
// Runs the `velsaro` binary of the build as a user runs it from a shell.
#include <QString>
#include <QStringList>

struct SaidaVelsaro {
    int status;      // exit code; -1 when the process crashed
    QString saida;   // standard output and error, merged
};

// Waits up to `esperaMs` for it to end.
SaidaVelsaro executaVelsaro(const QStringList &args, int esperaMs = 120000);

// The text of a file, or a marker naming the missing file.
QString leArquivo(const QString &caminho);
