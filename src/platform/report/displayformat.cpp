/*
 * Turns a value into the text a report prints, with a comma for decimals and a dot for thousands
 * whatever the system locale. `format` picks the route by the variant's type: numbers, and text
 * that reads as a number, go to `formatNumber`; dates and times go to `formatDateTime`. A number
 * format is cut into sections for positive, negative and zero, the section that fits the value is
 * parsed into a `NumberPattern`, and the pattern is applied to the magnitude alone, so the sign is
 * settled before that step.
 */
#include "platform/report/displayformat.h"
#include <QDateTime>
#include <QStringList>
#include <cmath>

namespace {

// Splits on ";" outside quotes.
QStringList sections(const QString &format)
{
    QStringList result;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            // Quotes stay in the section because `parse` needs them to tell literals from digits:
            // `0;"a;b"` gives `0` and `"a;b"`.
            current += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            current += c;
        } else if (c == u';') {
            result << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last section has no ";" after it; adding it here also means that there is at least one
    // section.
    result << current;
    return result;
}

// One parsed section. `#,##0.0#` gives minIntegerDigits 1, minDecimals 1, maxDecimals 2 and
// thousands true.
struct NumberPattern {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    bool hasDigits = false;
};

NumberPattern parse(const QString &section)
{
    NumberPattern p;
    bool inDigits = false, afterDigits = false, afterPoint = false;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (afterDigits ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            // A quoted literal ends the run of digits, so whatever follows it belongs to the
            // suffix.
            if (inDigits) {
                inDigits = false;
                afterDigits = true;
            }
            continue;
        }
        const bool digitChar = c == u'0' || c == u'#';
        // Only one run of digits counts: after it, even `0` and `#` are literal suffix. A comma
        // before the first digit is literal too, while a point may open the run, as in `.00`.
        if (!afterDigits && (digitChar || (inDigits && (c == u',' || c == u'.')) || (!inDigits && c == u'.'))) {
            inDigits = true;
            p.hasDigits = true;
            if (c == u'.')
                afterPoint = true;
            else if (c == u',')
                p.thousands = p.thousands || !afterPoint;
            else if (afterPoint) {
                ++p.maxDecimals;
                if (c == u'0')
                    p.minDecimals = p.maxDecimals;
            } else if (c == u'0') {
                ++p.minIntegerDigits;
            }
            continue;
        }
        if (inDigits) {
            inDigits = false;
            afterDigits = true;
        }
        (afterDigits ? p.suffix : p.prefix) += c;
    }
    return p;
}

