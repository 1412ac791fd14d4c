/*
 * Runs one SQL statement with named parameters and keeps its rows in memory. Names become
 * positional marks, the values are packed into an input message, and the rows are decoded into
 * variants, blobs included, before a transaction opened just for the statement commits. Only then
 * are the result, the field definitions and the name index put in place, so a failed run leaves
 * the query closed. Reading afterwards never goes back to the server: next() copies one stored row
 * into m_row, and the accessors by name share the lookup, the error for an unknown field and the
 * typed null past the end.
 */
#include "platform/db/query.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/firebirdstatus.h"
#include "platform/errors.h"

#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <cstring>
#include <functional>
#include <vector>

using namespace Firebird;

// Walks the statement once, outside quotes and comments, calling `found` for every
// ":NAME" with its position and length.
static void scanParams(const QString &sql, const std::function<void(int, int, const QString &)> &found)
{
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar quote = c;
            // A doubled quote inside a literal needs no case of its own: 'it''s' ends at the
            // second quote and a new literal starts at the third.
            for (++i; i < n && sql.at(i) != quote; ++i) { }
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            // A comment that is never closed swallows the rest of the statement. Otherwise i stops
            // on the closing slash, and the loop steps past it.
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            // The first character must be a letter or an underscore, so a colon before a digit is
            // no parameter; digits and "$" may follow.
            int j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_') || sql.at(j) == QLatin1Char('$')))
                ++j;
            // The length includes the colon, the name does not, and it is upper-cased to match the
            // keys of m_params: "A = :Id" reports position 4, length 3, "ID".
            found(i, j - i, sql.mid(i + 1, j - i - 1).toUpper());
            // One short of the end, because the loop adds one.
            i = j - 1;
        }
    }
}

// Lists each name once, upper-cased, in the order of first use; toPositional, in contrast, repeats
// a name for every place it is used.
QStringList sqlParamNames(const QString &sql)
{
    QStringList names;
    scanParams(sql, [&](int, int, const QString &name) {
        if (!names.contains(name))
            names << name;
    });
    return names;
}

// The statement with every parameter turned into "?", and the names in order of use.
static QString toPositional(const QString &sql, QStringList &order)
{
    QString out;
    // End of the part already copied. "A = :X OR B = :x" gives "A = ? OR B = ?" and the order X,
    // X, so that marks and values stay equal in number.
    int last = 0;
    scanParams(sql, [&](int pos, int len, const QString &name) {
        out += sql.mid(last, pos - last);
        out += QLatin1Char('?');
        order << name;
        last = pos + len;
    });
    out += sql.mid(last);
    return out;
}

// The rows of a statement, read whole while its transaction was open: a statement on
// its own commits at once, as a statement of an explicit transaction may outlive it.
struct DbQuery::Result {
    QList<QVariantList> rows;
    // Before the first row: the next() at the end of run() moves it to 0.
    qsizetype current = -1;
};

