/*
 * Orders two stored values by their field type, with nulls before everything else, and cuts field
 * lists at semicolons.
 */
#include "platform/dataset/memvalues.h"

#include <QDate>
#include <QDateTime>

namespace {
template <typename T>
int order(const T &x, const T &y)
{
    return x < y ? -1 : (x > y ? 1 : 0);
}
} // namespace

int compareStoredValues(const QVariant &a, const QVariant &b, FieldType type)
{
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);   // nulls sort first
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        return order(a.toLongLong(), b.toLongLong());
    case FieldType::Float:
        return order(a.toDouble(), b.toDouble());
    case FieldType::Date:
        return order(a.toDate(), b.toDate());
    case FieldType::DateTime:
        return order(a.toDateTime(), b.toDateTime());
    case FieldType::Boolean:
        // False is 0 and true is 1, so the difference is already -1, 0 or 1.
        return int(a.toBool()) - int(b.toBool());
    case FieldType::Blob:
        return order(a.toByteArray(), b.toByteArray());
    default:
        // QString::compare may return any negative or positive number; ordering it against 0
        // brings it to -1 or 1. Case counts, and "B" sorts before "a".
        return order(QString::compare(a.toString(), b.toString(), Qt::CaseSensitive), 0);
    }
}

QStringList splitFieldNames(const QString &names)
{
    QStringList out;
    const QStringList parts = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // A part of spaces only, as in "A; ;B", is not skipped by the split and is dropped here.
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out;
}
