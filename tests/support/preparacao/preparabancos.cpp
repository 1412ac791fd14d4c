// The setup test of every run (tests/CMakeLists.txt): empties the folder of the databases
// and folders made once per run (support/bancoteste.h, support/pastapreparada.h) of what an
// earlier run left, and builds there the
// ones most tests ask for, so the first tests of a parallel run do not all build the same.
// Others are built by the first test that needs them.
#include "support/bancoteste.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
        return 2;
    }
    const QString pasta = QFile::decodeName(argv[1]);
    if (!QDir().mkpath(pasta)) {
        std::fprintf(stderr, "Não foi possível criar a pasta %s\n", argv[1]);
        return 1;
    }
    // Only what this folder's databases and prepared folders (support/pastapreparada.h) are
    // named, whole or half made; their locks stay.
    const QDir dir(pasta);
    for (const QString &nome : dir.entryList({QStringLiteral("modelo-*.fdb"), QStringLiteral(".modelo-*")}, QDir::Files | QDir::Hidden)) {
        if (!QFile::remove(dir.filePath(nome))) {
            std::fprintf(stderr, "Não foi possível remover %s\n", qPrintable(dir.filePath(nome)));
            return 1;
        }
    }
    for (const QString &nome : dir.entryList({QStringLiteral("pasta-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!QDir(dir.filePath(nome)).removeRecursively()) {
            std::fprintf(stderr, "Não foi possível remover %s\n", qPrintable(dir.filePath(nome)));
            return 1;
        }
    }
    qputenv("VELSARO_BANCOS_PREPARADOS", QFile::encodeName(pasta));

    QList<BancoTeste::Opcoes> variantes;
    variantes.append(BancoTeste::Opcoes());
    variantes.append(BancoTeste::Opcoes {.linhaCadcli = false});
    variantes.append(BancoTeste::Opcoes {.logPorTriggers = true});
    variantes.append(BancoTeste::Opcoes {.multiEntidade = true, .db = 1});
    variantes.append(BancoTeste::Opcoes {.multiEntidade = true, .db = 3});
    try {
        for (const BancoTeste::Opcoes &opcoes : variantes)
            BancoTeste banco(opcoes);   // none there yet: built, and left in the folder
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Não foi possível preparar os bancos de teste: %s\n", e.what());
        return 1;
    }
    const int feitos = int(dir.entryList({QStringLiteral("modelo-*.fdb")}, QDir::Files).size());
    std::printf("%d bancos de teste preparados em %s\n", feitos, argv[1]);
    return feitos == int(variantes.size()) ? 0 : 1;
}
