#include "platform/report/textcomponent.h"
#include "platform/report/componentlayout.h"
#include "platform/report/componentsupport.h"
#include "platform/report/componentxml.h"
#include "platform/report/displayformat.h"
#include "platform/report/reporttemplate.h"
#include "platform/report/reportvalidation.h"

using namespace ComponentSupport;

namespace {
// The size and wrapping at which `text` fits `width` (see TextComponent::minimumFontSize):
// one line in the largest size down to the floor, else two lines in the largest size that
// holds them, else the floor, wrapped.
void shrinkToFit(TextMeasurer &measurer, ReportFont &font, double floor, double width, const QString &text, int &flags)
{
    const double start = font.size;
    if (measurer.textWidth(font, text) <= width)
        return;
    for (double size = start - 0.5; size >= floor - 1e-9; size -= 0.5) {
        font.size = size;
        if (measurer.textWidth(font, text) <= width)
            return;
    }
    flags |= Qt::TextWordWrap;
    for (double size = start; size >= floor - 1e-9; size -= 0.5) {
        font.size = size;
        // Two lines and the leading between them, not three.
        if (measurer.wrappedHeight(font, width, text, flags) < 2.5 * measurer.lineHeight(font))
            return;
    }
    font.size = floor;
}
} // namespace

QSizeF TextComponent::layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows)
{
    const bool designing = context.designing();
    const QString content = designing ? designText() : printText(context);
    // No width or height set: the component takes the size of its text.
    const double width = this->width() > 0 ? this->width() : context.measurer().textWidth(m_font, content);
    double height = this->height() > 0 ? this->height() : context.measurer().lineHeight(m_font);
    ReportFont font = m_font;
    int flags = int(m_alignment) | (m_wordWrap ? Qt::TextWordWrap : 0);
    const bool shrinks = m_minimumFontSize > 0 && this->width() > 0 && !designing;
    if (shrinks)
        shrinkToFit(context.measurer(), font, std::min(m_minimumFontSize, m_font.size), width, content, flags);
    DrawItem item = DrawItem::textItem(QRectF(0, 0, width, height), content, font, flags);
    item.brushColor = m_background;
    finishItem(item, context);
    const bool wraps = (flags & Qt::TextWordWrap) != 0;
    if (wraps && (m_stretch || shrinks)) {
        const double needed = context.measurer().wrappedHeight(font, width, item.text, item.textFlags);
        if (needed > height) {
            height = needed;
            item.rect.setHeight(height);
        }
        grows = true;
    }
    if (designing) {
        out.append(designFrame(QRectF(0, 0, width, height), QColor(0xB0, 0xB0, 0xB0), Qt::DotLine));
        // A stand-in for a value stays inside the box the value goes to; one longer than the
        // box reads from its start ("[DOTACAO_P", not "CAO_PER]"), in a smaller size first.
        item.clip = !designShowsText();
        if (item.clip && width > 0 && context.measurer().textWidth(item.font, item.text) > width) {
            for (double size = item.font.size - 0.5; size >= std::min(5.0, item.font.size) - 1e-9; size -= 0.5) {
                item.font.size = size;
                if (context.measurer().textWidth(item.font, item.text) <= width)
                    break;
            }
            if (context.measurer().textWidth(item.font, item.text) > width)
                item.textFlags = (item.textFlags & ~int(Qt::AlignHorizontal_Mask)) | Qt::AlignLeft;
        }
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
    // Written only when set: a template that does not shrink reads and writes as before.
    if (m_minimumFontSize > 0)
        writer.number(QStringLiteral("minFontSize"), m_minimumFontSize);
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
    m_minimumFontSize = reader.number(QStringLiteral("minFontSize"), 0);
    m_background = reader.color(QStringLiteral("background"));
}

void TextComponent::visitMeasures(MeasureVisitor &visitor) const
{
    ReportComponent::visitMeasures(visitor);
    visitor.points(m_font.size, QStringLiteral("fontSize"));
    visitor.points(m_minimumFontSize, QStringLiteral("minFontSize"));
}
