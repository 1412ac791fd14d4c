// Every kind: the one table of the kinds a template may name, and what all of them measure.
#include "platform/report/reportcomponents.h"
#include "platform/report/reportvalidation.h"

namespace {

// Creates components from an enum value or from the name a template uses, and reports to a visitor
// the box that all kinds have. Both create overloads search the same table of factory functions,
// so one row makes a kind reachable either way. A kind with further measures calls visitMeasures
// first and then adds its own.
template<class T>
std::unique_ptr<ReportComponent> make(const QString &name)
{
    return std::make_unique<T>(name);
}

struct KindEntry {
    ComponentKind kind;
    const char *typeName;
    // A plain function pointer to one instance of make; the component it returns belongs to the
    // caller.
    std::unique_ptr<ReportComponent> (*create)(const QString &);
};

// The kinds a template may name; the one table of them.
const KindEntry kKinds[] = {
    {ComponentKind::Label, "label", make<LabelComponent>},
    {ComponentKind::Field, "field", make<FieldComponent>},
    {ComponentKind::Sum, "sum", make<SumComponent>},
    {ComponentKind::SystemVariable, "systemVariable", make<SystemVariableComponent>},
    {ComponentKind::Line, "line", make<LineComponent>},
    {ComponentKind::Shape, "shape", make<ShapeComponent>},
    {ComponentKind::Image, "image", make<ImageComponent>},
    {ComponentKind::Region, "region", make<RegionComponent>},
    {ComponentKind::Subreport, "subreport", make<SubreportComponent>},
};
} // namespace

std::unique_ptr<ReportComponent> ReportComponent::create(ComponentKind kind, const QString &name)
{
    for (const KindEntry &entry : kKinds)
        if (entry.kind == kind)
            return entry.create(name);
    return nullptr;
}

std::unique_ptr<ReportComponent> ReportComponent::create(const QString &typeName, const QString &name)
{
    // The match is exact and case-sensitive: "systemVariable" finds its row, while
    // "SystemVariable" falls through to null.
    for (const KindEntry &entry : kKinds)
        if (typeName == QLatin1String(entry.typeName))
            return entry.create(name);
    return nullptr;
}

void ReportComponent::visitMeasures(MeasureVisitor &visitor) const
{
    visitor.millimetres(left(), QStringLiteral("left"));
    visitor.millimetres(top(), QStringLiteral("top"));
    visitor.millimetres(width(), QStringLiteral("width"));
    visitor.millimetres(height(), QStringLiteral("height"));
}
