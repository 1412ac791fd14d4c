/*
 * Sizes a dialog to its screen's work area when it is shown and starts a one-shot timer at the
 * first show or the first activation, depending on the mode. The show and activation handlers lead
 * to startTimerOnce, whose flag keeps the timer to a single run; expiry emits timerFired and then
 * calls onTimer.
 */
#include "platform/ui/dimmingbackdrop.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

DimmingBackdrop::DimmingBackdrop(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, defaultColor());
    setPalette(pal);
    setWindowOpacity(defaultOpacity());
    setModal(true);
    m_timer.setSingleShot(true);
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timer.stop();
        Q_EMIT timerFired();
        onTimer();
    });
}

void DimmingBackdrop::setTimer(int milliseconds, TimerStart start)
{
    m_timer.setInterval(milliseconds);
    m_start = start;
}

QRect DimmingBackdrop::coverArea(const QScreen *screen)
{
    if (!screen)
        return {};
    const QRect work = screen->availableGeometry();
    if (!work.isEmpty())
        return QRect(work.topLeft(), work.size());
    return screen->geometry();
}

void DimmingBackdrop::onTimer()
{
}

// The flag is never cleared, so hiding and showing the backdrop again does not start a second run.
void DimmingBackdrop::startTimerOnce()
{
    if (m_timerStarted)
        return;
    m_timerStarted = true;
    m_timer.start();
}

void DimmingBackdrop::showEvent(QShowEvent *event)
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = coverArea(s);
    if (area.isEmpty()) {
        // Nothing to cover: the backdrop goes away at once.
        QDialog::showEvent(event);
        // Queued with a zero delay so that the window closes from the event loop, not inside its
        // own show handling.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    setGeometry(area);
    QDialog::showEvent(event);
    if (m_start == TimerStart::OnShow)
        startTimerOnce();
    else if (isActiveWindow())
        startTimerOnce();
    else
        activateWindow();
}

void DimmingBackdrop::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_start == TimerStart::OnActivate && isVisible())
        startTimerOnce();
}

// An activation may be seen both here and in changeEvent; the flag in startTimerOnce makes the
// second call do nothing.
bool DimmingBackdrop::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_start == TimerStart::OnActivate && isVisible())
        startTimerOnce();
    return QDialog::event(event);
}

void DimmingBackdrop::keyPressEvent(QKeyEvent *event)
{
    if (m_swallowAltF4 && event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        event->accept();
        return;
    }
    // Esc would end the modal run behind the window shown on top; only the owner ends it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DimmingBackdrop::closeEvent(QCloseEvent *event)
{
    // Spontaneous events come from the window system; a close() made by the program is not
    // spontaneous and still goes through.
    if (m_swallowAltF4 && event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
