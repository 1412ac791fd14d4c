#include "reports/GeracaoQuadro.h"

#include "platform/db/connection.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/firebirdcursor.h"
#include "platform/db/query.h"
#include "platform/errors.h"

namespace GeracaoQuadro {

QString MensagemPeriodoAlemDoDiario()
{
    return QStringLiteral(
        "A data final informada para calculo do relatório é maior que a ultima data encontrada nos lançamentos do Diário AUDESP, esse quadro só "
        "poderá ser gerado no período informado após efetuar os lançamentos de rotina para o mesmo período!");
}

QDate UltimaDataDiario(DbQuery &qrx)
{
    return UltimaDataDiario(qrx, QDate(1, 1, 1), QDate(9999, 12, 31));
}

QDate UltimaDataDiario(DbQuery &qrx, const QDate &desde, const QDate &ate)
{
    // MAX(DATAE) would read every posting of the span (an ascending index does not serve
    // it), so the latest date is searched through the date index: each probe answers the
    // first date on or after a day, which halves the days where the latest can still lie.
    // The probes run on the server in one statement: through a server, one round trip
    // instead of one per probe (about twenty). On the query's attachment, in a read-only
    // transaction of its own (the query's text would take the block's variables for
    // parameters).
    FirebirdAttachment &banco = qrx.connection()->attachment();
    FirebirdTransaction transacao(banco, FirebirdTransaction::Isolation::ReadOnlyReadCommitted);
    FirebirdCursor c(banco, transacao, QStringLiteral(R"(EXECUTE BLOCK (DESDE DATE = ?, ATE DATE = ?) RETURNS (ULTIMA DATE) AS
DECLARE ACIMA DATE;
DECLARE ACHADA DATE;
DECLARE MEIO DATE;
DECLARE DIAS BIGINT;
BEGIN
  ACIMA = ATE;
  SELECT FIRST 1 DATAE FROM CONDIA_TCE WHERE DATAE >= :DESDE AND DATAE <= :ATE ORDER BY DATAE INTO :ULTIMA;
  IF (ULTIMA IS NOT NULL) THEN
    WHILE (ULTIMA < ACIMA) DO
    BEGIN
      DIAS = ACIMA - ULTIMA;
      MEIO = ULTIMA + (DIAS + 1) / 2;
      ACHADA = NULL;
      SELECT FIRST 1 DATAE FROM CONDIA_TCE WHERE DATAE >= :MEIO AND DATAE <= :ACIMA ORDER BY DATAE INTO :ACHADA;
      IF (ACHADA IS NULL) THEN
        ACIMA = MEIO - 1;
      ELSE
        ULTIMA = ACHADA;
    END
  SUSPEND;
END)"),
                     {QVariant(desde), QVariant(ate)});
    return c.next() && !c.isNull(0) ? c.date(0) : QDate();
}

bool DiarioAlcancaPeriodo(DbQuery &qrx, const QDate &dataFim)
{
    const QDate ultima = UltimaDataDiario(qrx);
    if (!ultima.isValid())
        return false;
    return dataFim.month() <= ultima.month();
}

namespace {
// Two prints that refresh the same rows at once: the second waits for the first and then
// meets its committed change.
bool conflitoDeAtualizacao(const DatabaseError &e)
{
    const QString texto = e.message();
    return texto.contains(QLatin1String("update conflicts with concurrent update"), Qt::CaseInsensitive)
           || texto.contains(QLatin1String("deadlock"), Qt::CaseInsensitive)
           || texto.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive);
}
} // namespace

void AtualizaCodigosReceita(DbQuery &qrx)
{
    // Every digit of the code, its separators dropped, whatever its length: the journal's
    // codes carry eight digits or more, and the quadros join them as CODRE || '0000', so
    // keeping only the first four groups of digits would lose every revenue's name.
    // Only rows whose value differs are written, so prints running at the same time do not
    // lock each other once the codes are right.
    const QString digitos = QStringLiteral(
        "CAST(SUBSTRING(REPLACE(REPLACE(REPLACE(REPLACE(RECTAB.CODRE, '.', ''), '-', ''), ' ', ''), '/', '') FROM 1 FOR 13) AS VARCHAR(13))");
    qrx.setSql(QStringLiteral("UPDATE RECTAB SET RECTAB.CODRENUMERO = %1 WHERE RECTAB.CODRENUMERO IS DISTINCT FROM %1").arg(digitos));
    try {
        qrx.execSql();
    } catch (const DatabaseError &e) {
        // The statement waits on the rows another print holds and fails when that print
        // commits; run once more now that it has ended (its rows are then already right).
        if (!conflitoDeAtualizacao(e))
            throw;
        qrx.execSql();
    }
}

} // namespace GeracaoQuadro
