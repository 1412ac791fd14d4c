/*
 * Follows QApplication::focusChanged and tints at most one input widget at a time. onFocusChanged
 * first gives the previous widget its palette back and then paints the new one; the saved palette
 * and its flag belong to m_current alone, so that order matters.
 */
#include "platform/ui/focushighlighter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

FocusHighlighter::FocusHighlighter(const QColor &color, QObject *parent) : QObject(parent), m_color(color)
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        connect(app, &QApplication::focusChanged, this, &FocusHighlighter::onFocusChanged);
        if (QWidget *w = QApplication::focusWidget())
            onFocusChanged(nullptr, w);
    }
}

FocusHighlighter::~FocusHighlighter()
{
    // m_current is a QPointer, so a widget deleted meanwhile reads as null and is skipped.
    if (m_current)
        restore(m_current);
}

bool FocusHighlighter::isInputWidget(const QWidget *widget)
{
    if (!widget)
        return false;
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

void FocusHighlighter::onFocusChanged(QWidget *, QWidget *now)
{
    if (m_current && m_current != now)
        restore(m_current);
    if (now && now != m_current && isInputWidget(now))
        paint(now);
}

void FocusHighlighter::paint(QWidget *widget)
{
    m_current = widget;
    // Read before setPalette below, which sets this attribute itself.
    m_hadOwnPalette = widget->testAttribute(Qt::WA_SetPalette);
    m_saved = widget->palette();
    QPalette pal = m_saved;
    pal.setColor(QPalette::Active, QPalette::Base, m_color);
    pal.setColor(QPalette::Inactive, QPalette::Base, m_color);
    // A combo box without its own editor draws its face with the button colour.
    if (qobject_cast<QComboBox *>(widget)) {
        pal.setColor(QPalette::Active, QPalette::Button, m_color);
        pal.setColor(QPalette::Inactive, QPalette::Button, m_color);
    }
    widget->setPalette(pal);
}

void FocusHighlighter::restore(QWidget *widget)
{
    // A widget that had no palette of its own gets a default one, so it goes on inheriting
    // colours; writing the saved copy back would pin them.
    if (m_hadOwnPalette)
        widget->setPalette(m_saved);
    else
        widget->setPalette(QPalette());
    if (!m_hadOwnPalette)
        widget->setAttribute(Qt::WA_SetPalette, false);
    if (m_current == widget)
        m_current = nullptr;
}
