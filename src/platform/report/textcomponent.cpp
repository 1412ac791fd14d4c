#include "platform/report/textcomponent.h"
#include "platform/report/componentlayout.h"
#include "platform/report/componentsupport.h"
#include "platform/report/componentxml.h"
#include "platform/report/displayformat.h"
#include "platform/report/reporttemplate.h"
#include "platform/report/reportvalidation.h"

using namespace ComponentSupport;

QSizeF TextComponent::layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows)
{
    const bool designing = context.designing();
    const QString content = designing ? designText() : printText(context);
    // No width or height set: the component takes the size of its text.
    const double width = this->width() > 0 ? this->width() : context.measurer().textWidth(m_font, content);
    double height = this->height() > 0 ? this->height() : context.measurer().lineHeight(m_font);
    DrawItem item = DrawItem::textItem(QRectF(0, 0, width, height), content, m_font,
                                       int(m_alignment) | (m_wordWrap ? Qt::TextWordWrap : 0));
    item.brushColor = m_background;
    finishItem(item, context);
    if (m_wordWrap && m_stretch) {
        const double needed = context.measurer().wrappedHeight(m_font, width, item.text, item.textFlags);
        if (needed > height) {
            height = needed;
            item.rect.setHeight(height);
        }
        grows = true;
    }
    if (designing) {
        out.append(designFrame(QRectF(0, 0, width, height), QColor(0xB0, 0xB0, 0xB0), Qt::DotLine));
        // A stand-in for a value stays inside the box the value goes to.
        item.clip = !designShowsText();
    }
    if (!item.text.isEmpty() || item.brushColor.isValid())
        out.append(item);
    return {width, height};
}

void TextComponent::finishItem(DrawItem &, ComponentLayout &) const {}

void TextComponent::write(ComponentWriter &writer) const
{
    writer.text(QStringLiteral("fontFamily"), m_font.family);
    writer.number(QStringLiteral("fontSize"), m_font.size);
    writer.flag(QStringLiteral("bold"), m_font.bold);
    writer.flag(QStringLiteral("italic"), m_font.italic);
    writer.flag(QStringLiteral("underline"), m_font.underline);
    writer.color(QStringLiteral("fontColor"), m_font.color);
    writer.text(QStringLiteral("alignment"), alignmentName(m_alignment));
    writer.flag(QStringLiteral("wordWrap"), m_wordWrap);
    writer.flag(QStringLiteral("stretch"), m_stretch);
    writer.color(QStringLiteral("background"), m_background);
}

void TextComponent::read(ComponentReader &reader)
{
    ReportFont f;
    f.family = reader.text(QStringLiteral("fontFamily"), f.family);
    f.size = reader.number(QStringLiteral("fontSize"), f.size);
    f.bold = reader.flag(QStringLiteral("bold"), false);
    f.italic = reader.flag(QStringLiteral("italic"), false);
    f.underline = reader.flag(QStringLiteral("underline"), false);
    f.color = reader.color(QStringLiteral("fontColor"), Qt::black);
    m_font = f;
    m_alignment = alignmentOf(reader.text(QStringLiteral("alignment"), QStringLiteral("left top")), reader);
    m_wordWrap = reader.flag(QStringLiteral("wordWrap"), false);
    m_stretch = reader.flag(QStringLiteral("stretch"), false);
    m_background = reader.color(QStringLiteral("background"));
}

void TextComponent::visitMeasures(MeasureVisitor &visitor) const
{
    ReportComponent::visitMeasures(visitor);
    visitor.points(m_font.size, QStringLiteral("fontSize"));
}
