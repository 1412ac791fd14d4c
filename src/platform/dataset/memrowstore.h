#pragma once
// The rows of an in-memory table, shared by a dataset and its clone cursors: the rows in
// insertion order, the removed rows the database still has, the change log they make
// up, and the hash indexes that answer a locate in insertion order.
#include "platform/db/fielddef.h"

#include <QHash>
#include <QList>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

enum class RowStatus { Unmodified, Inserted, Modified };

// One stored row. `original` holds the values last read from (or applied to) the
// database, for the change log; empty for rows inserted in memory.
struct MemRow {
    QVariantList values;
    QVariantList original;
    RowStatus status = RowStatus::Unmodified;
    quint64 serial = 0;
};

enum class ChangeKind { Insert, Modify, Delete };
struct MemChange {
    ChangeKind kind;
    std::shared_ptr<MemRow> row;   // for Delete, the row as it was removed
};

class MemRowStore {
public:
    FieldDefs defs;
    bool created = false;   // made by createDataSet or filled by a loader

    const std::vector<std::shared_ptr<MemRow>> &rows() const { return m_rows; }
    // Grows with every change of the rows, so views know when to rebuild.
    quint64 version() const { return m_version; }

    // Appends a row: Inserted for a row new in memory (a change), Unmodified for a row
    // read from the database.
    std::shared_ptr<MemRow> append(const QVariantList &values, RowStatus status);
    // Gives a stored row new values; `logged` keeps the values it had for the change log.
    void replaceValues(MemRow &row, const QVariantList &values, bool logged);
    void remove(const std::shared_ptr<MemRow> &row);
    void removeAll();

    // --- change log
    QList<MemChange> changes() const;
    // The row is stored as it is now (after an apply).
    void accept(const std::shared_ptr<MemRow> &row);
    // Every row is stored as it is now.
    void mergeChanges();
    // Every row back as it was stored, in its first order.
    void revertChanges();

    // The first row, in insertion order, whose fields `fields` hold `values` (in that
    // order); `listKey` names the field list, whose index is built on first use.
    std::shared_ptr<MemRow> findFirst(const QString &listKey, const std::vector<int> &fields, const QVariantList &values);

private:
    // Kept up to date as rows are appended; any other change of the listed fields drops
    // them. Each key maps to its first row in insertion order.
    struct LocateIndex {
        std::vector<int> fields;
        QHash<QString, std::shared_ptr<MemRow>> first;
    };
    static QString locateKey(const QVariantList &values, const std::vector<int> &fields);
    void indexAppended(const std::shared_ptr<MemRow> &row);
    void indexEdited(const QVariantList &before, const QVariantList &after);

    std::vector<std::shared_ptr<MemRow>> m_rows;      // insertion order
    std::vector<std::shared_ptr<MemRow>> m_deleted;   // removed rows the database still has
    quint64 m_version = 0;
    quint64 m_nextSerial = 1;
    std::map<QString, LocateIndex> m_locateIndexes;
};
