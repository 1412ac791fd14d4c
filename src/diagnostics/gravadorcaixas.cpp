/*
 * Swaps the program's box presenter for one that stores each request and answers at once. The
 * installed lambda holds this object's address, so nested recorders must be destroyed in reverse
 * order of creation.
 */
#include "diagnostics/gravadorcaixas.h"

GravadorCaixas::GravadorCaixas()
{
    m_anterior = CaixaMensagem::trocaApresentador([this](const CaixaMensagem::Pedido &pedido) {
        m_caixas.append(pedido);
        return m_resposta != CaixaMensagem::Nenhum ? m_resposta : pedido.padrao;
    });
}

GravadorCaixas::~GravadorCaixas()
{
    CaixaMensagem::trocaApresentador(std::move(m_anterior));
}

QStringList GravadorCaixas::textos() const
{
    QStringList lista;
    for (const CaixaMensagem::Pedido &caixa : m_caixas)
        lista.append(caixa.texto);
    return lista;
}

QStringList GravadorCaixas::titulos() const
{
    QStringList lista;
    for (const CaixaMensagem::Pedido &caixa : m_caixas)
        lista.append(caixa.titulo);
    return lista;
}
