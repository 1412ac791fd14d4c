/*
 * Prints one data field as text: the layout context supplies the value, the display format turns
 * it into a string, and the text base class does the rest. Saving and loading handle the base
 * attributes first, then the three kept here.
 */
#include "platform/report/fieldcomponent.h"
#include "platform/report/componentlayout.h"
#include "platform/report/componentsupport.h"
#include "platform/report/componentxml.h"
#include "platform/report/displayformat.h"
#include "platform/report/reporttemplate.h"
#include "platform/report/reportvalidation.h"

using namespace ComponentSupport;

QString FieldComponent::printText(ComponentLayout &context) const
{
    return DisplayFormat::format(context.fieldValue(m_pipeline, m_field), m_displayFormat);
}

void FieldComponent::finishItem(DrawItem &item, ComponentLayout &context) const
{
    // Uses the same pipeline and field as printText, so the drawn item points to the cell its text
    // came from.
    item.cell = context.cell(m_pipeline, m_field);
}

void FieldComponent::write(ComponentWriter &writer) const
{
    TextComponent::write(writer);
    writer.text(QStringLiteral("pipeline"), m_pipeline);
    writer.text(QStringLiteral("field"), m_field);
    writer.text(QStringLiteral("displayFormat"), m_displayFormat);
}

void FieldComponent::read(ComponentReader &reader)
{
    TextComponent::read(reader);
    // A missing attribute reads as an empty string, which for the pipeline means the band's own.
    m_pipeline = reader.text(QStringLiteral("pipeline"));
    m_field = reader.text(QStringLiteral("field"));
    m_displayFormat = reader.text(QStringLiteral("displayFormat"));
}

// addName skips an empty pipeline, so a field that relies on its band adds nothing here.
void FieldComponent::addPipelines(QStringList &names) const { addName(names, m_pipeline); }
QString FieldComponent::caption() const { return QStringLiteral("Campo ") + m_field; }

void FieldComponent::setDesignDefaults()
{
    setGeometry(0, 0, 30, 4);
    setFontSize(8);
}
