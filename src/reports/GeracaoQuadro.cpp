#include "reports/GeracaoQuadro.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/errors.h"

namespace GeracaoQuadro {

QString MensagemPeriodoAlemDoDiario()
{
    return QStringLiteral(
        "A data final informada para calculo do relatório é maior que a ultima data encontrada nos lançamentos do Diário AUDESP, esse quadro só "
        "poderá ser gerado no período informado após efetuar os lançamentos de rotina para o mesmo período!");
}

namespace {
// The first posting date on or after `desde` (a null date when there is none): the date
// index walked from its start, so the server reads a handful of pages, not the journal.
QDate primeiraDataDesde(DbQuery &qrx, const QDate &desde)
{
    qrx.setSql(QStringLiteral("SELECT FIRST 1 DATAE FROM CONDIA_TCE WHERE DATAE >= :DESDE ORDER BY DATAE"));
    qrx.setParam(QStringLiteral("DESDE"), desde);
    qrx.open();
    const QVariant data = qrx.eof() ? QVariant() : qrx.value(0);
    qrx.close();
    return data.isNull() ? QDate() : data.toDate();
}
} // namespace

QDate UltimaDataDiario(DbQuery &qrx)
{
    // MAX(DATAE) would read the whole journal (an ascending index does not serve it), so
    // the latest date is searched through the index: each probe answers the first date on
    // or after a day, which halves the days where the latest can still lie.
    QDate ultima = primeiraDataDesde(qrx, QDate(1, 1, 1));
    if (!ultima.isValid())
        return QDate();
    qint64 acima = QDate(9999, 12, 31).toJulianDay();   // no posting lies after this day
    while (ultima.toJulianDay() < acima) {
        const qint64 meio = ultima.toJulianDay() + (acima - ultima.toJulianDay() + 1) / 2;
        const QDate achada = primeiraDataDesde(qrx, QDate::fromJulianDay(meio));
        if (achada.isValid())
            ultima = achada;
        else
            acima = meio - 1;
    }
    return ultima;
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
