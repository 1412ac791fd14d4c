/*
 * Saves and loads a label's fixed text after the attributes of its text base class, and sets the
 * look of a newly placed label.
 */
#include "platform/report/labelcomponent.h"
#include "platform/report/componentlayout.h"
#include "platform/report/componentsupport.h"
#include "platform/report/componentxml.h"
#include "platform/report/displayformat.h"
#include "platform/report/reporttemplate.h"
#include "platform/report/reportvalidation.h"

using namespace ComponentSupport;

void LabelComponent::write(ComponentWriter &writer) const
{
    TextComponent::write(writer);
    writer.text(QStringLiteral("text"), m_text);
}

void LabelComponent::read(ComponentReader &reader)
{
    TextComponent::read(reader);
    m_text = reader.text(QStringLiteral("text"));
}

QString LabelComponent::caption() const { return QStringLiteral("Rótulo ") + quoted(m_text); }

void LabelComponent::setDesignDefaults()
{
    setGeometry(0, 0, 30, 4);
    // Starts with the component's own name as its text, so a new label is visible on the canvas.
    setText(name());
    setFontSize(8);
}
