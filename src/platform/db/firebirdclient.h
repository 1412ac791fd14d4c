#pragma once
// Direct access to Firebird through its object-oriented client API, for the few jobs
// behind the connection and query classes, and for the jobs they do not cover: creating a
// database, running isql scripts, loading large amounts of rows quickly, reading an exact
// server status code.
//
// A plain file path opens the database in-process through the embedded engine (no
// server, no password check; SQL privileges still apply, so the user named here should
// own the database). "host:path" or "host/port:path" goes through a server.
//
// Every failure raises ServerError (errors.h) with the client library's own text and
// the first ISC status code of the status vector (gdscode), for example 335544344
// (I/O error for a missing file) or 335544569 (Dynamic SQL error).
#include "platform/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace Firebird {
class IAttachment;
class IMaster;
class IStatus;
class ITransaction;
class IUtil;
}

// The process-wide master interface of the client library.
Firebird::IMaster *firebirdMaster();
Firebird::IUtil *firebirdUtil();

// Raises ServerError for a status that holds an error (its ISC code and its SQL code);
// `context` (when given) is added on a line of its own after the server's text.
[[noreturn]] void throwServerError(Firebird::IStatus *status, const QString &context = QString());

// The server's text for a status vector, as the client library formats it.
QString firebirdStatusText(Firebird::IStatus *status);

// The first ISC code of a status vector (0 when it holds none).
long firebirdStatusCode(Firebird::IStatus *status);
// Every ISC code of a status vector, in its order.
QList<long> firebirdStatusCodes(Firebird::IStatus *status);

// Creates a database (dialect 3) owned by `user`. `database` is a file path (embedded)
// or a "host:path" connection string. Fails when the file exists already.
// Without forced writes the server does not flush the file at every commit: much faster
// for throw-away databases and bulk loads, unsafe for real data (see setForcedWrites).
void createDatabase(const QString &database, const QString &user, const QString &password,
                    const QString &charset = QStringLiteral("WIN1252"), int pageSize = 8192,
                    bool forcedWrites = true);

// Switches the database's forced (synchronous) writes on or off; needs the owner.
void setForcedWrites(const QString &database, const QString &user, const QString &password, bool on);

class FirebirdAttachment;

// A transaction on an attachment; rolled back on destruction unless committed.
class FirebirdTransaction {
public:
    // ReadOnlySnapshot: one consistent view of the database for a series of reads;
    // ReadOnlyReadCommitted: reads that see what is committed, holding no snapshot open.
    enum class Isolation { ReadCommitted, Snapshot, ReadOnlySnapshot, ReadOnlyReadCommitted };

    explicit FirebirdTransaction(FirebirdAttachment &attachment, Isolation isolation = Isolation::ReadCommitted);
    // A transaction with its own parameter block (isc_tpb_* items, version byte first).
    FirebirdTransaction(FirebirdAttachment &attachment, const QByteArray &parameterBlock);
    ~FirebirdTransaction();
    FirebirdTransaction(const FirebirdTransaction &) = delete;
    FirebirdTransaction &operator=(const FirebirdTransaction &) = delete;

    void commit();
    void rollback();
    // Commits the work so far and goes on in the same transaction.
    void commitRetaining();
    bool isActive() const { return m_handle != nullptr; }
    Firebird::ITransaction *handle() const { return m_handle; }

private:
    Firebird::ITransaction *m_handle = nullptr;
};

// One attachment (connection) to a database; detached on destruction.
class FirebirdAttachment {
public:
    // Opens `database` as `user` (with `role` when not empty). Text travels in `charset`
    // between client and server; UTF8 (the default) lets the server transliterate to the
    // database's code page, the database's own code page spares that work. `processName`,
    // when given, is the program name the server shows for the attachment
    // (MON$ATTACHMENTS.MON$REMOTE_PROCESS). `connectTimeoutSeconds` (when above 0) bounds
    // the wait for a server to answer the connect; otherwise the client's own setting holds
    // (ConnectionTimeout of firebird.conf, 180 s).
    FirebirdAttachment(const QString &database, const QString &user, const QString &password,
                       const QString &charset = QStringLiteral("UTF8"), const QString &role = QString(),
                       const QString &processName = QString(), int connectTimeoutSeconds = 0);
    ~FirebirdAttachment();
    FirebirdAttachment(const FirebirdAttachment &) = delete;
    FirebirdAttachment &operator=(const FirebirdAttachment &) = delete;

    // Detaches now (also done by the destructor). Further use is an error.
    void detach();
    bool isAttached() const { return m_handle != nullptr; }
    Firebird::IAttachment *handle() const { return m_handle; }
    const QString &database() const { return m_database; }

    // Runs one statement without result rows in a transaction of its own, committed.
    void execute(const QString &sql);
    // Runs one statement without result rows inside `transaction`.
    void execute(FirebirdTransaction &transaction, const QString &sql);

    // Runs a statement text as written inside `transaction`; rows it returns are read and
    // dropped.
    void executeDirect(FirebirdTransaction &transaction, const QString &sql);

    // Runs a query in a transaction of its own and answers all its rows. Values:
    // texts as QString, integers as qlonglong, scaled numerics and floats as double,
    // DATE as QDate, TIMESTAMP as QDateTime, TIME as QTime, BOOLEAN as bool, blobs as
    // QByteArray, NULL as an invalid QVariant.
    QList<QVariantList> select(const QString &sql);
    QList<QVariantList> select(FirebirdTransaction &transaction, const QString &sql);
    // The first column of the first row (an invalid QVariant when there is no row).
    QVariant selectValue(const QString &sql);

private:
    Firebird::IAttachment *m_handle = nullptr;
    QString m_database;
};
