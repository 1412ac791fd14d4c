/*
 * Keeps two tables by database handle under one mutex: the parameter block to use and the
 * transaction started last. setTransactionBlock() fills the first. The isc_start_transaction()
 * defined here looks there for a block to put in place of an empty one, starts through
 * isc_start_multiple() and notes the new handle in the second table, where
 * rollbackStartedTransaction() finds it. A block must be registered before the transactions it is
 * meant for are started.
 */
#include "platform/db/transactionblock.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <ibase.h>

#include <cstdarg>
#include <vector>

namespace {
QMutex registryMutex;

QHash<unsigned int, QByteArray> &registry()
{
    static QHash<unsigned int, QByteArray> blocks;
    return blocks;
}

// The transaction each attachment started last.
QHash<unsigned int, isc_tr_handle> &started()
{
    static QHash<unsigned int, isc_tr_handle> handles;
    return handles;
}

// One database of isc_start_multiple's list (the client library's layout).
struct TransactionElement {
    isc_db_handle *database;
    long length;
    const ISC_SCHAR *block;
};
} // namespace

QByteArray transactionParameterBlock(TransactionIsolation isolation, bool waitOnLocks, int lockTimeoutSeconds)
{
    QByteArray block;
    block.append(char(isc_tpb_version3));
    block.append(char(isc_tpb_write));
    if (isolation == TransactionIsolation::ReadCommitted) {
        block.append(char(isc_tpb_read_committed));
        block.append(char(isc_tpb_rec_version));
    } else {
        block.append(char(isc_tpb_concurrency));
    }
    block.append(char(waitOnLocks ? isc_tpb_wait : isc_tpb_nowait));
    if (waitOnLocks && lockTimeoutSeconds > 0) {
        // tag, length, value (little-endian)
        block.append(char(isc_tpb_lock_timeout));
        block.append(char(4));
        // Lowest byte first: a time-out of 300 seconds (hex 12C) is written as 2C 01 00 00.
        for (int i = 0; i < 4; ++i)
            block.append(char((unsigned(lockTimeoutSeconds) >> (8 * i)) & 0xFF));
    }
    return block;
}

void setTransactionBlock(unsigned int databaseHandle, const QByteArray &block)
{
    const QMutexLocker lock(&registryMutex);
    if (block.isEmpty()) {
        registry().remove(databaseHandle);
        started().remove(databaseHandle);
    } else {
        registry().insert(databaseHandle, block);
    }
}

// The table is not told of commits, so call this when the last transaction is known to be still
// open.
bool rollbackStartedTransaction(unsigned int databaseHandle)
{
    isc_tr_handle handle = 0;
    {
        const QMutexLocker lock(&registryMutex);
        // take() also removes the entry, so a second call answers false; the mutex is free again
        // before the server is called.
        handle = started().take(databaseHandle);
    }
    if (!handle)
        return false;
    ISC_STATUS_ARRAY status;
    return isc_rollback_transaction(status, &handle) == 0;
}

// Takes the place of the client library's function (exported from the executable, so
// found first); the blocks stay alive in the registry while their attachment is open.
extern "C" ISC_STATUS isc_start_transaction(ISC_STATUS *status, isc_tr_handle *transaction, short count, ...)
{
    std::vector<TransactionElement> elements(count > 0 ? size_t(count) : 0);
    va_list args;
    va_start(args, count);
    for (TransactionElement &e : elements) {
        e.database = va_arg(args, isc_db_handle *);
        e.length = va_arg(args, int);
        e.block = va_arg(args, const ISC_SCHAR *);
    }
    va_end(args);
    {
        const QMutexLocker lock(&registryMutex);
        for (TransactionElement &e : elements) {
            // An element that brings its own parameters keeps them.
            if (e.length != 0 || !e.database)
                continue;
            const auto it = registry().constFind(static_cast<unsigned int>(*e.database));
            if (it != registry().constEnd()) {
                e.length = it->size();
                e.block = it->constData();
            }
        }
    }
    const ISC_STATUS result = isc_start_multiple(status, transaction, count, elements.data());
    // A transaction over several databases is not noted, as it belongs to no single handle.
    if (result == 0 && count == 1 && elements[0].database && transaction) {
        const QMutexLocker lock(&registryMutex);
        started().insert(static_cast<unsigned int>(*elements[0].database), *transaction);
    }
    return result;
}
