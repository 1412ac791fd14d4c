/*
 * Lays out a group of components inside one box and saves that group with its frame settings.
 * layout has the context place the children first, because their extent decides how high the frame
 * becomes; saving, reading and the two visits likewise pass on to the children.
 */
#include "platform/report/regioncomponent.h"
#include "platform/report/componentlayout.h"
#include "platform/report/componentsupport.h"
#include "platform/report/componentxml.h"
#include "platform/report/displayformat.h"
#include "platform/report/reporttemplate.h"
#include "platform/report/reportvalidation.h"

using namespace ComponentSupport;

QSizeF RegionComponent::layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows)
{
    const double w = width();
    QList<DrawItem> inner;
    double grownBottom = 0;
    context.layoutChildren(*this, inner, grownBottom);
    // Only ever raised, so a true already set by the caller survives.
    if (grownBottom > 0)
        grows = true;
    // The designed height is a minimum: 20 with children down to 35 gives 35, with children down
    // to 12 it stays 20.
    const double h = std::max(height(), grownBottom);
    if (m_shade.isValid() || m_border) {
        DrawItem frame;
        frame.type = DrawItem::Type::Rect;
        frame.rect = QRectF(0, 0, w, h);
        // An invalid shade means no fill, and without a border the pen colour stays invalid, so no
        // outline.
        frame.brushColor = m_shade;
        if (m_border) {
            frame.penColor = m_borderColor;
            frame.penWidth = m_borderWeight;
        }
        out.append(frame);
    }
    if (context.designing())
        out.append(designFrame(QRectF(0, 0, w, h), Qt::darkCyan, Qt::DashLine));
    // Items are painted in list order; children added before the frame would vanish under its
    // shading.
    out += inner;
    return {w, h};
}

void RegionComponent::write(ComponentWriter &writer) const
{
    writer.flag(QStringLiteral("border"), m_border);
    writer.color(QStringLiteral("borderColor"), m_borderColor);
    writer.number(QStringLiteral("borderWeight"), m_borderWeight);
    writer.color(QStringLiteral("shade"), m_shade);
    writer.components(*this);
}

void RegionComponent::read(ComponentReader &reader)
{
    m_border = reader.flag(QStringLiteral("border"), false);
    m_borderColor = reader.color(QStringLiteral("borderColor"), Qt::black);
    m_borderWeight = reader.number(QStringLiteral("borderWeight"), 0.75);
    m_shade = reader.color(QStringLiteral("shade"));
    reader.components(*this);
}

void RegionComponent::visitMeasures(MeasureVisitor &visitor) const
{
    ReportComponent::visitMeasures(visitor);
    visitor.points(m_borderWeight, QStringLiteral("borderWeight"));
    visitor.components(*this);
}

void RegionComponent::addPipelines(QStringList &names) const
{
    // A region inside this one passes the call on in turn, so deeper levels are reached too.
    for (const auto &c : components())
        c->addPipelines(names);
}
