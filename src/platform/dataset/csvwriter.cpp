/*
 * Builds the CSV text of a dataset in memory, and the file variant hands it as one block to the
 * atomic file writer. Header names and values pass through the same cell formatter, so a field
 * name with a comma is quoted like any other text.
 */
#include "platform/dataset/csvwriter.h"

#include "platform/errors.h"
#include "platform/dataset/memdataset.h"

#include "platform/files/filedoor.h"

#include <QDate>

namespace {
QString cell(const QVariant &v, FieldType type)
{
    if (v.isNull())
        return QString();
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt: return QString::number(v.toLongLong());
    case FieldType::Float: {
        QString s = QString::number(v.toDouble(), 'f', 2);
        // A small negative such as -0.004 rounds to "-0.00"; the sign is dropped so that zero has
        // one spelling.
        if (s == QLatin1String("-0.00"))
            s = QStringLiteral("0.00");
        return s;
    }
    case FieldType::Date: return v.toDate().toString(Qt::ISODate);
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: {
        QString s = type == FieldType::Blob ? QString::fromUtf8(v.toByteArray()) : v.toString();
        // Inner quotes are doubled before the outer pair goes on: a"b becomes "a""b". Doubling
        // afterwards would spoil the enclosing quotes.
        if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')))
            s = QLatin1Char('"') + s.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        return s;
    }
    }
}
} // namespace

QByteArray datasetToCsv(MemDataSet &dataset)
{
    QString out;
    QStringList header;
    for (int i = 0; i < dataset.fieldCount(); ++i)
        header << cell(dataset.field(i)->name(), FieldType::String);
    out += header.join(QLatin1Char(',')) + QLatin1Char('\n');
    const int rows = dataset.recordCount();
    for (int r = 0; r < rows; ++r) {
        QStringList line;
        for (int i = 0; i < dataset.fieldCount(); ++i)
            line << cell(dataset.rowValue(r, i), dataset.field(i)->type());
        out += line.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

void writeCsvFile(MemDataSet &dataset, const QString &path)
{
    writeFileAtomically(path, datasetToCsv(dataset));
}
