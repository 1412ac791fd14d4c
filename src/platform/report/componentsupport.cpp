/*
 * Small helpers shared by the component kinds: they turn alignment flags into template words and
 * back, shorten text for captions, collect names without repeats and build the canvas marks. They
 * keep no state.
 */
#include "platform/report/componentsupport.h"
#include "platform/report/componentxml.h"

namespace ComponentSupport {

// Gives one horizontal and one vertical word, as in "right middle". Flags that name no side fall
// back to "left top", and right wins over centre if both are set.
QString alignmentName(Qt::Alignment a)
{
    QString h = QStringLiteral("left");
    if (a & Qt::AlignRight)
        h = QStringLiteral("right");
    else if (a & Qt::AlignHCenter)
        h = QStringLiteral("center");
    else if (a & Qt::AlignJustify)
        h = QStringLiteral("justify");
    QString v = QStringLiteral("top");
    if (a & Qt::AlignBottom)
        v = QStringLiteral("bottom");
    else if (a & Qt::AlignVCenter)
        v = QStringLiteral("middle");
    return h + u' ' + v;
}

// Combines the flag of each word, in whatever order they come. "center" is horizontal only and
// "middle" vertical only, matching alignmentName, so a new word must be added to both. Empty text
// gives no flags; an unknown word makes the reader raise.
Qt::Alignment alignmentOf(const QString &text, const ComponentReader &reader)
{
    Qt::Alignment a;
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("left")) a |= Qt::AlignLeft;
        else if (part == QLatin1String("right")) a |= Qt::AlignRight;
        else if (part == QLatin1String("center")) a |= Qt::AlignHCenter;
        else if (part == QLatin1String("justify")) a |= Qt::AlignJustify;
        else if (part == QLatin1String("top")) a |= Qt::AlignTop;
        else if (part == QLatin1String("bottom")) a |= Qt::AlignBottom;
        else if (part == QLatin1String("middle")) a |= Qt::AlignVCenter;
        else reader.invalid(QStringLiteral("alinhamento \"%1\" desconhecido").arg(part));
    }
    return a;
}

QString quoted(const QString &text)
{
    // Line breaks and runs of spaces become single spaces, so a caption stays on one line and the
    // limit counts what is shown: 41 characters become the first 40 and an ellipsis.
    const QString one = text.simplified();
    return one.size() > 40 ? QStringLiteral("\"%1…\"").arg(one.left(40)) : QStringLiteral("\"%1\"").arg(one);
}

void addName(QStringList &names, const QString &name)
{
    if (!name.isEmpty() && !names.contains(name))
        names << name;
}

DrawItem designFrame(const QRectF &rect, const QColor &color, Qt::PenStyle style)
{
    DrawItem frame;
    frame.type = DrawItem::Type::Rect;
    frame.rect = rect;
    frame.penColor = color;
    frame.penWidth = 0.1;
    frame.penStyle = style;
    return frame;
}

DrawItem designCaption(const QRectF &rect, const QString &text, int flags)
{
    ReportFont font;
    font.size = 7;
    font.color = Qt::darkGray;
    DrawItem item = DrawItem::textItem(rect, text, font, flags);
    // Keeps a long caption from painting outside its box.
    item.clip = true;
    return item;
}

} // namespace ComponentSupport
