#pragma once
// Loads many rows into one table quickly through the Firebird client API.
//
// Firebird 3 has no batch interface, so there are two ways, both inside one
// transaction that the caller commits per large chunk:
// - PreparedInsert: one INSERT prepared once and executed per row;
// - ExecuteBlock: an EXECUTE BLOCK holding `rowsPerBlock` INSERTs, executed once per
//   that many rows (fewer calls into the engine, bigger messages).
// On an embedded database the prepared INSERT is as fast or faster (there is no network
// round trip to save; see bench/README.md), so it is the default.
//
// Usage:
//     FirebirdBulkInserter ins(banco, "CONDIA_TCE", {"DATAE", "BALCO", "DEBIT"});
//     for (...) { ins.setDate(0, d); ins.setText(1, conta); ins.setDecimal(2, centavos, -2); ins.addRow(); }
//     ins.finish();
// Every failure raises ServerError; rows not yet committed are rolled back when the
// inserter goes without finish().
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

class FirebirdAttachment;

class FirebirdBulkInserter {
public:
    enum class Method { PreparedInsert, ExecuteBlock };

    // `rowsPerBlock` only matters for ExecuteBlock; 0 picks a size that keeps the
    // message and the statement within the server's limits.
    FirebirdBulkInserter(FirebirdAttachment &attachment, const QString &table, const QStringList &columns,
                         Method method = Method::PreparedInsert, int rowsPerBlock = 0);
    ~FirebirdBulkInserter();
    FirebirdBulkInserter(const FirebirdBulkInserter &) = delete;
    FirebirdBulkInserter &operator=(const FirebirdBulkInserter &) = delete;

    int columnCount() const;
    Method method() const;
    int rowsPerBlock() const;

    // Values of the row being built, by column index in the order given. A column not
    // set is NULL. Conversions follow the column's type: a decimal or double into a
    // NUMERIC is rounded to the column's scale; text longer than the column raises an error.
    void setNull(int column);
    void setText(int column, const QString &value);
    void setUtf8(int column, const char *data, int length);
    void setInteger(int column, qint64 value);
    void setDecimal(int column, qint64 units, int scale); // units x 10^scale, e.g. cents with -2
    void setDouble(int column, double value);
    void setDate(int column, const QDate &date);
    void setBlob(int column, const QByteArray &data);

    // Takes the row and starts a new one with every column NULL.
    void addRow();
    // Sends pending rows and commits; the inserter goes on in a new transaction.
    void commit();
    // Sends pending rows and commits (the same as commit(); named for the last call).
    void finish() { commit(); }

    qint64 rowsAdded() const;     // rows taken by addRow()
    qint64 rowsCommitted() const; // rows committed so far

private:
    class Private;
    std::unique_ptr<Private> d;
};
