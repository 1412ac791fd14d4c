/*
 * Makes each generation step check for cancelling first and then report progress; a context
 * without either object skips that half.
 */
#include "quadros/ProgressoGeracao.h"
#include "quadros/ContextoGeracao.h"

#include "platform/errors.h"

void CancelamentoGeracao::verifica() const
{
    if (pedido())
        throw Abort();
}

void ProgressoGeracao::inicia(int total)
{
    m_feitos = 0;
    m_total = total;
    informa();
}

void ProgressoGeracao::avanca(int passos)
{
    m_feitos += passos;
    // The total grows when more steps arrive than were announced: the seventh step of 6 is
    // reported as 7 of 7.
    if (m_feitos > m_total)
        m_total = m_feitos;
    informa();
}

void ProgressoGeracao::conclui()
{
    m_feitos = m_total;
    informa();
}

void ProgressoGeracao::informa() const
{
    if (m_ouvinte)
        m_ouvinte(m_feitos, m_total);
}

void ContextoGeracao::inicia(int passos) const
{
    if (Cancelamento)
        Cancelamento->verifica();
    if (Progresso)
        Progresso->inicia(passos);
}

void ContextoGeracao::avanca() const
{
    if (Cancelamento)
        Cancelamento->verifica();
    if (Progresso)
        Progresso->avanca();
}
