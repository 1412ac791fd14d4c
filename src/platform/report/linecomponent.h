/*
 * Declares the straight rule a report template can hold: which edge of its box it follows, and its
 * weight, colour and pen style. The setters store values unchecked; the weight is reported through
 * visitMeasures, and layout reads the settings anew on each call.
 */
#pragma once
#include "platform/report/reportcomponent.h"

enum class LinePosition { Top, Bottom, Left, Right };

// A rule along one edge of its box; `weight` in points.
class LineComponent : public ReportComponent {
public:
    using ReportComponent::ReportComponent;
    ComponentKind kind() const override { return ComponentKind::Line; }
    // Plain new is used because the copy constructor is private, which std::make_unique could not
    // reach.
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new LineComponent(*this)); }

    LinePosition position() const { return m_position; }
    void setPosition(LinePosition position) { m_position = position; }
    double weight() const { return m_weight; }
    void setWeight(double points) { m_weight = points; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    Qt::PenStyle style() const { return m_style; }
    void setStyle(Qt::PenStyle style) { m_style = style; }

    QString typeName() const override { return QStringLiteral("line"); }
    QSizeF layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows) override;
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void visitMeasures(MeasureVisitor &visitor) const override;
    QString caption() const override { return QStringLiteral("Linha"); }
    QString namePrefix() const override { return QStringLiteral("Line"); }
    void setDesignDefaults() override;

private:
    // Private so that outside code copies a line through clone and cannot slice or duplicate it by
    // value.
    LineComponent(const LineComponent &) = default;
    LinePosition m_position = LinePosition::Top;
    // In points, unlike the box, whose size layout uses as millimetres.
    double m_weight = 0.75;
    QColor m_color = Qt::black;
    Qt::PenStyle m_style = Qt::SolidLine;
};
