/*
 * Describes a shape by its form, fill and pen, which the setters store unchecked. Nothing is
 * computed until layout reads them, and the pen width is judged only by a visitor passed to
 * visitMeasures. Copies are made through clone, since the copy constructor is private.
 */
#pragma once
#include "platform/report/reportcomponent.h"

enum class ShapeType { Rectangle, RoundedRectangle, Ellipse };

// A filled and/or outlined shape; an invalid brush colour means no fill, a zero pen
// width or invalid pen colour means no outline.
class ShapeComponent : public ReportComponent {
public:
    using ReportComponent::ReportComponent;
    ComponentKind kind() const override { return ComponentKind::Shape; }
    // The copy constructor is private, so std::make_unique could not call it; new works here
    // because this is a member.
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new ShapeComponent(*this)); }

    ShapeType shape() const { return m_shape; }
    void setShape(ShapeType shape) { m_shape = shape; }
    QColor brushColor() const { return m_brushColor; }
    void setBrushColor(const QColor &color) { m_brushColor = color; }
    QColor penColor() const { return m_penColor; }
    void setPenColor(const QColor &color) { m_penColor = color; }
    double penWidth() const { return m_penWidth; }
    void setPenWidth(double points) { m_penWidth = points; }

    QString typeName() const override { return QStringLiteral("shape"); }
    QSizeF layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows) override;
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void visitMeasures(MeasureVisitor &visitor) const override;
    QString caption() const override { return QStringLiteral("Retângulo"); }
    QString namePrefix() const override { return QStringLiteral("Shape"); }
    void setDesignDefaults() override;

private:
    ShapeComponent(const ShapeComponent &) = default;
    ShapeType m_shape = ShapeType::Rectangle;
    // These values hold for a shape built in code; read overwrites all four fields, and
    // setDesignDefaults removes the fill.
    QColor m_brushColor = Qt::white;
    QColor m_penColor = Qt::black;
    double m_penWidth = 0.75;
};
