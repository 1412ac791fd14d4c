#pragma once
// Quadro 1: the tax revenues and constitutional transfers that form the base of the
// minimum application in health, per revenue code.
#include "quadros/ContextoGeracao.h"
#include "quadros/CondicaoTexto.h"
#include "quadros/DiarioAgregado.h"
#include "quadros/QuadroGerado.h"

#include <QString>
#include <optional>

class DbConnection;
class TClientDataSet;
class RastreioQuadro;

class TEnsinoQ1 {
public:
    TEnsinoQ1() = delete;

    // Reads the journal once (up to Contexto.DataFinal) and generates the quadro.
    static QuadroGerado Gera(const ContextoGeracao &Contexto, DbConnection *Conexao);
    // Its table (cdsQ1) from a journal already read for Contexto.DataFinal (among other dates).
    static TabelaQuadro GeraTabela(const ContextoGeracao &Contexto, const DiarioAgregado &Diario);
    // The same into a dataset: the value, then the binding (defined with the binding,
    // reports/LigacaoQuadro.cpp). A trace in the context gets every cell of CDS.
    static void GeraQuadro(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS);
    static void GeraQuadro(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TClientDataSet *CDS);
    // What the quadro reads from the journal.
    static PedidoDiario Pedido();
    // How many steps one generation reports (for the waiting window's progress).
    static int PassosGeracao();

    // The query of one pass of a ledger line: postings dated up to the end date, of an entry
    // kind up to 32, whose account and revenue code meet these conditions, summed per code.
    struct Consulta {
        CondicaoTexto conta;
        CondicaoTexto codigos;
    };

    // Exposed for tests: the formula engine and the line engine. An absent `Inicial`
    // makes a title line; another absent pass is left out.
    // CalculaFormula sums, per amount column, the rows of each line the formula names (the
    // rows the filter "<Campo> = <line>" picks), and stores the result in the first row of
    // line `Seq`.
    static void CalculaFormula(const QString &Campo, int Seq, TabelaQuadro &CDS, const QString &Formula);
    // The same two on a dataset's rows (defined with the binding, reports/LigacaoQuadro.cpp).
    static void CalculaFormula(const QString &Campo, int Seq, TClientDataSet *CDS, const QString &Formula, RastreioQuadro *rastreio = nullptr);
    static void AdicionaLinha(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, int Quadro, int Seq, const QString &Titulo,
                              const std::optional<Consulta> &Inicial, const std::optional<Consulta> &Atual,
                              const std::optional<Consulta> &Realizado, const std::optional<Consulta> &Deducao, TClientDataSet *CDS);
    static void AdicionaLinha(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, int Quadro, int Seq, const QString &Titulo,
                              const std::optional<Consulta> &Inicial, const std::optional<Consulta> &Atual,
                              const std::optional<Consulta> &Realizado, const std::optional<Consulta> &Deducao, TabelaQuadro &CDS);
};