namespace {

constexpr unsigned kUtf8CharSet = 4;

// Reads a whole blob by its id. The transaction must still be open, so this happens while the row
// is being decoded and not when the value is asked for.
QByteArray readBlob(IAttachment *attachment, ITransaction *transaction, const ISC_QUAD &id, FirebirdStatus &st)
{
    QByteArray data;
    ISC_QUAD blobId = id;
    FirebirdRef<IBlob> blob(attachment->openBlob(st.w(), transaction, &blobId, 0, nullptr));
    char buffer[32768];
    for (;;) {
        unsigned got = 0;
        const int result = blob->getSegment(st.w(), sizeof buffer, buffer, &got);
        // RESULT_SEGMENT means that the segment is longer than the buffer and its rest comes with
        // the next call, so it counts as data. Any other result ends the blob; errors do not get
        // here, they are thrown through the status wrapper.
        if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
            break;
        data.append(buffer, qsizetype(got));
    }
    blob->close(st.w());
    blob.forget();
    return data;
}

// Creates a blob in the given transaction and returns the id that the input message carries in
// place of the data. Empty data writes no segment but still creates a blob, so an empty value does
// not turn into a null.
ISC_QUAD writeBlob(IAttachment *attachment, ITransaction *transaction, const QByteArray &data, FirebirdStatus &st)
{
    ISC_QUAD id;
    FirebirdRef<IBlob> blob(attachment->createBlob(st.w(), transaction, &id, 0, nullptr));
    constexpr qsizetype segment = 32768;
    // 70000 bytes go as pieces of 32768, 32768 and 4464.
    for (qsizetype at = 0; at < data.size(); at += segment)
        blob->putSegment(st.w(), unsigned(std::min(segment, data.size() - at)), data.constData() + at);
    blob->close(st.w());
    blob.forget();
    return id;
}

// One output column: where its value lies and what it becomes.
struct Column {
    // The SQL_ type code with its lowest bit, the nullable mark, already removed; the switches
    // below compare it with the plain codes.
    unsigned type = 0;
    unsigned subType = 0;
    // Power of ten applied to a stored integer: -2 means two decimal places.
    int scale = 0;
    // Offsets count bytes from the start of the row's message buffer.
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned length = 0;
    unsigned charSet = 0;
};

// NUMERIC and DECIMAL columns arrive as integers with a negative scale, so an integer type is
// reported as an integer only at scale 0. decode() makes the same distinction, and the two must
// stay in step.
FieldType fieldTypeOf(const Column &c)
{
    switch (c.type) {
    case SQL_VARYING:
    case SQL_TEXT: return FieldType::String;
    case SQL_SHORT:
    case SQL_LONG: return c.scale == 0 ? FieldType::Integer : FieldType::Float;
    case SQL_INT64: return c.scale == 0 ? FieldType::LargeInt : FieldType::Float;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Float;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::DateTime;
    case SQL_BOOLEAN: return FieldType::Boolean;
    case SQL_BLOB: return FieldType::Blob;
    default: return FieldType::String;
    }
}

// Turns one column of the fetched message into a variant. The caller has already ruled out null,
// as the null flag is not looked at here. Values are copied out with memcpy, because the buffer is
// plain bytes and gives no typed object to read through a cast pointer.
QVariant decode(const Column &c, const unsigned char *buffer, IAttachment *attachment, ITransaction *transaction,
                FirebirdStatus &st)
{
    const unsigned char *p = buffer + c.offset;
    // Divides by ten once for each decimal place: 12345 with scale -2 becomes 123.45, as a double.
    const auto scaled = [&c](qint64 v) -> QVariant {
        double d = double(v);
        for (int i = 0; i < -c.scale; ++i)
            d /= 10.0;
        return d;
    };
    IUtil *util = firebirdUtil();
    switch (c.type) {
    case SQL_VARYING: {
        // A VARCHAR starts with its length in bytes, in two bytes, and the text follows; what lies
        // in the slot beyond that length is not read.
        unsigned short length;
        std::memcpy(&length, p, sizeof length);
        return QString::fromUtf8(reinterpret_cast<const char *>(p + sizeof length), length);
    }
    case SQL_TEXT: {
        // CHAR comes padded to its byte length: the blanks are not part of the value.
        qsizetype length = c.length;
        // A CHAR made only of blanks becomes an empty string, not a null.
        while (length > 0 && p[length - 1] == ' ')
            --length;
        return QString::fromUtf8(reinterpret_cast<const char *>(p), length);
    }
    case SQL_SHORT: {
        qint16 v;
        std::memcpy(&v, p, sizeof v);
        return c.scale == 0 ? QVariant(int(v)) : scaled(v);
    }
    case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, p, sizeof v);
        return c.scale == 0 ? QVariant(int(v)) : scaled(v);
    }
    case SQL_INT64: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return c.scale == 0 ? QVariant(qlonglong(v)) : scaled(v);
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return double(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case SQL_BOOLEAN: return bool(*p);
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        std::memcpy(&v, p, sizeof v);
        unsigned y, m, d;
        util->decodeDate(v, &y, &m, &d);
        return QDate(int(y), int(m), int(d));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v;
        std::memcpy(&v, p, sizeof v);
        unsigned h, mi, s, f;
        util->decodeTime(v, &h, &mi, &s, &f);
        // The server counts fractions in ten-thousandths of a second, QTime in milliseconds: 1234
        // becomes 123, and the last digit is lost.
        return QTime(int(h), int(mi), int(s), int(f / 10));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        unsigned y, m, d, h, mi, s, f;
        util->decodeDate(ts.timestamp_date, &y, &m, &d);
        util->decodeTime(ts.timestamp_time, &h, &mi, &s, &f);
        return QDateTime(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(s), int(f / 10)));
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        // The row gets the content and not the id, because the rows may outlive the transaction in
        // which the id can be opened.
        return readBlob(attachment, transaction, id, st);
    }
    default: return QVariant();
    }
}

