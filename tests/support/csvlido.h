#pragma once
// A CSV text as the program writes it, read back as rows of cells: quoted cells with
// commas, line breaks and doubled quotes are understood.
#include <QList>
#include <QString>
#include <QStringList>

QList<QStringList> leCsv(const QString &texto);
