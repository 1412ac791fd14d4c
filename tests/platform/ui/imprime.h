#pragma once
// Readable failure messages for Qt values.
#include <QColor>
#include <QString>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QColor &c, std::ostream *os)
{
    *os << c.name().toStdString();
}
