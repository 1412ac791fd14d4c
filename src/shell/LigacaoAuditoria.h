#pragma once
// Hands the audit log and the maintenance utility what they need of the shell and of
// each other: the entity record, the user context, the configuration, the server's
// version through the maintenance utility, and the switch of the database's own logging
// through the log context.
#include "audit/AmbienteAuditoria.h"

#include <QString>

class Tdm;
class TdmBase;
class TdmNewLog;

// Everything but the entity and the user: a process without a main data module (the
// headless commands, the start-up before the module exists) audits with neither.
void LigaAuditoria();

// While alive, audit rows take the entity and the user of the main data module `dm`, as its
// entity record answers when this is made (the rest of what is installed stays); the
// answers before come back afterwards.
class AuditoriaDoModulo {
public:
    explicit AuditoriaDoModulo(Tdm &dm);

private:
    AmbienteAuditoriaTemporario m_ambiente;
};

// The administrator of the database server (section "VELSARO" of the configuration file:
// "AdministradorBanco" and "SenhaAdministradorBanco"), with the utility's defaults.
QString UsuarioAdministradorBanco();
QString SenhaAdministradorBanco();

// Start-up step 3 after Tdm: the base data module (with its own audit log, through which
// the program's own writes are audited) and the second audit log, in this order, both
// owned by `dm`.
struct ModulosAuditoria {
    TdmBase *base = nullptr;
    TdmNewLog *log = nullptr;
};
ModulosAuditoria CriaModulosBase(Tdm &dm);
