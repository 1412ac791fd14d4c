#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

struct AssinanteDemo;

// What the program hands the demonstration from the layers above it.
struct ProgramaDemo {
    // The installation's key of the suite's text cipher, with which the demonstration
    // stores its users' codes and permissions in SENHA (so the publication right can be
    // read back); empty: the texts are stored as they are.
    QString chaveCifra;
    // The signature document that the demonstration stores for its entity (see OpcoesDemo).
    std::function<QPair<QString, QByteArray>(const QString &, const QList<AssinanteDemo> &)> documentoAssinatura;
};

struct OpcoesDemo;
struct ResultadoDemo;

// Makes the demonstration installation of `opcoes` with what the program hands it (its
// cipher, its signature document, the program's reader and writer of Tavu.ini): the one
// way both the command and the desktop's first start make one. Raises as GeradorDemo::gera.
ResultadoDemo criaDemonstracao(OpcoesDemo opcoes, const ProgramaDemo &programa);

// `velsaro demo --pasta DIR [--ano AAAA] [--lancamentos N] [--semente S]`:
// makes the demonstration installation. `args` holds the words after "demo". An existing
// Tavu.ini gets, through the program's one reader and writer of the suite's configuration
// files (ArquivoIni), only the keys the new year needs. Answers the process exit status.
int comandoDemo(const QStringList &args, const ProgramaDemo &programa = {});