QString groupThousands(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    out.reserve(n + n / 3);
    for (int i = 0; i < n; ++i) {
        // Counts from the right, so `digits` must carry no sign or decimals: 1234567 becomes
        // 1.234.567.
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

QString applyPattern(double magnitude, const NumberPattern &p)
{
    // A section of literals alone, such as `"-"` for zero, prints them without the number.
    if (!p.hasDigits)
        return p.prefix + p.suffix;
    // Round half away from zero at the pattern's decimals; the tiny nudge absorbs the
    // binary error of values such as 1.005.
    const double scale = std::pow(10.0, p.maxDecimals);
    const double scaled = std::floor(magnitude * scale + 0.5 + 1e-9);
    QString text = QString::number(scaled / scale, 'f', p.maxDecimals);
    QString integer = text, decimals;
    const int point = int(text.indexOf(u'.'));
    if (point >= 0) {
        integer = text.left(point);
        decimals = text.mid(point + 1);
    }
    // Drops only the optional zeros: 2.5 under `0.0##` is first 2.500, then 2,5.
    while (decimals.size() > p.minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    if (integer == QLatin1String("0") && p.minIntegerDigits == 0)
        integer.clear();
    while (integer.size() < p.minIntegerDigits)
        integer.prepend(u'0');
    // Grouping comes after the padding so that added zeros are grouped too: 5 under `0,000` gives
    // 0.005.
    if (p.thousands)
        integer = groupThousands(integer);
    QString result = p.prefix + integer;
    if (!decimals.isEmpty())
        result += u',' + decimals;
    // Zero under `#` or `#.##` has lost all its digits by now; one 0 is printed rather than
    // nothing.
    if (integer.isEmpty() && decimals.isEmpty())
        result += u'0';
    return result + p.suffix;
}

// Must round exactly as `applyPattern` does, or a value could print as zero with a minus sign.
bool roundsToZero(double value, const NumberPattern &p)
{
    const double scale = std::pow(10.0, p.maxDecimals);
    return std::floor(std::fabs(value) * scale + 0.5 + 1e-9) == 0.0;
}

QString plainNumber(double value)
{
    QString text = QString::number(value, 'f', 10);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative such as -0.00000000001 comes out as -0.0000000000 and is trimmed to -0.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(u'.', u',');
}

} // namespace

QString DisplayFormat::formatNumber(double value, const QString &format)
{
    if (format.isEmpty())
        return plainNumber(value);
    const QStringList parts = sections(format);
    const NumberPattern positive = parse(parts.value(0));
    // Zero is judged after rounding: 0.004 under `0.00;(0.00);"-"` prints the third section. An
    // empty section counts as not given.
    if (parts.size() >= 3 && !parts[2].isEmpty() && roundsToZero(value, positive))
        return applyPattern(0.0, parse(parts[2]));
    if (value < 0 && !roundsToZero(value, positive)) {
        if (parts.size() >= 2 && !parts[1].isEmpty())
            return applyPattern(-value, parse(parts[1]));
        // Without a negative section the minus goes before the prefix: -5 under `$ 0.00` gives -$
        // 5,00.
        return u'-' + applyPattern(-value, positive);
    }
    return applyPattern(std::fabs(value), positive);
}

QString DisplayFormat::formatDateTime(const QDateTime &value, const QString &format)
{
    if (!value.isValid())
        return {};
    if (format.isEmpty())
        return value.time() == QTime(0, 0) ? value.toString(QStringLiteral("dd/MM/yyyy"))
                                           : value.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // Translate the layouts' letters into Qt's: m is month, n is minute; quoted text stays.
    QString qt;
    QChar quote;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
                qt += u'\'';
            } else {
                qt += c;
            }
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            // Qt knows only the single quote, so both kinds open and close as one.
            qt += u'\'';
            continue;
        }
        // Qt's letters are case-sensitive, the layouts' are not: `DD/MM/YYYY hh:nn` becomes
        // `dd/MM/yyyy HH:mm`, with hours on the 24-hour clock.
        const QChar lower = c.toLower();
        if (lower == u'm')
            qt += u'M';
        else if (lower == u'n')
            qt += u'm';
        else if (lower == u'h')
            qt += u'H';
        else if (lower == u'd' || lower == u'y' || lower == u's')
            qt += lower;
        else if (c.isLetter())
            qt += u'\'' + QString(c) + u'\'';
        else
            qt += c;
    }
    return value.toString(qt);
}

QString DisplayFormat::format(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        // Whole numbers without a format skip the conversion to double, which would lose digits
        // beyond 2^53.
        if (format.isEmpty() && value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
            return value.toString();
        return formatNumber(value.toDouble(), format);
    case QMetaType::QDate:
        return formatDateTime(QDateTime(value.toDate(), QTime(0, 0)), format);
    case QMetaType::QDateTime:
        return formatDateTime(value.toDateTime(), format);
    case QMetaType::QTime:
        // The date only carries the time. The default format is needed because an empty one would
        // print that date as well.
        return formatDateTime(QDateTime(QDate(1899, 12, 30), value.toTime()),
                              format.isEmpty() ? QStringLiteral("hh:nn") : format);
    default:
        break;
    }
    if (!format.isEmpty() && value.typeId() == QMetaType::QString) {
        // Numeric text (decimal columns arrive as text from some drivers) follows the format.
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        // The `0` keeps numeric text such as 2024 from being formatted by a mask without one, such
        // as `dd/mm/yyyy`. Text with a decimal comma does not parse and is returned as it is.
        if (ok && format.contains(u'0'))
            return formatNumber(number, format);
    }
    return value.toString();
}
