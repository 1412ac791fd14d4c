/*
 * Checks a small filter language for dataset rows, from single comparisons to long
 * production-style conditions. A text is parsed once into a FilterExpression, whose matches() then
 * asks a callback for field values by their index in fieldNames(); the evaluate helpers answer
 * that callback from a hash of named values. Tables of cases feed the parameterised tests, each
 * row pairing a filter or an expense with its expected result. Syntax errors must be raised by
 * parse, whereas a literal that does not suit a field's type can be noticed only when a record is
 * evaluated.
 */
#include "platform/dataset/filterexpression.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QVariant>

namespace {

// Null values keep their field's type, as the dataset hands them over.
const QVariant NullInt = QVariant(QMetaType::fromType<int>());
// A null of text type, which differs from a QVariant holding an empty QString: the constructs
// table expects IS NULL to be false for the latter.
const QVariant NullText = QVariant(QMetaType::fromType<QString>());
// Lets the table show that a null number is not zero: "VALOR = 0" must be false for it.
const QVariant NullFloat = QVariant(QMetaType::fromType<double>());

using Record = QHash<QString, QVariant>;

// Connects a record to the callback: index i refers to the i-th entry of fieldNames(). Those names
// are upper-cased by the parser and the hash lookup is case-sensitive, so record keys must be
// written in capitals. That is how "catec like '3.1%'" finds the key CATEC.
bool evaluate(const FilterExpression &e, const Record &record)
{
    const QStringList names = e.fieldNames();
    return e.matches([&](int i) -> QVariant {
        const auto it = record.find(names.at(i));
        if (it == record.end()) {
            // A field left out of a test record is reported instead of passing silently for a
            // null. ADD_FAILURE is used because the lambda has to return a value, which FAIL does
            // not allow.
            ADD_FAILURE() << "the record has no field " << names.at(i).toStdString();
            return QVariant();
        }
        return *it;
    });
}

// Parses again on each call; tests that check reuse of one parsed filter call the other overload.
bool evaluate(const QString &filter, const Record &record)
{
    return evaluate(FilterExpression::parse(filter), record);
}

// ---- the constructs of the language -------------------------------------------------

struct Case {
    const char *filter;
    Record record;
    bool expected;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Case. Without it a failing parameter is printed as raw bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.filter; }

class FilterCase : public ::testing::TestWithParam<Case> {};

TEST_P(FilterCase, Evaluates)
{
    // The filter is decoded as UTF-8, the encoding in which the literals are stored.
    const Case &c = GetParam();
    EXPECT_EQ(evaluate(QString::fromUtf8(c.filter), c.record), c.expected) << c.filter;
}

// The type of the record's value decides how a literal is compared, so SEQ appears below as
// integer, text and null.
const Record seq2{{"SEQ", 2}};
const Record seq10{{"SEQ", 10}};
// With the filter "SEQ = 0002" this text matches and the text "2" does not, since texts compare
// character by character. The integer 2 matches because both sides are then numbers.
const Record text0002{{"SEQ", QStringLiteral("0002")}};
const Record text2{{"SEQ", QStringLiteral("2")}};
// Depends on NullInt, which must be defined above it: objects at namespace scope are initialised
// in the order they appear.
const Record seqNull{{"SEQ", NullInt}};
const Record catec{{"CATEC", QStringLiteral("3.1.90.01.01")}};
const Record catecNull{{"CATEC", NullText}};
// Ends in a blank, to prove that trailing blanks are not trimmed before comparing.
const Record catecBlank{{"CATEC", QStringLiteral("3.1 ")}};
const Record valor{{"VALOR", 12.5}};
const Record valorNull{{"VALOR", NullFloat}};
const Record nome{{"NOME", QStringLiteral("D'Avila")}};
const Record two{{"A", 1}, {"B", QStringLiteral("x")}};

// Some rows settle how a filter is grouped. With SEQ 2, "SEQ = 2 OR SEQ = 1 AND SEQ = 3" is true
// or (false and false), so true; read from left to right it would be false. "NOT SEQ = 2 OR SEQ =
// 2" is true only if NOT covers just the first comparison. Keywords and field names ignore case,
// but text values do not. The prefix "*" has nothing before it and so accepts any text, yet still
// rejects null.
INSTANTIATE_TEST_SUITE_P(Constructs, FilterCase, ::testing::Values(
    // each operator, field on the left and on the right
    Case{"SEQ = 2", seq2, true},
    Case{"SEQ = 3", seq2, false},
    Case{"SEQ <> 3", seq2, true},
    Case{"SEQ <> 2", seq2, false},
    Case{"SEQ < 3", seq2, true},
    Case{"SEQ < 2", seq2, false},
    Case{"SEQ > 1", seq2, true},
    Case{"SEQ > 2", seq2, false},
    Case{"SEQ <= 2", seq2, true},
    Case{"SEQ <= 1", seq2, false},
    Case{"SEQ >= 2", seq2, true},
    Case{"SEQ >= 3", seq2, false},
    Case{"3 > SEQ", seq2, true},
    Case{"2 < SEQ", seq2, false},
    Case{"1 <= SEQ", seq2, true},
    Case{"'3.1.90.01.01' = CATEC", catec, true},
    Case{"2=SEQ", seq2, true},
    // numerals against number fields compare as numbers, against text as text
    Case{"SEQ = 0002", seq2, true},
    Case{"SEQ = 0002", text0002, true},
    Case{"SEQ = 0002", text2, false},
    Case{"SEQ = 2.0", seq2, true},
    Case{"SEQ < 9", seq10, false},           // 10 < 9 is false as numbers ...
    Case{"SEQ < '9'", Record{{"SEQ", QStringLiteral("10")}}, true},  // ... true as texts
    Case{"SEQ = '0002'", seq2, true},        // quoted text against a number field is read as a number
    Case{"SEQ = -2", Record{{"SEQ", -2}}, true},
    Case{"VALOR = 12.5", valor, true},
    Case{"VALOR > 12.49", valor, true},
    Case{"VALOR = '12,5'", valor, true},
    Case{"SEQ = 2", Record{{"SEQ", qlonglong(2)}}, true},
    // text: exact, case and trailing blanks count, '' is a quote
    Case{"CATEC = '3.1.90.01.01'", catec, true},
    Case{"CATEC = '3.1.90.01.0'", catec, false},
    Case{"CATEC = '3.1.90.01.01 '", catec, false},
    Case{"CATEC = '3.1'", catecBlank, false},
    Case{"CATEC = '3.1 '", catecBlank, true},
    Case{"NOME = 'D''Avila'", nome, true},
    Case{"NOME = 'd''avila'", nome, false},
    Case{"CATEC < '3.2'", catec, true},
    Case{"CATEC >= '3.1.91'", catec, false},
    // "=" with a trailing "*" is a prefix test, "<>" its negation
    Case{"CATEC = '3.1.90.01*'", catec, true},
    Case{"CATEC = '3.1.90.02*'", catec, false},
    Case{"CATEC = '3.1.90.01.01*'", catec, true},
    Case{"CATEC <> '3.1.90.01*'", catec, false},
    Case{"CATEC <> '3.3*'", catec, true},
    Case{"'3.1*' = CATEC", catec, true},
    Case{"CATEC = '*'", catec, true},
    // LIKE: % any run (also empty), _ exactly one character, case-sensitive
    Case{"CATEC LIKE '3.1%'", catec, true},
    Case{"CATEC LIKE '3.1.90.01.01%'", catec, true},
    Case{"CATEC LIKE '%01'", catec, true},
    Case{"CATEC LIKE '%90%'", catec, true},
    Case{"CATEC LIKE '%91%'", catec, false},
    Case{"CATEC LIKE '_._.90%'", catec, true},
    Case{"CATEC LIKE '_._.91%'", catec, false},
    Case{"CATEC LIKE '3.1.90.01.0_'", catec, true},
    Case{"CATEC LIKE '3.1.90.01.0__'", catec, false},
    Case{"CATEC LIKE '3.1.90.01.01_'", catec, false},
    Case{"CATEC LIKE '%'", catec, true},
    Case{"CATEC LIKE '3%1%1'", catec, true},
    Case{"CATEC LIKE '3%1%2'", catec, false},
    Case{"NOME LIKE 'd%'", nome, false},
    Case{"CATEC NOT LIKE '3.3%'", catec, true},
    Case{"catec like '3.1%'", catec, true},
    // AND binds tighter than OR, NOT tighter than AND
    Case{"SEQ = 1 OR SEQ = 2 AND SEQ = 3", seq2, false},
    Case{"SEQ = 2 OR SEQ = 1 AND SEQ = 3", seq2, true},
    Case{"(SEQ = 2 OR SEQ = 1) AND SEQ = 3", seq2, false},
    Case{"NOT SEQ = 3 AND SEQ = 2", seq2, true},
    Case{"NOT SEQ = 2 OR SEQ = 2", seq2, true},
    Case{"NOT (SEQ = 2 OR SEQ = 1)", seq2, false},
    Case{"NOT(SEQ = 1)", seq2, true},
    Case{"NOT NOT SEQ = 2", seq2, true},
    Case{"NOT CATEC LIKE '_._.90%'", catec, false},
    Case{"(NOT CATEC LIKE '_._.71%')", catec, true},
    Case{"((((SEQ = 2))))", seq2, true},
    Case{"seq = 2 and SEQ = 2 Or seq = 1", seq2, true},
    Case{"A = 1 AND B = 'x'", two, true},
    Case{"a = 1 AND b = 'y'", two, false},
    Case{"[SEQ] = 2", seq2, true},
    // null fields: every comparison is false, so NOT of it is true
    Case{"SEQ = 2", seqNull, false},
    Case{"SEQ <> 2", seqNull, false},
    Case{"SEQ < 2", seqNull, false},
    Case{"NOT SEQ = 2", seqNull, true},
    Case{"CATEC LIKE '%'", catecNull, false},
    Case{"NOT CATEC LIKE '_._.71%'", catecNull, true},
    Case{"CATEC = '*'", catecNull, false},
    Case{"VALOR = 0", valorNull, false},
    Case{"SEQ IS NULL", seqNull, true},
    Case{"SEQ IS NULL", seq2, false},
    Case{"SEQ IS NOT NULL", seq2, true},
    Case{"seq is not null", seqNull, false},
    Case{"CATEC IS NULL", Record{{"CATEC", QString()}}, false}    // empty text is a value
));

// ---- the filters of Quadro 5 ---------------------------------------------------------

const QString F1 = QStringLiteral(
    " (FONGRUPO='01' OR FONGRUPO='03' OR FONGRUPO ='04')  AND NOT(VINGRUPO = '313' OR VINGRUPO = '370')  AND "
    "((NOT CATEC LIKE '_._.71%') AND (NOT CATEC LIKE '_._.73%') AND (NOT CATEC LIKE '_._.74%') AND "
    "((NOT CATEC LIKE '_._.91%') OR (CATEC LIKE '3.1.91.13%')))  AND ((NOT CATEC LIKE '3.1.90.01%') AND "
    "(NOT CATEC LIKE '3.1.90.03%') AND (NOT CATEC LIKE '3.1.90.08%') AND (NOT CATEC LIKE '3.3.90.08%')) ");

const QString F2 = QStringLiteral(
    " (((FONGRUPO='01' OR FONGRUPO='03' OR FONGRUPO ='04') AND (VINGRUPO LIKE '3%') AND NOT(VINGRUPO = '311') AND "
    "NOT(VINGRUPO = '313') AND NOT(VINGRUPO = '320') AND NOT(VINGRUPO = '330') AND NOT(VINGRUPO = '340') AND "
    "NOT(VINGRUPO = '351') AND NOT(VINGRUPO = '361') AND NOT(VINGRUPO = '370')) OR ((FONGRUPO='01') AND "
    "(VINGRUPO = '112'))) AND ((NOT CATEC LIKE '_._.71%') AND (NOT CATEC LIKE '_._.73%') AND "
    "(NOT CATEC LIKE '_._.74%') AND ((NOT CATEC LIKE '_._.91%') OR (CATEC LIKE '3.1.91.13%'))) AND "
    "((NOT CATEC LIKE '3.3.90.47.12%') AND (NOT CATEC LIKE '3.1.90.08%') AND (NOT CATEC LIKE '3.3.90.08%')) ");

// Shared start of F3 and F4. It does not exclude linkage 370, as F1 and F2 do, nor any category by
// modality. The text ends in an open parenthesis that deductionFilter fills and closes, so it
// cannot be parsed alone.
const QString DeductionOpening = QStringLiteral(
    " (((FONGRUPO='01' OR FONGRUPO='03' OR FONGRUPO ='04') AND (VINGRUPO LIKE '3%') AND NOT(VINGRUPO = '311') AND "
    "NOT(VINGRUPO = '313') AND NOT(VINGRUPO = '320') AND NOT(VINGRUPO = '330') AND NOT(VINGRUPO = '340') AND "
    "NOT(VINGRUPO = '351') AND NOT(VINGRUPO = '361')) OR ((FONGRUPO='01') AND (VINGRUPO = '112'))) AND (");

QString deductionFilter(const QStringList &categories)
{
    QStringList tests;
    // A trailing "*" is copied along and turns that equality into a prefix test; without it the
    // category must match in full.
    for (const QString &c : categories)
        tests << QStringLiteral("(CATEC = '%1')").arg(c);
    return DeductionOpening + tests.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// Three of the 21 entries are prefixes, the others are exact. The initialiser calls
// deductionFilter, which reads DeductionOpening, so that constant must be defined earlier in this
// source.
const QString F3 = deductionFilter({
    "3.1.90.01*", "3.1.90.86*", "3.1.90.91.09", "3.1.90.91.15", "3.1.90.91.23", "3.1.90.91.28", "3.1.90.91.45",
    "3.1.90.91.53", "3.1.90.91.56", "3.1.90.91.58", "3.1.90.92.31", "3.1.90.94.03", "3.1.91.13.10", "3.1.91.13.12",
    "3.1.91.13.21", "3.1.91.13.23", "3.1.91.92.06", "3.1.91.92.10", "3.1.91.92.18", "3.1.91.92.22", "3.3.90.86*"});

// Only the first entry is a prefix. No category satisfies both this list and the one of F3, so no
// row may be expected to pass both filters.
const QString F4 = deductionFilter({
    "3.1.90.03*", "3.1.90.91.10", "3.1.90.91.16", "3.1.90.91.30", "3.1.90.91.36", "3.1.90.91.47", "3.1.90.91.54",
    "3.1.90.91.57", "3.1.90.91.59", "3.1.90.91.31", "3.1.90.92.03", "3.1.90.92.59", "3.1.90.94.13", "3.3.90.59.00",
    "3.3.90.92.59"});

// One expense row: the three values the filters read, then the expected answer of each filter.
struct ExpenseCase {
    const char *fonte;
    const char *vinculo;
    const char *categoria;   // nullptr: null
    // The four answers are independent; 3.1.90.91.09 with source 01 and linkage 310 passes F1, F2
    // and F3 together.
    bool f1, f2, f3, f4;
};

// Writes "null" for a missing category, because streaming a null char pointer is undefined
// behaviour.
void PrintTo(const ExpenseCase &c, std::ostream *os)
{
    *os << c.fonte << '/' << c.vinculo << '/' << (c.categoria ? c.categoria : "null");
}

class Quadro5Filters : public ::testing::TestWithParam<ExpenseCase> {};

TEST_P(Quadro5Filters, SelectTheRowsOfEachLine)
{
    // All four filters run on the same row with EXPECT, so one wrong answer does not hide the
    // others.
    const ExpenseCase &c = GetParam();
    // A null category must become NullText and not an empty string, which would count as a value.
    // SEQ is named by none of the four filters, so evaluate never looks it up.
    const Record r{{"FONGRUPO", QString::fromUtf8(c.fonte)},
                   {"VINGRUPO", QString::fromUtf8(c.vinculo)},
                   {"CATEC", c.categoria ? QVariant(QString::fromUtf8(c.categoria)) : NullText},
                   {"SEQ", 1}};
    EXPECT_EQ(evaluate(F1, r), c.f1) << "F1";
    EXPECT_EQ(evaluate(F2, r), c.f2) << "F2";
    EXPECT_EQ(evaluate(F3, r), c.f3) << "F3";
    EXPECT_EQ(evaluate(F4, r), c.f4) << "F4";
}

INSTANTIATE_TEST_SUITE_P(Expenses, Quadro5Filters, ::testing::Values(
    //          source linkage category           F1     F2     F3     F4
    ExpenseCase{"01", "310", "3.3.90.39.00",     true,  true,  false, false},
    ExpenseCase{"03", "300", "3.3.90.30.01",     true,  true,  false, false},
    ExpenseCase{"04", "399", "4.4.90.52.00",     true,  true,  false, false},
    ExpenseCase{"02", "310", "3.3.90.39.00",     false, false, false, false},  // other source
    ExpenseCase{"02", "310", "3.1.90.01.01",     false, false, false, false},
    // linkage 370 on a retirement category: retirement row only
    ExpenseCase{"01", "370", "3.1.90.01.01",     false, false, true,  false},
    ExpenseCase{"01", "370", "3.1.90.01.99",     false, false, true,  false},
    ExpenseCase{"01", "370", "3.3.90.39.00",     false, false, false, false},
    ExpenseCase{"01", "313", "3.3.90.39.00",     false, false, false, false},
    ExpenseCase{"01", "313", "3.1.90.01.01",     false, false, false, false},
    ExpenseCase{"01", "311", "3.3.90.39.00",     true,  false, false, false},
    ExpenseCase{"04", "361", "3.3.90.39.00",     true,  false, false, false},
    ExpenseCase{"01", "112", "3.3.90.39.00",     true,  true,  false, false},  // source 01 with linkage 112
    ExpenseCase{"03", "112", "3.3.90.39.00",     true,  false, false, false},  // ... only source 01
    ExpenseCase{"01", "112", "3.1.90.03.01",     false, true,  false, true},
    // modalities 71, 73, 74 and 91 (but 3.1.91.13)
    ExpenseCase{"01", "310", "3.3.71.70.00",     false, false, false, false},
    ExpenseCase{"01", "310", "4.4.73.42.00",     false, false, false, false},
    ExpenseCase{"01", "310", "3.3.74.39.00",     false, false, false, false},
    ExpenseCase{"01", "310", "3.3.91.39.00",     false, false, false, false},
    ExpenseCase{"01", "310", "3.1.91.13.10",     true,  true,  true,  false},
    ExpenseCase{"01", "310", "3.1.91.13.99",     true,  true,  false, false},
    ExpenseCase{"01", "310", "3.1.91.92.06",     false, false, true,  false},
    // exact categories against prefixes
    ExpenseCase{"01", "310", "3.1.90.91.09",     true,  true,  true,  false},
    ExpenseCase{"01", "310", "3.1.90.91.091",    true,  true,  false, false},
    ExpenseCase{"01", "310", "3.1.90.91.0",      true,  true,  false, false},
    ExpenseCase{"01", "310", "3.1.90.86.00",     true,  true,  true,  false},
    ExpenseCase{"01", "310", "3.3.90.86.01",     true,  true,  true,  false},
    ExpenseCase{"01", "310", "3.1.90.03.01",     false, true,  false, true},
    ExpenseCase{"01", "310", "3.3.90.59.00",     true,  true,  false, true},
    ExpenseCase{"01", "310", "3.3.90.59.001",    true,  true,  false, false},
    ExpenseCase{"01", "310", "3.1.90.91.31",     true,  true,  false, true},
    ExpenseCase{"01", "310", "3.1.90.08.00",     false, false, false, false},
    ExpenseCase{"01", "310", "3.3.90.08.00",     false, false, false, false},
    ExpenseCase{"01", "310", "3.3.90.47.12",     true,  false, false, false},
    ExpenseCase{"01", "310", "3.3.90.47.13",     true,  true,  false, false},
    // a row without category passes the "NOT ... LIKE" tests and no "=" test
    ExpenseCase{"01", "310", nullptr,            true,  true,  false, false}
));

TEST(FilterExpression, Quadro5FiltersNameTheirFields)
{
    // Names come in order of first appearance and once each, although the filter uses them many
    // times.
    EXPECT_EQ(FilterExpression::parse(F1).fieldNames(), (QStringList{"FONGRUPO", "VINGRUPO", "CATEC"}));
    EXPECT_EQ(FilterExpression::parse(F3).fieldNames(), (QStringList{"FONGRUPO", "VINGRUPO", "CATEC"}));
    // text() returns the filter exactly as given, including its leading blank.
    EXPECT_EQ(FilterExpression::parse(F4).text(), F4);
}

TEST(FilterExpression, FormulaFilterOnIntegerLineNumbers)
{
    // One parsed expression serves several records. The literal 0002 is the number 2 against an
    // integer field, so 20 and 0 must not match.
    const FilterExpression e = FilterExpression::parse(QStringLiteral("SEQ = 0002"));
    EXPECT_EQ(e.fieldNames(), QStringList{"SEQ"});
    EXPECT_TRUE(evaluate(e, seq2));
    EXPECT_FALSE(evaluate(e, Record{{"SEQ", 20}}));
    EXPECT_FALSE(evaluate(e, Record{{"SEQ", 0}}));
    EXPECT_TRUE(evaluate(QStringLiteral("SEQ = 4"), Record{{"SEQ", 4}}));
}

// ---- empty and malformed filters ----------------------------------------------------

TEST(FilterExpression, EmptyMatchesEverything)
{
    // A default-constructed filter and one parsed from blanks behave alike: no fields and every
    // row accepted. The callback returns an invalid value, which would fail any real comparison.
    const FilterExpression none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(none.fieldNames().isEmpty());
    EXPECT_TRUE(none.matches([](int) { return QVariant(); }));
    const FilterExpression blank = FilterExpression::parse(QStringLiteral("   "));
    EXPECT_TRUE(blank.isEmpty());
    EXPECT_TRUE(blank.matches([](int) { return QVariant(); }));
    // Guards against an isEmpty() that is always true.
    EXPECT_FALSE(FilterExpression::parse(QStringLiteral("SEQ = 1")).isEmpty());
}

TEST(FilterExpression, FieldNamesAreUpperCasedOnceEach)
{
    // Four comparisons in mixed case yield two names. CATEC gets index 0 and SEQ index 1, the
    // numbers that matches() hands to its callback.
    const FilterExpression e = FilterExpression::parse(QStringLiteral("catec = 'a' OR Seq = 1 OR CATEC LIKE 'b%' OR seq IS NULL"));
    EXPECT_EQ(e.fieldNames(), (QStringList{"CATEC", "SEQ"}));
}

class MalformedFilter : public ::testing::TestWithParam<const char *> {};

TEST_P(MalformedFilter, RaisesWithTheTextQuoted)
{
    const QString text = QString::fromUtf8(GetParam());
    try {
        // The error must come from parsing alone; no record is ever supplied here.
        FilterExpression::parse(text);
        FAIL() << "accepted: " << GetParam();
    } catch (const DataError &e) {
        // The message is the fixed opening, the filter unchanged, then a reason in parentheses.
        // Text is quoted without trimming, as the last sample, which begins with a blank,
        // requires.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Filtro inválido: ") + text + QStringLiteral(" (")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith(u')')) << e.message().toStdString();
    }
}

// Some samples look almost valid. In 'it''s the doubled quote is an escaped one, so the literal
// never closes. LIKE needs its field on the left, although "=" accepts either side. A comparison
// must have exactly one field, which rules out both "1 = 2" and "SEQ = CATEC". The last sample
// closes the parenthesis of NOT but never the first one.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedFilter, ::testing::Values(
    "SEQ =",                       // missing operand
    "= 2",
    "SEQ 2",                       // missing operator
    "SEQ == 2",                    // unknown operators
    "SEQ =< 2",
    "SEQ != 2",
    "SEQ ! 2",
    "SEQ ~ 2",
    "(SEQ = 2",                    // unbalanced parentheses
    "SEQ = 2)",
    "((SEQ = 2) OR (SEQ = 3)",
    "()",
    "CATEC = 'abc",                // unterminated quote
    "CATEC = 'it''s",
    "SEQ = 2 AND",
    "AND SEQ = 2",
    "SEQ = 2 OR OR SEQ = 3",
    "NOT",
    "SEQ = 2 SEQ = 3",
    "SEQ = 12AB",
    "1 = 2",                       // no field
    "SEQ = CATEC",                 // two fields
    "CATEC LIKE",
    "CATEC LIKE OUTRO",
    "'a%' LIKE CATEC",
    "SEQ IS 2",
    "SEQ IS NOT",
    "[SEQ = 2",
    " (FONGRUPO='01' OR FONGRUPO='03' OR FONGRUPO ='04'  AND NOT(VINGRUPO = '313') "
));

