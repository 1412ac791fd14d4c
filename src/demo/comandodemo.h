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

// The signature document that the demonstration stores for its entity (see OpcoesDemo).
void defineDocumentoAssinaturaDemo(std::function<QPair<QString, QByteArray>(const QString &, const QList<AssinanteDemo> &)> documento);
