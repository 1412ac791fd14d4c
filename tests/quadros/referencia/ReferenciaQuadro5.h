#pragma once
// Quadro 5 as it was before the journal was read once per quadro: each dataset runs the
// per-pass queries of Quadro 1 or Quadro 3 anew. Quadro 5 has no query of its own; its sums
// over the Quadro 1 and 3 rows are the generator's own.
#include "quadros/UClasseSaudeQuadro5.h"

#include <QString>

class DbConnection;
class TClientDataSet;

class ReferenciaQ5 {
public:
    ReferenciaQ5() = delete;

    static QString DataFinal;
    static int Divisor;
    // Set by GeraQuadroB; the denominators of GeraQuadroC's percentages.
    static BasesAplicacao Bases;

    static void GeraQuadroA(DbConnection *Conexao, TClientDataSet *CDS);
    static void GeraQuadroB(DbConnection *Conexao, TClientDataSet *CDS);
    static void GeraQuadroC(DbConnection *Conexao, TClientDataSet *CDS);
    static int PassosGeracao();
};
