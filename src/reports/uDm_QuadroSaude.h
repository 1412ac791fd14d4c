#pragma once
// The four quadro report modules.
#include "reports/ModuloQuadroBase.h"

class BandPrintContext;

class TdmQuadroSaude1 : public ModuloQuadroBase {
    Q_OBJECT
public:
    TdmQuadroSaude1(QObject *AOwner, const AcessoBanco &acesso);
    QList<QPair<QString, TClientDataSet *>> dataSets() const override { return {{QStringLiteral("cdsQ1"), cdsQ1}}; }
    TClientDataSet *cdsQ1;

    // Title and total lines (few leading blanks) bold, revenue rows regular.
    void ppDetailBand1BeforePrint(BandPrintContext &context);
    // The rule of that handler for a TITULO as printed: bold unless its first ten
    // characters are blank.
    static bool LinhaEmNegrito(const QString &titulo);

protected:
    bool verificaDiario() const override { return false; }
    bool atualizaCodigosReceita() const override { return true; }
    QuadroGerado executaGerador(const ContextoGeracao &contexto) override;
};

class TdmQuadroSaude2 : public ModuloQuadroBase {
    Q_OBJECT
public:
    TdmQuadroSaude2(QObject *AOwner, const AcessoBanco &acesso);
    QList<QPair<QString, TClientDataSet *>> dataSets() const override { return {{QStringLiteral("cdsQ2"), cdsQ2}}; }
    TClientDataSet *cdsQ2;

    // The heading of the linked revenues.
    void ppGroupHeaderBand1BeforePrint(BandPrintContext &context);

protected:
    QuadroGerado executaGerador(const ContextoGeracao &contexto) override;
};

class TdmQuadroSaude3 : public ModuloQuadroBase {
    Q_OBJECT
public:
    TdmQuadroSaude3(QObject *AOwner, const AcessoBanco &acesso);
    QList<QPair<QString, TClientDataSet *>> dataSets() const override { return {{QStringLiteral("cdsQ3"), cdsQ3}}; }
    TClientDataSet *cdsQ3;

    // Consecutive rows alternate between shaded and plain.
    void ppDetailBand1BeforePrint(BandPrintContext &context);

protected:
    QuadroGerado executaGerador(const ContextoGeracao &contexto) override;
};

class TdmQuadroSaude5 : public ModuloQuadroBase {
    Q_OBJECT
public:
    TdmQuadroSaude5(QObject *AOwner, const AcessoBanco &acesso);
    QList<QPair<QString, TClientDataSet *>> dataSets() const override
    {
        return {{QStringLiteral("cdsQ5A"), cdsQ5A}, {QStringLiteral("cdsQ5B"), cdsQ5B}, {QStringLiteral("cdsQ5C"), cdsQ5C}};
    }
    TClientDataSet *cdsQ5A;
    TClientDataSet *cdsQ5B;
    TClientDataSet *cdsQ5C;

    // The group of the minimum obligatory applications prints without column headings
    // and without its total line; an empty SUBGRUPO of dataset C prints no heading.
    void ppGroupHeaderBand1BeforePrint(BandPrintContext &context);
    void ppGroupFooterBand1BeforePrint(BandPrintContext &context);
    void ppGroupHeaderBand5BeforePrint(BandPrintContext &context);

protected:
    QuadroGerado executaGerador(const ContextoGeracao &contexto) override;
};
