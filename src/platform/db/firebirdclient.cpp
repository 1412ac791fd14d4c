/*
 * Wraps the Firebird client library's object API: creating and attaching databases, transactions,
 * running statements and reading rows as QVariants. Calls report through a FirebirdStatus, and an
 * FbException is turned into a ServerError by throwServerError, so callers need not handle the
 * library's own exception type. Attachment and transaction objects each own one handle, and a null
 * handle means already ended. A library call that ends an object successfully also releases its
 * interface, which is why a forget() or a null assignment follows it. Transactions work through
 * the attachment's handle and must be ended before it is detached.
 */
#include "platform/db/firebirdclient.h"
#include "platform/db/firebirdstatus.h"
#include "platform/db/firebirdmessages.h"

#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>
#include <vector>

using namespace Firebird;

// The master interface is fetched once and kept for the life of the process.
// locateFirebirdMessages comes before it, so what it sets up is in place by the library's first
// use here.
IMaster *firebirdMaster()
{
    locateFirebirdMessages();
    static IMaster *master = fb_get_master_interface();
    return master;
}

IUtil *firebirdUtil()
{
    return firebirdMaster()->getUtilInterface();
}

QString firebirdStatusText(IStatus *status)
{
    char buffer[4096];
    // The length is clamped to the buffer before it is used, so an overlong message is cut rather
    // than read past the end.
    const unsigned length = firebirdUtil()->formatStatus(buffer, sizeof buffer, status);
    return QString::fromUtf8(buffer, int(std::min<unsigned>(length, sizeof buffer))).trimmed();
}

// Answers 0 when the status is null or holds no error, so 0 can be read as "no code".
long firebirdStatusCode(IStatus *status)
{
    if (!status || !(status->getState() & IStatus::STATE_ERRORS))
        return 0;
    const intptr_t *vector = status->getErrors();
    // The vector is (isc_arg_gds, code, ...): the code after the first gds marker.
    for (const intptr_t *p = vector; *p != isc_arg_end;) {
        if (p[0] == isc_arg_gds)
            return long(p[1]);
        // Entries have different widths: a counted string takes three slots (marker, length,
        // pointer), the others two. A wrong step would read a pointer or a length as a marker and
        // lose the end of the vector. For (gds, A, string, pointer, gds, B, end) the walk stops at
        // A, while firebirdStatusCodes goes on and collects A and B.
        if (p[0] == isc_arg_cstring)
            p += 3;
        else
            p += 2;
    }
    return 0;
}

QList<long> firebirdStatusCodes(IStatus *status)
{
    QList<long> codes;
    if (!status || !(status->getState() & IStatus::STATE_ERRORS))
        return codes;
    for (const intptr_t *p = status->getErrors(); *p != isc_arg_end;) {
        if (p[0] == isc_arg_gds)
            codes << long(p[1]);
        p += p[0] == isc_arg_cstring ? 3 : 2;
    }
    return codes;
}

// The context goes on a line of its own after the server's text. DbConnection::open finds that
// line by its "Banco de dados: " prefix and cuts it off, so the prefix used in this file and the
// one searched for there must change together.
void throwServerError(IStatus *status, const QString &context)
{
    QString text = firebirdStatusText(status);
    if (!context.isEmpty())
        text += QLatin1Char('\n') + context;
    const int sqlCode = status && (status->getState() & IStatus::STATE_ERRORS) ? int(isc_sqlcode(status->getErrors())) : 0;
    throw ServerError(text, firebirdStatusCode(status), sqlCode, firebirdStatusCodes(status));
}

// ---------------------------------------------------------------- FirebirdStatus

FirebirdStatus::FirebirdStatus()
    : m_raw(firebirdMaster()->getStatus()), m_wrapper(m_raw)
{
}

FirebirdStatus::~FirebirdStatus()
{
    m_raw->dispose();
}

// ---------------------------------------------------------------- createDatabase

