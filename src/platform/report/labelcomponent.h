/*
 * A text component whose words are kept in the template instead of coming from data, so printing
 * and designing show the same string.
 */
#pragma once
#include "platform/report/textcomponent.h"

class LabelComponent : public TextComponent {
public:
    using TextComponent::TextComponent;
    ComponentKind kind() const override { return ComponentKind::Label; }
    /* The copy constructor is private, so make_unique could not call it; copies are made here,
       through the base pointer. */
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new LabelComponent(*this)); }

    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    QString typeName() const override { return QStringLiteral("label"); }
    /* The layout context is ignored because the text does not depend on the row. */
    QString printText(ComponentLayout &) const override { return m_text; }
    QString designText() const override { return m_text; }
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    QString caption() const override;
    QString namePrefix() const override { return QStringLiteral("Label"); }
    void setDesignDefaults() override;

protected:
    bool designShowsText() const override { return true; }

private:
    LabelComponent(const LabelComponent &) = default;
    QString m_text;
};
