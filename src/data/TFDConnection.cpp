/*
 * Applies the suite's fixed role, character set and transaction mode once, then copies the
 * variable part, AcessoBanco, to and from the connection parameters.
 */
#include "data/TFDConnection.h"

TFDConnection::TFDConnection(QObject *parent) : TFDConnection(AcessoBanco{}, parent) { }

TFDConnection::TFDConnection(const AcessoBanco &acesso, QObject *parent) : DbConnection(parent)
{
    params().role = PapelSuite;
    params().charset = QStringLiteral("UTF8");
    // Read committed, waiting on locks: what the suite's programs use.
    params().isolation = TransactionIsolation::ReadCommitted;
    params().waitOnLocks = true;
    defineAcesso(acesso);
}

void TFDConnection::defineAcesso(const AcessoBanco &acesso)
{
    params().database = acesso.banco;
    params().user = acesso.usuario;
    params().password = acesso.senha;
    params().lockTimeoutSeconds = acesso.esperaBloqueio;
    params().connectTimeoutSeconds = acesso.esperaConexao;
}

AcessoBanco TFDConnection::acesso() const
{
    // Filled by position, so the order must follow the fields of AcessoBanco: banco, usuario,
    // senha, esperaBloqueio, esperaConexao.
    return {params().database, params().user, params().password, params().lockTimeoutSeconds, params().connectTimeoutSeconds};
}
