#include "platform/report/reportvalidation.h"

#include "platform/errors.h"
#include "platform/report/reporttemplate.h"

#include <cmath>

namespace {

QString subject(const QString &source)
{
    return source.isEmpty() ? QStringLiteral("O layout") : QStringLiteral("O layout \"%1\"").arg(source);
}

class MeasureCheck {
public:
    explicit MeasureCheck(const QString &source) : m_source(source) {}

    void report(const ReportTemplate &layout, const QString &where)
    {
        const PageSetup &page = layout.page();
        mm(page.paperSize.width(), where, QStringLiteral("paperWidth"), true);
        mm(page.paperSize.height(), where, QStringLiteral("paperHeight"), true);
        mm(page.margins.left(), where, QStringLiteral("marginLeft"));
        mm(page.margins.top(), where, QStringLiteral("marginTop"));
        mm(page.margins.right(), where, QStringLiteral("marginRight"));
        mm(page.margins.bottom(), where, QStringLiteral("marginBottom"));
        for (const Band *band : layout.bands())
            this->band(*band);
    }

private:
    void band(const Band &band)
    {
        const QString where = QStringLiteral("na faixa \"%1\"").arg(band.name());
        mm(band.height(), where, QStringLiteral("height"));
        components(band);
    }

    void components(const ComponentContainer &container)
    {
        for (const auto &c : container.components())
            component(*c);
    }

    void component(const ReportComponent &c)
    {
        const QString where = QStringLiteral("no componente \"%1\"").arg(c.name());
        mm(c.left(), where, QStringLiteral("left"));
        mm(c.top(), where, QStringLiteral("top"));
        mm(c.width(), where, QStringLiteral("width"));
        mm(c.height(), where, QStringLiteral("height"));
        if (const auto *t = dynamic_cast<const TextComponent *>(&c))
            points(t->font().size, where, QStringLiteral("fontSize"));
        switch (c.kind()) {
        case ComponentKind::Line:
            points(static_cast<const LineComponent &>(c).weight(), where, QStringLiteral("weight"));
            break;
        case ComponentKind::Shape:
            points(static_cast<const ShapeComponent &>(c).penWidth(), where, QStringLiteral("penWidth"));
            break;
        case ComponentKind::Region: {
            const auto &r = static_cast<const RegionComponent &>(c);
            points(r.borderWeight(), where, QStringLiteral("borderWeight"));
            components(r);
            break;
        }
        case ComponentKind::Subreport:
            report(static_cast<const SubreportComponent &>(c).report(), QStringLiteral("no sub-relatório \"%1\"").arg(c.name()));
            break;
        default: break;
        }
    }

    void mm(double value, const QString &where, const QString &attribute, bool positive = false)
    {
        check(value, ReportValidation::MaxMillimetres, QStringLiteral("mm"), where, attribute, positive);
    }

    void points(double value, const QString &where, const QString &attribute)
    {
        check(value, ReportValidation::MaxPoints, QStringLiteral("pt"), where, attribute, false);
    }

    void check(double value, double max, const QString &unit, const QString &where, const QString &attribute, bool positive)
    {
        QString fault;
        if (!std::isfinite(value))
            fault = QStringLiteral("não é um número finito");
        else if (value < 0 || (positive && value == 0))
            fault = positive ? QStringLiteral("deve ser maior que zero") : QStringLiteral("é negativo");
        else if (value > max)
            fault = QStringLiteral("passa do limite de %1 %2").arg(max).arg(unit);
        if (fault.isEmpty())
            return;
        throw Error(QStringLiteral("%1 não é um layout de relatório válido: %2, o atributo %3 (%4) %5.")
                        .arg(subject(m_source), where, attribute, QString::number(value, 'g', 6), fault));
    }

    const QString &m_source;
};

void addName(QStringList &names, const QString &name)
{
    if (!name.isEmpty() && !names.contains(name))
        names << name;
}

void collect(const ComponentContainer &container, QStringList &names);

void collect(const ReportTemplate &layout, QStringList &names)
{
    addName(names, layout.mainPipeline());
    for (const Band *band : layout.bands())
        collect(*band, names);
}

void collect(const ComponentContainer &container, QStringList &names)
{
    for (const auto &c : container.components()) {
        switch (c->kind()) {
        case ComponentKind::Field: addName(names, static_cast<const FieldComponent &>(*c).pipeline()); break;
        case ComponentKind::Sum: addName(names, static_cast<const SumComponent &>(*c).pipeline()); break;
        case ComponentKind::Image: addName(names, static_cast<const ImageComponent &>(*c).pipeline()); break;
        case ComponentKind::Region: collect(static_cast<const RegionComponent &>(*c), names); break;
        case ComponentKind::Subreport: collect(static_cast<const SubreportComponent &>(*c).report(), names); break;
        default: break;
        }
    }
}

} // namespace

namespace ReportValidation {

void checkMeasures(const ReportTemplate &layout, const QString &source)
{
    MeasureCheck(source).report(layout, QStringLiteral("na página"));
}

QStringList pipelines(const ReportTemplate &layout)
{
    QStringList names;
    collect(layout, names);
    return names;
}

} // namespace ReportValidation