// The input message of a statement: the declared types, except that a value travels in
// its own type (text as UTF-8, integers as BIGINT, dates as DATE ...) and the server
// converts it to the column's. Blobs are written first and pass by their id.
class InputMessage {
public:
    // Works in two passes over the parameters. The first settles the type and length of each slot,
    // the second fills the slots; they cannot be merged, since the offsets are known only when the
    // whole layout has been built.
    InputMessage(IStatement *statement, const QVariantList &values, IAttachment *attachment, ITransaction *transaction,
                 FirebirdStatus &st)
    {
        FirebirdRef<IMessageMetadata> declared(statement->getInputMetadata(st.w()));
        const unsigned count = declared->getCount(st.w());
        // Without parameters m_meta stays null, and metadata() and data() both answer null.
        if (count == 0)
            return;
        FirebirdRef<IMetadataBuilder> builder(declared->getBuilder(st.w()));
        std::vector<QByteArray> bytes(count);
        std::vector<bool> blob(count, false);
        for (unsigned i = 0; i < count; ++i) {
            // A missing value at the end of the list is treated as a null.
            const QVariant v = i < unsigned(values.size()) ? values.at(int(i)) : QVariant();
            // The lowest bit of a type code only says that the value may be null; it is cleared
            // before comparing.
            const unsigned declaredType = declared->getType(st.w(), i) & ~1u;
            // A null keeps the declared type, as the second pass sets nothing but its flag.
            if (v.isNull() || !v.isValid())
                continue;
            if (declaredType == SQL_BLOB) {
                blob[i] = true;
                // Byte arrays are stored as they are; anything else is written as UTF-8 text.
                bytes[i] = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
                continue;
            }
            const auto set = [&](unsigned type, unsigned length) {
                // The added 1 marks the slot as nullable. The scale has to be reset as well: for a
                // column with two decimals the declared -2 would otherwise remain, and a BIGINT 5
                // would be taken as 0.05.
                builder->setType(st.w(), i, type + 1);
                builder->setLength(st.w(), i, length);
                builder->setScale(st.w(), i, 0);
            };
            switch (v.metaType().id()) {
            case QMetaType::QDate: set(SQL_TYPE_DATE, sizeof(ISC_DATE)); break;
            case QMetaType::QTime: set(SQL_TYPE_TIME, sizeof(ISC_TIME)); break;
            case QMetaType::QDateTime: set(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP)); break;
            case QMetaType::Bool:
                // A column that is not BOOLEAN gets the number 1 or 0 instead.
                if (declaredType == SQL_BOOLEAN)
                    set(SQL_BOOLEAN, 1);
                else
                    set(SQL_INT64, sizeof(ISC_INT64));
                break;
            default:
                if (isIntegerValue(v)) {
                    set(SQL_INT64, sizeof(ISC_INT64));
                } else if (isRealValue(v)) {
                    set(SQL_DOUBLE, sizeof(double));
                } else if (declaredType == SQL_VARYING || declaredType == SQL_TEXT) {
                    // A text where the statement expects one goes in the declared slot, cut
                    // to its bytes as the datasets have always sent it.
                    const unsigned room = declared->getLength(st.w(), i);
                    QByteArray text = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
                    if (text.size() > qsizetype(room)) {
                        qsizetype cut = qsizetype(room);
                        // With room for 4 bytes, "abcé" takes 5: byte 4 is the second half of "é",
                        // so the cut moves back to 3 and "abc" is sent.
                        while (cut > 0 && (uchar(text.at(cut)) & 0xC0) == 0x80)
                            --cut;   // not inside a UTF-8 sequence
                        text.truncate(cut);
                    }
                    bytes[i] = text;
                    set(SQL_VARYING, std::max(1u, room));
                    builder->setCharSet(st.w(), i, declared->getCharSet(st.w(), i));
                } else {
                    // Text for a column of another type, such as a number or a date, goes in full
                    // length for the server to convert, because the declared length belongs to
                    // that other type. An empty text still gets a slot of one byte.
                    bytes[i] = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
                    set(SQL_VARYING, unsigned(std::max<qsizetype>(1, bytes[i].size())));
                    builder->setCharSet(st.w(), i, kUtf8CharSet);
                }
                break;
            }
        }
        // From here on the offsets and types must come from the built layout, not from the
        // declared one, whose slots may differ in size.
        m_meta = builder->getMetadata(st.w());
        m_buffer.assign(m_meta->getMessageLength(st.w()), 0);
        for (unsigned i = 0; i < count; ++i) {
            const QVariant v = i < unsigned(values.size()) ? values.at(int(i)) : QVariant();
            // The null flag is a short of its own beside the value: -1 for null, 0 for a value. A
            // null's slot keeps the zeros of the buffer.
            auto *nullFlag = reinterpret_cast<short *>(m_buffer.data() + m_meta->getNullOffset(st.w(), i));
            unsigned char *p = m_buffer.data() + m_meta->getOffset(st.w(), i);
            const unsigned type = m_meta->getType(st.w(), i) & ~1u;
            *nullFlag = (v.isNull() || !v.isValid()) ? -1 : 0;
            if (*nullFlag)
                continue;
            if (blob[i]) {
                // Written in the statement's own transaction, before the statement runs; the slot
                // takes only the id.
                const ISC_QUAD id = writeBlob(attachment, transaction, bytes[i], st);
                std::memcpy(p, &id, sizeof id);
                continue;
            }
            switch (type) {
            case SQL_TYPE_DATE: {
                const QDate d = v.toDate();
                const ISC_DATE value = firebirdUtil()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
                std::memcpy(p, &value, sizeof value);
                break;
            }
            case SQL_TYPE_TIME: {
                const QTime t = v.toTime();
                // Milliseconds become ten-thousandths of a second, the reverse of decode(): 250 is
                // sent as 2500.
                const ISC_TIME value = firebirdUtil()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                                                  unsigned(t.msec()) * 10);
                std::memcpy(p, &value, sizeof value);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP value;
                value.timestamp_date = firebirdUtil()->encodeDate(unsigned(dt.date().year()), unsigned(dt.date().month()),
                                                                  unsigned(dt.date().day()));
                value.timestamp_time = firebirdUtil()->encodeTime(unsigned(dt.time().hour()), unsigned(dt.time().minute()),
                                                                  unsigned(dt.time().second()), unsigned(dt.time().msec()) * 10);
                std::memcpy(p, &value, sizeof value);
                break;
            }
            case SQL_BOOLEAN: *p = v.toBool() ? 1 : 0; break;
            case SQL_INT64: {
                const ISC_INT64 value = v.metaType().id() == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toLongLong();
                std::memcpy(p, &value, sizeof value);
                break;
            }
            case SQL_DOUBLE: {
                const double value = v.toDouble();
                std::memcpy(p, &value, sizeof value);
                break;
            }
            case SQL_VARYING: {
                const QByteArray &text = bytes[i];
                // Same form as a VARCHAR in a row: two bytes of length, then the text without a
                // terminator.
                const auto length = static_cast<unsigned short>(text.size());
                std::memcpy(p, &length, sizeof length);
                std::memcpy(p + sizeof length, text.constData(), size_t(text.size()));
                break;
            }
            default:
                break;
            }
        }
    }

    IMessageMetadata *metadata() const { return m_meta.get(); }
    // The pointer belongs to this object, which must live until the statement has been executed.
    unsigned char *data() { return m_meta ? m_buffer.data() : nullptr; }

