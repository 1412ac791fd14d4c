/*
 * Prints page numbers and the print date or time as text. compose builds the wording for both
 * uses: printText feeds it page tokens and the context's print time, designText feeds it sample
 * letters and the current time. finishItem then marks printed items as holding tokens.
 */
#include "platform/report/systemvariablecomponent.h"
#include "platform/report/componentlayout.h"
#include "platform/report/componentsupport.h"
#include "platform/report/componentxml.h"
#include "platform/report/displayformat.h"
#include "platform/report/reporttemplate.h"
#include "platform/report/reportvalidation.h"

using namespace ComponentSupport;

namespace {
const std::pair<SystemVariable, const char *> kVariables[] = {
    {SystemVariable::PageSetDescription, "pageSetDescription"}, {SystemVariable::PageNumber, "pageNumber"},
    {SystemVariable::PageCount, "pageCount"}, {SystemVariable::PrintDate, "printDate"},
    {SystemVariable::PrintTime, "printTime"}, {SystemVariable::PrintDateTime, "printDateTime"},
};
} // namespace

// An empty display format selects the built-in wording. On the canvas, for example, number "n" and
// count "m" give "Página n de m", while a format of "%1/%2" gives "n/m".
QString SystemVariableComponent::compose(const QString &number, const QString &count, const QDateTime &when) const
{
    const QString &format = m_displayFormat;
    switch (m_variable) {
    case SystemVariable::PageSetDescription:
        // Both values go in with one call, so text inserted for %1 is not searched for %2.
        return (format.isEmpty() ? QStringLiteral("Página %1 de %2") : format).arg(number, count);
    case SystemVariable::PageNumber: return format.isEmpty() ? number : format.arg(number);
    // With one argument, QString::arg fills the lowest-numbered marker, so "%1" and "%2" alone
    // both take the count.
    case SystemVariable::PageCount: return format.isEmpty() ? count : format.arg(count);
    case SystemVariable::PrintDate:
        return DisplayFormat::formatDateTime(when, format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format);
    case SystemVariable::PrintTime: return DisplayFormat::formatDateTime(when, format.isEmpty() ? QStringLiteral("hh:nn") : format);
    case SystemVariable::PrintDateTime:
        // In these patterns mm is the month and nn the minutes, so the two must not be swapped.
        return DisplayFormat::formatDateTime(when, format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn") : format);
    }
    return {};
}

QString SystemVariableComponent::printText(ComponentLayout &context) const
{
    // Single characters stand in for both numbers, so layout measures and wraps text that still
    // holds the tokens.
    return compose(QString(QChar(ComponentLayout::PageNumberToken)), QString(QChar(ComponentLayout::PageCountToken)),
                   context.printTime());
}

QString SystemVariableComponent::designText() const
{
    return compose(QStringLiteral("n"), QStringLiteral("m"), QDateTime::currentDateTime());
}

void SystemVariableComponent::finishItem(DrawItem &item, ComponentLayout &context) const
{
    // The canvas text has plain letters instead of tokens. In print the flag is set for the date
    // and time variables too, although their text is composed without tokens.
    item.hasPageTokens = !context.designing();
}

void SystemVariableComponent::write(ComponentWriter &writer) const
{
    TextComponent::write(writer);
    writer.text(QStringLiteral("variable"), choiceName(kVariables, m_variable));
    writer.text(QStringLiteral("displayFormat"), m_displayFormat);
}

void SystemVariableComponent::read(ComponentReader &reader)
{
    TextComponent::read(reader);
    m_variable = reader.choice(QStringLiteral("variable"), kVariables, "", QStringLiteral("variável"));
    m_displayFormat = reader.text(QStringLiteral("displayFormat"));
}

QString SystemVariableComponent::caption() const
{
    switch (m_variable) {
    case SystemVariable::PageSetDescription:
    case SystemVariable::PageNumber:
    case SystemVariable::PageCount: return QStringLiteral("Número da página");
    case SystemVariable::PrintDate:
    case SystemVariable::PrintTime:
    case SystemVariable::PrintDateTime: return QStringLiteral("Data da impressão");
    }
    return {};
}
