#pragma once
// A presenter for tests: while it lives, every box of the program is recorded instead of
// shown, and answered with a chosen button. Restores the previous presenter on the way out.
#include "diagnostics/caixamensagem.h"

#include <QList>
#include <QStringList>

class GravadorCaixas {
public:
    GravadorCaixas();
    ~GravadorCaixas();
    GravadorCaixas(const GravadorCaixas &) = delete;
    GravadorCaixas &operator=(const GravadorCaixas &) = delete;

    // Button answered to every box; Nenhum (the default) answers the box's default button.
    void respondeCom(CaixaMensagem::Botao botao) { m_resposta = botao; }

    const QList<CaixaMensagem::Pedido> &caixas() const { return m_caixas; }
    QStringList textos() const;
    QStringList titulos() const;
    void limpa() { m_caixas.clear(); }

private:
    CaixaMensagem::Apresentador m_anterior;
    QList<CaixaMensagem::Pedido> m_caixas;
    CaixaMensagem::Botao m_resposta = CaixaMensagem::Nenhum;
};
