#pragma once
// How the Firebird server treats texts of a single-byte character set with its default
// (binary, pad-space) collation, for code that evaluates in memory what a query would
// have evaluated on the server: equality and order ignore trailing blanks, LIKE does not,
// a text compared with a number is converted to a number first.
#include <QByteArrayView>
#include <QString>

namespace FirebirdText {

// The text without its trailing blanks: equal texts give equal keys.
QByteArrayView withoutTrailingBlanks(QByteArrayView text);

// Equality of two texts (trailing blanks do not count).
bool equal(QByteArrayView a, QByteArrayView b);

// Order of two texts: bytes compared unsigned, the shorter text padded with blanks.
int compare(QByteArrayView a, QByteArrayView b);

// `value LIKE pattern` without an escape character: "%" matches any run of characters,
// "_" one character; every other character matches itself, blanks included.
bool like(QByteArrayView value, QByteArrayView pattern);

// The number the server makes of a text compared with an integer: blanks around it are
// ignored; an optional sign, digits with an optional decimal point and an optional
// exponent ("1.5e1"), or "0x" and hexadecimal digits; rounded to an integer, halves away
// from zero. Raises DatabaseError ("conversion error from string ...") for any other
// text, including an empty one, and for a value beyond 64-bit integers.
qint64 toInteger(QByteArrayView text);

// Decodes WIN1252 bytes.
QString fromWin1252(QByteArrayView bytes);

} // namespace FirebirdText
