#include "platform/db/connection.h"

#include "platform/db/dberror.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/query.h"
#include "platform/errors.h"

#include <ibase.h>

#include <QElapsedTimer>
#include <QStringList>

namespace {
// A link to the server that broke under a statement. The client library's own text for it
// starts with "Unable to complete network request to host"; under a statement it often
// gives only the line that follows, so the program's handler would not know the error for
// what it is.
bool isBrokenLink(const QString &text)
{
    static const char *const lines[] = {"Error writing data to the connection", "Error reading data from the connection",
                                        "connection lost to database", "Connection lost to database"};
    for (const char *line : lines)
        if (text.contains(QLatin1String(line)))
            return true;
    return false;
}

// The parameter block of a read-write transaction with the connection's isolation and
// lock wait.
QByteArray transactionParameterBlock(const ConnectionParams &params)
{
    QByteArray block;
    block.append(char(isc_tpb_version3));
    block.append(char(isc_tpb_write));
    if (params.isolation == TransactionIsolation::ReadCommitted) {
        block.append(char(isc_tpb_read_committed));
        block.append(char(isc_tpb_rec_version));
    } else {
        block.append(char(isc_tpb_concurrency));
    }
    block.append(char(params.waitOnLocks ? isc_tpb_wait : isc_tpb_nowait));
    if (params.waitOnLocks && params.lockTimeoutSeconds > 0) {
        const quint32 seconds = quint32(params.lockTimeoutSeconds);
        block.append(char(isc_tpb_lock_timeout));
        block.append(char(sizeof seconds));
        for (unsigned i = 0; i < sizeof seconds; ++i)
            block.append(char((seconds >> (8 * i)) & 0xFF));
    }
    return block;
}
} // namespace

QString noAnswerText(const QString &server, int seconds)
{
    return QStringLiteral("No answer from server \"%1\" within %2 second(s)").arg(server).arg(seconds);
}

void throwDatabaseError(const ServerError &error, const QString &doing, const QString &host)
{
    QStringList lines;
    for (QString line : error.message().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('-')))
            line = line.mid(1);
        if (!line.isEmpty())
            lines << line;
    }
    const QString serverText = lines.join(QStringLiteral(" - "));
    QString text = serverText;
    if (text.isEmpty())
        text = doing;
    else if (!doing.isEmpty())
        text += QStringLiteral(" (") + doing + QLatin1Char(')');
    if (isBrokenLink(text) && !text.contains(QLatin1String("Unable to complete network request"), Qt::CaseInsensitive))
        text = QStringLiteral("Unable to complete network request to host \"%1\". - ").arg(host.isEmpty() ? QStringLiteral("localhost") : host) + text;
    throw DatabaseError(text, error.sqlCode(), serverText, error.statusCodes());
}

struct DbConnection::Private {
    std::unique_ptr<FirebirdAttachment> attachment;
    std::unique_ptr<FirebirdTransaction> transaction;   // the explicit one
};

QString DbConnection::serverHost() const
{
    // "host:path", "host/port:path"; a local path (also "C:\\...") has no host.
    const QString &db = m_params.database;
    const int colon = db.indexOf(QLatin1Char(':'));
    if (colon <= 1)
        return QString();
    return db.left(colon).section(QLatin1Char('/'), 0, 0);
}

DbConnection::DbConnection(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) { }

DbConnection::~DbConnection()
{
    close();
}

