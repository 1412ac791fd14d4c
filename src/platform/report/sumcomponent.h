#pragma once
#include "platform/report/textcomponent.h"

// A sum of a numeric field. It restarts at each break of `resetGroup` (empty: once
// per report). Look-ahead sums show the whole group's (or report's) total wherever
// they print, a group header included; otherwise the sum runs up to the current row.
class SumComponent : public TextComponent {
public:
    using TextComponent::TextComponent;
    ComponentKind kind() const override { return ComponentKind::Sum; }
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new SumComponent(*this)); }

    const QString &pipeline() const { return m_pipeline; }
    void setPipeline(const QString &pipeline) { m_pipeline = pipeline; }
    const QString &field() const { return m_field; }
    void setField(const QString &field) { m_field = field; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    const QString &resetGroup() const { return m_resetGroup; }
    void setResetGroup(const QString &group) { m_resetGroup = group; }
    bool lookAhead() const { return m_lookAhead; }
    void setLookAhead(bool lookAhead) { m_lookAhead = lookAhead; }

    QString typeName() const override { return QStringLiteral("sum"); }
    QString printText(ComponentLayout &context) const override;
    void finishItem(DrawItem &item, ComponentLayout &context) const override;
    QString designText() const override { return QStringLiteral("Σ[%1]").arg(m_field); }
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void addPipelines(QStringList &names) const override;
    QString caption() const override;
    QString namePrefix() const override { return QStringLiteral("DBCalc"); }

private:
    SumComponent(const SumComponent &) = default;
    QString m_pipeline;
    QString m_field;
    QString m_displayFormat;
    QString m_resetGroup;
    bool m_lookAhead = false;
};
