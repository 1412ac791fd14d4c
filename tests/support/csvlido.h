#pragma once
// A CSV text as the program writes it, read back as rows of cells: quoted cells with
// separators, line breaks and doubled quotes are understood; a CRLF ends a row as LF does.
#include <QList>
#include <QString>
#include <QStringList>

QList<QStringList> leCsv(const QString &texto, QChar separador = QLatin1Char(','));
