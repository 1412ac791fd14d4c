#include "platform/ui/linklabel.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace {
LinkLabel::Opener &currentOpener()
{
    static LinkLabel::Opener opener;
    return opener;
}
} // namespace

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

LinkLabel::Opener LinkLabel::setOpener(Opener opener)
{
    Opener old = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return old;
}

void LinkLabel::openLink()
{
    if (!m_url.isValid())
        return;
    if (currentOpener())
        currentOpener()(m_url);
    else
        QDesktopServices::openUrl(m_url);
    Q_EMIT linkOpened(m_url);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openLink();
}
