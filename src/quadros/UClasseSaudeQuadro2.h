#pragma once
// Quadro 2: the revenues linked to health, per source group, linkage code and revenue code.
#include "quadros/ContextoGeracao.h"
#include "quadros/CondicaoTexto.h"
#include "quadros/DiarioAgregado.h"
#include "quadros/QuadroGerado.h"

#include <QString>
#include <optional>

class DbConnection;
class TClientDataSet;

class TEnsinoQ2 {
public:
    TEnsinoQ2() = delete;

    // The quadro from the journal's one read, and its table (cdsQ2) from a read already made.
    static QuadroGerado Gera(const ContextoGeracao &Contexto, DbConnection *Conexao);
    static TabelaQuadro GeraTabela(const ContextoGeracao &Contexto, const DiarioAgregado &Diario);
    // The same into a dataset: the value, then the binding (reports/LigacaoQuadro.cpp).
    static void GeraQuadro(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS);
    static void GeraQuadro(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TClientDataSet *CDS);
    static PedidoDiario Pedido();
    static int PassosGeracao();

    // The query of one pass: postings dated up to the end date, of an entry kind up to
    // 32, meeting these conditions, summed per source, linkage and revenue code.
    struct Consulta {
        CondicaoTexto conta;
        CondicaoTexto codigos;
        CondicaoTexto vinculo;   // on VINGRUPO
        CondicaoTexto fonte;     // on FONGRUPO
    };

    static void AdicionaLinha(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, int Quadro, int Seq, const QString &Titulo,
                              const std::optional<Consulta> &Inicial, const std::optional<Consulta> &Atual,
                              const std::optional<Consulta> &Realizado, const std::optional<Consulta> &Deducao, TabelaQuadro &CDS);
    // The same on a dataset's rows (reports/LigacaoQuadro.cpp).
    static void AdicionaLinha(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, int Quadro, int Seq, const QString &Titulo,
                              const std::optional<Consulta> &Inicial, const std::optional<Consulta> &Atual,
                              const std::optional<Consulta> &Realizado, const std::optional<Consulta> &Deducao, TClientDataSet *CDS);
};
