// The date field with an empty state: typing over the pattern, real and unreal days.
#include "imprime.h"
#include "platform/ui/optionaldateedit.h"

#include <QCalendarWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// The field is driven by keys, by setText and setDate and by its calendar, then read back as text
// and as a date. Zeros hold the places not yet typed, and 00/00/0000 is the empty state. Empty and
// invalid are different things: 31/02/2024 is not empty, yet it is no valid date.
TEST(OptionalDateEdit, StartsEmptyShowingZeros)
{
    OptionalDateEdit edit;
    EXPECT_TRUE(edit.isEmpty());
    EXPECT_EQ(edit.text(), QStringLiteral("00/00/0000"));
    EXPECT_FALSE(edit.date().isValid());
    EXPECT_FALSE(edit.hasValidDate());
}

// Keys typed into an empty field, the text they must leave, and whether that text is a real day.
struct CasoDigitado {
    const char *teclas;
    const char *texto;
    bool valida;
};
// GoogleTest finds this by the argument's type, so a failing case is shown by its keys and not as
// raw bytes.
inline void PrintTo(const CasoDigitado &c, std::ostream *os) { *os << c.teclas; }

class Digitacao : public ::testing::TestWithParam<CasoDigitado> {};

TEST_P(Digitacao, DigitosPreenchemOPadrao)
{
    const CasoDigitado caso = GetParam();
    OptionalDateEdit edit;
    edit.show();
    edit.lineEdit()->setFocus();
    // Typing replaces the pattern from the cursor onwards, so it has to start before the first
    // digit of the day.
    edit.lineEdit()->setCursorPosition(0);
    QTest::keyClicks(edit.lineEdit(), QString::fromUtf8(caso.teclas));
    EXPECT_EQ(edit.text(), QString::fromUtf8(caso.texto));
    EXPECT_EQ(edit.hasValidDate(), caso.valida);
    EXPECT_FALSE(edit.isEmpty());
}

// Typed slashes do not disturb the digits, and letters between them are dropped. Unreal days such
// as 31/02 stay in the text but are reported as not valid. Seven digits, "2902202", leave the last
// zero in place: the text is 29/02/2020, which is valid because 2020 is a leap year.
INSTANTIATE_TEST_SUITE_P(Casos, Digitacao,
                         ::testing::Values(CasoDigitado{"01052024", "01/05/2024", true},
                                           CasoDigitado{"01/05/2024", "01/05/2024", true},
                                           CasoDigitado{"31022024", "31/02/2024", false},
                                           CasoDigitado{"99999999", "99/99/9999", false},
                                           CasoDigitado{"2902202", "29/02/2020", true},
                                           CasoDigitado{"0a1b0c52024", "01/05/2024", true}));

TEST(OptionalDateEdit, BackspaceApagaDigitoEVoltaAoVazio)
{
    OptionalDateEdit edit;
    edit.show();
    edit.setText(QStringLiteral("15/03/2024"));
    // Position 10 is the end of the ten-character text, just after the last digit.
    edit.lineEdit()->setCursorPosition(10);
    // Eight presses are enough for the eight digits, so the two slashes must be stepped over
    // without costing a press of their own. The cursor then ends at 0.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(edit.lineEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(edit.isEmpty());
    EXPECT_EQ(edit.lineEdit()->cursorPosition(), 0);
}

TEST(OptionalDateEdit, SelecionarTudoEDigitarRecomeca)
{
    OptionalDateEdit edit;
    edit.show();
    edit.setText(QStringLiteral("15/03/2024"));
    // With everything selected, the first key clears the old date before it is placed, so the
    // digits not retyped fall back to zero.
    edit.lineEdit()->selectAll();
    QTest::keyClicks(edit.lineEdit(), QStringLiteral("02"));
    EXPECT_EQ(edit.text(), QStringLiteral("02/00/0000"));
}

TEST(OptionalDateEdit, DataDeIdaEVolta)
{
    OptionalDateEdit edit;
    edit.setDate(QDate(2024, 8, 31));
    EXPECT_EQ(edit.text(), QStringLiteral("31/08/2024"));
    EXPECT_EQ(edit.date(), QDate(2024, 8, 31));
    edit.clear();
    EXPECT_TRUE(edit.isEmpty());
    // An invalid date is accepted and means the same as clear().
    edit.setDate(QDate());
    EXPECT_EQ(edit.text(), QStringLiteral("00/00/0000"));
}

TEST(OptionalDateEdit, CalendarioEscolheODia)
{
    OptionalDateEdit edit;
    edit.show();
    edit.setText(QStringLiteral("10/04/2024"));
    // The click opens the calendar, which must start at the date in the field and not at today's.
    edit.calendarButton()->click();
    QCalendarWidget *cal = edit.calendar();
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->selectedDate(), QDate(2024, 4, 10));
    // The signal is emitted directly, as a click on that day would do, so the test need not find
    // the day's cell on screen.
    Q_EMIT cal->clicked(QDate(2024, 4, 22));
    EXPECT_EQ(edit.text(), QStringLiteral("22/04/2024"));
    // Events are processed before checking that the calendar is gone, since its removal may wait
    // for the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.calendar(), nullptr);
}

TEST(OptionalDateEdit, LetrasSaoIgnoradas)
{
    OptionalDateEdit edit;
    edit.show();
    QTest::keyClicks(edit.lineEdit(), QStringLiteral("abc"));
    EXPECT_TRUE(edit.isEmpty());
}

} // namespace
