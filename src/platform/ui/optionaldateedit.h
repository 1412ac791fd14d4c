#pragma once
// A date field in dd/mm/yyyy that may also be empty (shown as "00/00/0000"), with a
// button that opens a calendar. The digits are typed over a fixed pattern, so what the
// user types need not be a real date: `text()` keeps it as typed and `date()` answers
// an invalid QDate until the text names a real day.
#include <QDate>
#include <QLineEdit>
#include <QWidget>

class QToolButton;
class QCalendarWidget;

// The editor itself: digits overwrite the pattern, the slashes stay in place.
class DateLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateLineEdit(QWidget *parent = nullptr);

    static QString emptyText() { return QStringLiteral("00/00/0000"); }
    // The pattern filled with the digits of `text`, in order (extra digits dropped).
    static QString normalized(const QString &text);

    void setDateText(const QString &text);

Q_SIGNALS:
    // Alt+Down or F4: the user asks for the calendar.
    void calendarRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void putDigit(QChar digit);
    void eraseBackward();
    void eraseForward();
    int nextDigitPosition(int from) const;
    int previousDigitPosition(int from) const;
};

class OptionalDateEdit : public QWidget {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    static QString emptyText() { return DateLineEdit::emptyText(); }

    QString text() const;
    // Takes the digits of `text` into the pattern; "" clears.
    void setText(const QString &text);

    // True while the field shows "00/00/0000" (nothing typed).
    bool isEmpty() const;
    // True when the text names a real day of the calendar.
    bool hasValidDate() const;
    // The day typed, or an invalid QDate when empty or not a real day.
    QDate date() const;
    // An invalid date clears the field.
    void setDate(const QDate &date);
    void clear();

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *calendarButton() const { return m_button; }

    // The day the calendar opens on while the field holds no real date; an invalid date
    // (the default) means today.
    void setCalendarStartDate(const QDate &date) { m_calendarStart = date; }
    QDate calendarStartDate() const;

    // Opens the calendar below the field, on the day typed (or the start date above).
    void showCalendar();
    // The open calendar, nullptr while none is open.
    QCalendarWidget *calendar() const;

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    DateLineEdit *m_edit;
    QToolButton *m_button;
    QWidget *m_popup = nullptr;
    QDate m_calendarStart;
};
