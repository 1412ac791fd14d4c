/*
 * Converts between an in-memory dataset and its XML packet. Reading first decodes the bytes to
 * text, then pulls elements from one stream reader; the field list must come before the rows,
 * because each attribute is parsed by its field's type. Rows gather in plain lists, and the
 * dataset is replaced only after the whole packet has been read, so a bad value throws with the
 * dataset untouched. Writing walks the dataset by row and field index and uses one list of
 * attribute names for both the field list and the rows.
 */
#include "platform/dataset/datapacket.h"

#include <QDate>
#include <algorithm>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace DataPacket {

namespace {

// 0x80..0x9F of code page 1252; 0 where the code page has no character.
const char16_t kHigh1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// How a packet's field type reads into ours, and which packet type ours is written as.
struct PacketType {
    FieldType type = FieldType::Unknown;
    bool wideMemo = false;   // bin.hex WideText: UTF-16 bytes
};

// Case is ignored in both names. The subtype counts only for bin.hex, where anything but text or
// widetext means a blob. A type that is not listed gives Unknown, which readFields turns into an
// error.
PacketType packetType(const QString &fieldType, const QString &subType)
{
    const QString t = fieldType.toLower();
    const QString s = subType.toLower();
    if (t == QLatin1String("string") || t == QLatin1String("string.uni"))
        return {FieldType::String};
    if (t == QLatin1String("boolean"))
        return {FieldType::Boolean};
    if (t == QLatin1String("i1") || t == QLatin1String("i2") || t == QLatin1String("i4") || t == QLatin1String("ui1")
        || t == QLatin1String("ui2") || t == QLatin1String("ui4"))
        return {FieldType::Integer};
    if (t == QLatin1String("i8") || t == QLatin1String("ui8"))
        return {FieldType::LargeInt};
    if (t == QLatin1String("r4") || t == QLatin1String("r8") || t == QLatin1String("fixed") || t == QLatin1String("fixedfmt"))
        return {FieldType::Float};
    if (t == QLatin1String("date"))
        return {FieldType::Date};
    if (t == QLatin1String("time"))
        return {FieldType::Time};
    if (t == QLatin1String("datetime") || t == QLatin1String("sqldatetime"))
        return {FieldType::DateTime};
    if (t == QLatin1String("bin.hex")) {
        if (s == QLatin1String("text"))
            return {FieldType::Memo};
        if (s == QLatin1String("widetext"))
            return {FieldType::Memo, true};
        return {FieldType::Blob};
    }
    return {};
}

// Keeps the two names of a field apart: def.name is what the dataset and the messages use, attr is
// what rows are looked up by. They differ when the packet gives a "fieldname".
struct PacketField {
    FieldDef def;
    QString attr;   // the attribute name in ROW elements
    bool wideMemo = false;
};

// Does not return, so callers need no code after it. When the reader is passed, its current line
// and column are added to the message.
[[noreturn]] void fail(DataPacketError::Reason reason, const QString &what, const QXmlStreamReader *xml = nullptr)
{
    QString where;
    if (xml)
        where = QStringLiteral(" (line %1, column %2)").arg(xml->lineNumber()).arg(xml->columnNumber());
    throw DataPacketError(reason, what + where);
}

// Tries strict UTF-8 and falls back on code page 1252 for the whole text, never for a part of it.
// The Stateless flag makes a sequence cut off at the end count as an error: the single byte E9 is
// not UTF-8 and so becomes "é" through 1252.
QString decodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}

