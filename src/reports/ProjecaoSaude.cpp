/*
 * Extends a year's cumulative monthly figures to twelve month ends and works out the percentages
 * and minimum amount on a base. Projeta settles one method for the whole projection, and the two
 * text methods report that choice.
 */
#include "reports/ProjecaoSaude.h"

#include "quadros/AplicacaoMinima.h"
#include "quadros/arredonda.h"

namespace ProjecaoSaude {

namespace {
// A field missing from this list would go unchecked below and stay 0 in projected months.
constexpr double Acumulado::*kSeries[] = {&Acumulado::base, &Acumulado::empenhado, &Acumulado::liquidado, &Acumulado::pago};

bool sazonalPossivel(const QList<Acumulado> &atual, const QList<Acumulado> &anterior)
{
    if (anterior.size() != 12 || atual.isEmpty())
        return false;
    const Acumulado &ate = anterior[atual.size() - 1];
    // These values become divisors, so a single zero, negative or NaN series sends all four to the
    // average.
    for (const auto serie : kSeries)
        if (!(ate.*serie > 0))
            return false;
    return true;
}
} // namespace

QString Projecao::codigoMetodo() const
{
    return metodo == Metodo::Sazonal ? QStringLiteral("SAZONAL %1").arg(anoSazonal) : QStringLiteral("MEDIA");
}

QString Projecao::descricaoMetodo() const
{
    if (metodo == Metodo::Sazonal)
        return QStringLiteral("estimativa pela sazonalidade de %1").arg(anoSazonal);
    return QStringLiteral("estimativa pela média dos meses até agora");
}

Projecao Projeta(const QList<Acumulado> &atual, const QList<Acumulado> &anterior, int anoAnterior)
{
    Projecao p;
    p.mesesComLancamentos = int(std::min<qsizetype>(atual.size(), 12));
    // Without months, meses stays empty, so dezembro() must not be called on this result.
    if (p.mesesComLancamentos == 0)
        return p;
    p.meses = atual.mid(0, p.mesesComLancamentos);
    const int m = p.mesesComLancamentos;
    if (sazonalPossivel(p.meses, anterior)) {
        p.metodo = Metodo::Sazonal;
        p.anoSazonal = anoAnterior;
    }
    const Acumulado &ultimo = p.meses.last();
    // With twelve months given, the loop never runs.
    for (int k = m + 1; k <= 12; ++k) {
        Acumulado a;
        for (const auto serie : kSeries) {
            const double projetado = p.metodo == Metodo::Sazonal ? ultimo.*serie * anterior[k - 1].*serie / anterior[m - 1].*serie
                                                                 : ultimo.*serie * k / m;
            a.*serie = Arredonda(2, projetado);
        }
        p.meses << a;
    }
    return p;
}

QVariant Percentual(double valor, double base)
{
    // A null double keeps "no base" distinct from a true 0 %; 30 on 200 gives 15.0.
    if (base == 0.0)
        return QVariant(QMetaType::fromType<double>());
    return Arredonda(2, valor / base * 100.0);
}

double Minimo(double base)
{
    return base == 0.0 ? 0.0 : Arredonda(2, base * PercentualMinimoSaude / 100.0);
}

double Falta(double minimo, double aplicado)
{
    // A minimum of 150 with 180 applied gives -30.
    return Arredonda(2, minimo - aplicado);
}

} // namespace ProjecaoSaude
