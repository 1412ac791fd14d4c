#pragma once
// A write's transaction: begun when the guard is made, rolled back when the guard goes
// unless commit() was called, so an error can never leave half a write committed.
//
// When the connection already has a transaction in progress the guard joins it: the
// one who began it commits or rolls back, and the guard does neither.
#include <QtGlobal>

class DbConnection;

class TransactionGuard {
public:
    explicit TransactionGuard(DbConnection &connection);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    // Commits the guard's own transaction. Throws DatabaseError (the transaction is then
    // rolled back when the guard goes).
    void commit();
    // Rolls back now (nothing happens later).
    void rollback();

    // Whether the guard began the transaction (false when it joined one).
    bool owns() const { return m_owns; }

private:
    DbConnection &m_connection;
    bool m_owns = false;
    bool m_done = false;
};
