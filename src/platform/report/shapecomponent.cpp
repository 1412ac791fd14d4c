/*
 * Draws, stores and measures a rectangle, rounded rectangle or ellipse. layout turns the four
 * fields into one draw item filling the component's box, while write and read carry them to and
 * from a template under matching attribute names. visitMeasures passes on the pen width along with
 * the base class's measures.
 */
#include "platform/report/shapecomponent.h"
#include "platform/report/componentlayout.h"
#include "platform/report/componentsupport.h"
#include "platform/report/componentxml.h"
#include "platform/report/displayformat.h"
#include "platform/report/reporttemplate.h"
#include "platform/report/reportvalidation.h"

using namespace ComponentSupport;

namespace {
// Templates store these names. write and read share the table, so renaming an entry changes both
// what is saved and what is recognised in templates already stored.
const std::pair<ShapeType, const char *> kShapes[] = {
    {ShapeType::Rectangle, "rectangle"}, {ShapeType::RoundedRectangle, "roundedRectangle"}, {ShapeType::Ellipse, "ellipse"},
};
} // namespace

// The unnamed flag is left as the caller set it: a shape keeps its set size and does not ask to
// grow.
QSizeF ShapeComponent::layout(ComponentLayout &context, QList<DrawItem> &out, bool &)
{
    const QRectF box(0, 0, width(), height());
    DrawItem item;
    item.type = m_shape == ShapeType::Ellipse ? DrawItem::Type::Ellipse
        : m_shape == ShapeType::RoundedRectangle ? DrawItem::Type::RoundedRect
                                                 : DrawItem::Type::Rect;
    item.rect = box;
    item.brushColor = m_brushColor;
    item.penColor = m_penColor;
    item.penWidth = m_penWidth;
    out.append(item);
    // Neither filled nor outlined, it prints nothing: the canvas still shows where it is.
    if (context.designing() && !m_brushColor.isValid() && (!m_penColor.isValid() || m_penWidth <= 0))
        out.append(designFrame(box, Qt::lightGray, Qt::DotLine));
    return box.size();
}

void ShapeComponent::write(ComponentWriter &writer) const
{
    writer.text(QStringLiteral("shape"), choiceName(kShapes, m_shape));
    writer.color(QStringLiteral("brushColor"), m_brushColor);
    writer.color(QStringLiteral("penColor"), m_penColor);
    writer.number(QStringLiteral("penWidth"), m_penWidth);
}

void ShapeComponent::read(ComponentReader &reader)
{
    m_shape = reader.choice(QStringLiteral("shape"), kShapes, "rectangle", QStringLiteral("forma"));
    m_brushColor = reader.color(QStringLiteral("brushColor"));
    m_penColor = reader.color(QStringLiteral("penColor"));
    // The fallback is 0, not the 0.75 a new shape starts with, so a template without this
    // attribute gets no outline.
    m_penWidth = reader.number(QStringLiteral("penWidth"), 0);
}

void ShapeComponent::visitMeasures(MeasureVisitor &visitor) const
{
    ReportComponent::visitMeasures(visitor);
    visitor.points(m_penWidth, QStringLiteral("penWidth"));
}

void ShapeComponent::setDesignDefaults()
{
    setGeometry(0, 0, 30, 10);
    // An invalid colour replaces the white a new shape starts with, so what lies behind shows
    // through; the black outline stays and keeps it visible.
    setBrushColor(QColor());
}
