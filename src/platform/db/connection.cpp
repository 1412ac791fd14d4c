#include "platform/db/connection.h"

#include "platform/errors.h"
#include "platform/db/firebirdmessages.h"
#include "platform/db/query.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QAtomicInt connectionCounter;

QString describe(const QSqlError &error)
{
    // The driver text holds the server's message lines joined by " - ".
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    else if (!error.driverText().trimmed().isEmpty() && !text.contains(error.driverText().trimmed()))
        text = text + QStringLiteral(" (") + error.driverText().trimmed() + QStringLiteral(")");
    return text;
}
} // namespace

namespace {
// A link to the server that broke under a statement. The client library's own text for it
// starts with "Unable to complete network request to host"; the driver sometimes passes on
// only the line that follows, so the program's handler would not know the error for what
// it is.
bool isBrokenLink(const QString &text)
{
    static const char *const lines[] = {"Error writing data to the connection", "Error reading data from the connection",
                                        "connection lost to database", "Connection lost to database"};
    for (const char *line : lines)
        if (text.contains(QLatin1String(line)))
            return true;
    return false;
}
} // namespace

void throwDatabaseError(const QSqlError &error, const QString &context, const QString &host)
{
    QString text = describe(error);
    if (text.isEmpty())
        text = context;
    if (isBrokenLink(text) && !text.contains(QLatin1String("Unable to complete network request"), Qt::CaseInsensitive))
        text = QStringLiteral("Unable to complete network request to host \"%1\". - ").arg(host.isEmpty() ? QStringLiteral("localhost") : host) + text;
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    throw DatabaseError(text, ok ? code : 0, error.databaseText());
}

QString DbConnection::serverHost() const
{
    // "host:path", "host/port:path"; a local path (also "C:\\...") has no host.
    const QString &db = m_params.database;
    const int colon = db.indexOf(QLatin1Char(':'));
    if (colon <= 1)
        return QString();
    return db.left(colon).section(QLatin1Char('/'), 0, 0);
}

DbConnection::DbConnection(QObject *parent)
    : QObject(parent), m_name(QStringLiteral("velsaro-%1").arg(connectionCounter.fetchAndAddRelaxed(1) + 1))
{
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
}

DbConnection::~DbConnection()
{
    try {
        close();
    } catch (...) {
        // a connection that cannot even be closed has nothing left to lose
    }
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
        setTransactionBlock(m_handle, {});
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void DbConnection::open()
{
    if (isConnected())
        return;
    if (m_beforeConnect)
        m_beforeConnect(*this);
    locateFirebirdMessages();
    QSqlDatabase db = database();
    if (!db.isValid())
        throw DatabaseError(QStringLiteral("O driver do Firebird (QIBASE) não está disponível."));
    db.setDatabaseName(m_params.database);
    db.setUserName(m_params.user);
    db.setPassword(m_params.password);
    QString options = QStringLiteral("ISC_DPB_LC_CTYPE=") + (m_params.charset.isEmpty() ? QStringLiteral("UTF8") : m_params.charset);
    if (!m_params.role.isEmpty())
        options += QStringLiteral(";ISC_DPB_SQL_ROLE_NAME=") + m_params.role;
    db.setConnectOptions(options);
    if (!db.open())
        throwDatabaseError(db.lastError(), QStringLiteral("Não foi possível conectar ao banco de dados."), serverHost());
    m_inTransaction = false;
    m_handle = db.driver()->handle().toUInt();
    setTransactionBlock(m_handle, transactionParameterBlock(m_params.isolation, m_params.waitOnLocks, m_params.lockTimeoutSeconds));
}

void DbConnection::close()
{
    QSqlDatabase db = database();
    if (!db.isOpen())
        return;
    // What was not committed is not kept: a connection that goes takes its open work back.
    if (m_inTransaction) {
        try {
            rollback();
        } catch (const Error &) {
            // the server drops the transaction with the attachment
        }
        m_inTransaction = false;
    }
    db.close();
    setTransactionBlock(m_handle, {});
    m_handle = 0;
}

bool DbConnection::isConnected() const
{
    return database().isOpen();
}

void DbConnection::startTransaction()
{
    if (m_inTransaction)
        return;
    open();
    QSqlDatabase db = database();
    if (!db.transaction())
        throwDatabaseError(db.lastError(), QString(), serverHost());
    m_inTransaction = true;
}

void DbConnection::commit()
{
    if (!m_inTransaction)
        return;
    QSqlDatabase db = database();
    // Still in the transaction until the server has committed it: a failed commit leaves it
    // to be rolled back.
    if (!db.commit())
        throwDatabaseError(db.lastError(), QString(), serverHost());
    m_inTransaction = false;
}

void DbConnection::rollback()
{
    if (!m_inTransaction)
        return;
    QSqlDatabase db = database();
    // The driver forgets its transaction after a failed commit, which the server still
    // holds open: that one is rolled back by the handle it was started with.
    if (!db.rollback() && !rollbackStartedTransaction(m_handle))
        throwDatabaseError(db.lastError(), QString(), serverHost());
    m_inTransaction = false;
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
    open();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throwDatabaseError(q.lastError(), QString(), serverHost());
}

bool DbConnection::ping()
{
    if (!isConnected())
        return false;
    QSqlQuery q(database());
    return q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")) && q.next();
}
