/*
 * Typed reads and writes of one column, passed to the owning dataset by field index, so no value
 * is cached here. The numeric getters share one helper that turns null into zero and a failed
 * conversion into an exception, while oldValue looks at the dataset's current row itself and
 * chooses between its original and present values.
 */
#include "platform/dataset/memfield.h"

#include "platform/dataset/memdataset.h"
#include "platform/errors.h"

#include <QDate>

QVariant MemField::value() const { return m_owner->valueAt(m_index); }
void MemField::setValue(const QVariant &v) { m_owner->setValueAt(m_index, v); }
bool MemField::isNull() const { return value().isNull(); }

QString MemField::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return QString();
    switch (m_def.type) {
    case FieldType::Date: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Blob: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

namespace {
// A number read from a value: 0 for null, a conversion error for anything else that is
// not one.
template <typename T, typename Read>
T numberOf(const QVariant &v, Read read, const char *kind)
{
    if (v.isNull())
        return T(0);
    bool ok = false;
    const T n = read(v, &ok);
    // Text such as "abc" ends here, and so does an empty string that is not null.
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid %2 value").arg(v.toString(), QLatin1String(kind)));
    return n;
}
} // namespace

double MemField::asFloat() const
{
    return numberOf<double>(value(), [](const QVariant &v, bool *ok) { return v.toDouble(ok); }, "floating point");
}

int MemField::asInteger() const
{
    return numberOf<int>(value(), [](const QVariant &v, bool *ok) { return v.toInt(ok); }, "integer");
}

qlonglong MemField::asLargeInt() const
{
    return numberOf<qlonglong>(value(), [](const QVariant &v, bool *ok) { return v.toLongLong(ok); }, "integer");
}

QVariant MemField::oldValue() const
{
    const auto row = m_owner->currentRow();
    if (!row)
        return nullValue(m_def.type);
    // The saved values count only while the row is Modified and reach this far.
    if (row->status == RowStatus::Modified && m_index < row->original.size())
        return row->original.at(m_index);
    if (row->status == RowStatus::Inserted)
        return nullValue(m_def.type);
    // value() gives an invalid QVariant instead of asserting when the row is shorter than the
    // index.
    return row->values.value(m_index);
}
