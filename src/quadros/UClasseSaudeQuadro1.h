#pragma once
// Quadro 1: the tax revenues and constitutional transfers that form the base of the
// minimum application in health, per revenue code.
#include "quadros/ContextoGeracao.h"
#include "quadros/CondicaoTexto.h"
#include "quadros/DiarioAgregado.h"

#include <QString>
#include <optional>

class DbConnection;
class TClientDataSet;
class RastreioQuadro;

class TEnsinoQ1 {
public:
    TEnsinoQ1() = delete;

    // Reads the journal once (up to Contexto.DataFinal) and generates the quadro into CDS.
    static void GeraQuadro(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS);
    // The same from a journal already read for Contexto.DataFinal (among other dates).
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
    static void CalculaFormula(const QString &Campo, int Seq, TClientDataSet *CDS, const QString &Formula, RastreioQuadro *rastreio = nullptr);
    static void AdicionaLinha(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, int Quadro, int Seq, const QString &Titulo,
                              const std::optional<Consulta> &Inicial, const std::optional<Consulta> &Atual,
                              const std::optional<Consulta> &Realizado, const std::optional<Consulta> &Deducao, TClientDataSet *CDS);
};
