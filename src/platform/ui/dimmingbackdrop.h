#pragma once
// A borderless, dark, semi-transparent window that covers the desktop's work area so
// that the window shown over it stands out. It carries a one-shot timer that starts when
// the backdrop is first shown or first activated; subclasses act when it fires.
#include <QColor>
#include <QDialog>
#include <QTimer>

class DimmingBackdrop : public QDialog {
    Q_OBJECT
public:
    enum class TimerStart { OnShow, OnActivate };

    explicit DimmingBackdrop(QWidget *parent = nullptr);

    static QColor defaultColor() { return {0x53, 0x53, 0x53}; }
    // 200 of 255.
    static double defaultOpacity() { return 200.0 / 255.0; }

    void setTimer(int milliseconds, TimerStart start);
    int timerInterval() const { return m_timer.interval(); }
    TimerStart timerStart() const { return m_start; }
    bool timerActive() const { return m_timer.isActive(); }

    // When on, Alt+F4 and closing through the window system are ignored.
    void setSwallowAltF4(bool on) { m_swallowAltF4 = on; }
    bool swallowsAltF4() const { return m_swallowAltF4; }

    // The work area of the backdrop's screen; the whole screen when the work area is
    // unknown; empty when there is no screen at all.
    static QRect coverArea(const QScreen *screen);

Q_SIGNALS:
    void timerFired();

protected:
    // Runs once, when the timer fires (the timer is already stopped).
    virtual void onTimer();

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void startTimerOnce();

    QTimer m_timer;
    TimerStart m_start = TimerStart::OnShow;
    bool m_timerStarted = false;
    bool m_swallowAltF4 = false;
};
