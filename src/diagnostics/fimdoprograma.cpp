/*
 * Shows the program's last message in a box without an owner window.
 */
#include "diagnostics/fimdoprograma.h"

#include "diagnostics/caixamensagem.h"

void FimDoPrograma::mostra() const
{
    CaixaMensagem::mostra(nullptr, m_mensagem, titulo(), m_erro ? CaixaMensagem::Icone::Erro : CaixaMensagem::Icone::Nenhum, CaixaMensagem::Ok);
}
