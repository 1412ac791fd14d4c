#pragma once
// A Firebird connection through the client library's object API.
//
// Text travels as UTF-8 between client and server; the server transliterates to and
// from the database's own character set (WIN1252), so every Unicode character that
// code page has arrives intact.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

enum class TransactionIsolation { Snapshot, ReadCommitted };

struct ConnectionParams {
    QString database;        // "path" (local, embedded) or "host:path", "host/port:path"
    QString user;
    QString password;
    QString role;
    QString charset = QStringLiteral("UTF8");
    // How every transaction of the connection sees the others' work (the ones around
    // single statements included), and whether it waits on a row that another
    // transaction holds.
    TransactionIsolation isolation = TransactionIsolation::Snapshot;
    bool waitOnLocks = true;
    // How long a wait on a lock may last, in seconds; 0 waits without limit.
    int lockTimeoutSeconds = 0;
    // How long a connect waits for the server to answer, in seconds; 0 leaves the client
    // library's own limit (180 s).
    int connectTimeoutSeconds = 0;
};

class FirebirdAttachment;
class FirebirdTransaction;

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
    // Closes it; an open transaction is rolled back first (only commit() keeps work).
    void close();
    bool isConnected() const;
    void setConnected(bool on) { on ? open() : close(); }

    // Explicit transactions. Without one, every statement commits on its own. The state
    // changes only once the server did what was asked: after a failed commit the
    // transaction is still open, and a rollback still ends it.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Runs one statement that returns no rows, with optional named parameters (":NAME").
    void execute(const QString &sql, const QVariantMap &params = {});

    // Runs a statement text exactly as written, without parameters: ":NAME" is left to the
    // server (procedure bodies of scripts use it for their variables). Rows are dropped.
    void executeDirect(const QString &sql);

    // The server's host of the database string, empty for a local database.
    QString serverHost() const;

    // Whether the connection still reaches the server (a trivial round trip).
    bool ping();

    // The attachment behind the connection, opened when needed, for work the statement
    // classes do not cover (cursors over many rows, bulk loads).
    FirebirdAttachment &attachment();

    // The explicit transaction in progress, null without one.
    FirebirdTransaction *currentTransaction();
    // A new transaction with the connection's parameters (isolation, lock wait), for a
    // statement that runs on its own. Throws DatabaseError.
    std::unique_ptr<FirebirdTransaction> newTransaction();

private:
    struct Private;
    ConnectionParams m_params;
    std::function<void(DbConnection &)> m_beforeConnect;
    std::unique_ptr<Private> d;
};
