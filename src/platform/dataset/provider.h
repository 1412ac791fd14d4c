#pragma once
// Fills an in-memory dataset from a query and resolves its change log back to one
// table: inserts, updates and deletes located by the key fields (pfInKey), or by the
// key plus the changed columns when asked to.
#include "platform/dataset/memdataset.h"

#include <functional>

class DbQuery;
class DatabaseError;

enum class UpdateMode { WhereKeyOnly, WhereChanged, WhereAll };

class DataSetProvider {
public:
    explicit DataSetProvider(DbQuery *query = nullptr) : m_query(query) {}

    void setQuery(DbQuery *query) { m_query = query; }
    DbQuery *query() const { return m_query; }

    // The table that changes are written to; by default the first table after FROM.
    void setTableName(const QString &name) { m_table = name; }
    QString tableName() const;

    void setUpdateMode(UpdateMode mode) { m_mode = mode; }

    // Binds the dataset: its open() runs the query with the dataset's parameters and loads
    // every row; `sql`, when given, replaces the query's text (a command text).
    void attach(MemDataSet &dataset);
    void setCommandText(const QString &sql) { m_commandText = sql; }

    // Called for each change that fails; answer true to go on with the next change.
    using ErrorHandler = std::function<bool(const MemChange &, const DatabaseError &)>;
    void setOnUpdateError(ErrorHandler handler) { m_onError = std::move(handler); }
    const ErrorHandler &onUpdateError() const { return m_onError; }

    // Writes the change log. Answers the number of changes that failed; the changes that
    // succeeded leave the log. `maxErrors` < 0 means no limit: the apply goes on past
    // failures; 0 stops at the first. Runs inside whatever transaction the connection has.
    int applyUpdates(MemDataSet &dataset, int maxErrors = -1);
    // The same, leaving the log alone: the changes that succeeded are listed in `done`.
    int applyChanges(MemDataSet &dataset, int maxErrors, QList<MemChange> &done);

private:
    void load(MemDataSet &dataset);
    void applyOne(MemDataSet &dataset, const MemChange &change);

    DbQuery *m_query = nullptr;
    QString m_table;
    QString m_commandText;
    UpdateMode m_mode = UpdateMode::WhereKeyOnly;
    ErrorHandler m_onError;
};

// Saves a dataset the way the program always does: post; start a transaction; apply every
// change; roll back when any failed, else commit. Answers the number of failed changes;
// `firstError`, when given, receives the database's words about the first one.
int saveDataSet(MemDataSet &dataset, DataSetProvider &provider, class DbConnection &connection, QString *firstError = nullptr);
// The same as one step of the caller's transaction: nothing is committed or rolled back
// here (a failure is answered, and the caller's guard decides); on a failure the dataset
// keeps its whole change log, as above.
int saveDataSet(MemDataSet &dataset, DataSetProvider &provider, const class JoinedTransaction &transaction,
                QString *firstError = nullptr);
