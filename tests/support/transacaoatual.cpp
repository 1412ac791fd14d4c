/*
 * Looks up, in Firebird's monitoring tables, the very transaction that runs the query; when no row
 * comes back the struct keeps its default values.
 */
#include "transacaoatual.h"

#include "data/TFDQuery.h"

TransacaoAtual TransacaoAtual::de(DbConnection &conexao)
{
    TFDQuery q(&conexao);
    q.setSql(QStringLiteral("SELECT MON$ISOLATION_MODE AS ISOLAMENTO, MON$LOCK_TIMEOUT AS ESPERA FROM MON$TRANSACTIONS "
                            "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION"));
    q.open();
    if (q.eof())
        return {};
    return {q.asInteger(QStringLiteral("ISOLAMENTO")), q.asInteger(QStringLiteral("ESPERA"))};
}
