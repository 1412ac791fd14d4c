#pragma once
// What the audit modules need of the layers above them: the entity record, the user
// context, the configuration and the database-server toolbox. The start-up installs it;
// before that (and in a process without a main data module) every answer is empty.
#include <QString>
#include <functional>
#include <utility>

struct AmbienteAuditoria {
    // Whether the entity record exists, whether the database is multi-entity, and the
    // entity's number.
    std::function<bool()> entidadeExiste;
    std::function<bool()> estruturaDB;
    std::function<int()> numeroDB;
    // The multi-entity SQL fragment of the entity record (alias, "AND"/"WHERE").
    std::function<QString(const QString &, const QString &)> filtraDB;
    // The user name of the user context.
    std::function<QString()> usuario;
    // The program's version text ("a.b.c.d").
    std::function<QString()> versaoPrograma;
    // The key "Tipo" of section "TAVU" of the configuration file (default "TERMINAL").
    std::function<QString()> tipoConexao;
    // The server's version text for a database location, user and password.
    std::function<QString(const QString &, const QString &, const QString &)> versaoServidor;
};

void DefineAmbienteAuditoria(AmbienteAuditoria ambiente);
const AmbienteAuditoria &ambienteAuditoria();

// While alive, audit rows take `ambiente`; the answers before come back afterwards.
class AmbienteAuditoriaTemporario {
public:
    explicit AmbienteAuditoriaTemporario(AmbienteAuditoria ambiente) : m_anterior(ambienteAuditoria())
    {
        DefineAmbienteAuditoria(std::move(ambiente));
    }
    ~AmbienteAuditoriaTemporario() { DefineAmbienteAuditoria(std::move(m_anterior)); }
    AmbienteAuditoriaTemporario(const AmbienteAuditoriaTemporario &) = delete;
    AmbienteAuditoriaTemporario &operator=(const AmbienteAuditoriaTemporario &) = delete;

private:
    AmbienteAuditoria m_anterior;
};
