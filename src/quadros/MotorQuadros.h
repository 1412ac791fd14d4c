#pragma once
// What the quadro generators share: the dataset layouts, how a query amount becomes a
// stored value, and small reading helpers.
#include "quadros/DiarioAgregado.h"
#include "quadros/LinhaReceita.h"
#include "quadros/QuadroGerado.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DbQuery;
struct ContextoGeracao;
class TClientDataSet;
class DbConnection;

namespace MotorQuadros {

enum class Layout { Quadro1, Quadro2, Quadro3, Quadro5A, Quadro5B, Quadro5C };

// The fields of a layout, in their order (the names, order and sizes the datasets keep).
FieldDefs campos(Layout layout);
// An empty table of a layout, named as its dataset ("cdsQ1" ...).
TabelaQuadro tabela(const QString &nome, Layout layout);

// The datasets' side of the same (defined with the binding, reports/LigacaoQuadro.cpp):
// closes the dataset; when it has no field definitions yet, defines the layout's fields
// and creates it; then opens it. An existing structure is kept.
void preparaDataSet(TClientDataSet *CDS, Layout layout);
// A title line: QUADRO, SEQ and TITULO; every other field null.
void adicionaTitulo(TClientDataSet *CDS, int Quadro, int Seq, const QString &Titulo);
int adicionaTitulo(TabelaQuadro &tabela, int Quadro, int Seq, const QString &Titulo);

// One row of a pass's result: the texts of its columns and the sums of its postings.
struct LinhaConsulta {
    std::vector<IdTexto> colunas;
    SomaLancamentos soma;
    std::vector<int> grupos;   // the journal groups summed
};

// What GROUP BY over all the columns followed by ORDER BY `ordem` (column positions from
// 0) gives on the server: rows whose texts are equal (trailing blanks do not count, nulls
// together) are one row, ordered by the code page's byte order with nulls first; rows
// that ORDER BY leaves tied keep the order of the grouping (all columns in turn).
std::vector<LinhaConsulta> agrupa(const DiarioAgregado &diario, const std::vector<LinhaConsulta> &linhas, const std::vector<int> &ordem);

// A generator's own read of the journal up to the run's last day: with the postings' keys
// when the run asks for them (ContextoGeracao::chaves, or a trace), one step of the run done.
std::shared_ptr<const DiarioAgregado> leDiario(const ContextoGeracao &Contexto, DbConnection *Conexao, PedidoDiario pedido);

// A revenue pass's rows as the ledger line takes them: every column's text, the debit
// side's or the credit side's balance, and the groups summed.
std::vector<LinhaReceita::Resultado> resultadosReceita(const DiarioAgregado &diario, const std::vector<LinhaConsulta> &linhas, bool debito);

// The ledger line of Quadros 1 and 2 (their AdicionaLinha), once: nothing for a quadro
// other than 1 or 2; a title line when the line has no initial pass; else the rows of its
// four passes (initial and updated forecast on the debit side, realised amount and
// deductions on the credit side; an empty pass is left out), each pass's query answering
// its rows for the journal read's period, and one step of the run done.
using PassoReceita = std::function<std::vector<LinhaConsulta>(int periodo)>;
void adicionaLinhaReceita(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TabelaQuadro &tabela, const LinhaReceita::Formato &formato,
                          int Quadro, int Seq, const QString &Titulo, const PassoReceita (&passos)[4]);
// The same line from a quadro's own statements (an absent one is no pass), each read by
// `le(Diario, periodo, consulta)`.
template <class Consulta, class Le>
void adicionaLinhaReceita(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TabelaQuadro &tabela, const LinhaReceita::Formato &formato,
                          int Quadro, int Seq, const QString &Titulo, Le le, const std::optional<Consulta> &Inicial,
                          const std::optional<Consulta> &Atual, const std::optional<Consulta> &Realizado, const std::optional<Consulta> &Deducao)
{
    auto passo = [&Diario, le](const std::optional<Consulta> &c) -> PassoReceita {
        if (!c)
            return {};
        return [&Diario, le, c = *c](int periodo) { return le(Diario, periodo, c); };
    };
    const PassoReceita passos[4] = {passo(Inicial), passo(Atual), passo(Realizado), passo(Deducao)};
    adicionaLinhaReceita(Contexto, Diario, tabela, formato, Quadro, Seq, Titulo, passos);
}

// A generated quadro of the run: its tables and the read they point into.
QuadroGerado quadro(const ContextoGeracao &Contexto, int numero, std::vector<TabelaQuadro> tabelas, std::shared_ptr<const DiarioAgregado> diario);

} // namespace MotorQuadros
