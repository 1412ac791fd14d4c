#pragma once
// The two ways a write stands in a transaction.
//
// TransactionGuard: the write's own transaction, begun when the guard is made and rolled
// back when the guard goes unless commit() was called, so an error can never leave half a
// write committed. It always owns what it begins: made while the connection already has a
// transaction in progress, it refuses (DatabaseError) instead of quietly taking part in it.
//
// JoinedTransaction: a write that is one step of a transaction its caller began with a
// guard of its own. It checks that there is one and never ends it: the owner's guard
// commits or rolls back the whole.
#include <QtGlobal>

class DbConnection;

class TransactionGuard {
public:
    // Begins the transaction. Throws DatabaseError when the connection is already in one,
    // or when it cannot begin.
    explicit TransactionGuard(DbConnection &connection);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    // Commits. Throws DatabaseError (the transaction is then rolled back when the guard goes).
    void commit();
    // Rolls back now (nothing happens later).
    void rollback();

private:
    DbConnection &m_connection;
    bool m_done = false;
};

class JoinedTransaction {
public:
    // Throws DatabaseError when the connection has no transaction in progress.
    explicit JoinedTransaction(DbConnection &connection);
    JoinedTransaction(const JoinedTransaction &) = delete;
    JoinedTransaction &operator=(const JoinedTransaction &) = delete;

    DbConnection &connection() const { return m_connection; }

private:
    DbConnection &m_connection;
};
