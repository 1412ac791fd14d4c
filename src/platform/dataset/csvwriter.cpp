/*
 * Writes values as CSV text in either dialect. Each cell passes through appendCell(), which picks
 * a formatter by cell kind and appends straight to the output string. CsvWriter puts the
 * separators and line ends around the cells and encodes the text as UTF-8 at the end, whole or in
 * pieces. datasetToCsv() drives it over the field names and then the rows, and writeCsvFile()
 * builds the full text before the file is touched.
 */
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

// Adds `s`, quoted when the dialect or its characters ask for it.
void appendQuoted(QString &out, const QString &s, CsvDialect d)
{
    const QChar sep = separator(d);
    // Spreadsheet quotes even an empty text; Plain waits for a character that would break the row
    // apart.
    bool needs = d == CsvDialect::Spreadsheet;
    bool quote = false;
    for (const QChar c : s) {
        if (c == QLatin1Char('"'))
            quote = true;
        if (c == sep || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            needs = true;
    }
    if (!needs) {
        out += s;
        return;
    }
    out += QLatin1Char('"');
    // Inner quotes are doubled: a"b is written as "a""b".
    if (quote)
        out += QString(s).replace(QLatin1Char('"'), QLatin1String("\"\""));
    else
        out += s;
    out += QLatin1Char('"');
}

void appendDecimal(QString &out, QString plain, CsvDialect d)
{
    out += d == CsvDialect::Spreadsheet ? plain.replace(QLatin1Char('.'), QLatin1Char(',')) : plain;
}

void appendAmount(QString &out, double v, CsvDialect d)
{
    QString s = QString::number(v, 'f', 2);
    // A small negative such as -0.004 rounds to "-0.00"; the sign is dropped so that zero has one
    // spelling.
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    appendDecimal(out, s, d);
}

// Digits of `v`, last first, into `buffer`; answers how many.
int digitsReversed(char *buffer, quint64 v)
{
    int n = 0;
    // The body runs once even for 0, so zero yields the digit "0" and not an empty number.
    do {
        buffer[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    return n;
}

void appendCents(QString &out, qint64 c, CsvDialect d)
{
    // The magnitude is taken in unsigned arithmetic because negating the smallest qint64 would
    // overflow.
    const quint64 a = c < 0 ? quint64(0) - quint64(c) : quint64(c);
    char text[32];
    int n = 0;
    if (c < 0)
        text[n++] = '-';
    char digits[24];
    // The digits come last first, so they are copied backwards. For -5 cents the whole part is 0
    // and the result is -0.05 (Plain) or -0,05 (Spreadsheet).
    for (int k = digitsReversed(digits, a / 100); k > 0;)
        text[n++] = digits[--k];
    text[n++] = d == CsvDialect::Spreadsheet ? ',' : '.';
    text[n++] = char('0' + (a % 100) / 10);
    text[n++] = char('0' + a % 10);
    out += QLatin1StringView(text, n);
}

void appendTwoDigits(char *&p, int v)
{
    *p++ = char('0' + v / 10);
    *p++ = char('0' + v % 10);
}

void appendDate(QString &out, const QDate &date, CsvDialect d)
{
    const int year = date.year();
    // The fixed ten-character buffer below fits four-digit years only; other dates take the slower
    // toString(), which gives an empty text for an invalid date.
    if (!date.isValid() || year < 1000 || year > 9999) {
        out += date.toString(d == CsvDialect::Spreadsheet ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("yyyy-MM-dd"));
        return;
    }
    char text[10];
    char *p = text;
    if (d == CsvDialect::Spreadsheet) {
        appendTwoDigits(p, date.day());
        *p++ = '/';
        appendTwoDigits(p, date.month());
        *p++ = '/';
        appendTwoDigits(p, year / 100);
        appendTwoDigits(p, year % 100);
    } else {
        // The year is written as two pairs: 2024 gives 20 and then 24.
        appendTwoDigits(p, year / 100);
        appendTwoDigits(p, year % 100);
        *p++ = '-';
        appendTwoDigits(p, date.month());
        *p++ = '-';
        appendTwoDigits(p, date.day());
    }
    out += QLatin1StringView(text, 10);
}

void appendCell(QString &out, const QVariant &v, CsvCell kind, CsvDialect d)
{
    // A null leaves the cell empty and unquoted in both dialects, so in Spreadsheet it differs
    // from an empty text, which is written as "".
    if (v.isNull())
        return;
    switch (kind) {
    // Auto finds the kind from the value's type and calls back with it. Floating values are the
    // exception: they keep the decimals toString() gives them and are not rounded to two as Amount
    // is.
    case CsvCell::Auto:
        if (v.typeId() == QMetaType::QDate)
            return appendCell(out, v, CsvCell::Date, d);
        if (isIntegerValue(v))
            return appendCell(out, v, CsvCell::Integer, d);
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return appendDecimal(out, v.toString(), d);
        if (v.typeId() == QMetaType::Bool)
            return appendCell(out, v, CsvCell::Boolean, d);
        return appendCell(out, v, CsvCell::Text, d);
    case CsvCell::Text:
        // Reads the QString inside the variant in place, which spares a copy for the commonest
        // text case.
        if (v.typeId() == QMetaType::QString)
            return appendQuoted(out, *static_cast<const QString *>(v.constData()), d);
        return appendQuoted(out, v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString(), d);
    case CsvCell::Integer: out += QString::number(v.toLongLong()); return;
    case CsvCell::Amount: return appendAmount(out, v.toDouble(), d);
    case CsvCell::Cents: return appendCents(out, v.toLongLong(), d);
    case CsvCell::Date: return appendDate(out, v.toDate(), d);
    case CsvCell::Boolean:
        if (d == CsvDialect::Spreadsheet)
            return appendQuoted(out, v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não"), d);
        out += v.toBool() ? QLatin1String("true") : QLatin1String("false");
        return;
    }
}

} // namespace

QString csvCell(const QVariant &v, CsvCell kind, CsvDialect d)
{
    QString cell;
    appendCell(cell, v, kind, d);
    return cell;
}

CsvWriter::CsvWriter(CsvDialect dialect) : m_dialect(dialect) {}

CsvWriter &CsvWriter::add(const QVariant &value, CsvCell kind)
{
    // The separator goes before each cell but the first, counted by calls and not by text, so a
    // null still holds its column: two nulls in Plain give ",".
    if (m_cells++ > 0)
        m_text += separator(m_dialect);
    appendCell(m_text, value, kind, m_dialect);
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
    m_text += m_dialect == CsvDialect::Spreadsheet ? QLatin1String("\r\n") : QLatin1String("\n");
    m_cells = 0;
}

QByteArray CsvWriter::bytes() const
{
    const QByteArray utf8 = m_text.toUtf8();
    // The BOM belongs only at the very start of the output, so it is left out once a piece has
    // been taken.
    return m_dialect == CsvDialect::Spreadsheet && !m_taken ? QByteArray("\xEF\xBB\xBF") + utf8 : utf8;
}

QByteArray CsvWriter::takeBytes()
{
    // bytes() must run before m_taken is set, or the first piece would lose its BOM. m_cells is
    // left alone, so a row cut between two pieces goes on with its separator.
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
    // Float fields are written with two decimals, so 1.239 comes out as 1.24.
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