// The document as text, read in the encoding it declares (or by its byte-order mark).
QString decodeDocument(const QByteArray &document)
{
    // A byte-order mark is looked at before the declaration and wins over it. The three bytes are
    // cut off here so that they do not reach the XML reader as a character.
    if (document.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(document.mid(3));
    if (document.startsWith("\xFF\xFE") || document.startsWith("\xFE\xFF")) {
        // This decoder takes the byte order from the mark, so both orders share one branch.
        QStringDecoder utf16(QStringDecoder::Utf16);
        return utf16.decode(document);
    }
    static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    // Latin-1 gives a character to every byte, so the declaration can be searched before the real
    // encoding is known. Only the first 256 bytes are looked at.
    const QString head = QString::fromLatin1(document.left(256));
    const auto m = declaration.match(head);
    if (!m.hasMatch())
        return decodeText(document);
    const QString encoding = m.captured(1).trimmed().toLower();
    if (encoding == QLatin1String("utf-8") || encoding == QLatin1String("utf8")) {
        // Unlike decodeText, this does not fall back on 1252: a document that names UTF-8 and
        // breaks it is refused.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(document);
        if (utf8.hasError())
            fail(DataPacketError::Reason::NotXml, QStringLiteral("The document declares UTF-8 but is not UTF-8"));
        return text;
    }
    // The Latin-1 and ASCII names are read as 1252 too, which differs from Latin-1 only in
    // 0x80..0x9F: there byte 0x80 becomes the euro sign instead of a control character.
    static const QStringList windows = {QStringLiteral("windows-1252"), QStringLiteral("cp1252"), QStringLiteral("iso-8859-1"),
                                        QStringLiteral("iso8859-1"), QStringLiteral("latin1"), QStringLiteral("latin-1"),
                                        QStringLiteral("us-ascii"), QStringLiteral("ascii")};
    if (windows.contains(encoding))
        return fromWindows1252(document);
    QStringDecoder other(encoding.toLatin1().constData());
    if (!other.isValid())
        fail(DataPacketError::Reason::NotXml, QStringLiteral("Unknown encoding \"%1\"").arg(encoding));
    return other.decode(document);
}

// Each case sets ok, and the single test at the end turns a failure into an error with the field,
// the text and the position. Absent attributes do not come here, as readRows makes them nulls
// itself; an attribute that is present but empty is an error for a number or a date.
QVariant parseValue(const QString &text, const PacketField &f, const QXmlStreamReader &xml)
{
    bool ok = true;
    QVariant v;
    switch (f.def.type) {
    case FieldType::String: v = text; break;
    case FieldType::Boolean: {
        const QString t = text.trimmed().toUpper();
        ok = t == QLatin1String("TRUE") || t == QLatin1String("FALSE") || t == QLatin1String("1") || t == QLatin1String("0");
        v = t == QLatin1String("TRUE") || t == QLatin1String("1");
        break;
    }
    case FieldType::Integer: v = text.trimmed().toInt(&ok); break;
    case FieldType::LargeInt: v = text.trimmed().toLongLong(&ok); break;
    case FieldType::Float: {
        QString t = text.trimmed();
        // A comma is taken as the decimal sign only when there is no point: "12,5" becomes 12.5,
        // while "1,234.5" stays as it is and is refused.
        if (!t.contains(QLatin1Char('.')))
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        v = t.toDouble(&ok);
        break;
    }
    case FieldType::Date: {
        const QString t = text.trimmed();
        // The compact form is tried first, then the one with hyphens. Only the leading 8 or 10
        // characters are read, so a time after the date is ignored.
        QDate d = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        ok = d.isValid();
        v = d;
        break;
    }
    case FieldType::Time:
    case FieldType::DateTime: {
        // The date part is optional here because Time fields share the pattern; DateTime insists
        // on it below. "20240305T10:20:30500" splits into the date, 10, 20, 30 and "500", since
        // the separator before the milliseconds may be missing.
        static const QRegularExpression form(
            QStringLiteral("^(?:(\\d{4})-?(\\d{2})-?(\\d{2})T?)?(\\d{1,2}):?(\\d{2}):?(\\d{2})(?:[.,]?(\\d{1,3}))?"));
        const auto m = form.match(text.trimmed());
        ok = m.hasMatch();
        if (!ok)
            break;
        // The digits are a fraction of a second, so they are padded on the right: ".5" means 500
        // milliseconds, not 5.
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                         m.captured(7).isEmpty() ? 0 : m.captured(7).leftJustified(3, QLatin1Char('0')).toInt());
        if (f.def.type == FieldType::Time) {
            ok = time.isValid();
            v = time;
        } else {
            const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            ok = !m.captured(1).isEmpty() && date.isValid() && time.isValid();
            v = QDateTime(date, time);
        }
        break;
    }
    case FieldType::Blob:
    case FieldType::Memo: {
        const auto result = QByteArray::fromBase64Encoding(text.trimmed().toLatin1());
        ok = bool(result);
        if (!ok)
            break;
        // A wide memo takes two bytes per UTF-16 unit, so 6 bytes give 3 units. Other memos are
        // decoded like a document without a declared encoding.
        const QByteArray &decoded = result.decoded;
        if (f.def.type == FieldType::Blob)
            v = decoded;
        else if (f.wideMemo)
            v = QString::fromUtf16(reinterpret_cast<const char16_t *>(decoded.constData()), decoded.size() / 2);
        else
            v = decodeText(decoded);
        break;
    }
    case FieldType::Unknown: v = text; break;
    }
    if (!ok)
        fail(DataPacketError::Reason::BadValue, QStringLiteral("'%1' is not a valid value for the field %2").arg(text, f.def.name), &xml);
    return v;
}

