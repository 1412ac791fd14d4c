/*
 * Moves rows between a database query and an in-memory dataset. On open, the loader runs the query
 * and appends its rows outside the change log; on saving, a logged change becomes at most one
 * INSERT, UPDATE or DELETE on that query's connection. Applying and accepting are separate steps:
 * statements run first, and acceptRow is called once the pass is over. A generated key is written
 * into its row during the pass, so a save that fails has to put the earlier values back.
 */
#include "platform/dataset/provider.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/errors.h"

#include <QRegularExpression>

// An explicitly set table wins; otherwise the name is taken from the command text, or from the
// query's own SQL when there is no command text.
QString DataSetProvider::tableName() const
{
    if (!m_table.isEmpty())
        return m_table;
    return sqlFirstTable(!m_commandText.isEmpty() ? m_commandText : (m_query ? m_query->sql() : QString()));
}

void DataSetProvider::attach(MemDataSet &dataset)
{
    // The loader holds a pointer to this provider, which must therefore still exist whenever the
    // dataset opens.
    dataset.setLoader([this](MemDataSet &ds) { load(ds); });
}

void DataSetProvider::load(MemDataSet &dataset)
{
    if (!m_query)
        throw DataError(QStringLiteral("Missing data provider or data packet"));
    if (!m_commandText.isEmpty())
        m_query->setSql(m_commandText);
    const QVariantMap &params = dataset.params();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_query->setParam(it.key(), it.value());
    m_query->open();
    // Definitions made beforehand are kept and decide the fields and their types; the query's own
    // structure is taken over only when there are none.
    if (!dataset.hasFieldDefs())
        dataset.fieldDefs() = m_query->fieldDefs();
    const FieldDefs &defs = dataset.fieldDefs();
    // Query column for each dataset field, matched by name. With fields ID, NAME, NOTE and a query
    // returning NAME, ID, the map is 1, 0 and a negative index, so NOTE is loaded as a null of its
    // type.
    std::vector<int> map;
    for (const FieldDef &d : defs)
        map.push_back(m_query->fieldIndex(d.name));
    while (!m_query->eof()) {
        QVariantList row;
        row.reserve(defs.size());
        for (int i = 0; i < defs.size(); ++i)
            row << (map[size_t(i)] >= 0 ? coerce(m_query->value(map[size_t(i)]), defs[i].type, defs[i].name) : nullValue(defs[i].type));
        dataset.loadRow(row);
        m_query->next();
    }
    m_query->close();
}

namespace {
QString quoteIdent(const QString &name)
{
    // Column names come from the dataset's own structure; quote the odd ones only.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (plain.match(name).hasMatch())
        return name;
    // Works on a copy because replace() changes the string in place. An inner quote is doubled:
    // a"b becomes "a""b".
    QString n = name;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}
} // namespace

