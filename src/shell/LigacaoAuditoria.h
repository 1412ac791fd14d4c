#pragma once
// Hands the audit log and the maintenance utility what they need of the shell and of
// each other: the entity record, the user context, the configuration, the server's
// version through the maintenance utility, and the switch of the database's own logging
// through the log context.
#include <QString>

class TdmBase;
class TdmNewLog;

void LigaAuditoria();

// The administrator of the database server (section "VELSARO" of the configuration file:
// "AdministradorBanco" and "SenhaAdministradorBanco"), with the utility's defaults.
QString UsuarioAdministradorBanco();
QString SenhaAdministradorBanco();

// Start-up step 3 after Tdm: the base data module (with its own audit log, through which
// the program's own writes are audited) and the second audit log, in this order.
struct ModulosAuditoria {
    TdmBase *base = nullptr;
    TdmNewLog *log = nullptr;
};
ModulosAuditoria CriaModulosBase(class QObject *dono);
