#pragma once
// What the layout data module and the layout manager share about rows of RB_RELATORIOS:
// the date-time column, the defaults of a new row and the one way both save.
#include <QDateTime>
#include <QString>
#include <functional>

class DbConnection;
class DataSetProvider;
class TClientDataSet;

namespace LinhasLayout {

// MODIFICADO: days since 30/12/1899 with the time of day as fraction.
double DataHora(const QDateTime &quando);
QDateTime DeDataHora(double dias);
// "DD/MM/YYYY HH:MM".
QString TextoDataHora(double dias);

// SELECT over the report's rows ("... WHERE PASTA = 0 AND FORMULARIO =:FORM AND
// COMPONENTE =:REPORT" + `extra`), followed by the entity filter.
QString SqlDoRelatorio(const QString &extra, const QString &filtroEntidade);

// Appends a row with the defaults of a new row: CODIGO `codigo`, PASTA 0, TIPO 1, MODIFICADO
// now, the temporary key −(rows in the list) − r − 1 (r random from 0 to 999) and the entity
// number. The dataset is left in insert mode.
void NovaLinha(TClientDataSet &cds, int codigo, int db);

// Saves the dataset: post; a transaction on `conexao` unless one is active; every pending
// change applied (no limit on errors); rolled back when any failed, else committed. Each
// failed row is reported through TrataErroBanco with the database's words and the dataset
// keeps its pending changes. `antesDeAplicar` runs inside the transaction, before the
// changes go. True when everything was stored.
bool Salva(TClientDataSet &cds, DataSetProvider &dsp, DbConnection &conexao, const std::function<void()> &antesDeAplicar = {});

} // namespace LinhasLayout