private:
    FirebirdRef<IMessageMetadata> m_meta;
    std::vector<unsigned char> m_buffer;
};

} // namespace

// The connection is borrowed: the query never deletes it, and it must outlive every run.
DbQuery::DbQuery(DbConnection *connection) : m_connection(connection) { }

DbQuery::~DbQuery()
{
    close();
}

void DbQuery::setConnection(DbConnection *connection)
{
    // Rows read through the former connection are dropped; the statement and its parameter values
    // stay.
    close();
    m_connection = connection;
}

void DbQuery::setSql(const QString &sql)
{
    // Parameter values are not cleared: a name that the new statement also uses keeps its value
    // until it is set again.
    close();
    m_sql = sql;
}

QStringList DbQuery::paramNames() const
{
    return sqlParamNames(m_sql);
}

void DbQuery::setParam(const QString &name, const QVariant &value)
{
    // Upper-cased here as in scanParams, or run() would not find the value.
    m_params.insert(name.toUpper(), value);
}

QVariant DbQuery::param(const QString &name) const
{
    // A name that was never set gives an invalid variant, not an error.
    return m_params.value(name.toUpper());
}

// Does the work of both open() and execSql(). Everything is gathered in locals and reaches the
// members only after the commit, so an exception at any stage publishes no half-read result.
void DbQuery::run(bool wantRows)
{
    // Closed before anything can fail, so that an error does not leave the former rows readable.
    close();
    if (!m_connection)
        throw DataError(QStringLiteral("Consulta sem conexão."));
    FirebirdAttachment &attachment = m_connection->attachment();
    // Without an explicit transaction the statement has one of its own, committed at once.
    FirebirdTransaction *transaction = m_connection->currentTransaction();
    std::unique_ptr<FirebirdTransaction> own;
    if (!transaction) {
        own = m_connection->newTransaction();
        transaction = own.get();
    }
    // Parameters go by position, names compared without regard to case, a name used
    // twice bound twice.
    QStringList order;
    // Converted before preparing, since the length passed to the server counts bytes. The call
    // also fills `order`; a name without a value is then sent as null.
    const QByteArray text = toPositional(m_sql, order).toUtf8();
    QVariantList values;
    values.reserve(order.size());
    for (const QString &name : order)
        values << m_params.value(name);

    auto result = std::make_unique<Result>();
    FieldDefs defs;
    int affected = 0;
    // The stage reached so far, which opens the message of a failure; it has to be updated before
    // the calls it describes.
    const char *doing = "Could not prepare statement";
    FirebirdStatus st;
    try {
        IAttachment *a = attachment.handle();
        ITransaction *t = transaction->handle();
        FirebirdRef<IStatement> statement(a->prepare(st.w(), t, unsigned(text.size()), text.constData(), 3,
                                                     IStatement::PREPARE_PREFETCH_METADATA));
        doing = "Unable to execute query";
        // Parameter blobs are created here, so their failures are reported as failures of
        // execution.
        InputMessage input(statement.get(), values, a, t, st);
        // The same layout goes to the cursor and supplies the column offsets, so the buffer and
        // the columns agree.
        FirebirdRef<IMessageMetadata> out(statement->getOutputMetadata(st.w()));
        const unsigned count = out->getCount(st.w());
        std::vector<Column> columns(count);
        for (unsigned i = 0; i < count; ++i) {
            Column &c = columns[i];
            c.type = out->getType(st.w(), i) & ~1u;
            c.subType = unsigned(out->getSubType(st.w(), i));
            c.scale = out->getScale(st.w(), i);
            c.offset = out->getOffset(st.w(), i);
            c.nullOffset = out->getNullOffset(st.w(), i);
            c.length = out->getLength(st.w(), i);
            c.charSet = out->getCharSet(st.w(), i);
            FieldDef def;
            // The alias and not the column's own name: with "SUM(V) AS TOTAL" the field is found
            // as TOTAL.
            def.name = QString::fromUtf8(out->getAlias(st.w(), i));
            def.type = fieldTypeOf(c);
            // The size in bytes of the attachment's character set, as the datasets have
            // always known it: a text that does not fit is the server's to refuse.
            def.size = def.type == FieldType::String ? int(c.length) : 0;
            def.required = !out->isNullable(st.w(), i);
            defs << def;
        }
        // One buffer serves all rows and the next fetch overwrites it, so takeRow copies every
        // value out first.
        std::vector<unsigned char> buffer(out->getMessageLength(st.w()));
        const auto takeRow = [&] {
            QVariantList row;
            row.reserve(int(count));
            for (unsigned i = 0; i < count; ++i) {
                const Column &c = columns[i];
                const bool isNull = *reinterpret_cast<const short *>(buffer.data() + c.nullOffset) != 0;
                // A null keeps its field's type, so comparisons and filters know what it is.
                row << (isNull ? nullValue(fieldTypeOf(c)) : decode(c, buffer.data(), a, t, st));
            }
            result->rows << row;
        };
        // Only a SELECT, with or without FOR UPDATE, opens a cursor; all other statements go
        // through execute().
        const unsigned type = statement->getType(st.w());
        if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
            FirebirdRef<IResultSet> cursor(
                statement->openCursor(st.w(), t, input.metadata(), input.data(), out.get(), 0));
            doing = "Could not fetch next item";
            // Reads to the end at once, so a large result is held in memory whole. Blobs are
            // opened during this loop too, and their errors carry the fetch message.
            while (cursor->fetchNext(st.w(), buffer.data()) == IStatus::RESULT_OK)
                takeRow();
            cursor->close(st.w());
            cursor.forget();
        } else {
            // EXECUTE PROCEDURE and RETURNING answer at most one row.
            statement->execute(st.w(), t, input.metadata(), input.data(), count ? out.get() : nullptr,
                               count ? buffer.data() : nullptr);
            if (count)
                takeRow();
            // Stays 0 for a SELECT.
            affected = int(statement->getAffectedRecords(st.w()));
        }
        // Freed while the transaction is still open, before the commit below.
        statement->free(st.w());
        statement.forget();
    } catch (const FbException &e) {
        // The client library's exception becomes a ServerError first, which is then raised again
        // with the stage and the server's host.
        try {
            throwServerError(e.getStatus());
        } catch (const ServerError &error) {
            throwDatabaseError(error, QString::fromLatin1(doing), m_connection->serverHost());
        }
    }
    // An explicit transaction is left open, for its owner to end.
    if (own) {
        try {
            own->commit();
        } catch (const ServerError &error) {
            throwDatabaseError(error, QStringLiteral("Unable to commit transaction"), m_connection->serverHost());
        }
    }
    m_rowsAffected = affected;
    if (!wantRows)
        return;
    m_defs = defs;
    fieldDefsBuilt(m_defs);
    m_index.clear();
    // Built after fieldDefsBuilt, from the names as they stand then. Keys are upper-cased for
    // lookup without regard to case; of two fields with the same name, the later one is found.
    for (int i = 0; i < m_defs.size(); ++i)
        m_index.insert(m_defs.at(i).name.toUpper(), i);
    m_result = std::move(result);
    m_active = true;
    m_eof = false;
    // Goes to the first row, or to the end when there is none; it needs m_active and m_result set
    // before.
    next();
}

