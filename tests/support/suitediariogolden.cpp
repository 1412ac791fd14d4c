/*
 * Every test here shares one database through a static pointer, so what one test changes the next
 * one sees.
 */
#include "support/suitediariogolden.h"

#include "support/diariogolden.h"

BancoTeste *SuiteDiarioGolden::banco = nullptr;

void SuiteDiarioGolden::SetUpTestSuite()
{
    banco = new BancoTeste();
    carregaDiarioGolden(*banco);
    banco->escreveTavuIni();
}

void SuiteDiarioGolden::TearDownTestSuite()
{
    delete banco;
    banco = nullptr;
}

// Dereferences `banco`, so it is valid only between suite setup and teardown.
SaidaVelsaro SuiteDiarioGolden::velsaro(const QStringList &args)
{
    return executaVelsaro(QStringList {QStringLiteral("--pasta"), banco->pasta()} + args);
}
