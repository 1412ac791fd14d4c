#pragma once
// The shape the four quadro report modules share: their own connection, the work query,
// the generation steps and the run of Imprime. Each module adds its datasets, generator
// calls and layout.
#include "ModuloQuadro.h"

#include <QList>
#include <QPair>
#include <memory>

class TFDConnection;
class TFDQuery;
class TClientDataSet;

class ModuloQuadroBase : public ModuloQuadro {
    Q_OBJECT
public:
    ModuloQuadroBase(QObject *AOwner, const QString &strConn);
    ~ModuloQuadroBase() override;

    bool Imprime(const QString &dataIniText, const QString &dataFimText, const QDate &dataIniDate, const QDate &dataFimDate, bool imprimir,
                 const QString &MesRef, int PeriodoSelc) override;

    QString legendaVersao() const override { return m_legendaVersao; }
    void defineLegendaVersao(const QString &texto) override { m_legendaVersao = texto; }

    // Steps 2 and 4 to 6 of Imprime: the journal check, the revenue-code refresh, the
    // generator's context and the generation. False (nothing generated) when the
    // journal does not reach the period's end.
    bool GeraDados(const QDate &dataFimDate);

    // The quadro's datasets with their names ("cdsQ1" ...), in generation order.
    virtual QList<QPair<QString, TClientDataSet *>> dataSets() const = 0;

    // Renders the generated quadro to a PDF file, with the period and unit labels the
    // dialog would set. Throws Error when the file cannot be written.
    void exportaPdf(const QString &dataIniText, const QString &dataFimText, const QString &arquivo);

    // The period label of the report heading.
    QString ppPeriodo;

    TFDConnection *Conn;
    std::unique_ptr<TFDQuery> qrx;

protected:
    // Whether this quadro checks that the journal reaches the period (Quadros 2, 3, 5).
    virtual bool verificaDiario() const { return true; }
    // Whether this quadro refreshes the revenue codes first (Quadro 1).
    virtual bool atualizaCodigosReceita() const { return false; }
    // Sets the generator's context and runs the generator calls.
    virtual void executaGerador(const QString &dataFinal, int divisor) = 0;
    // Shows the generated report (preview); later steps publish it.
    virtual void mostraRelatorio() { }

    void DataModuleDestroy();

private:
    QString m_legendaVersao;
};
