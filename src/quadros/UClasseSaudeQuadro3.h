#pragma once
// Quadro 3: the expenditure of function 10 (health), typical and atypical subfunctions,
// per subfunction, source, linkage, economic category and modality.
#include "quadros/ContextoGeracao.h"
#include "quadros/CondicaoTexto.h"
#include "quadros/DiarioAgregado.h"
#include "quadros/QuadroGerado.h"

#include <QString>
#include <optional>

class DbConnection;
class TClientDataSet;

class TEnsinoQ3 {
public:
    TEnsinoQ3() = delete;

    // The quadro from the journal's one read, and its table (cdsQ3) from a read already made.
    static QuadroGerado Gera(const ContextoGeracao &Contexto, DbConnection *Conexao);
    static TabelaQuadro GeraTabela(const ContextoGeracao &Contexto, const DiarioAgregado &Diario);
    // The same into a dataset: the value, then the binding (reports/LigacaoQuadro.cpp).
    static void GeraQuadro(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS);
    static void GeraQuadro(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TClientDataSet *CDS);
    static PedidoDiario Pedido();
    static int PassosGeracao();

    // The query of one pass: postings dated up to the end date, of an entry kind other
    // than 34, on these accounts, of function 10 and the subfunctions of `linha` (1 typical,
    // 2 atypical); with `exclusoes`, not of modalities 71, 73, 74 nor of a category starting
    // with 3.3.90.47.12. Summed per subfunction, source, linkage, category and modality.
    struct Consulta {
        CondicaoTexto conta;
        int linha = 1;
        bool exclusoes = false;
    };

    static void AdicionaLinha(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, int Quadro, int Seq, const QString &Titulo,
                              const std::optional<Consulta> &Inicial, const std::optional<Consulta> &Atualizado,
                              const std::optional<Consulta> &Empenhado, const std::optional<Consulta> &Liquidado,
                              const std::optional<Consulta> &Pago, TabelaQuadro &CDS);
    // The same on a dataset's rows (reports/LigacaoQuadro.cpp).
    static void AdicionaLinha(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, int Quadro, int Seq, const QString &Titulo,
                              const std::optional<Consulta> &Inicial, const std::optional<Consulta> &Atualizado,
                              const std::optional<Consulta> &Empenhado, const std::optional<Consulta> &Liquidado,
                              const std::optional<Consulta> &Pago, TClientDataSet *CDS);
};
