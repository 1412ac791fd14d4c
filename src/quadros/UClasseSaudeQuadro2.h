#pragma once
// Quadro 2: the revenues linked to health, per source group, linkage code and revenue code.
#include "quadros/ContextoGeracao.h"
#include "quadros/CondicaoTexto.h"
#include "quadros/DiarioAgregado.h"

#include <QString>
#include <optional>

class DbConnection;
class TClientDataSet;

class TEnsinoQ2 {
public:
    TEnsinoQ2() = delete;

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
                              const std::optional<Consulta> &Realizado, const std::optional<Consulta> &Deducao, TClientDataSet *CDS);
};
