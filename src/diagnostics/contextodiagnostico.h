#pragma once
// What the exception handler and TrataErroBanco need from the rest of the program.
// Diagnostics sits below the shell, so the shell hands these over once at start-up
// (ContextoDiagnostico::define); every hook may be left empty and then counts as
// "not there yet" (no main window, no shared connection, no parameter connection).
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class QWidget;
class TFDConnection;
struct AcessoBanco;

// The short-lived connection of TrataErroBanco's parameter lookups: opened by the shell
// for one rule and closed when destroyed. Failures of any kind are thrown.
class ConexaoParametros {
public:
    virtual ~ConexaoParametros() = default;
    // The first row of the query, keyed by the upper-cased field name; empty when the
    // query answers no row.
    virtual QVariantMap primeiraLinha(const QString &sql) = 0;
};

struct CredenciaisBanco {
    QString usuario;  // the configured database user name
    QString senha;    // and its password
};

struct ContatoSuporte {
    QString nome;   // shown after "contate "
    QString email;  // shown after "ou email "
};

struct ContextoDiagnostico {
    // Owner of the handler's boxes; may answer nullptr.
    std::function<QWidget *()> janelaPrincipal;

    // Whether the main data module exists and holds its shared connection.
    std::function<bool()> conexaoCompartilhadaExiste;
    // The shared connection's parameter list, one "Nome=Valor" line per parameter,
    // as the connection holds it (user name and password in clear; the handler masks them).
    std::function<QString()> parametrosConexao;
    // The configured user name and password, hidden in the parameter list.
    std::function<CredenciaisBanco()> credenciaisBanco;
    // Closes the shared connection and opens it again (the connect rule runs). Errors
    // are thrown; the handler does not catch them.
    std::function<void()> reconectaConexao;

    // Opens the parameter connection: year "Ano" of the configuration file, the year's
    // database at CaminhoBase("B"), the configured user and password. Throws on failure.
    std::function<std::unique_ptr<ConexaoParametros>()> abreConexaoParametros;
    // FiltraDBAtual(ALIAS, TPFILTRO): the multi-entity fragment, empty before the entity
    // record exists.
    std::function<QString(const QString &alias, const QString &tipoFiltro)> filtraDBAtual;

    // Support contact of the corruption message (settings of the deployment).
    std::function<ContatoSuporte()> contatoSuporte;

    // Whether the program runs under a debugger; empty means the process's own answer
    // (a tracer attached). Tests set it.
    std::function<bool()> sobDepurador;

    // The hooks in force; all empty until the shell defines them.
    static const ContextoDiagnostico &atual();
    // Replaces the hooks; answers the ones replaced (tests put them back).
    static ContextoDiagnostico define(ContextoDiagnostico novo);
};

// ConexaoParametros over the program's own connection, with the suite's connection settings.
// The shell's abreConexaoParametros can answer ConexaoParametrosFirebird::abre(...).
class ConexaoParametrosFirebird : public ConexaoParametros {
public:
    // Connects at once; throws DatabaseError when the connection does not open.
    static std::unique_ptr<ConexaoParametros> abre(const QString &banco, const QString &usuario,
                                                   const QString &senha);
    ~ConexaoParametrosFirebird() override;
    QVariantMap primeiraLinha(const QString &sql) override;

private:
    explicit ConexaoParametrosFirebird(const AcessoBanco &acesso);
    std::unique_ptr<TFDConnection> m_conexao;
};
