// The four quadro report modules.
#include "ModuloQuadroBase.h"
#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "quadros/ProgressoGeracao.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "quadros/UClasseSaudeQuadro2.h"
#include "quadros/UClasseSaudeQuadro3.h"
#include "quadros/UClasseSaudeQuadro5.h"
#include "uDm_QuadroSaude.h"

TdmQuadroSaude1::TdmQuadroSaude1(QObject *AOwner, const QString &strConn) : ModuloQuadroBase(AOwner, strConn), cdsQ1(new TClientDataSet(this))
{
    defineLegendaVersao(QStringLiteral("Receitas de Impostos - Base de Cálculo para Aplicação na Saúde -  (Layout de acordo com Quadro 1 - AUDESP)"));
}

void TdmQuadroSaude1::executaGerador(const QString &dataFinal, int divisor)
{
    ProgressoGeracao::inicia(TEnsinoQ1::PassosGeracao());
    TEnsinoQ1::DataFinal = dataFinal;
    TEnsinoQ1::Divisor = divisor;
    TEnsinoQ1::GeraQuadro(Conn, cdsQ1);
}

TdmQuadroSaude2::TdmQuadroSaude2(QObject *AOwner, const QString &strConn) : ModuloQuadroBase(AOwner, strConn), cdsQ2(new TClientDataSet(this))
{
    defineLegendaVersao(QStringLiteral("Receitas Vinculadas da Saúde  -  (Layout de acordo com Quadro 2 - AUDESP)"));
}

void TdmQuadroSaude2::executaGerador(const QString &dataFinal, int divisor)
{
    ProgressoGeracao::inicia(TEnsinoQ2::PassosGeracao());
    TEnsinoQ2::DataFinal = dataFinal;
    TEnsinoQ2::Divisor = divisor;
    TEnsinoQ2::GeraQuadro(Conn, cdsQ2);
}

TdmQuadroSaude3::TdmQuadroSaude3(QObject *AOwner, const QString &strConn) : ModuloQuadroBase(AOwner, strConn), cdsQ3(new TClientDataSet(this))
{
    defineLegendaVersao(QStringLiteral("Despesas com Saúde  -  (Layout de acordo com Quadro 3 - AUDESP)"));
}

void TdmQuadroSaude3::executaGerador(const QString &dataFinal, int divisor)
{
    ProgressoGeracao::inicia(TEnsinoQ3::PassosGeracao());
    TEnsinoQ3::DataFinal = dataFinal;
    TEnsinoQ3::Divisor = divisor;
    TEnsinoQ3::GeraQuadro(Conn, cdsQ3);
}

TdmQuadroSaude5::TdmQuadroSaude5(QObject *AOwner, const QString &strConn)
    : ModuloQuadroBase(AOwner, strConn), cdsQ5A(new TClientDataSet(this)), cdsQ5B(new TClientDataSet(this)), cdsQ5C(new TClientDataSet(this))
{
    defineLegendaVersao(QStringLiteral("Aplicação dos Recursos Próprios em Saúde  -  (Layout de acordo com Quadro 5 - AUDESP)"));
}

void TdmQuadroSaude5::executaGerador(const QString &dataFinal, int divisor)
{
    ProgressoGeracao::inicia(TEnsinoQ5::PassosGeracao());
    TEnsinoQ5::DataFinal = dataFinal;
    TEnsinoQ5::Divisor = divisor;
    TEnsinoQ5::GeraQuadroA(Conn, cdsQ5A);
    TEnsinoQ5::GeraQuadroB(Conn, cdsQ5B);
    TEnsinoQ5::GeraQuadroC(Conn, cdsQ5C);
}

std::unique_ptr<ModuloQuadro> CriaModuloQuadro(int quadro, QObject *AOwner, const QString &strConn)
{
    switch (quadro) {
    case 1: return std::make_unique<TdmQuadroSaude1>(AOwner, strConn);
    case 2: return std::make_unique<TdmQuadroSaude2>(AOwner, strConn);
    case 3: return std::make_unique<TdmQuadroSaude3>(AOwner, strConn);
    case 5: return std::make_unique<TdmQuadroSaude5>(AOwner, strConn);
    default: return nullptr;
    }
}
