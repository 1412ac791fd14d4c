#pragma once
// A demonstration installation made by the program itself, as a user makes one:
// `velsaro demo --pasta <temporary folder> --lancamentos N`, which writes
//     pasta()/Tavu.ini
//     pasta()/ARQ2024/TAVU2024.FDB        arquivoBanco()
// for the tests that then run the program over it. The folder goes with the object.
// Like BancoTeste, it holds no attachment between calls (see bancoteste.h).
#include "support/comandovelsaro.h"
#include "support/temppasta.h"

#include <QList>
#include <QVariant>

class InstalacaoDemo {
public:
    // Makes the installation; criacao() says how `velsaro demo` ended.
    explicit InstalacaoDemo(qint64 lancamentos = 1500);

    const SaidaVelsaro &criacao() const { return m_criacao; }
    QString pasta() const { return m_pasta.path(); }
    QString tavuIni() const { return m_pasta.file(QStringLiteral("Tavu.ini")); }
    QString arquivoBanco() const { return m_pasta.file(QStringLiteral("ARQ2024/TAVU2024.FDB")); }

    // The program over the installation: `velsaro --pasta <pasta> <args>`.
    SaidaVelsaro velsaro(const QStringList &args) const;
    // The rows of a query on the embedded file, as the suite's user.
    QList<QVariantList> linhas(const QString &sql) const;
    // One statement on the embedded file, committed.
    void executa(const QString &sql) const;
    // Rewrites Tavu.ini to reach the database through the Firebird server at `servidor`,
    // adding the lines of `extras` (for example a section of the program's own settings).
    void apontaServidor(const QString &servidor, const QStringList &extras = {}) const;

private:
    TempPasta m_pasta;
    SaidaVelsaro m_criacao;
};
