#include "comandos.h"

#include <QApplication>

int executaPrograma(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return 0;
}
