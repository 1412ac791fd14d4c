/*
 * Feeds the rows of the Quadro 1 and Quadro 3 queries to the sums of TEnsinoQ5 through a temporary
 * dataset. Each call copies DataFinal and Divisor into the generator it runs. GeraQuadroB has to
 * run before GeraQuadroC, with the same date and divisor, because it leaves Bases behind.
 */
#include "quadros/referencia/ReferenciaQuadro5.h"

#include "quadros/referencia/ReferenciaQuadro1.h"
#include "quadros/referencia/ReferenciaQuadro3.h"
#include "data/TClientDataSet.h"

QString ReferenciaQ5::DataFinal;
int ReferenciaQ5::Divisor = 1;
BasesAplicacao ReferenciaQ5::Bases;

namespace {
void geraQuadro1(DbConnection *Conexao, TClientDataSet *temp)
{
    ReferenciaQ1::DataFinal = ReferenciaQ5::DataFinal;
    ReferenciaQ1::Divisor = ReferenciaQ5::Divisor;
    ReferenciaQ1::GeraQuadro(Conexao, temp);
}
} // namespace

int ReferenciaQ5::PassosGeracao()
{
    // Quadro 1 counts twice because GeraQuadroA and GeraQuadroB each run it.
    return 2 * ReferenciaQ1::PassosGeracao() + ReferenciaQ3::PassosGeracao();
}

void ReferenciaQ5::GeraQuadroA(DbConnection *Conexao, TClientDataSet *CDS)
{
    TClientDataSet temp;
    geraQuadro1(Conexao, &temp);
    TEnsinoQ5::GeraQuadroA(&temp, CDS);
}

void ReferenciaQ5::GeraQuadroB(DbConnection *Conexao, TClientDataSet *CDS)
{
    TClientDataSet temp;
    geraQuadro1(Conexao, &temp);
    Bases = TEnsinoQ5::GeraQuadroB(&temp, CDS);
}

void ReferenciaQ5::GeraQuadroC(DbConnection *Conexao, TClientDataSet *CDS)
{
    TClientDataSet temp;
    ReferenciaQ3::DataFinal = DataFinal;
    ReferenciaQ3::Divisor = Divisor;
    ReferenciaQ3::GeraQuadro(Conexao, &temp);
    TEnsinoQ5::GeraQuadroC(&temp, Bases, CDS);
}