void DataSetProvider::applyOne(MemDataSet &dataset, const MemChange &change)
{
    DbConnection *conn = m_query ? m_query->connection() : nullptr;
    if (!conn)
        throw DataError(QStringLiteral("Missing data provider or data packet"));
    const QString table = tableName();
    if (table.isEmpty())
        throw DataError(QStringLiteral("Unable to resolve database table name"));

    const MemRow &row = *change.row;
    // The WHERE has to match what the database still holds. For a row edited in memory, even one
    // deleted afterwards, that is `original`; for other rows the current values serve.
    const QVariantList &oldValues = row.status == RowStatus::Modified ? row.original : row.values;
    const int n = dataset.fieldCount();

    QStringList where;
    QVariantMap params;
    auto addWhere = [&](int i) {
        const MemField *f = dataset.field(i);
        const QVariant v = oldValues.value(i);
        // In SQL a comparison with NULL is never true, so a null old value needs IS NULL and takes
        // no parameter.
        if (v.isNull()) {
            where << quoteIdent(f->name()) + QStringLiteral(" IS NULL");
        } else {
            // W and V prefixes keep old and new values of one field apart in the shared map:
            // changing key field 0 from 5 to 7 gives SET :V0 = 7 and WHERE :W0 = 5.
            const QString p = QStringLiteral("W%1").arg(i);
            where << quoteIdent(f->name()) + QStringLiteral(" = :") + p;
            params.insert(p, v);
        }
    };
    // Starts from the key fields. Without any, or in WhereAll mode, the other pfInWhere fields
    // join, except Blob and Memo; in WhereChanged mode an update adds the fields it changes, so
    // another user's edit of the same field makes the match fail. Otherwise the keys alone decide.
    auto buildWhere = [&]() {
        QList<int> keys;
        for (int i = 0; i < n; ++i)
            if (dataset.field(i)->providerFlags() & pfInKey)
                keys << i;
        if (keys.isEmpty() || m_mode == UpdateMode::WhereAll) {
            for (int i = 0; i < n; ++i)
                if ((dataset.field(i)->providerFlags() & pfInWhere) && dataset.field(i)->type() != FieldType::Blob
                    && dataset.field(i)->type() != FieldType::Memo && !keys.contains(i))
                    keys << i;
        } else if (m_mode == UpdateMode::WhereChanged && change.kind == ChangeKind::Modify) {
            for (int i = 0; i < n; ++i)
                if (!keys.contains(i) && row.values.value(i) != row.original.value(i) && dataset.field(i)->type() != FieldType::Blob)
                    keys << i;
        }
        for (int i : keys)
            addWhere(i);
    };

    DbQuery q(conn);
    QString keyField;
    // The first key field the dataset declares as generated; only the Insert branch reads it.
    for (int i = 0; i < n; ++i)
        if ((dataset.field(i)->providerFlags() & pfInKey) && dataset.isGeneratedKey(*dataset.field(i))) {
            keyField = dataset.field(i)->name();
            break;
        }

    switch (change.kind) {
    case ChangeKind::Insert: {
        QStringList cols, vals;
        for (int i = 0; i < n; ++i) {
            const MemField *f = dataset.field(i);
            if (!(f->providerFlags() & pfInUpdate))
                continue;
            const QVariant v = row.values.value(i);
            // Null fields are left out of the column list, so the database can apply its column
            // defaults.
            if (v.isNull())
                continue;
            cols << quoteIdent(f->name());
            const QString p = QStringLiteral("V%1").arg(i);
            vals << QLatin1Char(':') + p;
            params.insert(p, v);
        }
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteIdent(table), cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
        if (!keyField.isEmpty())
            sql += QStringLiteral(" RETURNING ") + quoteIdent(keyField);
        q.setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        if (!keyField.isEmpty()) {
            // RETURNING makes the INSERT produce a row, so it is opened and read like a query
            // instead of executed.
            q.open();
            // The database gave the real key: keep it in memory too.
            if (!q.eof())
                dataset.setStoredValue(change.row, dataset.fieldIndex(keyField), q.value(0));
            q.close();
        } else {
            q.execSql();
        }
        // Returns here because an insert has no WHERE and would be rejected by the empty condition
        // check below.
        return;
    }
    case ChangeKind::Modify: {
        QStringList sets;
        for (int i = 0; i < n; ++i) {
            const MemField *f = dataset.field(i);
            // Unlike an insert, an update does send nulls, since clearing a field is a change like
            // any other.
            if (!(f->providerFlags() & pfInUpdate) || row.values.value(i) == row.original.value(i))
                continue;
            const QString p = QStringLiteral("V%1").arg(i);
            sets << quoteIdent(f->name()) + QStringLiteral(" = :") + p;
            params.insert(p, row.values.value(i));
        }
        // Only fields outside pfInUpdate differ: no statement runs, and the caller still counts
        // the change as done.
        if (sets.isEmpty())
            return;
        buildWhere();
        q.setSql(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoteIdent(table), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))));
        break;
    }
    case ChangeKind::Delete:
        buildWhere();
        q.setSql(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdent(table), where.join(QStringLiteral(" AND "))));
        break;
    }
    if (where.isEmpty())
        throw DataError(QStringLiteral("Unable to find record. No key specified"));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.execSql();
    // No row matched the old values, so it was deleted or altered meanwhile; raising makes this
    // count as a failed change instead of passing silently.
    if (q.rowsAffected() == 0)
        throw DatabaseError(QStringLiteral("Record not found or changed by another user"));
}

int DataSetProvider::applyChanges(MemDataSet &dataset, int maxErrors, QList<MemChange> &done)
{
    // An edit in progress is posted first so that it is part of the change log read below.
    if (dataset.state() == MemDataSet::State::Edit || dataset.state() == MemDataSet::State::Insert)
        dataset.post();
    int errors = 0;
    const QList<MemChange> changes = dataset.changes();
    for (const MemChange &change : changes) {
        try {
            applyOne(dataset, change);
            done << change;
        } catch (const DatabaseError &e) {
            ++errors;
            const bool goOn = m_onError ? m_onError(change, e) : true;
            // A negative maxErrors sets no limit, 0 stops at the first error and 2 at the third. A
            // handler returning false stops the pass whatever the limit.
            if (!goOn || (maxErrors >= 0 && errors > maxErrors))
                break;
        }
    }
    return errors;
}

