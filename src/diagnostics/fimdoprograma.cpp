/*
 * Presents the stored ending message through the common box routine, without a parent.
 */
#include "diagnostics/fimdoprograma.h"

#include "diagnostics/caixamensagem.h"

void FimDoPrograma::mostra() const
{
    CaixaMensagem::mostra(nullptr, m_mensagem, titulo(), CaixaMensagem::Icone::Nenhum, CaixaMensagem::Ok);
}