TEST(FilterExpression, TextThatIsNoNumberAgainstANumberFieldRaises)
{
    const QString text = QStringLiteral("SEQ = 'dois'");
    const FilterExpression e = FilterExpression::parse(text);   // the field's type is known only per record
    // Against a text field 'dois' is an ordinary text, so the comparison is simply false and
    // raises nothing.
    EXPECT_FALSE(evaluate(e, Record{{"SEQ", QStringLiteral("x")}}));
    try {
        // Here SEQ holds the integer 2, so the literal has to be converted to a number and the
        // error appears during matching.
        evaluate(e, seq2);
        FAIL() << "no error";
    } catch (const DataError &err) {
        // Errors raised while matching carry the same opening and filter text as those from parse.
        EXPECT_TRUE(err.message().startsWith(QStringLiteral("Filtro inválido: ") + text)) << err.message().toStdString();
        EXPECT_TRUE(err.message().contains(QStringLiteral("SEQ")));
    }
    // a null number field never reaches the conversion
    EXPECT_FALSE(evaluate(e, seqNull));
}

TEST(FilterExpression, CopiesShareTheParsedTree)
{
    FilterExpression a = FilterExpression::parse(QStringLiteral("SEQ = 2"));
    const FilterExpression b = a;
    // Reassigning a must not disturb b, which has to keep a usable parsed filter of its own
    // accord. Both a true and a false result are checked, since an emptied b would accept every
    // row.
    a = FilterExpression();
    EXPECT_TRUE(a.isEmpty());
    EXPECT_TRUE(evaluate(b, seq2));
    EXPECT_FALSE(evaluate(b, seq10));
}

TEST(FilterExpression, LikeOnLongTextsStaysLinear)
{
    // a pattern with many "%" over a long text must not explode by backtracking
    const QString longText(5000, u'a');
    // 5000 equal letters give each "%" thousands of possible stopping points.
    const Record r{{"NOME", longText}};
    // The text holds no "b", so this match must fail, which is the costly case: trying every
    // placement of the eight "a" would mean about 10^25 attempts. No time is measured; a
    // backtracking matcher would show up as a test that does not finish.
    EXPECT_FALSE(evaluate(QStringLiteral("NOME LIKE '%a%a%a%a%a%a%a%a%b'"), r));
    // The same pattern without the "b" must still match, so the quick answer above cannot come
    // from rejecting long texts.
    EXPECT_TRUE(evaluate(QStringLiteral("NOME LIKE '%a%a%a%a%a%a%a%a%'"), r));
}

} // namespace
