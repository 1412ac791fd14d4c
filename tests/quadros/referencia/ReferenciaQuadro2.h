#pragma once
// The generator's queries as they were before the journal was read once per quadro: one SQL
// query per pass, the end date pasted into the text. Kept to check the journal read cell by
// cell; what becomes of the rows is the generator's own.
// Quadro 2: the revenues linked to health, per source group, linkage code and revenue code.
#include <QString>

class DbConnection;
class TClientDataSet;

class ReferenciaQ2 {
public:
    ReferenciaQ2() = delete;

    static QString DataFinal;
    static int Divisor;

    static void GeraQuadro(DbConnection *Conexao, TClientDataSet *CDS);
    static int PassosGeracao();

    static void AdicionaLinha(int Quadro, int Seq, const QString &Titulo, const QString &WhereInicial, const QString &WhereAtual,
                              const QString &WhereRealizado, const QString &WhereDeducao, TClientDataSet *CDS, DbConnection *Conexao);
};
