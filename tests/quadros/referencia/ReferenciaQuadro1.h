#pragma once
// The generator's queries as they were before the journal was read once per quadro: one SQL
// query per pass, the end date pasted into the text. Kept to check the journal read cell by
// cell; what becomes of the rows is the generator's own.
// Quadro 1: the tax revenues and constitutional transfers that form the base of the
// minimum application in health, per revenue code.
#include <QString>

class DbConnection;
class TClientDataSet;

class ReferenciaQ1 {
public:
    ReferenciaQ1() = delete;

    // Generation context, set by the caller before GeraQuadro.
    static QString DataFinal;   // 'dd.mm.yyyy', apostrophes included
    static int Divisor;         // 1 or 1000

    static void GeraQuadro(DbConnection *Conexao, TClientDataSet *CDS);
    // How many queries one generation runs (for the waiting window's progress).
    static int PassosGeracao();

    // The line with one query per pass (the rows become cells as the generator makes
    // them); the formula lines are the generator's own.
    static void AdicionaLinha(int Quadro, int Seq, const QString &Titulo, const QString &WhereInicial, const QString &WhereAtual,
                              const QString &WhereRealizado, const QString &WhereDeducao, TClientDataSet *CDS, DbConnection *Conexao);
};
