#pragma once
// The audit-log module as the base data module knows it: something that writes its rows
// on a connection. The audit layer provides the module; the start-up hands the base data
// module a way to create one.
class DbConnection;

class ModuloLog {
public:
    virtual ~ModuloLog() = default;
    virtual void setConexaoProjeto(DbConnection *conexao) = 0;
    virtual DbConnection *ConexaoProjeto() const = 0;
};
