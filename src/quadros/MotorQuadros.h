#pragma once
// What the quadro generators share: the dataset layouts, how a query amount becomes a
// stored value, and small reading helpers.
#include <QString>

class DbQuery;
class TClientDataSet;
class DbConnection;

namespace MotorQuadros {

enum class Layout { Quadro1, Quadro2, Quadro3, Quadro5A, Quadro5B, Quadro5C };

// Closes the dataset; when it has no field definitions yet, defines the layout's fields
// and creates it; then opens it. An existing structure is kept.
void preparaDataSet(TClientDataSet *CDS, Layout layout);

// A title line: QUADRO, SEQ and TITULO; every other field null.
void adicionaTitulo(TClientDataSet *CDS, int Quadro, int Seq, const QString &Titulo);

// a(v) = Arredonda(2, v / Divisor); a null amount counts as 0.
double converte(const DbQuery &q, const QString &campo, int Divisor);
// A text field of the result: empty text where the query gave null.
QString texto(const DbQuery &q, const QString &campo);

// Sums a column over the rows that pass the dataset's current filter (null counts as 0).
double somaColuna(TClientDataSet *CDS, const QString &campo);
// Sets a filter, switches filtering on, sums the column(s), and leaves the filter on.
double somaFiltrada(TClientDataSet *CDS, const QString &filtro, const QString &campo);

} // namespace MotorQuadros
