#pragma once
// The generation steps that every quadro report module runs before it shows its report:
// the journal date check, the revenue-code refresh, the context of the generator.
#include <QDate>
#include <QString>

class DbQuery;
class DbConnection;

namespace GeracaoQuadro {

// The message of a period that the journal does not reach.
QString MensagemPeriodoAlemDoDiario();

// The date of the journal's latest posting; a null date when it has none.
QDate UltimaDataDiario(DbQuery &qrx);
// The latest posting dated from `desde` to `ate`; a null date when there is none. One
// statement, a few index pages.
QDate UltimaDataDiario(DbQuery &qrx, const QDate &desde, const QDate &ate);

// True when the journal reaches the month of `dataFim` (only months are compared).
bool DiarioAlcancaPeriodo(DbQuery &qrx, const QDate &dataFim);

// Writes RECTAB.CODRENUMERO as the digits of RECTAB.CODRE; committed at once.
void AtualizaCodigosReceita(DbQuery &qrx);

} // namespace GeracaoQuadro
