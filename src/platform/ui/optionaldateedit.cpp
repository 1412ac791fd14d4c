/*
 * Lets a date be typed into a fixed ten-character pattern or picked from a pop-up calendar, with a
 * separate empty state. DateLineEdit handles the keys: digits overwrite slots and the separators
 * stay put, so the length holds at ten. OptionalDateEdit wraps it with a button and converts
 * between the text and QDate. Edits by the user, a calendar pick included, emit textEdited; values
 * set from code raise only textChanged.
 */
#include "platform/ui/optionaldateedit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {
// The digits of dd/MM/yyyy sit at 0-1, 3-4 and 6-9; positions 2 and 5 hold the separators.
bool isSlotPosition(int pos)
{
    return pos >= 0 && pos < 10 && pos != 2 && pos != 5;
}

QIcon calendarIcon()
{
    // Drawn here so the widget carries no resource of its own.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 1.5, 1.5);
    p.fillRect(QRectF(2, 3, 12, 3), QColor(0xC0, 0x30, 0x30));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x50, 0x50));
    // The last dot spans 11.3 to 12.7 across and 11.9 to 13.3 down, inside the sheet's edge at
    // 14.5.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(3.5 + col * 2.6, 7.5 + row * 2.2, 1.4, 1.4));
    return QIcon(pm);
}
} // namespace

DateLineEdit::DateLineEdit(QWidget *parent) : QLineEdit(emptyText(), parent)
{
    setMaxLength(10);
    // A paste or an input method may bring anything: fold it back into the pattern.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
        // setText() does not emit textEdited, so this can't call itself. It does move the cursor
        // to the end, hence the saved position. Edits made by the methods below already fit the
        // pattern and pass untouched.
        if (t.size() != 10 || normalized(t) != t) {
            const int pos = cursorPosition();
            setText(normalized(t));
            setCursorPosition(qMin(pos, 10));
        }
    });
}

// Takes the ASCII digits in order and lays them into the slots, wherever the separators stood:
// "12032024" gives "12/03/2024". Day and month therefore need two digits each. Surplus digits are
// dropped, and slots without a digit keep what emptyText() has there.
QString DateLineEdit::normalized(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
    QString result = emptyText();
    int d = 0;
    for (int pos = 0; pos < 10 && d < digits.size(); ++pos)
        if (isSlotPosition(pos))
            result[pos] = digits[d++];
    return result;
}

void DateLineEdit::setDateText(const QString &text)
{
    setText(normalized(text));
    setCursorPosition(0);
}

// From 2 it answers 3. A result of 10 means no slot is left, which callers must check before
// indexing.
int DateLineEdit::nextDigitPosition(int from) const
{
    int pos = from;
    while (pos < 10 && !isSlotPosition(pos))
        ++pos;
    return pos;
}

// Looks strictly before `from`: from 6 it skips the separator at 5 and answers 4. A negative
// result means there is none.
int DateLineEdit::previousDigitPosition(int from) const
{
    int pos = from - 1;
    while (pos >= 0 && !isSlotPosition(pos))
        --pos;
    return pos;
}

void DateLineEdit::putDigit(QChar digit)
{
    QString t = text();
    // With the whole text selected, the digit starts a new date from the first slot.
    if (hasSelectedText() && selectedText().size() == t.size()) {
        t = emptyText();
        setCursorPosition(0);
    }
    const int pos = nextDigitPosition(cursorPosition());
    if (pos >= 10)
        return;
    t[pos] = digit;
    setText(t);
    // Steps over a separator: a digit put at 1 leaves the cursor at 3, ready for the month.
    setCursorPosition(nextDigitPosition(pos + 1));
    // setText() raises only textChanged, so the user's edit is announced by hand.
    Q_EMIT textEdited(text());
}

void DateLineEdit::eraseBackward()
{
    if (hasSelectedText() && selectedText().size() == text().size()) {
        setText(emptyText());
        setCursorPosition(0);
        Q_EMIT textEdited(text());
        return;
    }
    const int pos = previousDigitPosition(cursorPosition());
    if (pos < 0)
        return;
    QString t = text();
    // A zero takes the digit's place, since removing the character would shift the rest of the
    // pattern. With the cursor at 6, position 4 is cleared and the cursor lands there.
    t[pos] = QLatin1Char('0');
    setText(t);
    setCursorPosition(pos);
    Q_EMIT textEdited(text());
}

void DateLineEdit::eraseForward()
{
    if (hasSelectedText() && selectedText().size() == text().size()) {
        // Clearing a fully selected field is the same in both directions.
        eraseBackward();
        return;
    }
    // Clears the slot at or after the cursor: at 2 it skips the separator and clears 3.
    const int pos = nextDigitPosition(cursorPosition());
    if (pos >= 10)
        return;
    QString t = text();
    t[pos] = QLatin1Char('0');
    setText(t);
    setCursorPosition(pos);
    Q_EMIT textEdited(text());
}

