/*
 * Prints a running or look-ahead total as text. TextComponent::layout asks printText for the
 * formatted number, then calls finishItem to attach the cell it came from; the adding up itself is
 * done by the layout context. write and read extend the text attributes with the sum's own.
 */
#include "platform/report/sumcomponent.h"
#include "platform/report/componentlayout.h"
#include "platform/report/componentsupport.h"
#include "platform/report/componentxml.h"
#include "platform/report/displayformat.h"
#include "platform/report/reporttemplate.h"
#include "platform/report/reportvalidation.h"

using namespace ComponentSupport;

QString SumComponent::printText(ComponentLayout &context) const
{
    return DisplayFormat::formatNumber(context.sum(m_pipeline, m_field, m_resetGroup, m_lookAhead), m_displayFormat);
}

// Layout calls this on the canvas as well as in print, so sumCell is asked in both cases, whereas
// printText is skipped on the canvas.
void SumComponent::finishItem(DrawItem &item, ComponentLayout &context) const
{
    TextComponent::finishItem(item, context);
    item.cell = context.sumCell(m_pipeline, m_field, m_resetGroup);
}

void SumComponent::write(ComponentWriter &writer) const
{
    TextComponent::write(writer);
    writer.text(QStringLiteral("pipeline"), m_pipeline);
    writer.text(QStringLiteral("field"), m_field);
    writer.text(QStringLiteral("displayFormat"), m_displayFormat);
    writer.text(QStringLiteral("resetGroup"), m_resetGroup);
    writer.flag(QStringLiteral("lookAhead"), m_lookAhead);
}

void SumComponent::read(ComponentReader &reader)
{
    TextComponent::read(reader);
    m_pipeline = reader.text(QStringLiteral("pipeline"));
    m_field = reader.text(QStringLiteral("field"));
    m_displayFormat = reader.text(QStringLiteral("displayFormat"));
    m_resetGroup = reader.text(QStringLiteral("resetGroup"));
    // Without this attribute the sum runs only up to the current row.
    m_lookAhead = reader.flag(QStringLiteral("lookAhead"), false);
}

void SumComponent::addPipelines(QStringList &names) const { addName(names, m_pipeline); }
QString SumComponent::caption() const { return QStringLiteral("Soma de ") + m_field; }
