#pragma once
// The one binding of a generated quadro to its datasets: cdsQ1, cdsQ2, cdsQ3, cdsQ5A/B/C
// get the value's rows with the fields, order and index the stored layouts and the suite's
// other programs read. The generators' dataset interfaces (GeraQuadro(Conexao, CDS) ...)
// are this: the value, then the binding.
#include "quadros/QuadroGerado.h"

#include <QList>
#include <QPair>
#include <functional>

class TClientDataSet;
class RastreioQuadro;

namespace LigacaoQuadro {

// Fills `CDS` with the table: closes it; when it has no field definitions yet, defines the
// table's fields and creates it (an existing structure is kept); empties it, appends the
// rows in the order they were made, sets the table's index and stands on the first row.
// With `rastreio`, every cell of the new rows notes its origin there.
void preenche(const TabelaQuadro &tabela, TClientDataSet *CDS, RastreioQuadro *rastreio = nullptr);

// A dataset's rows as a table, in the order the dataset reads them (its fields; with
// `rastreio`, the cells' origins noted there).
TabelaQuadro tabelaDe(TClientDataSet *CDS, const RastreioQuadro *rastreio = nullptr);
// Runs `passo` on the dataset's rows as a table, then gives the dataset what changed: the
// rows it had get their new values, the rows made are appended (a generator's step on a
// dataset: the value's rule, then the binding).
void aplica(TClientDataSet *CDS, RastreioQuadro *rastreio, const std::function<void(TabelaQuadro &)> &passo);

// Each dataset (named as the value's tables: "cdsQ1" ...) gets its table.
void preenche(const QuadroGerado &quadro, const QList<QPair<QString, TClientDataSet *>> &conjuntos);

} // namespace LigacaoQuadro
