/*
 * Ties a transaction to a scope through constructor and destructor; m_owns and m_done together
 * decide whether ending it is still this guard's task.
 */
#include "platform/db/transaction.h"

#include "platform/db/connection.h"

TransactionGuard::TransactionGuard(DbConnection &connection) : m_connection(connection)
{
    if (!m_connection.inTransaction()) {
        m_connection.startTransaction();
        m_owns = true;
    }
}

TransactionGuard::~TransactionGuard()
{
    if (!m_owns || m_done)
        return;
    try {
        m_connection.rollback();
    } catch (...) {
        // A lost connection has lost the transaction with it.
    }
}

void TransactionGuard::commit()
{
    if (!m_owns || m_done)
        return;
    m_connection.commit();
    m_done = true;
}

void TransactionGuard::rollback()
{
    if (!m_owns || m_done)
        return;
    // Marked before the call, so a rollback that throws is not repeated by the destructor.
    m_done = true;
    m_connection.rollback();
}
