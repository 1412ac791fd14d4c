#pragma once
// Quadro 2: the revenues linked to health, per source group, linkage code and revenue code.
#include <QString>

class DbConnection;
class TClientDataSet;

class TEnsinoQ2 {
public:
    TEnsinoQ2() = delete;

    static QString DataFinal;
    static int Divisor;

    static void GeraQuadro(DbConnection *Conexao, TClientDataSet *CDS);
    static int PassosGeracao();

    static void AdicionaLinha(int Quadro, int Seq, const QString &Titulo, const QString &WhereInicial, const QString &WhereAtual,
                              const QString &WhereRealizado, const QString &WhereDeducao, TClientDataSet *CDS, DbConnection *Conexao);
};
