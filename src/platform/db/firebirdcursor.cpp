/*
 * Streams the rows of a query one at a time, without building a QVariant per value. The
 * constructor prepares the SQL, binds the parameters, notes where each column lies in the row
 * message and opens the cursor. Each next() then overwrites m_buffer with one row, and the
 * accessors read straight from it, so they may be used only after next() has answered true.
 * release() closes everything at the end of the rows, on destruction or when the constructor
 * fails. The attachment and the transaction have to stay open while rows are read.
 */
#include "firebirdcursor.h"
#include "firebirdstatus.h"

#include <cfenv>
#include <cstring>

using namespace Firebird;

namespace {
constexpr unsigned kUtf8CharSet = 4;   // the client library's number of UTF8

// Day numbers of the client library count from 17 November 1858.
const QDate kDayZero(1858, 11, 17);
} // namespace

struct FirebirdCursor::Handles {
    // The status of every fetch, made once: a status per row costs an allocation and a
    // release in the client library's memory pool, which every thread shares.
    FirebirdStatus fetchStatus;
    // Members are destroyed in reverse order, so the cursor would go before the metadata and the
    // statement it came from, the same order as in release().
    FirebirdRef<IStatement> statement;
    FirebirdRef<IMessageMetadata> meta;
    FirebirdRef<IResultSet> cursor;
};

// Gives the number that dayNumber() returns for the same date, so dates can be compared as
// integers without making a QDate per row. 17 November 1858 is 0, the day after is 1, and 1
// January 2000 is 51544; earlier dates are negative.
int FirebirdCursor::dayNumberOf(const QDate &date)
{
    return int(kDayZero.daysTo(date));
}

