#pragma once
// Quadro 5: the revenue base, the constitutional minimum of 15 % and the application of
// own resources in health, summed from Quadros 1 and 3.
#include "quadros/ContextoGeracao.h"
#include "quadros/DiarioAgregado.h"
#include "quadros/QuadroGerado.h"

#include <QString>
#include <QVariant>

class DbConnection;
class TClientDataSet;
class RastreioQuadro;

// The denominators of the application percentages, taken from Quadro 1 line 50 by
// GeraQuadroB: Arredonda(2, sum of PREV_ATUAL) and Arredonda(2, sum of ACUMULADO).
// Zero bases leave the percentages null.
struct BasesAplicacao {
    double BasePrevisao = 0.0;
    double BaseArrecadacao = 0.0;
};

// The amounts of a row of dataset C as stored: committed, liquidated and paid, and their
// percentages of BaseArrecadacao (null when it is 0).
struct ValoresAplicacao {
    double empenhado = 0.0;
    double liquidado = 0.0;
    double pago = 0.0;
    QVariant empenhadoPer;
    QVariant liquidadoPer;
    QVariant pagoPer;
};

// What a generation of Quadro 5 answers besides its three datasets.
struct ResultadoQuadro5 {
    BasesAplicacao bases;              // the bases dataset C used
    ValoresAplicacao despesaLiquida;   // dataset C's row "DESPESA LÍQUIDA DA SAÚDE"
};

class TEnsinoQ5 {
public:
    TEnsinoQ5() = delete;

    // The quadro (cdsQ5A, cdsQ5B, cdsQ5C) from one read of the journal: Quadro 1 is
    // generated once for A and B, Quadro 3 once for C. `resultado` (when given) gets the
    // bases and the net row.
    static QuadroGerado Gera(const ContextoGeracao &Contexto, DbConnection *Conexao, ResultadoQuadro5 *resultado = nullptr);
    static std::vector<TabelaQuadro> GeraTabelas(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, ResultadoQuadro5 *resultado = nullptr);

    // Each table from a generated Quadro 1 (A, B) or Quadro 3 (C) table, summing its rows
    // under the filters of the quadro; every cell is the union of the cells it adds.
    static TabelaQuadro GeraTabelaA(const TabelaQuadro &Quadro1);
    static TabelaQuadro GeraTabelaB(const TabelaQuadro &Quadro1, BasesAplicacao *Bases);
    // `liquida` (when given) gets the net row's values.
    static TabelaQuadro GeraTabelaC(const TabelaQuadro &Quadro3, const BasesAplicacao &Bases, ValoresAplicacao *liquida = nullptr);

    // The same into datasets: the value, then the binding (reports/LigacaoQuadro.cpp).
    static ResultadoQuadro5 GeraQuadros(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDSA, TClientDataSet *CDSB,
                                        TClientDataSet *CDSC);
    static ResultadoQuadro5 GeraQuadros(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TClientDataSet *CDSA, TClientDataSet *CDSB,
                                        TClientDataSet *CDSC);
    // Each reads the journal and generates its own Quadro 1 or 3, as the three methods
    // always have. GeraQuadroB answers the bases; GeraQuadroC answers the net row's values.
    static void GeraQuadroA(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS);
    static BasesAplicacao GeraQuadroB(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS);
    static ValoresAplicacao GeraQuadroC(const ContextoGeracao &Contexto, const BasesAplicacao &Bases, DbConnection *Conexao, TClientDataSet *CDS);
    // The same from a generated Quadro 1 (A, B) or Quadro 3 (C) dataset. With `rastreio`,
    // the cells note the union of the Quadro 1 or 3 cells they add (noted in the same trace).
    static void GeraQuadroA(TClientDataSet *Quadro1, TClientDataSet *CDS, RastreioQuadro *rastreio = nullptr);
    static BasesAplicacao GeraQuadroB(TClientDataSet *Quadro1, TClientDataSet *CDS, RastreioQuadro *rastreio = nullptr);
    static ValoresAplicacao GeraQuadroC(TClientDataSet *Quadro3, const BasesAplicacao &Bases, TClientDataSet *CDS, RastreioQuadro *rastreio = nullptr);

    static int PassosGeracao();
    static PedidoDiario Pedido();

    // The filters of GeraQuadroC, exactly as applied.
    static QString FiltroF1();
    static QString FiltroF2();
    static QString FiltroF3();
    static QString FiltroF4();
};