void DbConnection::open()
{
    if (isConnected())
        return;
    if (m_beforeConnect)
        m_beforeConnect(*this);
    d->transaction.reset();
    d->attachment.reset();
    QElapsedTimer waited;
    waited.start();
    try {
        d->attachment = std::make_unique<FirebirdAttachment>(
            m_params.database, m_params.user, m_params.password,
            m_params.charset.isEmpty() ? QStringLiteral("UTF8") : m_params.charset, m_params.role, QString(),
            m_params.connectTimeoutSeconds);
    } catch (const ServerError &e) {
        // The server's words only: the path is in them where it matters.
        QString words = e.message();
        const qsizetype context = words.lastIndexOf(QLatin1String("\nBanco de dados: "));
        if (context >= 0)
            words.truncate(context);
        // A server that took the connection and never answered: the client gives up at the
        // limit with words that do not say so ("connection rejected by remote interface").
        const QString host = serverHost();
        if (!host.isEmpty() && m_params.connectTimeoutSeconds > 0 && waited.elapsed() >= qint64(m_params.connectTimeoutSeconds) * 1000 - 100)
            words += QLatin1Char('\n') + noAnswerText(m_params.database.left(m_params.database.indexOf(QLatin1Char(':'))), m_params.connectTimeoutSeconds);
        throwDatabaseError(ServerError(words, e.statusCode(), e.sqlCode(), e.statusCodes()), QStringLiteral("Error opening database"),
                           serverHost());
    }
}

void DbConnection::close()
{
    // Nothing here may throw: it also runs in the destructor, and a link that broke has
    // taken its transaction with it. Only commit() keeps work.
    if (d->transaction) {
        try {
            d->transaction->rollback();
        } catch (const std::exception &) {
        }
        d->transaction.reset();
    }
    if (d->attachment) {
        try {
            d->attachment->detach();
        } catch (const std::exception &) {
        }
        d->attachment.reset();
    }
}

bool DbConnection::isConnected() const
{
    return d->attachment && d->attachment->isAttached();
}

bool DbConnection::inTransaction() const
{
    return d->transaction && d->transaction->isActive();
}

FirebirdAttachment &DbConnection::attachment()
{
    open();
    return *d->attachment;
}

FirebirdTransaction *DbConnection::currentTransaction()
{
    return inTransaction() ? d->transaction.get() : nullptr;
}

std::unique_ptr<FirebirdTransaction> DbConnection::newTransaction()
{
    FirebirdAttachment &a = attachment();
    try {
        return std::make_unique<FirebirdTransaction>(a, transactionParameterBlock(m_params));
    } catch (const ServerError &e) {
        throwDatabaseError(e, QStringLiteral("Could not start transaction"), serverHost());
    }
}

void DbConnection::startTransaction()
{
    if (inTransaction())
        return;
    d->transaction = newTransaction();
}

void DbConnection::commit()
{
    if (!inTransaction())
        return;
    try {
        d->transaction->commit();
    } catch (const ServerError &e) {
        // Still open: the caller's rollback ends it.
        throwDatabaseError(e, QStringLiteral("Unable to commit transaction"), serverHost());
    }
    d->transaction.reset();
}

void DbConnection::rollback()
{
    if (!d->transaction)
        return;
    try {
        d->transaction->rollback();
    } catch (const ServerError &e) {
        // A transaction whose rollback failed is gone with its link: forget it.
        d->transaction.reset();
        throwDatabaseError(e, QStringLiteral("Unable to rollback transaction"), serverHost());
    }
    d->transaction.reset();
}

void DbConnection::execute(const QString &sql, const QVariantMap &params)
{
    DbQuery q(this);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.execSql();
}

void DbConnection::executeDirect(const QString &sql)
{
    FirebirdAttachment &a = attachment();
    FirebirdTransaction *current = currentTransaction();
    std::unique_ptr<FirebirdTransaction> own;
    if (!current) {
        own = newTransaction();
        current = own.get();
    }
    try {
        a.executeDirect(*current, sql);
        if (own)
            own->commit();
    } catch (const ServerError &e) {
        throwDatabaseError(e, QStringLiteral("Unable to execute query"), serverHost());
    }
}

bool DbConnection::ping()
{
    if (!isConnected())
        return false;
    try {
        DbQuery q(this);
        q.setSql(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        q.open();
        return !q.eof();
    } catch (const std::exception &) {
        return false;
    }
}
