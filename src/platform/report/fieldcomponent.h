#pragma once
#include "platform/report/textcomponent.h"

// The value of a field of a pipeline, through a display format ("#,0.00;-#,0.00",
// "0.00 %", "dd/mm/yyyy"); without a format the value prints as text. Made to wrap
// and stretch it serves as a memo of a long text field.
class FieldComponent : public TextComponent {
public:
    using TextComponent::TextComponent;
    ComponentKind kind() const override { return ComponentKind::Field; }
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new FieldComponent(*this)); }

    // Empty pipeline: the pipeline of the band that prints the component.
    const QString &pipeline() const { return m_pipeline; }
    void setPipeline(const QString &pipeline) { m_pipeline = pipeline; }
    const QString &field() const { return m_field; }
    void setField(const QString &field) { m_field = field; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }

    QString typeName() const override { return QStringLiteral("field"); }
    QString printText(ComponentLayout &context) const override;
    QString designText() const override { return QStringLiteral("[%1]").arg(m_field); }
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void addPipelines(QStringList &names) const override;
    QString caption() const override;
    QString namePrefix() const override { return QStringLiteral("DBText"); }
    void setDesignDefaults() override;

protected:
    void finishItem(DrawItem &item, ComponentLayout &context) const override;

private:
    FieldComponent(const FieldComponent &) = default;
    QString m_pipeline;
    QString m_field;
    QString m_displayFormat;
};
