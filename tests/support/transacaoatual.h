#pragma once
// The current transaction of a connection as the server's monitoring tables see it.
class DbConnection;

struct TransacaoAtual {
    int isolamento = -1;      // MON$ISOLATION_MODE: 1 snapshot, 2 read committed (record versions)
    int esperaBloqueio = 0;   // MON$LOCK_TIMEOUT: -1 waits as long as it takes, 0 does not wait

    static TransacaoAtual de(DbConnection &conexao);
};