void DbQuery::open()
{
    run(true);
}

void DbQuery::execSql()
{
    run(false);
}

// Drops the rows but keeps m_defs and m_index, so a field of the last result can still be asked
// for by name and answers a null of its type. May be called again at any time.
void DbQuery::close()
{
    m_result.reset();
    m_active = false;
    m_eof = true;
    m_row.clear();
}

void DbQuery::next()
{
    if (!m_active || !m_result) {
        m_eof = true;
        return;
    }
    // With two rows, current goes from -1 to 0, 1 and then 2, where the end is reported; further
    // calls stay at the end.
    if (++m_result->current < m_result->rows.size()) {
        m_row = m_result->rows.at(m_result->current);
        m_eof = false;
    } else {
        m_eof = true;
        m_row.clear();
    }
}

int DbQuery::fieldIndex(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}

QVariant DbQuery::value(int index) const
{
    // m_row is empty past the end, so access by position throws there, where access by name
    // answers null.
    if (index < 0 || index >= m_row.size())
        throw DataError(QStringLiteral("Campo fora da consulta."));
    return m_row.at(index);
}

QVariant DbQuery::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0) {
        // "<query>: Field 'X' not found", as the dataset layer words it, so the handler
        // names the table: the query's name, else the table it reads.
        QString owner = m_name;
        if (owner.isEmpty())
            owner = sqlFirstTable(m_sql);
        if (owner.isEmpty())
            owner = QStringLiteral("DbQuery");
        throw DataError(owner + QStringLiteral(": Field '%1' not found").arg(name));
    }
    if (m_eof)
        return nullValue(m_defs.at(i).type);
    return m_row.at(i);
}

QString DbQuery::asString(const QString &name) const
{
    // Null becomes an empty string, bytes are read as UTF-8 and a date is written day first; a
    // timestamp is no QDate and takes Qt's own format.
    const QVariant v = value(name);
    if (v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

// Null counts as 0, but a text that is no number, an empty one included, raises ConversionError
// with the field's name.
static double asDoubleChecked(const QVariant &v, const QString &name)
{
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é um valor numérico válido (%2)").arg(v.toString(), name));
    return d;
}

double DbQuery::asFloat(const QString &name) const
{
    return asDoubleChecked(value(name), name);
}

int DbQuery::asInteger(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return 0;
    bool ok = false;
    const int i = v.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é um valor inteiro válido (%2)").arg(v.toString(), name));
    return i;
}

bool DbQuery::isNull(const QString &name) const
{
    // True past the last row as well; an unknown name throws, as in value().
    return value(name).isNull();
}

QString sqlFirstTable(const QString &sql)
{
    // The first FROM directly followed by a name counts, so "SELECT * FROM (SELECT A FROM T)"
    // gives T. A quoted name keeps its quotes. Literals and comments are not skipped, which is
    // enough for naming a table in a message.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_$]*|\"[^\"]+\")"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}
