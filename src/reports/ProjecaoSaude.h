#pragma once
// Where the year's application in health is heading by 31 December: an estimate made by
// plain arithmetic on the cumulative monthly figures of Quadro 5 (the revenue base and
// the net health expenditure of each stage). It changes no quadro and no stored figure;
// the same figures always give the same estimate.
//
// Each series is projected on its own. With the previous exercise's twelve month ends
// ("SAZONAL <ano>") a remaining month k takes that year's shape:
//     projected(k) = Arredonda(2, atual(M) × anterior(k) / anterior(M))
// where M is the last month of the year's own figures (counted whole); without them, or
// when the previous year has nothing up to month M in one of the series ("MEDIA"), the
// average of the months so far goes on:
//     projected(k) = Arredonda(2, atual(M) × k / M)
#include <QList>
#include <QString>
#include <QVariant>

namespace ProjecaoSaude {

// Cumulative figures up to the end of a month (for the last month, up to the period's end).
struct Acumulado {
    double base = 0;        // the revenue realised: Quadro 1 line 50's ACUMULADO
    double empenhado = 0;   // "DESPESA LÍQUIDA DA SAÚDE", committed
    double liquidado = 0;
    double pago = 0;
};

enum class Metodo { Sazonal, Media };

struct Projecao {
    Metodo metodo = Metodo::Media;
    int anoSazonal = 0;              // the exercise whose shape was used (Sazonal)
    int mesesComLancamentos = 0;     // January .. this month are the year's own figures
    QList<Acumulado> meses;          // the twelve month ends; projected after mesesComLancamentos
    const Acumulado &dezembro() const { return meses.last(); }
    bool projetado(int mes) const { return mes > mesesComLancamentos; }   // mes 1..12
    // "SAZONAL 2023" or "MEDIA", as the CSV columns METODO hold it.
    QString codigoMetodo() const;
    // The method in words, for legends and headings.
    QString descricaoMetodo() const;
};

// `atual`: January .. month M of the year (1 to 12 entries); `anterior`: the previous
// exercise's twelve month ends, or empty when its database is not there. An empty
// `atual` gives an empty projection.
Projecao Projeta(const QList<Acumulado> &atual, const QList<Acumulado> &anterior = {}, int anoAnterior = 0);

// The shares of Quadro 5, with its constant and rounding: `valor` as a percentage of
// `base` (null when the base is 0) and the minimum on a base (0 when it is 0).
QVariant Percentual(double valor, double base);
double Minimo(double base);
// What is still to apply to reach `minimo` (negative: the margin above it).
double Falta(double minimo, double aplicado);

} // namespace ProjecaoSaude
