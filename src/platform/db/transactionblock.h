#pragma once
// The transaction parameters of a connection made through Qt's Firebird driver.
//
// The driver starts every transaction (its own around each statement and those of
// QSqlDatabase::transaction) with an empty parameter block, which the server reads as a
// snapshot that waits on locks. A connection that asks for other parameters registers its
// attachment here; every executable linking this library exports its own
// isc_start_transaction (see src/CMakeLists.txt), which the driver's calls reach first and
// which passes each call on to the client library with the registered block in place of
// an empty one.
#include <QByteArray>

enum class TransactionIsolation { Snapshot, ReadCommitted };

// The parameter block of a read-write transaction of that isolation, waiting on locks or not;
// a wait ends with a lock time-out error after `lockTimeoutSeconds` (0: no limit).
QByteArray transactionParameterBlock(TransactionIsolation isolation, bool waitOnLocks, int lockTimeoutSeconds = 0);

// Registers (or, with an empty block, forgets) the block of an attachment, by the
// driver's database handle.
void setTransactionBlock(unsigned int databaseHandle, const QByteArray &block);

// Rolls back the transaction last started on an attachment (by the driver's database
// handle). The driver forgets a transaction whose commit failed although the server still
// holds it open; this ends it. Answers whether a transaction was rolled back.
bool rollbackStartedTransaction(unsigned int databaseHandle);
