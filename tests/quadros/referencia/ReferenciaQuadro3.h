#pragma once
// The generator as it was before the journal was read once per quadro: one SQL query per
// pass, the end date pasted into the text. Kept to check the generator cell by cell.
// Quadro 3: the expenditure of function 10 (health), typical and atypical subfunctions,
// per subfunction, source, linkage, economic category and modality.
#include <QString>

class DbConnection;
class TClientDataSet;

class ReferenciaQ3 {
public:
    ReferenciaQ3() = delete;

    static QString DataFinal;
    static int Divisor;

    static void GeraQuadro(DbConnection *Conexao, TClientDataSet *CDS);
    static int PassosGeracao();

    static void AdicionaLinha(int Quadro, int Seq, const QString &Titulo, const QString &WhereInicial, const QString &WhereAtualizado,
                              const QString &WhereEmpenhado, const QString &WhereLiquidado, const QString &WherePago, TClientDataSet *CDS,
                              DbConnection *Conexao);
};
