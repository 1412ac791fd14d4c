// Entry point: the desktop program, or one of the headless commands (demo, gerar).
#include "comandos.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    return executaPrograma(argc, argv);
}
