#include "reports/GeracaoQuadro.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace GeracaoQuadro {

QString MensagemPeriodoAlemDoDiario()
{
    return QStringLiteral(
        "A data final informada para calculo do relatório é maior que a ultima data encontrada nos lançamentos do Diário AUDESP, esse quadro só "
        "poderá ser gerado no período informado após efetuar os lançamentos de rotina para o mesmo período!");
}

bool DiarioAlcancaPeriodo(DbQuery &qrx, const QDate &dataFim)
{
    qrx.setSql(QStringLiteral("SELECT MAX(DATAE) AS \"DATA\" FROM CONDIA_TCE"));
    qrx.open();
    const QVariant ultima = qrx.eof() ? QVariant() : qrx.value(QStringLiteral("DATA"));
    qrx.close();
    if (ultima.isNull())
        return false;
    return dataFim.month() <= ultima.toDate().month();
}

void AtualizaCodigosReceita(DbQuery &qrx)
{
    // Every digit of the code, its separators dropped, whatever its length: the journal's
    // codes carry eight digits or more, and the quadros join them as CODRE || '0000', so
    // keeping only the first four groups of digits would lose every revenue's name.
    qrx.setSql(QStringLiteral("UPDATE RECTAB SET RECTAB.CODRENUMERO = CAST(SUBSTRING(REPLACE(REPLACE(REPLACE(REPLACE(RECTAB.CODRE, '.', ''), '-', ''), ' ', ''), "
                              "'/', '') FROM 1 FOR 13) AS VARCHAR(13))"));
    qrx.execSql();
}

QString DataFinalSql(const QDate &dataFim)
{
    return QLatin1Char('\'') + dataFim.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
}

int Divisor(int grUnidIndex)
{
    return grUnidIndex != 0 ? 1000 : 1;
}

} // namespace GeracaoQuadro