void createDatabase(const QString &database, const QString &user, const QString &password,
                    const QString &charset, int pageSize, bool forcedWrites)
{
    // The attachment made by the creation is closed again at once; callers attach separately when
    // they want to work in the new database.
    FirebirdStatus st;
    try {
        FirebirdRef<IXpbBuilder> dpb(firebirdUtil()->getXpbBuilder(st.w(), IXpbBuilder::DPB, nullptr, 0));
        dpb->insertString(st.w(), isc_dpb_user_name, user.toUtf8().constData());
        dpb->insertString(st.w(), isc_dpb_password, password.toUtf8().constData());
        dpb->insertInt(st.w(), isc_dpb_page_size, pageSize);
        dpb->insertInt(st.w(), isc_dpb_sql_dialect, 3);
        // Two character sets are set: this one becomes the new database's default, while lc_ctype
        // below only governs the text of this one connection.
        dpb->insertString(st.w(), isc_dpb_set_db_charset, charset.toUtf8().constData());
        dpb->insertString(st.w(), isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(st.w(), isc_dpb_force_write, forcedWrites ? 1 : 0);
        FirebirdRef<IProvider> provider(firebirdMaster()->getDispatcher());
        const QByteArray path = database.toUtf8();
        FirebirdRef<IAttachment> attachment(
            provider->createDatabase(st.w(), path.constData(), dpb->getBufferLength(st.w()), dpb->getBuffer(st.w())));
        // A successful detach has already released the interface, so the reference must forget it
        // or it would be released twice. If detach throws, forget() is skipped and the reference
        // still releases it.
        attachment->detach(st.w());
        attachment.forget();
    } catch (const FbException &e) {
        throwServerError(e.getStatus(), QStringLiteral("Banco de dados: %1").arg(database));
    }
}

void setForcedWrites(const QString &database, const QString &user, const QString &password, bool on)
{
    // Forced writes are a property kept in the database itself, so attaching once with the
    // parameter and detaching is enough; later connections find the new setting.
    FirebirdStatus st;
    try {
        FirebirdRef<IXpbBuilder> dpb(firebirdUtil()->getXpbBuilder(st.w(), IXpbBuilder::DPB, nullptr, 0));
        dpb->insertString(st.w(), isc_dpb_user_name, user.toUtf8().constData());
        dpb->insertString(st.w(), isc_dpb_password, password.toUtf8().constData());
        dpb->insertInt(st.w(), isc_dpb_force_write, on ? 1 : 0);
        FirebirdRef<IProvider> provider(firebirdMaster()->getDispatcher());
        const QByteArray path = database.toUtf8();
        FirebirdRef<IAttachment> attachment(
            provider->attachDatabase(st.w(), path.constData(), dpb->getBufferLength(st.w()), dpb->getBuffer(st.w())));
        attachment->detach(st.w());
        attachment.forget();
    } catch (const FbException &e) {
        throwServerError(e.getStatus(), QStringLiteral("Banco de dados: %1").arg(database));
    }
}

// ---------------------------------------------------------------- FirebirdTransaction

FirebirdTransaction::FirebirdTransaction(FirebirdAttachment &attachment, const QByteArray &parameterBlock)
{
    // The block is passed on as it stands, so the caller chooses access mode, isolation and lock
    // wait. When the start fails the constructor throws, no object exists and there is nothing to
    // roll back.
    FirebirdStatus st;
    try {
        m_handle = attachment.handle()->startTransaction(st.w(), unsigned(parameterBlock.size()),
                                                         reinterpret_cast<const unsigned char *>(parameterBlock.constData()));
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
}

FirebirdTransaction::FirebirdTransaction(FirebirdAttachment &attachment, Isolation isolation)
{
    // Each block is the version byte followed by access mode, isolation and lock behaviour.
    // rec_version lets a read-committed transaction read the last committed version of a row that
    // another one is changing. All four wait on locks without a time limit; a limited wait needs
    // the constructor that takes a parameter block.
    static const unsigned char readCommitted[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                                  isc_tpb_rec_version, isc_tpb_wait};
    static const unsigned char snapshot[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
    static const unsigned char readOnlySnapshot[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
    static const unsigned char readOnlyReadCommitted[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                                          isc_tpb_rec_version, isc_tpb_wait};
    FirebirdStatus st;
    try {
        // An isolation not matched by these tests ends in the last branch, read-write read
        // committed.
        if (isolation == Isolation::ReadOnlyReadCommitted)
            m_handle = attachment.handle()->startTransaction(st.w(), sizeof readOnlyReadCommitted, readOnlyReadCommitted);
        else if (isolation == Isolation::ReadOnlySnapshot)
            m_handle = attachment.handle()->startTransaction(st.w(), sizeof readOnlySnapshot, readOnlySnapshot);
        else if (isolation == Isolation::Snapshot)
            m_handle = attachment.handle()->startTransaction(st.w(), sizeof snapshot, snapshot);
        else
            m_handle = attachment.handle()->startTransaction(st.w(), sizeof readCommitted, readCommitted);
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
}

// A transaction neither committed nor rolled back is undone here, so leaving a scope early, as on
// an exception, keeps no work.
FirebirdTransaction::~FirebirdTransaction()
{
    if (!m_handle)
        return;
    FirebirdRef<ITransaction> handle(std::exchange(m_handle, nullptr));
    FirebirdStatus st;
    // This wrapper records an error in its state where st.w() would throw, which a destructor must
    // not do. After a failed rollback the handle is not forgotten, so the reference releases it.
    CheckStatusWrapper check(st.raw());
    handle->rollback(&check);
    if (!(check.getState() & IStatus::STATE_ERRORS))
        handle.forget();
}

// Does nothing once the transaction has ended. The handle is cleared only after the server
// accepted the commit: on a failure it stays, the transaction remains active, and a later
// rollback, explicit or from the destructor, can still end it. DbConnection::commit relies on
// this.
void FirebirdTransaction::commit()
{
    if (!m_handle)
        return;
    FirebirdStatus st;
    try {
        m_handle->commit(st.w());
        m_handle = nullptr; // commit releases the interface
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
}

// As with commit, a failure keeps the handle. The destructor then tries the rollback once more and
// swallows a second error, which is what happens when DbConnection::rollback drops its transaction
// before reporting.
void FirebirdTransaction::rollback()
{
    if (!m_handle)
        return;
    FirebirdStatus st;
    try {
        m_handle->rollback(st.w());
        m_handle = nullptr;
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
}

// Makes the work so far permanent but goes on in the same transaction context, so the handle stays
// valid. A snapshot transaction therefore keeps its old view of other transactions' work.
void FirebirdTransaction::commitRetaining()
{
    if (!m_handle)
        return;
    FirebirdStatus st;
    try {
        m_handle->commitRetaining(st.w());
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
}

// ---------------------------------------------------------------- FirebirdAttachment

FirebirdAttachment::FirebirdAttachment(const QString &database, const QString &user, const QString &password,
                                       const QString &charset, const QString &role, const QString &processName,
                                       int connectTimeoutSeconds)
    : m_database(database)
{
    // Role, process name and timeout are sent only when given, which leaves the client library's
    // defaults in force otherwise. The charset decides how text travels on this connection;
    // decodeValue reads text as UTF-8, so an attachment used with select should ask for UTF8.
    FirebirdStatus st;
    try {
        FirebirdRef<IXpbBuilder> dpb(firebirdUtil()->getXpbBuilder(st.w(), IXpbBuilder::DPB, nullptr, 0));
        dpb->insertString(st.w(), isc_dpb_user_name, user.toUtf8().constData());
        dpb->insertString(st.w(), isc_dpb_password, password.toUtf8().constData());
        dpb->insertString(st.w(), isc_dpb_lc_ctype, charset.toUtf8().constData());
        if (!role.isEmpty())
            dpb->insertString(st.w(), isc_dpb_sql_role_name, role.toUtf8().constData());
        if (!processName.isEmpty())
            dpb->insertString(st.w(), isc_dpb_process_name, processName.toUtf8().constData());
        if (connectTimeoutSeconds > 0)
            dpb->insertInt(st.w(), isc_dpb_connect_timeout, connectTimeoutSeconds);
        FirebirdRef<IProvider> provider(firebirdMaster()->getDispatcher());
        const QByteArray path = database.toUtf8();
        m_handle = provider->attachDatabase(st.w(), path.constData(), dpb->getBufferLength(st.w()), dpb->getBuffer(st.w()));
    } catch (const FbException &e) {
        // DbConnection::open strips this line from the message by its exact prefix before showing
        // the error.
        throwServerError(e.getStatus(), QStringLiteral("Banco de dados: %1").arg(database));
    }
}

// Follows the transaction's destructor: errors are recorded instead of thrown, and the interface
// is released here only when detach did not do so.
FirebirdAttachment::~FirebirdAttachment()
{
    if (!m_handle)
        return;
    FirebirdRef<IAttachment> handle(std::exchange(m_handle, nullptr));
    FirebirdStatus st;
    CheckStatusWrapper check(st.raw());
    handle->detach(&check);
    if (!(check.getState() & IStatus::STATE_ERRORS))
        handle.forget();
}

void FirebirdAttachment::detach()
{
    if (!m_handle)
        return;
    // The handle leaves the member before the call, so unlike a failed commit, a failed detach
    // still leaves this object without an attachment. A second detach() or the destructor then
    // finds nothing to do.
    FirebirdRef<IAttachment> handle(std::exchange(m_handle, nullptr));
    FirebirdStatus st;
    try {
        handle->detach(st.w());
        handle.forget();
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
}

void FirebirdAttachment::execute(const QString &sql)
{
    // The statement gets a transaction of its own. If it throws, commit is not reached and the
    // transaction's destructor rolls back.
    FirebirdTransaction transaction(*this);
    execute(transaction, sql);
    transaction.commit();
}

void FirebirdAttachment::execute(FirebirdTransaction &transaction, const QString &sql)
{
    FirebirdStatus st;
    const QByteArray text = sql.toUtf8();
    try {
        // Runs in one call with SQL dialect 3, without parameters and without an output buffer, so
        // it suits statements whose results are not wanted; executeDirect copes with those that
        // return rows.
        m_handle->execute(st.w(), transaction.handle(), text.size(), text.constData(), 3, nullptr, nullptr, nullptr, nullptr);
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
}

void FirebirdAttachment::executeDirect(FirebirdTransaction &transaction, const QString &sql)
{
    FirebirdStatus st;
    const QByteArray text = sql.toUtf8();
    try {
        // Preparing first reveals the statement's type and output columns, which decide below
        // between a cursor and a plain execute. Committing is left to the owner of the
        // transaction.
        FirebirdRef<IStatement> statement(m_handle->prepare(st.w(), transaction.handle(), text.size(), text.constData(), 3,
                                                            IStatement::PREPARE_PREFETCH_METADATA));
        FirebirdRef<IMessageMetadata> out(statement->getOutputMetadata(st.w()));
        std::vector<unsigned char> buffer(out->getMessageLength(st.w()));
        const unsigned type = statement->getType(st.w());
        if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
            FirebirdRef<IResultSet> cursor(statement->openCursor(st.w(), transaction.handle(), nullptr, nullptr, out.get(), 0));
            // Rows are fetched and dropped down to the last one, because a selectable procedure
            // does its work as its rows are fetched; stopping early would leave part of it undone.
            while (cursor->fetchNext(st.w(), buffer.data()) == IStatus::RESULT_OK) { }
            cursor->close(st.w());
            cursor.forget();
        } else {
            // A statement that is not a select can still return a single row, as EXECUTE PROCEDURE
            // or INSERT with RETURNING does, and the server needs a buffer for it. Without output
            // columns both arguments must be null.
            const bool rows = out->getCount(st.w()) > 0;
            statement->execute(st.w(), transaction.handle(), nullptr, nullptr, rows ? out.get() : nullptr,
                               rows ? buffer.data() : nullptr);
        }
        statement->free(st.w());
        statement.forget();
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
}

namespace {

// Reads a whole blob into memory. The id is only meaningful within the attachment and transaction
// that fetched the row, so both have to be the ones used for the cursor.
QByteArray readBlob(IAttachment *attachment, ITransaction *transaction, ISC_QUAD *id, FirebirdStatus &st)
{
    QByteArray data;
    FirebirdRef<IBlob> blob(attachment->openBlob(st.w(), transaction, id, 0, nullptr));
    char buffer[32768];
    for (;;) {
        unsigned got = 0;
        const int result = blob->getSegment(st.w(), sizeof buffer, buffer, &got);
        // RESULT_SEGMENT means the buffer filled before the segment ended, and the next call
        // continues it. A segment of 40000 bytes arrives as 32768 with RESULT_SEGMENT and then
        // 7232 with RESULT_OK. Another result ends the loop.
        if (result == IStatus::RESULT_OK || result == IStatus::RESULT_SEGMENT)
            data.append(buffer, int(got));
        else
            break;
    }
    blob->close(st.w());
    blob.forget();
    return data;
}

// Turns one column of a fetched message into a QVariant. The metadata must be the one the cursor
// was opened with, since it gives the offsets into the buffer.
QVariant decodeValue(IMessageMetadata *meta, unsigned index, const unsigned char *buffer,
                     IAttachment *attachment, ITransaction *transaction, FirebirdStatus &st)
{
    // The null flag is a separate short beside the value; when it is set the value bytes mean
    // nothing, so it is tested first. A NULL comes out as an invalid QVariant without a type.
    if (*reinterpret_cast<const short *>(buffer + meta->getNullOffset(st.w(), index)))
        return QVariant();
    const unsigned char *p = buffer + meta->getOffset(st.w(), index);
    const int scale = meta->getScale(st.w(), index);
    // NUMERIC and DECIMAL columns arrive as whole numbers with a negative scale: 12345 with scale
    // -2 is divided by 10 twice and gives 123.45. The result is then a double, so it is subject to
    // binary rounding. With scale 0 the integer widths all become qlonglong.
    const auto scaled = [scale](qint64 v) -> QVariant {
        if (scale == 0)
            return QVariant(qlonglong(v));
        double d = double(v);
        for (int i = 0; i < -scale; ++i)
            d /= 10.0;
        return QVariant(d);
    };
    IUtil *util = firebirdUtil();
    // The lowest bit of the type code only marks the column as nullable; clearing it lets one case
    // serve both forms.
    switch (meta->getType(st.w(), index) & ~1u) {
    case SQL_VARYING: {
        // A VARCHAR starts with its two-byte length, and the text begins after it. Bytes beyond
        // that length are left from the buffer and must not be read.
        const auto length = *reinterpret_cast<const unsigned short *>(p);
        return QString::fromUtf8(reinterpret_cast<const char *>(p + 2), length);
    }
    case SQL_TEXT: {
        QString s = QString::fromUtf8(reinterpret_cast<const char *>(p), int(meta->getLength(st.w(), index)));
        // CHAR values come padded with blanks to the column's full width. Trailing blanks that
        // were stored on purpose cannot be told from padding and go too.
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    }
    case SQL_SHORT:
        return scaled(*reinterpret_cast<const qint16 *>(p));
    case SQL_LONG:
        return scaled(*reinterpret_cast<const qint32 *>(p));
    case SQL_INT64:
        return scaled(*reinterpret_cast<const qint64 *>(p));
    case SQL_FLOAT:
        return double(*reinterpret_cast<const float *>(p));
    case SQL_DOUBLE:
        return *reinterpret_cast<const double *>(p);
    case SQL_BOOLEAN:
        return bool(*p);
    case SQL_TYPE_DATE: {
        unsigned y, m, d;
        util->decodeDate(*reinterpret_cast<const ISC_DATE *>(p), &y, &m, &d);
        return QDate(int(y), int(m), int(d));
    }
    case SQL_TYPE_TIME: {
        unsigned h, mi, s, f;
        util->decodeTime(*reinterpret_cast<const ISC_TIME *>(p), &h, &mi, &s, &f);
        // Firebird counts fractions of a second in ten-thousandths and QTime in milliseconds: 1234
        // becomes 123, the last digit being dropped. The timestamp case does the same.
        return QTime(int(h), int(mi), int(s), int(f / 10));
    }
    case SQL_TIMESTAMP: {
        const auto *ts = reinterpret_cast<const ISC_TIMESTAMP *>(p);
        unsigned y, m, d, h, mi, s, f;
        util->decodeDate(ts->timestamp_date, &y, &m, &d);
        util->decodeTime(ts->timestamp_time, &h, &mi, &s, &f);
        return QDateTime(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(s), int(f / 10)));
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        // The row holds only the blob's id. It is copied out because the buffer is const here and
        // readBlob takes a pointer it could write through.
        std::memcpy(&id, p, sizeof id);
        const QByteArray data = readBlob(attachment, transaction, &id, st);
        // Subtype 1 marks a text blob, returned as a string; other subtypes stay raw bytes.
        if (meta->getSubType(st.w(), index) == 1)
            return QString::fromUtf8(data);
        return data;
    }
    default:
        return QVariant();
    }
}

} // namespace

// The rows are complete copies, blobs included, so they stay usable after the transaction has
// ended. When reading throws, the transaction is rolled back by its destructor.
QList<QVariantList> FirebirdAttachment::select(const QString &sql)
{
    FirebirdTransaction transaction(*this);
    QList<QVariantList> rows = select(transaction, sql);
    transaction.commit();
    return rows;
}

// Loads the entire result into memory, one list per row with values in column order, and leaves
// the transaction open for its owner to end.
QList<QVariantList> FirebirdAttachment::select(FirebirdTransaction &transaction, const QString &sql)
{
    FirebirdStatus st;
    const QByteArray text = sql.toUtf8();
    QList<QVariantList> rows;
    try {
        FirebirdRef<IStatement> statement(m_handle->prepare(st.w(), transaction.handle(), text.size(), text.constData(), 3,
                                                            IStatement::PREPARE_PREFETCH_METADATA));
        FirebirdRef<IMessageMetadata> meta(statement->getOutputMetadata(st.w()));
        const unsigned count = meta->getCount(st.w());
        std::vector<unsigned char> buffer(meta->getMessageLength(st.w()));
        FirebirdRef<IResultSet> cursor(statement->openCursor(st.w(), transaction.handle(), nullptr, nullptr, meta.get(), 0));
        // One buffer serves all rows and each fetch overwrites it, so a row must be fully decoded,
        // its blobs read as well, before the next fetch.
        while (cursor->fetchNext(st.w(), buffer.data()) == IStatus::RESULT_OK) {
            QVariantList row;
            row.reserve(int(count));
            for (unsigned i = 0; i < count; ++i)
                row.append(decodeValue(meta.get(), i, buffer.data(), m_handle, transaction.handle(), st));
            rows.append(row);
        }
        // The cursor is closed before the statement it came from is freed. On an exception the
        // references go out of scope in that same order.
        cursor->close(st.w());
        cursor.forget();
        statement->free(st.w());
        statement.forget();
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
    return rows;
}

// Answers the first column of the first row, or an invalid QVariant when there is no row, which a
// NULL in that column also gives. select fetches the whole result first, so the query itself
// should be limited to what is needed.
QVariant FirebirdAttachment::selectValue(const QString &sql)
{
    const QList<QVariantList> rows = select(sql);
    if (rows.isEmpty() || rows.first().isEmpty())
        return QVariant();
    return rows.first().first();
}
