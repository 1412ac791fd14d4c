#pragma once
// No one is at the screen of a headless command: while this lives, a message box becomes
// one line of the command's error output and a question is answered with its default.
#include "diagnostics/caixamensagem.h"

class QTextStream;

class CaixasSemJanela {
public:
    explicit CaixasSemJanela(QTextStream &erro);
    ~CaixasSemJanela();
    CaixasSemJanela(const CaixasSemJanela &) = delete;
    CaixasSemJanela &operator=(const CaixasSemJanela &) = delete;

    // A box's visible text on one line.
    static QString umaLinha(const QString &texto);

private:
    CaixaMensagem::Apresentador m_anterior;
};