int DataSetProvider::applyUpdates(MemDataSet &dataset, int maxErrors)
{
    QList<MemChange> done;
    const int errors = applyChanges(dataset, maxErrors, done);
    // Changes that failed or were not reached are not accepted and stay in the log.
    for (const MemChange &change : done)
        dataset.acceptRow(change.row);
    return errors;
}

namespace {
// The values of the rows an apply may give database keys to, as they were before it: a
// save that is rolled back puts them back, so the rows carry their temporary keys again
// and the change log can be applied once more.
class InsertedRowsSnapshot {
public:
    // Inserts suffice, because applyOne writes into a stored row only after an INSERT. The values
    // are copied, so later changes to the row leave the snapshot alone.
    explicit InsertedRowsSnapshot(const MemDataSet &dataset)
    {
        for (const MemChange &change : dataset.changes())
            if (change.kind == ChangeKind::Insert)
                m_rows.push_back({change.row, change.row->values});
    }

    void restore(MemDataSet &dataset) const
    {
        // Writes back just the values that differ, through setStoredValue, so lookups and order
        // follow and nothing new is logged.
        for (const auto &[row, values] : m_rows)
            for (int i = 0; i < values.size() && i < row->values.size(); ++i)
                if (row->values.at(i) != values.at(i))
                    dataset.setStoredValue(row, i, values.at(i));
    }

private:
    std::vector<std::pair<std::shared_ptr<MemRow>, QVariantList>> m_rows;
};
} // namespace

namespace {
// Applies the change log of `dataset`; `commit` ends the transaction when nothing failed.
// Whatever fails, the rows get back the values they had, so the log can be applied again.
template<class Commit>
int applyDataSet(MemDataSet &dataset, DataSetProvider &provider, QString *firstError, Commit commit)
{
    // Must come before the snapshot: a new row still being edited would otherwise be posted inside
    // applyChanges and be missing from it.
    if (dataset.state() == MemDataSet::State::Edit || dataset.state() == MemDataSet::State::Insert)
        dataset.post();
    const InsertedRowsSnapshot before(dataset);
    QList<MemChange> done;
    int errors = 0;
    DataSetProvider::ErrorHandler previous = provider.onUpdateError();
    provider.setOnUpdateError([&](const MemChange &change, const DatabaseError &e) {
        if (firstError && errors == 0)
            *firstError = e.message();
        return previous ? previous(change, e) : true;
    });
    try {
        // With -1 there is no error limit, so the remaining changes are still tried unless the
        // handler stops the pass.
        errors = provider.applyChanges(dataset, -1, done);
    } catch (...) {
        // The temporary handler refers to locals of this call, so the previous one has to be back
        // in place on both ways out.
        provider.setOnUpdateError(std::move(previous));
        before.restore(dataset);
        throw;
    }
    provider.setOnUpdateError(std::move(previous));
    // With a failure nothing is stored (the transaction's owner rolls back): the whole
    // change log stays for another try, with the temporary keys it had.
    if (errors > 0) {
        before.restore(dataset);
        return errors;
    }
    try {
        commit();
    } catch (...) {
        before.restore(dataset);
        throw;
    }
    // Accepted only after commit() returned, because accepting drops the changes from the log and
    // a retry would no longer find them.
    for (const MemChange &change : done)
        dataset.acceptRow(change.row);
    return errors;
}
} // namespace

// Owns the transaction and commits it when no change failed. Statements run on the connection of
// the provider's query, so `connection` must be that same one for the transaction to cover them.
int saveDataSet(MemDataSet &dataset, DataSetProvider &provider, DbConnection &connection, QString *firstError)
{
    TransactionGuard transaction(connection);
    return applyDataSet(dataset, provider, firstError, [&] { transaction.commit(); });
}

// Runs inside a transaction the caller owns: the commit step is empty, and rows are accepted once
// every change has been applied. The JoinedTransaction argument just selects this overload.
int saveDataSet(MemDataSet &dataset, DataSetProvider &provider, const JoinedTransaction &, QString *firstError)
{
    return applyDataSet(dataset, provider, firstError, [] {});
}
