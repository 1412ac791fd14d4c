#pragma once
// A Firebird connection through Qt SQL's Firebird driver (QIBASE).
//
// Text travels as UTF-8 between client and server; the server transliterates to and
// from the database's own character set (WIN1252), so every Unicode character that
// code page has arrives intact.
#include "platform/db/transactionblock.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>

struct ConnectionParams {
    QString database;        // "path" (local, embedded) or "host:path", "host/port:path"
    QString user;
    QString password;
    QString role;
    QString charset = QStringLiteral("UTF8");
    // How every transaction of the connection sees the others' work (the driver's own
    // transactions around single statements included), and whether it waits on a row
    // that another transaction holds.
    TransactionIsolation isolation = TransactionIsolation::Snapshot;
    bool waitOnLocks = true;
    // How long a statement waits on a row that another transaction holds before it fails
    // with a lock time-out; 0 waits without limit.
    int lockTimeoutSeconds = 0;
};

class DbConnection : public QObject {
    Q_OBJECT
public:
    explicit DbConnection(QObject *parent = nullptr);
    ~DbConnection() override;

    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    ConnectionParams &params() { return m_params; }
    const ConnectionParams &params() const { return m_params; }

    // Runs just before every connect; it may change the parameters, show a message,
    // or throw to refuse the connection.
    void setBeforeConnect(std::function<void(DbConnection &)> hook) { m_beforeConnect = std::move(hook); }

    // Opens the connection (no-op when already open). Throws DatabaseError.
    void open();
    // Closes it; an open transaction is rolled back first (so does the destructor).
    void close();
    bool isConnected() const;
    void setConnected(bool on) { on ? open() : close(); }

    // Explicit transactions. Without one, every statement commits on its own.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Runs one statement that returns no rows, with optional named parameters (":NAME").
    void execute(const QString &sql, const QVariantMap &params = {});

    // Runs a statement text exactly as written, without parameters: ":NAME" is left to the
    // server (procedure bodies of scripts use it for their variables). Rows are dropped.
    void executeDirect(const QString &sql);

    // The underlying Qt connection, for the query class.
    QSqlDatabase database() const;
    QString connectionName() const { return m_name; }

    // The server's host of the database string, empty for a local database.
    QString serverHost() const;

    // Whether the connection still reaches the server (a trivial round trip).
    bool ping();

private:
    QString m_name;
    ConnectionParams m_params;
    std::function<void(DbConnection &)> m_beforeConnect;
    bool m_inTransaction = false;
    unsigned int m_handle = 0;   // the driver's database handle while open
};

// Turns a failed Qt SQL operation into the program's database error, keeping the
// server's words and SQL code.
[[noreturn]] void throwDatabaseError(const class QSqlError &error, const QString &context = QString(), const QString &host = QString());
