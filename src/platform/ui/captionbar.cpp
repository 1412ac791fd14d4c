/*
 * Keeps both colours in the widget's palette, so the getters read back what setColors wrote;
 * automatic background filling, turned on in the constructor, makes the Window colour show behind
 * the centred text.
 */
#include "platform/ui/captionbar.h"

CaptionBar::CaptionBar(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
    setMargin(2);
    setColors(QColor(0x00, 0x7F, 0x7F), Qt::white);
}

void CaptionBar::setColors(const QColor &background, const QColor &foreground)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, foreground);
    setPalette(pal);
}

QColor CaptionBar::backgroundColor() const
{
    return palette().color(QPalette::Window);
}

QColor CaptionBar::foregroundColor() const
{
    return palette().color(QPalette::WindowText);
}