// Expects the reader on the FIELDS start tag and leaves it on the end tag. The order of the list
// matters: it becomes the column order of the rows and of the dataset.
QList<PacketField> readFields(QXmlStreamReader &xml)
{
    QList<PacketField> fields;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("FIELD")) {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        PacketField f;
        f.attr = a.value(QLatin1String("attrname")).toString();
        const QString display = a.value(QLatin1String("fieldname")).toString();
        f.def.name = display.isEmpty() ? f.attr : display;
        if (f.attr.isEmpty())
            fail(DataPacketError::Reason::BadField, QStringLiteral("A FIELD without attrname"), &xml);
        const QString fieldType = a.value(QLatin1String("fieldtype")).toString();
        const PacketType t = packetType(fieldType, a.value(QLatin1String("SUBTYPE")).toString());
        if (t.type == FieldType::Unknown)
            fail(DataPacketError::Reason::BadField, QStringLiteral("The field %1 has the unsupported type \"%2\"").arg(f.def.name, fieldType), &xml);
        f.def.type = t.type;
        f.wideMemo = t.wideMemo;
        if (t.type == FieldType::String) {
            // A missing or unreadable WIDTH gives 0. For "string.uni" a WIDTH of 400 gives a size
            // of 200.
            int width = a.value(QLatin1String("WIDTH")).toInt();
            if (fieldType.compare(QLatin1String("string.uni"), Qt::CaseInsensitive) == 0)
                width /= 2;   // counted in bytes of UTF-16
            f.def.size = width;
        }
        f.def.required = a.value(QLatin1String("required")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        fields << f;
        // Consumes the FIELD up to its end tag. Without this, readNextStartElement would meet that
        // end tag, return false and end the loop after the first field.
        xml.skipCurrentElement();
    }
    return fields;
}

// RowState bits of a change log.
constexpr int kOriginal = 1, kDeleted = 2, kModified = 8;

// Folds a change log into its current rows; what a row does depends on its own RowState and on
// that of the row before. States 1 then 8 give one row, the original with the changes laid over
// it; 1 then 2 give none, because the deletion takes the original out again. A row without
// RowState reads as 0 and is simply added.
void readRows(QXmlStreamReader &xml, const QList<PacketField> &fields, std::vector<QVariantList> &rows)
{
    int previousState = 0;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("ROW")) {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        const int state = a.value(QLatin1String("RowState")).toInt();
        const bool mergesIntoPrevious = (state & kModified) && (previousState & kOriginal) && !rows.empty();
        if (state & kDeleted) {
            // A deleted row that had been modified leaves out its original too.
            if ((previousState & kOriginal) && !rows.empty())
                rows.pop_back();
        } else if (mergesIntoPrevious) {
            QVariantList &row = rows.back();
            // Only the attributes present are overwritten. An absent one keeps the original's
            // value here, whereas in a new row it means null.
            for (int i = 0; i < fields.size(); ++i)
                if (a.hasAttribute(fields[i].attr))
                    row[i] = parseValue(a.value(fields[i].attr).toString(), fields[i], xml);
        } else {
            QVariantList row;
            row.reserve(fields.size());
            for (const PacketField &f : fields)
                row << (a.hasAttribute(f.attr) ? parseValue(a.value(f.attr).toString(), f, xml) : nullValue(f.def.type));
            rows.push_back(std::move(row));
        }
        // Updated for deleted rows as well: after the states 1 and 2 the next row sees 2, so it
        // neither merges into nor removes a row that belongs to something else.
        previousState = state;
        xml.skipCurrentElement();
    }
}

