/*
 * Inspects a finished template without changing it. checkMeasures sends MeasureCheck through the
 * page, bands and components, and throws Error at the first measure that is not finite, out of
 * range or, for paper sizes, zero. printedNumbers and pipelines walk the same bands to list the
 * numeric fields and the data pipelines the report uses. Regions and subreports are followed by
 * recursion, so the tree must not contain itself.
 */
#include "platform/report/reportvalidation.h"

#include "platform/errors.h"
#include "platform/report/reporttemplate.h"

#include <cmath>

namespace {

QString subject(const QString &source)
{
    return source.isEmpty() ? QStringLiteral("O layout") : QStringLiteral("O layout \"%1\"").arg(source);
}

class MeasureCheck final : public MeasureVisitor {
public:
    explicit MeasureCheck(const QString &source) : m_source(source) {}

    // m_where names the place for error messages. It is saved and restored because this method is
    // re-entered for subreports; otherwise later measures of the outer component would be blamed
    // on the inner report.
    void check(const ReportTemplate &layout, const QString &where)
    {
        const QString saved = m_where;
        m_where = where;
        const PageSetup &page = layout.page();
        mm(page.paperSize.width(), QStringLiteral("paperWidth"), true);
        mm(page.paperSize.height(), QStringLiteral("paperHeight"), true);
        mm(page.margins.left(), QStringLiteral("marginLeft"));
        mm(page.margins.top(), QStringLiteral("marginTop"));
        mm(page.margins.right(), QStringLiteral("marginRight"));
        mm(page.margins.bottom(), QStringLiteral("marginBottom"));
        for (const Band *band : layout.bands()) {
            m_where = QStringLiteral("na faixa \"%1\"").arg(band->name());
            mm(band->height(), QStringLiteral("height"));
            components(*band);
        }
        m_where = saved;
    }

    void millimetres(double value, const QString &attribute) override { mm(value, attribute); }

    void points(double value, const QString &attribute) override
    {
        test(value, ReportValidation::MaxPoints, QStringLiteral("pt"), attribute, false);
    }

    // A container component calls back here from visitMeasures, so the label has to return to the
    // container's own name once its children are done.
    void components(const ComponentContainer &container) override
    {
        const QString saved = m_where;
        for (const auto &c : container.components()) {
            m_where = QStringLiteral("no componente \"%1\"").arg(c->name());
            c->visitMeasures(*this);
        }
        m_where = saved;
    }

    void report(const ReportTemplate &layout, const QString &componentName) override
    {
        check(layout, QStringLiteral("no sub-relatório \"%1\"").arg(componentName));
    }

private:
    void mm(double value, const QString &attribute, bool positive = false)
    {
        test(value, ReportValidation::MaxMillimetres, QStringLiteral("mm"), attribute, positive);
    }

    // Zero is refused only when `positive` is set: a margin of 0 passes, a paper width of 0 does
    // not, and a margin of -2 is reported as negative. A value equal to max is still accepted.
    void test(double value, double max, const QString &unit, const QString &attribute, bool positive)
    {
        QString fault;
        // This test must come first: NaN compares false with everything, so it would slip through
        // the range checks below.
        if (!std::isfinite(value))
            fault = QStringLiteral("não é um número finito");
        else if (value < 0 || (positive && value == 0))
            fault = positive ? QStringLiteral("deve ser maior que zero") : QStringLiteral("é negativo");
        else if (value > max)
            fault = QStringLiteral("passa do limite de %1 %2").arg(max).arg(unit);
        if (fault.isEmpty())
            return;
        // All values go into a single arg call, so a component name that happens to contain "%4"
        // is not itself replaced.
        throw Error(QStringLiteral("%1 não é um layout de relatório válido: %2, o atributo %3 (%4) %5.")
                        .arg(subject(m_source), m_where, attribute, QString::number(value, 'g', 6), fault));
    }

    // A reference, so the checker must not outlive the caller's string; checkMeasures uses it
    // within one statement.
    const QString &m_source;
    QString m_where;
};

// A display format of numbers ("#,0.00;-#,0.00", "0.00 %"), not of dates or of text.
bool numberFormat(const QString &format)
{
    return format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'));
}

// Declared ahead because the two overloads call each other: a template goes through its bands, and
// a band may hold a subreport with another template.
void collectNumbers(const ComponentContainer &container, const QString &pipeline, QList<ReportValidation::PrintedNumber> &out);

void collectNumbers(const ReportTemplate &layout, QList<ReportValidation::PrintedNumber> &out)
{
    for (const Band *band : layout.bands())
        collectNumbers(*band, layout.mainPipeline(), out);
}

void collectNumbers(const ComponentContainer &container, const QString &pipeline, QList<ReportValidation::PrintedNumber> &out)
{
    // A component without its own pipeline uses the main one of the template around it. Fields
    // without a name are skipped, and repeats are dropped while the order of first appearance is
    // kept.
    auto add = [&](const QString &own, const QString &field, bool sum) {
        const ReportValidation::PrintedNumber n {own.isEmpty() ? pipeline : own, field, sum};
        if (!field.isEmpty() && !out.contains(n))
            out << n;
    };
    for (const auto &c : container.components()) {
        // Skipping a hidden region or subreport also skips everything inside it.
        if (!c->isVisible())
            continue;
        if (const auto *f = dynamic_cast<const FieldComponent *>(c.get())) {
            if (numberFormat(f->displayFormat()))
                add(f->pipeline(), f->field(), false);
        } else if (const auto *s = dynamic_cast<const SumComponent *>(c.get())) {
            if (numberFormat(s->displayFormat()))
                add(s->pipeline(), s->field(), true);
        } else if (const auto *r = dynamic_cast<const RegionComponent *>(c.get())) {
            // A region stays on the same pipeline, whereas a subreport below starts again with its
            // own main pipeline.
            collectNumbers(*r, pipeline, out);
        } else if (const auto *sub = dynamic_cast<const SubreportComponent *>(c.get())) {
            collectNumbers(sub->report(), out);
        }
    }
}

} // namespace

namespace ReportValidation {

QList<PrintedNumber> printedNumbers(const ReportTemplate &layout)
{
    QList<PrintedNumber> out;
    collectNumbers(layout, out);
    return out;
}


// The label passed here covers the paper and margin checks; check replaces it with the band's name
// once it reaches the bands.
void checkMeasures(const ReportTemplate &layout, const QString &source)
{
    MeasureCheck(source).check(layout, QStringLiteral("na página"));
}

// The main pipeline comes first when it is set. Each component adds its own names to the shared
// list, so nested content is left to addPipelines.
QStringList pipelines(const ReportTemplate &layout)
{
    QStringList names;
    if (!layout.mainPipeline().isEmpty())
        names << layout.mainPipeline();
    for (const Band *band : layout.bands())
        for (const auto &c : band->components())
            c->addPipelines(names);
    return names;
}

} // namespace ReportValidation
