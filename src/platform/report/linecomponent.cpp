/*
 * Turns a line component into a single drawing item and carries its settings to and from the
 * report XML. layout places the stroke from the box size, the chosen edge and the weight, while
 * write and read share the two name tables below, so a saved value finds its way back to the same
 * enum. The weight stays in points throughout; only the placing converts it to millimetres.
 */
#include "platform/report/linecomponent.h"
#include "platform/report/componentlayout.h"
#include "platform/report/componentsupport.h"
#include "platform/report/componentxml.h"
#include "platform/report/displayformat.h"
#include "platform/report/reporttemplate.h"
#include "platform/report/reportvalidation.h"

using namespace ComponentSupport;

namespace {
const std::pair<LinePosition, const char *> kLinePositions[] = {
    {LinePosition::Top, "top"}, {LinePosition::Bottom, "bottom"}, {LinePosition::Left, "left"}, {LinePosition::Right, "right"},
};

// A new style needs a row here, since both writing and reading go through this table; changing a
// name cuts the tie to layouts already saved with it.
const std::pair<Qt::PenStyle, const char *> kPenStyles[] = {
    {Qt::SolidLine, "solid"}, {Qt::DashLine, "dash"}, {Qt::DotLine, "dot"}, {Qt::DashDotLine, "dashDot"}, {Qt::NoPen, "none"},
};
} // namespace

QSizeF LineComponent::layout(ComponentLayout &, QList<DrawItem> &out, bool &)
{
    const double w = width();
    const double h = height();
    DrawItem item;
    item.type = DrawItem::Type::Line;
    item.penColor = m_color;
    item.penWidth = m_weight;
    item.penStyle = m_style;
    // The rule lies inside its box, against the chosen edge.
    const double half = m_weight * 25.4 / 72.0 / 2.0;
    // Half the stroke in millimetres keeps its outer side on the box edge: a weight of 0.75 points
    // is about 0.265 mm, so half is 0.132, and in a box 0.4 high the bottom line runs at y =
    // 0.268.
    switch (m_position) {
    case LinePosition::Top: item.rect = QRectF(QPointF(0, half), QPointF(w, half)); break;
    case LinePosition::Bottom: item.rect = QRectF(QPointF(0, h - half), QPointF(w, h - half)); break;
    case LinePosition::Left: item.rect = QRectF(QPointF(half, 0), QPointF(half, h)); break;
    case LinePosition::Right: item.rect = QRectF(QPointF(w - half, 0), QPointF(w - half, h)); break;
    }
    out.append(item);
    return {w, h};
}

void LineComponent::write(ComponentWriter &writer) const
{
    writer.text(QStringLiteral("position"), choiceName(kLinePositions, m_position));
    writer.number(QStringLiteral("weight"), m_weight);
    writer.color(QStringLiteral("color"), m_color);
    writer.text(QStringLiteral("style"), choiceName(kPenStyles, m_style));
}

void LineComponent::read(ComponentReader &reader)
{
    // The fallbacks equal the member initialisers in the header, so a new line and one read
    // without these attributes look alike.
    m_position = reader.choice(QStringLiteral("position"), kLinePositions, "top", QStringLiteral("posição"));
    m_weight = reader.number(QStringLiteral("weight"), 0.75);
    m_color = reader.color(QStringLiteral("color"), Qt::black);
    m_style = reader.choice(QStringLiteral("style"), kPenStyles, "solid", QStringLiteral("traço"));
}

void LineComponent::visitMeasures(MeasureVisitor &visitor) const
{
    // The base call keeps the measures common to all components in the visit.
    ReportComponent::visitMeasures(visitor);
    visitor.points(m_weight, QStringLiteral("weight"));
}

// A height of 0.4 leaves room for the default stroke of about 0.265 mm.
void LineComponent::setDesignDefaults() { setGeometry(0, 0, 50, 0.4); }
