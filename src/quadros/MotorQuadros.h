#pragma once
// What the quadro generators share: the dataset layouts, how a query amount becomes a
// stored value, and small reading helpers.
#include "quadros/DiarioAgregado.h"
#include "quadros/LinhaReceita.h"

#include <QString>
#include <memory>
#include <vector>

class DbQuery;
struct ContextoGeracao;
class TClientDataSet;
class DbConnection;

namespace MotorQuadros {

enum class Layout { Quadro1, Quadro2, Quadro3, Quadro5A, Quadro5B, Quadro5C };

// Closes the dataset; when it has no field definitions yet, defines the layout's fields
// and creates it; then opens it. An existing structure is kept.
void preparaDataSet(TClientDataSet *CDS, Layout layout);

// A title line: QUADRO, SEQ and TITULO; every other field null.
void adicionaTitulo(TClientDataSet *CDS, int Quadro, int Seq, const QString &Titulo);

// One row of a pass's result: the texts of its columns and the sums of its postings.
struct LinhaConsulta {
    std::vector<IdTexto> colunas;
    SomaLancamentos soma;
    std::vector<int> grupos;   // the journal groups summed, only when a generation is traced
};

// What GROUP BY over all the columns followed by ORDER BY `ordem` (column positions from
// 0) gives on the server: rows whose texts are equal (trailing blanks do not count, nulls
// together) are one row, ordered by the code page's byte order with nulls first; rows
// that ORDER BY leaves tied keep the order of the grouping (all columns in turn).
std::vector<LinhaConsulta> agrupa(const DiarioAgregado &diario, const std::vector<LinhaConsulta> &linhas, const std::vector<int> &ordem);

// A generator's own read of the journal up to the run's last day: with the postings' keys
// when the run is traced (and the trace then knows this read), one step of the run done.
std::shared_ptr<const DiarioAgregado> leDiario(const ContextoGeracao &Contexto, DbConnection *Conexao, PedidoDiario pedido);

// A revenue pass's rows as the ledger line takes them: every column's text, the debit
// side's or the credit side's balance, and, when traced, the groups summed.
std::vector<LinhaReceita::Resultado> resultadosReceita(const DiarioAgregado &diario, const std::vector<LinhaConsulta> &linhas, bool debito,
                                                       bool rastreia);

// Sums a column over the rows that pass the dataset's current filter (null counts as 0).
double somaColuna(TClientDataSet *CDS, const QString &campo);
// Sets a filter, switches filtering on, sums the column(s), and leaves the filter on.
double somaFiltrada(TClientDataSet *CDS, const QString &filtro, const QString &campo);
// Switches the filter off and clears it.
void semFiltro(TClientDataSet *CDS);

} // namespace MotorQuadros
