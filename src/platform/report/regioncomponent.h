/*
 * Declares a component that is also a container, so a region can be placed like any other
 * component and hold further ones, regions included. Its own state is just the frame: border
 * switch, colour and weight, and the shade.
 */
#pragma once
#include "platform/report/reportcomponent.h"
#include "platform/report/componentcontainer.h"

// A group of components shown or hidden as a whole, optionally shaded and bordered.
// It grows when a component inside it grows (a subreport, a wrapped text).
class RegionComponent : public ReportComponent, public ComponentContainer {
public:
    using ReportComponent::ReportComponent;
    ComponentKind kind() const override { return ComponentKind::Region; }
    // Built with new because the private copy constructor is out of reach for std::make_unique.
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new RegionComponent(*this)); }

    bool border() const { return m_border; }
    void setBorder(bool border) { m_border = border; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }
    double borderWeight() const { return m_borderWeight; }
    void setBorderWeight(double points) { m_borderWeight = points; }
    // Invalid colour: no shading.
    QColor shade() const { return m_shade; }
    // Passing a default QColor takes the shading away again.
    void setShade(const QColor &color) { m_shade = color; }

    QString typeName() const override { return QStringLiteral("region"); }
    QSizeF layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows) override;
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void visitMeasures(MeasureVisitor &visitor) const override;
    void addPipelines(QStringList &names) const override;
    QString caption() const override { return QStringLiteral("Região"); }
    QString namePrefix() const override { return QStringLiteral("Region"); }

private:
    // The defaulted copy also runs the copy constructor of ComponentContainer, which settles what
    // the clone holds as children.
    RegionComponent(const RegionComponent &) = default;
    bool m_border = false;
    QColor m_borderColor = Qt::black;
    // In points; layout uses it only while the border is on.
    double m_borderWeight = 0.75;
    QColor m_shade;
};