// The way back from packetType. Memo and Blob share bin.hex, and it is the SUBTYPE added by write
// that tells them apart on reading. Unknown goes out as a string, as in formatValue.
QString packetTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Integer: return QStringLiteral("i4");
    case FieldType::LargeInt: return QStringLiteral("i8");
    case FieldType::Float: return QStringLiteral("r8");
    case FieldType::Boolean: return QStringLiteral("boolean");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::Time: return QStringLiteral("time");
    case FieldType::DateTime: return QStringLiteral("dateTime");
    case FieldType::Memo:
    case FieldType::Blob: return QStringLiteral("bin.hex");
    case FieldType::String:
    case FieldType::Unknown: break;
    }
    return QStringLiteral("string");
}

// Must give text that parseValue accepts for the same type, so the two change together. Called for
// values that are not null; a null would come out as an ordinary FALSE or 0.
QString formatValue(const QVariant &v, FieldType type)
{
    switch (type) {
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Integer:
    case FieldType::LargeInt: return QString::number(v.toLongLong());
    // With 15 significant digits 0.1 is written as 0.1; 17 would show 0.10000000000000001.
    case FieldType::Float: return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Date: return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    // Milliseconds follow the seconds without a separator: half a second after 10:20:30 is written
    // "10:20:30500".
    case FieldType::Time: return v.toTime().toString(QStringLiteral("hh:mm:sszzz"));
    case FieldType::DateTime: return v.toDateTime().toString(QStringLiteral("yyyyMMddThh:mm:sszzz"));
    case FieldType::Memo: return QString::fromLatin1(toWindows1252(v.toString()).toBase64());
    case FieldType::Blob: return QString::fromLatin1(v.toByteArray().toBase64());
    case FieldType::String:
    case FieldType::Unknown: break;
    }
    return v.toString();
}

// Attribute names must be XML names; a field whose name is not one gets a made-up
// attribute name and keeps its own in "fieldname".
QString attributeName(const QString &name, int index)
{
    // Narrower than XML itself, as only ASCII letters, digits and a few signs pass. A field
    // "Preço" at index 3 gets the attribute F3, counting from 0.
    static const QRegularExpression xmlName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.\\-]*$"));
    return xmlName.match(name).hasMatch() ? name : QStringLiteral("F%1").arg(index);
}

} // namespace

// Outside 0x80..0x9F a byte is its own Unicode value, and inside it the table decides. A hole in
// the table, such as 0x81, keeps its number as a control character, so every byte yields exactly
// one character.
QString fromWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const uchar u = uchar(c);
        if (u >= 0x80 && u < 0xA0)
            text += QChar(kHigh1252[u - 0x80] ? kHigh1252[u - 0x80] : u);
        else
            text += QChar(u);
    }
    return text;
}

// Works on UTF-16 units, so a character beyond the basic plane becomes two question marks. The
// zero entries of the table cannot match by accident, because U+0000 is already taken by the range
// test.
QByteArray toWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += char(u);
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh1252[i] == u)
                mapped = char(0x80 + i);
        bytes += mapped;
    }
    return bytes;
}

