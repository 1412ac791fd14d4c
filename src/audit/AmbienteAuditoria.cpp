/*
 * Keeps the process's single set of audit answers, empty until DefineAmbienteAuditoria replaces it
 * whole.
 */
#include "audit/AmbienteAuditoria.h"

namespace {
AmbienteAuditoria &ambiente()
{
    static AmbienteAuditoria a;
    return a;
}
} // namespace

void DefineAmbienteAuditoria(AmbienteAuditoria a)
{
    ambiente() = std::move(a);
}

const AmbienteAuditoria &ambienteAuditoria()
{
    return ambiente();
}