FirebirdCursor::FirebirdCursor(FirebirdAttachment &attachment, FirebirdTransaction &transaction, const QString &sql,
                               const QVariantList &params)
    : m_handles(std::make_unique<Handles>())
{
    FirebirdStatus st;
    const QByteArray text = sql.toUtf8();
    try {
        FirebirdRef<IMessageMetadata> inMeta;
        m_handles->statement = attachment.handle()->prepare(st.w(), transaction.handle(), text.size(), text.constData(), 3,
                                                   IStatement::PREPARE_PREFETCH_METADATA);

        // Parameters: the types of the values given, the server converts.
        std::vector<unsigned char> inBuffer;
        // Keeps the UTF-8 bytes from the first loop to the second, so the length declared for a
        // text and the bytes copied later come from the same conversion.
        std::vector<QByteArray> texts(size_t(params.size()));
        if (!params.isEmpty()) {
            FirebirdRef<IMessageMetadata> declared(m_handles->statement->getInputMetadata(st.w()));
            // Starts from the parameter types the server worked out and replaces each by the type
            // of the value given. The first loop only describes the message; offsets exist once
            // the metadata is built.
            FirebirdRef<IMetadataBuilder> builder(declared->getBuilder(st.w()));
            for (int i = 0; i < params.size(); ++i) {
                const QVariant &v = params.at(i);
                const unsigned index = unsigned(i);
                switch (v.metaType().id()) {
                case QMetaType::QDate:
                    // Adding 1 sets the nullable bit of the type, so the null flag written below
                    // counts.
                    builder->setType(st.w(), index, SQL_TYPE_DATE + 1);
                    builder->setLength(st.w(), index, sizeof(ISC_DATE));
                    builder->setScale(st.w(), index, 0);
                    break;
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                    builder->setType(st.w(), index, SQL_INT64 + 1);
                    builder->setLength(st.w(), index, sizeof(ISC_INT64));
                    // Replaces the declared scale. For a NUMERIC parameter with two decimals, 150
                    // sent under the declared scale of -2 would mean 1.50 instead of 150.
                    builder->setScale(st.w(), index, 0);
                    break;
                default:
                    // Everything else, such as strings, doubles and an invalid QVariant, travels
                    // as text and is converted by the server.
                    texts[size_t(i)] = v.toString().toUtf8();
                    builder->setType(st.w(), index, SQL_VARYING + 1);
                    // An empty or null value still declares a length of 1; its real length of 0 is
                    // written in the message itself.
                    builder->setLength(st.w(), index, unsigned(std::max<qsizetype>(1, texts[size_t(i)].size())));
                    builder->setCharSet(st.w(), index, kUtf8CharSet);
                    builder->setScale(st.w(), index, 0);
                    break;
                }
            }
            inMeta = builder->getMetadata(st.w());
            inBuffer.assign(inMeta->getMessageLength(st.w()), 0);
            for (int i = 0; i < params.size(); ++i) {
                const QVariant &v = params.at(i);
                const unsigned index = unsigned(i);
                auto *isNull = reinterpret_cast<short *>(inBuffer.data() + inMeta->getNullOffset(st.w(), index));
                unsigned char *p = inBuffer.data() + inMeta->getOffset(st.w(), index);
                *isNull = v.isNull() ? -1 : 0;
                // For a NULL the flag is enough; the value bytes keep the zeros of the assign
                // above.
                if (v.isNull())
                    continue;
                switch (v.metaType().id()) {
                case QMetaType::QDate: {
                    const QDate d = v.toDate();
                    const ISC_DATE value = firebirdUtil()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
                    std::memcpy(p, &value, sizeof value);
                    break;
                }
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::ULongLong: {
                    const ISC_INT64 value = v.toLongLong();
                    std::memcpy(p, &value, sizeof value);
                    break;
                }
                default: {
                    const QByteArray &bytes = texts[size_t(i)];
                    // A varying value is a two-byte length followed by the bytes: "abc" is stored
                    // as 3 and then three bytes, with no terminator.
                    const auto length = static_cast<unsigned short>(bytes.size());
                    std::memcpy(p, &length, sizeof length);
                    std::memcpy(p + sizeof length, bytes.constData(), size_t(bytes.size()));
                    break;
                }
                }
            }
        }

        m_handles->meta = m_handles->statement->getOutputMetadata(st.w());
        const unsigned count = m_handles->meta->getCount(st.w());
        m_columns.resize(count);
        // The layout is the same for every row, so it is read once here and the accessors need no
        // library call per value.
        for (unsigned i = 0; i < count; ++i) {
            Column &c = m_columns[i];
            // Without the nullable bit the accessors can compare the type with the plain SQL_
            // constants.
            c.type = m_handles->meta->getType(st.w(), i) & ~1u;
            c.scale = m_handles->meta->getScale(st.w(), i);
            c.offset = m_handles->meta->getOffset(st.w(), i);
            c.nullOffset = m_handles->meta->getNullOffset(st.w(), i);
            c.length = m_handles->meta->getLength(st.w(), i);
        }
        m_buffer.assign(m_handles->meta->getMessageLength(st.w()), 0);
        // Without parameters inMeta is empty, and both the input metadata and the input buffer are
        // passed as null.
        m_handles->cursor = m_handles->statement->openCursor(st.w(), transaction.handle(), inMeta.get(), inMeta ? inBuffer.data() : nullptr,
                                           m_handles->meta.get(), 0);
    } catch (const FbException &e) {
        // The destructor doesn't run for a constructor that throws, so the handles are closed
        // here. release() uses status objects of its own and leaves the error in st intact for the
        // next line.
        release();
        throwServerError(e.getStatus());
    }
}

FirebirdCursor::~FirebirdCursor()
{
    release();
}

