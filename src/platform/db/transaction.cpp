#include "platform/db/transaction.h"

#include "platform/db/connection.h"
#include "platform/errors.h"

TransactionGuard::TransactionGuard(DbConnection &connection) : m_connection(connection)
{
    // Taking part in another's transaction would make commit() a promise it cannot keep.
    if (m_connection.inTransaction())
        throw DatabaseError(QStringLiteral("A transaction is already in progress on this connection"));
    m_connection.startTransaction();
}

TransactionGuard::~TransactionGuard()
{
    if (m_done)
        return;
    try {
        m_connection.rollback();
    } catch (...) {
        // A lost connection has lost the transaction with it.
    }
}

void TransactionGuard::commit()
{
    if (m_done)
        return;
    m_connection.commit();
    m_done = true;
}

void TransactionGuard::rollback()
{
    if (m_done)
        return;
    m_done = true;
    m_connection.rollback();
}

JoinedTransaction::JoinedTransaction(DbConnection &connection) : m_connection(connection)
{
    if (!m_connection.inTransaction())
        throw DatabaseError(QStringLiteral("No transaction in progress to join on this connection"));
}