void DateLineEdit::keyPressEvent(QKeyEvent *event)
{
    // The clipboard is normalized whole, before the limit of ten characters could cut it: "Data:
    // 12/03/2024" gives "12/03/2024".
    if (event->matches(QKeySequence::Paste)) {
        const QString pasted = QApplication::clipboard()->text();
        setText(normalized(pasted));
        setCursorPosition(0);
        Q_EMIT textEdited(text());
        return;
    }
    // Alt+Down and F4 open the calendar, as in a combo box.
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        Q_EMIT calendarRequested();
        return;
    }
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Navigation and dialog keys keep the line edit's behaviour; only the two erasing keys are
    // replaced, because the base class would shorten the text.
    switch (event->key()) {
    case Qt::Key_Backspace:
        eraseBackward();
        return;
    case Qt::Key_Delete:
        eraseForward();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString t = event->text();
    if (t.size() == 1 && t[0].isDigit() && t[0].unicode() < 128) {
        putDigit(t[0]);
        return;
    }
    if (t == QLatin1String("/") || t == QLatin1String(".") || t == QLatin1String("-")) {
        // A separator typed by habit: step to the next part of the date.
        // Right after a part was completed the cursor is already there.
        const int pos = cursorPosition();
        // From 1 or 2 the cursor goes to the month at 3, from 4 or 5 to the year at 6. At 3 it
        // stays, so "12/" typed in full does not skip the month.
        if (pos > 0 && pos < 3)
            setCursorPosition(3);
        else if (pos > 3 && pos < 6)
            setCursorPosition(6);
        return;
    }
    if (!t.isEmpty() && t[0].isPrint()) {
        event->accept();   // anything else printable has no place in a date
        return;
    }
    // What is left, such as Cut, may shorten the text; the textEdited handler then restores the
    // pattern.
    QLineEdit::keyPressEvent(event);
}

void DateLineEdit::focusInEvent(QFocusEvent *event)
{
    // The base class runs first because it may select the text itself, which the cursor placement
    // below then undoes.
    QLineEdit::focusInEvent(event);
    // A mouse click places the cursor itself; entering otherwise starts at the day, so a
    // date typed at once fills the field: by Tab at the day, an empty field at the day, a
    // date already there selected whole (typing replaces it), as when the window opens or a
    // message sends the user back to it.
    switch (event->reason()) {
    case Qt::MouseFocusReason:
        break;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        setCursorPosition(0);
        break;
    default:
        if (text() == emptyText())
            setCursorPosition(0);
        else
            selectAll();
        break;
    }
}

void DateLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first so that a selection made by dragging is known and left alone.
    QLineEdit::mouseReleaseEvent(event);
    // Nothing typed yet: wherever the click fell, the first digit is the day's.
    if (text() == emptyText() && !hasSelectedText())
        setCursorPosition(0);
}

OptionalDateEdit::OptionalDateEdit(QWidget *parent)
    : QWidget(parent), m_edit(new DateLineEdit(this)), m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    m_button->setIcon(calendarIcon());
    m_button->setToolTip(tr("Calendário"));
    // Clicking the button must not take the focus from the field.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    // Giving the focus to this widget puts it in the line edit.
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &OptionalDateEdit::showCalendar);
    connect(m_edit, &DateLineEdit::calendarRequested, this, &OptionalDateEdit::showCalendar);
    connect(m_edit, &QLineEdit::textChanged, this, &OptionalDateEdit::textChanged);
}

QString OptionalDateEdit::text() const
{
    return m_edit->text();
}

void OptionalDateEdit::setText(const QString &text)
{
    m_edit->setDateText(text);
}

bool OptionalDateEdit::isEmpty() const
{
    return m_edit->text() == emptyText();
}

bool OptionalDateEdit::hasValidDate() const
{
    return date().isValid();
}

// An impossible date such as 31/02/2024 gives an invalid QDate although the field is not empty, so
// callers tell the two cases apart with isEmpty().
QDate OptionalDateEdit::date() const
{
    if (isEmpty())
        return {};
    return QDate::fromString(m_edit->text(), QStringLiteral("dd/MM/yyyy"));
}

void OptionalDateEdit::setDate(const QDate &date)
{
    // An invalid date passes an empty string, which normalized() turns into the empty pattern;
    // clear() relies on this.
    m_edit->setDateText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

void OptionalDateEdit::clear()
{
    setDate(QDate());
}

QDate OptionalDateEdit::calendarStartDate() const
{
    return m_calendarStart.isValid() ? m_calendarStart : QDate::currentDate();
}

QCalendarWidget *OptionalDateEdit::calendar() const
{
    // Null while no calendar is open.
    return m_popup ? m_popup->findChild<QCalendarWidget *>() : nullptr;
}

void OptionalDateEdit::showCalendar()
{
    if (m_popup)
        m_popup->close();
    auto *popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QHBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *cal = new QCalendarWidget(popup);
    cal->setGridVisible(true);
    cal->setSelectedDate(hasValidDate() ? date() : calendarStartDate());
    layout->addWidget(cal);
    connect(cal, &QCalendarWidget::clicked, this, [this, popup](const QDate &d) {
        setDate(d);
        // setDate() alone would look like a change from code; this makes the pick count as the
        // user's edit.
        Q_EMIT m_edit->textEdited(m_edit->text());
        popup->close();
    });
    // The keyboard's Enter arrives here, a mouse click in the handler above.
    connect(cal, &QCalendarWidget::activated, this, [this, popup](const QDate &d) {
        setDate(d);
        Q_EMIT m_edit->textEdited(m_edit->text());
        popup->close();
    });
    // A closed popup is deleted later, perhaps after a new one was opened, so only the popup still
    // on record clears the member.
    connect(popup, &QObject::destroyed, this, [this, popup] {
        if (m_popup == popup)
            m_popup = nullptr;
    });
    m_popup = popup;
    popup->adjustSize();
    QPoint where = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        // The popup opens under the field and is shifted to stay on the screen. The inner qMax
        // keeps the bounds in order when the popup is wider than the area. Without room below, it
        // goes above the field.
        const QRect area = s->availableGeometry();
        where.setX(qBound(area.left(), where.x(), qMax(area.left(), area.right() - popup->width())));
        if (where.y() + popup->height() > area.bottom())
            where.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
    }
    popup->move(where);
    popup->show();
    // The arrow keys then move through the days at once.
    cal->setFocus();
    // Closed without a choice (Esc), the calendar gives the focus back to the field.
    connect(popup, &QObject::destroyed, m_edit, [edit = m_edit] { edit->setFocus(Qt::PopupFocusReason); });
}
