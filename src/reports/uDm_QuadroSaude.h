#pragma once
// The four quadro report modules.
#include "ModuloQuadroBase.h"

class TdmQuadroSaude1 : public ModuloQuadroBase {
    Q_OBJECT
public:
    TdmQuadroSaude1(QObject *AOwner, const QString &strConn);
    int numeroQuadro() const override { return 1; }
    QList<QPair<QString, TClientDataSet *>> dataSets() const override { return {{QStringLiteral("cdsQ1"), cdsQ1}}; }
    TClientDataSet *cdsQ1;

protected:
    bool verificaDiario() const override { return false; }
    bool atualizaCodigosReceita() const override { return true; }
    void executaGerador(const QString &dataFinal, int divisor) override;
};

class TdmQuadroSaude2 : public ModuloQuadroBase {
    Q_OBJECT
public:
    TdmQuadroSaude2(QObject *AOwner, const QString &strConn);
    int numeroQuadro() const override { return 2; }
    QList<QPair<QString, TClientDataSet *>> dataSets() const override { return {{QStringLiteral("cdsQ2"), cdsQ2}}; }
    TClientDataSet *cdsQ2;

protected:
    void executaGerador(const QString &dataFinal, int divisor) override;
};

class TdmQuadroSaude3 : public ModuloQuadroBase {
    Q_OBJECT
public:
    TdmQuadroSaude3(QObject *AOwner, const QString &strConn);
    int numeroQuadro() const override { return 3; }
    QList<QPair<QString, TClientDataSet *>> dataSets() const override { return {{QStringLiteral("cdsQ3"), cdsQ3}}; }
    TClientDataSet *cdsQ3;

protected:
    void executaGerador(const QString &dataFinal, int divisor) override;
};

class TdmQuadroSaude5 : public ModuloQuadroBase {
    Q_OBJECT
public:
    TdmQuadroSaude5(QObject *AOwner, const QString &strConn);
    int numeroQuadro() const override { return 5; }
    QList<QPair<QString, TClientDataSet *>> dataSets() const override
    {
        return {{QStringLiteral("cdsQ5A"), cdsQ5A}, {QStringLiteral("cdsQ5B"), cdsQ5B}, {QStringLiteral("cdsQ5C"), cdsQ5C}};
    }
    TClientDataSet *cdsQ5A;
    TClientDataSet *cdsQ5B;
    TClientDataSet *cdsQ5C;

protected:
    void executaGerador(const QString &dataFinal, int divisor) override;
};
