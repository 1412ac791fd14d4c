/*
 * Styles a label as a link and passes left clicks to openLink, which ignores an invalid or unset
 * address.
 */
#include "platform/ui/linklabel.h"

#include <QDesktopServices>
#include <QMouseEvent>

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    setPalette(pal);
}

void LinkLabel::openLink()
{
    if (!m_url.isValid())
        return;
    QDesktopServices::openUrl(m_url);
    Q_EMIT linkOpened(m_url);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Releasing the button outside the label cancels the click, since the position is checked
    // here.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openLink();
}
