#include "platform/dataset/csvwriter.h"

#include "platform/errors.h"
#include "platform/dataset/memdataset.h"
#include "platform/db/fielddef.h"

#include "platform/files/filedoor.h"

#include <cstdlib>

namespace {
QChar separator(CsvDialect d)
{
    return d == CsvDialect::Spreadsheet ? QLatin1Char(';') : QLatin1Char(',');
}

QString quoted(QString s, CsvDialect d)
{
    const bool needs = d == CsvDialect::Spreadsheet || s.contains(separator(d)) || s.contains(QLatin1Char('"'))
                       || s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
    return needs ? QLatin1Char('"') + s.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"') : s;
}

QString decimal(QString plain, CsvDialect d)
{
    return d == CsvDialect::Spreadsheet ? plain.replace(QLatin1Char('.'), QLatin1Char(',')) : plain;
}

QString amount(double v, CsvDialect d)
{
    QString s = QString::number(v, 'f', 2);
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return decimal(s, d);
}

QString cents(qint64 c, CsvDialect d)
{
    const qint64 a = std::llabs(c);
    return decimal(QStringLiteral("%1%2.%3").arg(c < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0')), d);
}

} // namespace

QString csvCell(const QVariant &v, CsvCell kind, CsvDialect d)
{
    if (v.isNull())
        return QString();
    switch (kind) {
    case CsvCell::Auto:
        if (v.typeId() == QMetaType::QDate)
            return csvCell(v, CsvCell::Date, d);
        if (isIntegerValue(v))
            return csvCell(v, CsvCell::Integer, d);
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return decimal(v.toString(), d);
        if (v.typeId() == QMetaType::Bool)
            return csvCell(v, CsvCell::Boolean, d);
        return csvCell(v, CsvCell::Text, d);
    case CsvCell::Text:
        return quoted(v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString(), d);
    case CsvCell::Integer: return QString::number(v.toLongLong());
    case CsvCell::Amount: return amount(v.toDouble(), d);
    case CsvCell::Cents: return cents(v.toLongLong(), d);
    case CsvCell::Date:
        return v.toDate().toString(d == CsvDialect::Spreadsheet ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("yyyy-MM-dd"));
    case CsvCell::Boolean:
        if (d == CsvDialect::Spreadsheet)
            return quoted(v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não"), d);
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return QString();
}

CsvWriter::CsvWriter(CsvDialect dialect) : m_dialect(dialect) {}

CsvWriter &CsvWriter::add(const QVariant &value, CsvCell kind)
{
    m_row << csvCell(value, kind, m_dialect);
    return *this;
}

CsvWriter &CsvWriter::addRow(const QStringList &texts)
{
    for (const QString &t : texts)
        addText(t);
    endRow();
    return *this;
}

void CsvWriter::endRow()
{
    m_text += m_row.join(separator(m_dialect)) + (m_dialect == CsvDialect::Spreadsheet ? QLatin1String("\r\n") : QLatin1String("\n"));
    m_row.clear();
}

QByteArray CsvWriter::bytes() const
{
    const QByteArray utf8 = m_text.toUtf8();
    return m_dialect == CsvDialect::Spreadsheet && !m_taken ? QByteArray("\xEF\xBB\xBF") + utf8 : utf8;
}

QByteArray CsvWriter::takeBytes()
{
    QByteArray piece = bytes();
    m_taken = true;
    m_text.clear();
    return piece;
}

namespace {
CsvCell cellOf(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt: return CsvCell::Integer;
    case FieldType::Float: return CsvCell::Amount;
    case FieldType::Date: return CsvCell::Date;
    case FieldType::Boolean: return CsvCell::Boolean;
    default: return CsvCell::Text;
    }
}
} // namespace

QByteArray datasetToCsv(MemDataSet &dataset, CsvDialect dialect)
{
    CsvWriter csv(dialect);
    for (int i = 0; i < dataset.fieldCount(); ++i)
        csv.addText(dataset.field(i)->name());
    csv.endRow();
    const int rows = dataset.recordCount();
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < dataset.fieldCount(); ++i)
            csv.add(dataset.rowValue(r, i), cellOf(dataset.field(i)->type()));
        csv.endRow();
    }
    return csv.bytes();
}

void writeCsvFile(MemDataSet &dataset, const QString &path, CsvDialect dialect)
{
    writeFileAtomically(path, datasetToCsv(dataset, dialect));
}
