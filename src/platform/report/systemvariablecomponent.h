#pragma once
#include "platform/report/textcomponent.h"

enum class SystemVariable { PageSetDescription, PageNumber, PageCount, PrintDate, PrintTime, PrintDateTime };

// Page numbers and the print date. The page-set description reads "Página n de m";
// `displayFormat` may replace it, with %1 for the page and %2 for the page count, or
// give a date/time format ("dd/mm/yyyy hh:nn").
class SystemVariableComponent : public TextComponent {
public:
    using TextComponent::TextComponent;
    ComponentKind kind() const override { return ComponentKind::SystemVariable; }
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new SystemVariableComponent(*this)); }

    SystemVariable variable() const { return m_variable; }
    void setVariable(SystemVariable variable) { m_variable = variable; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }

    QString typeName() const override { return QStringLiteral("systemVariable"); }
    QString printText(ComponentLayout &context) const override;
    QString designText() const override;
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    QString caption() const override;
    QString namePrefix() const override { return QStringLiteral("SystemVariable"); }

protected:
    void finishItem(DrawItem &item, ComponentLayout &context) const override;

private:
    QString compose(const QString &pageNumber, const QString &pageCount, const QDateTime &when) const;
    SystemVariableComponent(const SystemVariableComponent &) = default;
    SystemVariable m_variable = SystemVariable::PageSetDescription;
    QString m_displayFormat;
};