// A dataset that is not active still gives a valid document, with its fields and no rows. The
// attribute names are fixed once in the field loop and reused for the rows, so both parts agree.
QByteArray write(const MemDataSet &dataset)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    const int n = dataset.fieldCount();
    const int rows = dataset.active() ? dataset.recordCount() : 0;
    QStringList attrs;
    for (int i = 0; i < n; ++i) {
        const MemField *f = dataset.field(i);
        attrs << attributeName(f->name(), i);
        // The element stays open for attributes until the next element is written, so everything
        // that belongs to this FIELD has to be written before the loop goes on.
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), attrs.last());
        if (attrs.last() != f->name())
            xml.writeAttribute(QStringLiteral("fieldname"), f->name());
        xml.writeAttribute(QStringLiteral("fieldtype"), packetTypeName(f->type()));
        if (f->required())
            xml.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        if (f->type() == FieldType::Memo)
            xml.writeAttribute(QStringLiteral("SUBTYPE"), QStringLiteral("Text"));
        else if (f->type() == FieldType::Blob)
            xml.writeAttribute(QStringLiteral("SUBTYPE"), QStringLiteral("Binary"));
        if (f->type() == FieldType::String) {
            int width = f->size();
            if (width <= 0) {
                // The packet needs a width; a field made without one gets its longest value's.
                width = 1;
                for (int r = 0; r < rows; ++r)
                    width = std::max<int>(width, int(dataset.rowValue(r, i).toString().size()));
            }
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(width));
        }
    }
    xml.writeEndElement();   // FIELDS
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement();   // METADATA
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (int r = 0; r < rows; ++r) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        for (int i = 0; i < n; ++i) {
            // A null is written by leaving its attribute out. The ROW element is written before
            // its values are looked at, so a row of nulls still counts as a row.
            const QVariant v = dataset.rowValue(r, i);
            if (!v.isNull())
                xml.writeAttribute(attrs[i], formatValue(v, dataset.field(i)->type()));
        }
    }
    xml.writeEndElement();   // ROWDATA
    xml.writeEndElement();   // DATAPACKET
    xml.writeEndDocument();
    return out;
}

void read(MemDataSet &dataset, const QByteArray &document)
{
    if (document.trimmed().isEmpty())
        fail(DataPacketError::Reason::NotDataPacket, QStringLiteral("An empty document"));
    // The reader gets text instead of bytes, so it does not apply the declared encoding a second
    // time.
    QXmlStreamReader xml(decodeDocument(document));
    // False means either broken XML or no element at all, and the two are reported with different
    // reasons.
    if (!xml.readNextStartElement()) {
        fail(xml.hasError() ? DataPacketError::Reason::NotXml : DataPacketError::Reason::NotDataPacket,
             xml.hasError() ? QStringLiteral("Not an XML document: %1").arg(xml.errorString()) : QStringLiteral("An empty document"), &xml);
    }
    if (xml.name() != QLatin1String("DATAPACKET"))
        fail(DataPacketError::Reason::NotDataPacket, QStringLiteral("The root element is <%1>, not <DATAPACKET>").arg(xml.name()), &xml);

    QList<PacketField> fields;
    bool haveFields = false;
    std::vector<QVariantList> rows;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("METADATA")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("FIELDS")) {
                    fields = readFields(xml);
                    haveFields = true;
                } else {
                    xml.skipCurrentElement();
                }
            }
        } else if (xml.name() == QLatin1String("ROWDATA")) {
            // Without the fields the attributes could not be typed, and each row would come out
            // empty.
            if (!haveFields)
                fail(DataPacketError::Reason::NotDataPacket, QStringLiteral("ROWDATA before the field list"), &xml);
            readRows(xml, fields, rows);
        } else {
            xml.skipCurrentElement();
        }
    }
    // The loops above also end when the reader meets an error, so a document that is cut off or
    // badly nested shows up only here. The test has to come before the dataset is changed.
    if (xml.hasError())
        fail(DataPacketError::Reason::NotXml, QStringLiteral("Not an XML document: %1").arg(xml.errorString()), &xml);
    if (!haveFields || fields.isEmpty())
        fail(DataPacketError::Reason::NotDataPacket, QStringLiteral("The data packet has no fields"));

    dataset.clearFields();
    for (const PacketField &f : fields)
        dataset.fieldDefs() << f.def;
    dataset.createDataSet();
    for (QVariantList &row : rows)
        dataset.loadRow(row);
    dataset.first();
}

} // namespace DataPacket
