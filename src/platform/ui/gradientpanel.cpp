/*
 * Paints a two-colour gradient with a caption over it. The setters store a value and ask for a
 * repaint, and paintEvent() reads all of them afresh, so they may be called in any order.
 */
#include "platform/ui/gradientpanel.h"

#include <QLinearGradient>
#include <QPainter>

GradientPanel::GradientPanel(QWidget *parent) : QWidget(parent)
{
    // Qt then skips erasing the background, so paintEvent() must go on filling the whole rectangle
    // or old pixels would show.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GradientPanel::setColors(const QColor &start, const QColor &end)
{
    m_start = start;
    m_end = end;
    update();
}

void GradientPanel::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    update();
}

void GradientPanel::setText(const QString &text)
{
    QString normalized = text;
    // The pair goes first; otherwise "\r\n" would turn into two line breaks.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_text = normalized;
    update();
}

void GradientPanel::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void GradientPanel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QSize GradientPanel::sizeHint() const
{
    const QFontMetrics fm(font());
    // The margins of 16 and 8 exceed the 12 and 4 pixels paintEvent() takes off, so the measured
    // text fits.
    const QRect r = fm.boundingRect(QRect(0, 0, 2000, 2000), Qt::TextWordWrap, m_text);
    return {r.width() + 16, qMax(r.height() + 8, 24)};
}

void GradientPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF area = rect();
    QLinearGradient gradient(area.topLeft(), m_orientation == Qt::Horizontal ? area.topRight() : area.bottomLeft());
    gradient.setColorAt(0.0, m_start);
    gradient.setColorAt(1.0, m_end);
    p.fillRect(area, gradient);
    if (m_text.isEmpty())
        return;
    p.setFont(font());
    const QRect texto = rect().adjusted(6, 2, -6, -2);
    const int flags = int(m_alignment) | Qt::TextWordWrap;
    // A light text over the gradient gets a dark shadow under it: pale green on teal reads
    // poorly on its own.
    if (m_textColor.lightness() > 150) {
        p.setPen(QColor(0, 0, 0, 140));
        p.drawText(texto.translated(1, 1), flags, m_text);
    }
    p.setPen(m_textColor);
    p.drawText(texto, flags, m_text);
}
