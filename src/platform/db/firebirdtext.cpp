/*
 * Does text comparison, pattern matching and conversion to integers in this process, on raw bytes,
 * following the database server's rules. equal() and compare() treat trailing blanks as absent,
 * while like() counts them. toInteger() reads hexadecimal or decimal text and raises DatabaseError
 * for malformed or oversized input. fromWin1252() turns the bytes into a QString and also supplies
 * the text quoted in conversion errors. The functions share no changing state.
 */
#include "firebirdtext.h"

#include "platform/errors.h"

#include <QChar>
#include <limits>
#include <string>

namespace FirebirdText {

namespace {
[[noreturn]] void conversionError(QByteArrayView text)
{
    const QString message = QStringLiteral("conversion error from string \"%1\"").arg(fromWin1252(text));
    throw DatabaseError(message, -413, message);
}

[[noreturn]] void overflowError()
{
    const QString message = QStringLiteral("arithmetic exception, numeric overflow, or string truncation\nnumeric value is out of range");
    throw DatabaseError(message, -802, message);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Matches v from position i against p from position j. Both must be used up together, so a value
// longer than its pattern fails at the final return.
bool likeFrom(QByteArrayView v, qsizetype i, QByteArrayView p, qsizetype j)
{
    while (j < p.size()) {
        const char c = p[j];
        if (c == '%') {
            // A run of "%" means the same as one, and collapsing it saves a level of recursion for
            // each extra sign.
            while (j < p.size() && p[j] == '%')
                ++j;
            if (j == p.size())
                return true;
            // Tries each possible length for the "%": for "abc" and "a%c" the rest "c" fails
            // against "bc" and then matches at k = 2. Several "%" nest these loops, so the work
            // can grow quickly on long values.
            for (qsizetype k = i; k <= v.size(); ++k)
                if (likeFrom(v, k, p, j))
                    return true;
            return false;
        }
        if (i >= v.size())
            return false;
        // "_" stands for one byte, which is one character only in a single-byte character set.
        if (c != '_' && c != v[i])
            return false;
        ++i;
        ++j;
    }
    return i == v.size();
}

// Characters 0x80 to 0x9F of WIN1252 (0 where the code page has none: kept as the byte).
const char16_t kWin1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                   0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                   0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

// Returns a view into the same bytes, valid only as long as they are. Just the space character is
// removed, not tabs or zeros.
QByteArrayView withoutTrailingBlanks(QByteArrayView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return text.first(n);
}

bool equal(QByteArrayView a, QByteArrayView b)
{
    return withoutTrailingBlanks(a) == withoutTrailingBlanks(b);
}

// The shorter text is read as if padded with blanks, so "AB" and "AB  " give 0, in line with
// equal(). A byte below the blank sorts lower: "AB" followed by a tab comes before "AB".
int compare(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes from 0x80 up sort after the ASCII letters, whether or not
        // plain char is signed. The order is by byte value, with no collation.
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool like(QByteArrayView value, QByteArrayView pattern)
{
    return likeFrom(value, 0, pattern, 0);
}

qint64 toInteger(QByteArrayView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    const QByteArrayView t = text.sliced(b, e - b);
    if (t.isEmpty())
        conversionError(text);

    // A bare "0x" or a signed "-0x10" does not enter here; the decimal branch stops at the "x" and
    // raises the conversion error.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        const QByteArrayView digits = t.sliced(2);
        if (digits.size() > 16)
            overflowError();
        quint64 v = 0;
        for (const char c : digits) {
            const int h = hexValue(c);
            if (h < 0)
                conversionError(text);
            v = (v << 4) | quint64(h);
        }
        // Up to eight digits make a 32-bit value, more a 64-bit one.
        if (digits.size() <= 8)
            return qint64(qint32(quint32(v)));
        return qint64(v);
    }

    qsizetype i = 0;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-') {
        negative = t[i] == '-';
        ++i;
    }
    std::string digits;
    int exponent = 0;   // value = digits x 10^exponent
    bool anyDigit = false, point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (isDigit(c)) {
            anyDigit = true;
            // Leading zeros are not stored, so they do not count towards the digit limit, but one
            // after the point still lowers the exponent: "0.05" gives digits "5" and exponent -2.
            if (!(digits.empty() && c == '0'))
                digits += c;
            if (point)
                --exponent;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Accepts "5." and ".5", but not a lone sign or point.
    if (!anyDigit)
        conversionError(text);
    if (i < t.size()) {
        if (t[i] != 'e' && t[i] != 'E')
            conversionError(text);
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            expNegative = t[i] == '-';
            ++i;
        }
        if (i >= t.size())
            conversionError(text);
        long value = 0;
        for (; i < t.size(); ++i) {
            if (!isDigit(t[i]))
                conversionError(text);
            // Further exponent digits are checked but no longer added, which keeps the value below
            // 1000000 and free of overflow.
            if (value < 100000)
                value = value * 10 + (t[i] - '0');
        }
        exponent += int(expNegative ? -value : value);
    }
    // The server gathers every digit, decimals included, in a 64-bit integer first.
    if (digits.size() > 19 || (digits.size() == 19 && digits > "9223372036854775807"))
        overflowError();
    // Only zeros were read, so the exponent no longer matters: "0e500" is 0.
    if (digits.empty())
        return 0;

    // Integer part and the first digit after it.
    std::string integral;
    char next = '0';
    // How many digits stand before the decimal point. "12.50" has digits "1250" and exponent -2,
    // so two are kept: integral is "12" and next is '5', which rounds to 13.
    const long kept = long(digits.size()) + exponent;
    if (exponent >= 0) {
        // Tested before the zeros are appended, so a huge exponent cannot build a huge string.
        if (kept > 19)
            overflowError();
        integral = digits + std::string(size_t(exponent), '0');
    } else if (kept > 0) {
        integral = digits.substr(0, size_t(kept));
        // With kept = 0, as in "0.5", the first digit alone decides the rounding; below zero, as
        // in "0.05", next stays '0' and the result is 0.
        next = digits[size_t(kept)];
    } else if (kept == 0) {
        next = digits[0];
    }
    unsigned long long magnitude = 0;
    for (const char c : integral) {
        const unsigned long long d = unsigned(c - '0');
        if (magnitude > (std::numeric_limits<unsigned long long>::max() - d) / 10)
            overflowError();
        magnitude = magnitude * 10 + d;
    }
    // Halves round away from zero, since the sign is applied later: "2.5" gives 3 and "-2.5" gives
    // -3.
    if (next >= '5')
        ++magnitude;
    // Needed besides the digit check above, because an exponent can still enlarge the number:
    // "9.3e18" has two digits but exceeds the limit.
    const unsigned long long limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
    if (magnitude > limit)
        overflowError();
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

QString fromWin1252(QByteArrayView bytes)
{
    QString s;
    s.resize(bytes.size());
    QChar *out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // Only 0x80 to 0x9F need the table: 0x80 becomes U+20AC, while 0x81 has no entry and stays
        // U+0081. Other bytes equal their Unicode code, so one byte gives one QChar.
        const char16_t high = c >= 0x80 && c < 0xA0 ? kWin1252High[c - 0x80] : 0;
        out[i] = QChar(high ? high : char16_t(c));
    }
    return s;
}

} // namespace FirebirdText
