#pragma once
// A throw-away exercise database with a small journal whose sums can be checked by hand,
// and the quadro generators run in-process on it.
#include "support/bancoteste.h"

#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"

#include <QDate>
#include <memory>

struct Lancamento {
    QString data = QStringLiteral("2024-03-15");   // DATAE
    QString balco;
    double debito = 0;
    double credito = 0;
    QString codre;
    int ie = 1;
    QString fongrupo;
    QString vingrupo;
    QString vincodigo;
    QString cdfuncao;
    QString cdsubfuncao;
    QString cdcatec;
    int fichaDes = 0;
    qlonglong pkemp = 0;
};

class DiarioFixture {
public:
    DiarioFixture();
    ~DiarioFixture();

    BancoTeste banco;

    void lanca(const Lancamento &l);
    void receita(const QString &codre, const QString &nome);   // RECTAB row whose CODRENUMERO joins CODRE

    // A connection of the suite's user to the fixture database (opened on first use),
    // through the server VELSARO_SERVIDOR_TESTE names when it is set.
    TFDConnection &conexao();
    void fechaConexao();

    // Looks a row up in a generated dataset: the first whose fields equal the values.
    static bool acha(TClientDataSet &cds, const QString &campos, const QVariantList &valores);
    static double valor(TClientDataSet &cds, const QString &campo);

private:
    std::unique_ptr<TFDConnection> m_conexao;
};
