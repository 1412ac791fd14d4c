#pragma once
// The program's own connection. Its construction is the one place where the suite's
// connection settings are applied: the suite's user, password and role, the character
// set, read-committed transactions that wait on locks; every connection of the program (the shared one, each report module's, the
// handler's parameter connection, the headless commands) is made through it.
#include "platform/db/connection.h"

// The suite's database account, as deployments know it unless the configuration file
// names another (section "VELSARO", keys "UsuarioBanco" and "SenhaBanco").
inline const QString UsuarioPadraoSuite = QStringLiteral("GFKXPJR4");
inline const QString SenhaPadraoSuite = QStringLiteral("kzub");
inline const QString PapelSuite = QStringLiteral("RoleName");
// Seconds a connect waits for the database server to answer, unless the configuration
// file says otherwise (section "VELSARO", key "EsperaConexao").
inline constexpr int EsperaConexaoPadrao = 15;

// Where and as whom a connection goes.
struct AcessoBanco {
    QString banco;   // "path" (local, embedded) or "host:path", "host/port:path"
    QString usuario = UsuarioPadraoSuite;
    QString senha = SenhaPadraoSuite;
    // Seconds a statement waits on a row another session holds; 0 without limit.
    int esperaBloqueio = 0;
    // Seconds a connect waits for the server to answer.
    int esperaConexao = EsperaConexaoPadrao;
};

class TFDConnection : public DbConnection {
    Q_OBJECT
public:
    explicit TFDConnection(QObject *parent = nullptr);
    explicit TFDConnection(const AcessoBanco &acesso, QObject *parent = nullptr);

    // Changes where and as whom the next connect goes.
    void defineAcesso(const AcessoBanco &acesso);
    AcessoBanco acesso() const;
};
