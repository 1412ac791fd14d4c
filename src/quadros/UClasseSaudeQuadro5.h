#pragma once
// Quadro 5: the revenue base, the constitutional minimum of 15 % and the application of
// own resources in health, summed from Quadros 1 and 3.
#include "quadros/ContextoGeracao.h"
#include "quadros/DiarioAgregado.h"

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

    // The three datasets from one read of the journal (Quadro 1 is generated once for A
    // and B, Quadro 3 once for C).
    static ResultadoQuadro5 GeraQuadros(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDSA, TClientDataSet *CDSB,
                                        TClientDataSet *CDSC);
    // The same from a journal already read for Contexto.DataFinal (among other dates).
    static ResultadoQuadro5 GeraQuadros(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TClientDataSet *CDSA,
                                        TClientDataSet *CDSB, TClientDataSet *CDSC);
    // What the quadro reads from the journal: what Quadros 1 and 3 read.
    static PedidoDiario Pedido();

    // Each dataset alone, each reading the journal itself.
    static void GeraQuadroA(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS);
    static BasesAplicacao GeraQuadroB(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS);
    // GeraQuadroC answers the net row's values.
    static ValoresAplicacao GeraQuadroC(const ContextoGeracao &Contexto, const BasesAplicacao &Bases, DbConnection *Conexao, TClientDataSet *CDS);

    // The same from a generated Quadro 1 (A, B) or Quadro 3 (C) dataset.
    // With `rastreio`, the cells note the union of the Quadro 1 or 3 cells they add (those of
    // Quadro1 / Quadro3 noted in the same RastreioQuadro).
    static void GeraQuadroA(TClientDataSet *Quadro1, TClientDataSet *CDS, RastreioQuadro *rastreio = nullptr);
    static BasesAplicacao GeraQuadroB(TClientDataSet *Quadro1, TClientDataSet *CDS, RastreioQuadro *rastreio = nullptr);
    static ValoresAplicacao GeraQuadroC(TClientDataSet *Quadro3, const BasesAplicacao &Bases, TClientDataSet *CDS, RastreioQuadro *rastreio = nullptr);

    static int PassosGeracao();

    // The filters of GeraQuadroC, exactly as applied.
    static QString FiltroF1();
    static QString FiltroF2();
    static QString FiltroF3();
    static QString FiltroF4();
};
