#pragma once
// Paints the background of whichever input control has the keyboard focus in one colour
// (edits, spin boxes, combo boxes, text editors), application-wide, and gives the control
// its own colours back when it loses the focus. The font is left alone.
#include <QColor>
#include <QHash>
#include <QObject>
#include <QPalette>
#include <QPointer>

class QWidget;

class FocusHighlighter : public QObject {
    Q_OBJECT
public:
    explicit FocusHighlighter(const QColor &color, QObject *parent = nullptr);
    ~FocusHighlighter() override;

    QColor color() const { return m_color; }

    // Whether `widget` is a control of the kind that gets the colour.
    static bool isInputWidget(const QWidget *widget);

private:
    void onFocusChanged(QWidget *old, QWidget *now);
    void paint(QWidget *widget);
    void restore(QWidget *widget);

    QColor m_color;
    QPointer<QWidget> m_current;
    QPalette m_saved;
    bool m_hadOwnPalette = false;
};
