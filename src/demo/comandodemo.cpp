#include "comandodemo.h"

#include <QTextStream>

int comandoDemo(const QStringList &args)
{
    QTextStream(stderr) << "demo: ainda não disponível\n";
    return 1;
}
