#pragma once
// The generator as it was before the journal was read once per quadro: one SQL query per
// pass, the end date pasted into the text. Kept to check the generator cell by cell.
// Quadro 5: the revenue base, the constitutional minimum of 15 % and the application of
// own resources in health, summed from Quadros 1 and 3.
#include <QString>

class DbConnection;
class TClientDataSet;

class ReferenciaQ5 {
public:
    ReferenciaQ5() = delete;

    static QString DataFinal;
    static int Divisor;
    // Set by GeraQuadroB; the denominators of GeraQuadroC's percentages.
    static double BasePrevisao;
    static double BaseArrecadacao;

    static void GeraQuadroA(DbConnection *Conexao, TClientDataSet *CDS);
    static void GeraQuadroB(DbConnection *Conexao, TClientDataSet *CDS);
    static void GeraQuadroC(DbConnection *Conexao, TClientDataSet *CDS);
    static int PassosGeracao();

    // The filters of GeraQuadroC, exactly as applied.
    static QString FiltroF1();
    static QString FiltroF2();
    static QString FiltroF3();
    static QString FiltroF4();
};
