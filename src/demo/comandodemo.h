#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

struct AssinanteDemo;

// `velsaro demo --pasta DIR [--ano AAAA] [--lancamentos N] [--semente S]`:
// makes the demonstration installation. `args` holds the words after "demo".
// Answers the process exit status.
int comandoDemo(const QStringList &args);

// The suite's text cipher, with which the demonstration stores its users' codes and
// permissions in SENHA (so the publication right can be read back). Set it before
// comandoDemo; without it the texts are stored as they are.
void defineCifraSenhaDemo(std::function<QString(const QString &)> cifra);

// The program's reader and writer of the suite's configuration file (one key at a time,
// the rest of the file kept), with which the demonstration adds to an existing Tavu.ini
// only the keys the new year needs.
void defineArquivoConfiguracaoDemo(std::function<QString(const QString &arquivo, const QString &secao, const QString &chave)> le,
                                   std::function<void(const QString &arquivo, const QString &secao, const QString &chave, const QString &valor)> grava);
// The signature document that the demonstration stores for its entity (see OpcoesDemo).
void defineDocumentoAssinaturaDemo(std::function<QPair<QString, QByteArray>(const QString &, const QList<AssinanteDemo> &)> documento);