// Can be called repeatedly: handles already gone are skipped. It never throws on a server error,
// because the destructor relies on it.
void FirebirdCursor::release()
{
    // Closed and freed on the server when possible; the interfaces go in any case.
    if (m_handles->cursor) {
        FirebirdStatus st;
        CheckStatusWrapper check(st.raw());
        m_handles->cursor->close(&check);
        // A successful close has released the interface, so the pointer is dropped. After a failed
        // one it is kept, and reset() releases it. The statement below follows the same rule.
        if (!(check.getState() & IStatus::STATE_ERRORS))
            m_handles->cursor.forget();
        m_handles->cursor.reset();
    }
    m_handles->meta.reset();
    if (m_handles->statement) {
        FirebirdStatus st;
        CheckStatusWrapper check(st.raw());
        m_handles->statement->free(&check);
        if (!(check.getState() & IStatus::STATE_ERRORS))
            m_handles->statement.forget();
        m_handles->statement.reset();
    }
}

bool FirebirdCursor::next()
{
    // After the last row the cursor is gone, so further calls keep answering false.
    if (!m_handles->cursor)
        return false;
    // The client library compares this thread's whole floating-point environment with the
    // default one on every call and, when a sticky exception flag is up, loads the default
    // before the call and the old one after it: two slow loads per row. Nothing here reads
    // those flags, so they are cleared once rather than carried through every fetch.
    if (std::fetestexcept(FE_ALL_EXCEPT))
        std::feclearexcept(FE_ALL_EXCEPT);
    try {
        if (m_handles->cursor->fetchNext(m_handles->fetchStatus.w(), m_buffer.data()) == IStatus::RESULT_OK)
            return true;
    } catch (const FbException &e) {
        // After a failed fetch the handles stay until the destructor; only the end of the rows
        // releases them at once.
        throwServerError(e.getStatus());
    }
    release();
    return false;
}

// The other accessors don't look at the null flag, so a column that can be NULL has to be tested
// here first.
bool FirebirdCursor::isNull(int column) const
{
    return *reinterpret_cast<const short *>(m_buffer.data() + m_columns[size_t(column)].nullOffset) != 0;
}

// Answers a view into m_buffer, not a copy: it changes or dangles after the following next() or
// once the cursor is destroyed. The bytes are in the charset of the attachment, and the column has
// to be a CHAR or VARCHAR.
QByteArrayView FirebirdCursor::text(int column) const
{
    const Column &c = m_columns[size_t(column)];
    const unsigned char *p = m_buffer.data() + c.offset;
    if (c.type == SQL_VARYING) {
        unsigned short length;
        std::memcpy(&length, p, sizeof length);
        return QByteArrayView(reinterpret_cast<const char *>(p + sizeof length), length);
    }
    // A CHAR comes with its padding: in a single-byte charset, "ab" in a CHAR(5) gives five bytes.
    // select() would trim it.
    return QByteArrayView(reinterpret_cast<const char *>(p), c.length);
}

// Answers the stored units without applying the scale: 123.45 in a NUMERIC with two decimals comes
// back as 12345. This keeps amounts exact, but the caller has to know the scale.
qint64 FirebirdCursor::integer(int column) const
{
    const Column &c = m_columns[size_t(column)];
    const unsigned char *p = m_buffer.data() + c.offset;
    switch (c.type) {
    case SQL_SHORT: {
        qint16 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case SQL_INT64: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    default:
        // Columns are counted from 0 in the code and from 1 in the message.
        throw DataError(QStringLiteral("A coluna %1 da consulta não é inteira.").arg(column + 1));
    }
}

int FirebirdCursor::dayNumber(int column) const
{
    const Column &c = m_columns[size_t(column)];
    if (c.type != SQL_TYPE_DATE)
        throw DataError(QStringLiteral("A coluna %1 da consulta não é uma data.").arg(column + 1));
    ISC_DATE v;
    std::memcpy(&v, m_buffer.data() + c.offset, sizeof v);
    // The stored date is already a count of days from kDayZero, so it needs no conversion.
    return int(v);
}

QDate FirebirdCursor::date(int column) const
{
    // Goes through dayNumber(), so a column of another type raises the same DataError. Day number
    // 1 gives 18 November 1858.
    return kDayZero.addDays(dayNumber(column));
}
