/*
 * Keeps a table's rows with enough history to tell which were inserted, modified or deleted. Edits
 * mark a row and save its original values, removals move rows known to the database to a side
 * list, and changes() works out the log from both lists on request. After a save the log is
 * cleared row by row or as a whole, or revertChanges undoes it. Changes to the rows' values or
 * number also raise the version that views compare, and update or drop the locate indexes.
 */
#include "platform/dataset/memrowstore.h"

#include <algorithm>
#include <numeric>

std::shared_ptr<MemRow> MemRowStore::append(const QVariantList &values, RowStatus status)
{
    auto row = std::make_shared<MemRow>();
    row->values = values;
    row->status = status;
    // Serials are not reused, which lets revertChanges put a deleted row back in its old place.
    row->serial = m_nextSerial++;
    m_rows.push_back(row);
    indexAppended(row);
    ++m_version;
    return row;
}

void MemRowStore::replaceValues(MemRow &row, const QVariantList &values, bool logged)
{
    // Only the first logged edit saves the original: 5 edited to 6 and then 7 keeps 5. An Inserted
    // row stays Inserted, so it is logged as one insert with its latest values.
    if (logged && row.status == RowStatus::Unmodified) {
        row.original = row.values;
        row.status = RowStatus::Modified;
    }
    // Must run before the assignment, as it compares the old values with the new ones.
    indexEdited(row.values, values);
    row.values = values;
    ++m_version;
}

void MemRowStore::remove(const std::shared_ptr<MemRow> &row)
{
    m_rows.erase(std::remove(m_rows.begin(), m_rows.end(), row), m_rows.end());
    // A row the database never had leaves no trace. A Modified one keeps its status and original,
    // which later identify it for the delete.
    if (row->status != RowStatus::Inserted)
        m_deleted.push_back(row);
    // The row may be the first match of some key, and an index does not know the next one, so all
    // are dropped.
    m_locateIndexes.clear();
    ++m_version;
}

void MemRowStore::removeAll()
{
    for (const auto &row : m_rows)
        if (row->status != RowStatus::Inserted)
            m_deleted.push_back(row);
    m_rows.clear();
    m_locateIndexes.clear();
    ++m_version;
}

// ---------------------------------------------------------------- change log

QList<MemChange> MemRowStore::changes() const
{
    // Deletes come first, so a key they free can be used again by an insert applied after them.
    QList<MemChange> out;
    for (const auto &row : m_deleted)
        out << MemChange{ChangeKind::Delete, row};
    for (const auto &row : m_rows) {
        if (row->status == RowStatus::Inserted)
            out << MemChange{ChangeKind::Insert, row};
        else if (row->status == RowStatus::Modified)
            out << MemChange{ChangeKind::Modify, row};
    }
    return out;
}

void MemRowStore::accept(const std::shared_ptr<MemRow> &row)
{
    row->status = RowStatus::Unmodified;
    row->original.clear();
    m_deleted.erase(std::remove(m_deleted.begin(), m_deleted.end(), row), m_deleted.end());
}

void MemRowStore::mergeChanges()
{
    for (const auto &row : m_rows) {
        row->status = RowStatus::Unmodified;
        row->original.clear();
    }
    m_deleted.clear();
}

void MemRowStore::revertChanges()
{
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [](const auto &r) { return r->status == RowStatus::Inserted; }), m_rows.end());
    for (const auto &row : m_rows)
        if (row->status == RowStatus::Modified) {
            row->values = row->original;
            row->original.clear();
            row->status = RowStatus::Unmodified;
        }
    for (const auto &row : m_deleted) {
        // Edited before it was removed, so the values it left with are not the stored ones.
        if (row->status == RowStatus::Modified) {
            row->values = row->original;
            row->original.clear();
        }
        row->status = RowStatus::Unmodified;
        m_rows.push_back(row);
    }
    m_deleted.clear();
    // Restored rows were added at the end: serials 1, 3 and a restored 2 become 1, 2, 3 again.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const auto &a, const auto &b) { return a->serial < b->serial; });
    m_locateIndexes.clear();
    ++m_version;
}

// ---------------------------------------------------------------- locate indexes

std::shared_ptr<MemRow> MemRowStore::findFirst(const QString &listKey, const std::vector<int> &fields, const QVariantList &values)
{
    auto &entry = m_locateIndexes[listKey];
    // No fields means the entry was just created by the lookup above.
    if (entry.fields.empty()) {
        entry.fields = fields;
        for (const auto &row : m_rows) {
            const QString key = locateKey(row->values, fields);
            if (!entry.first.contains(key))
                entry.first.insert(key, row);
        }
    }
    // The wanted values are already in list order: for fields {4, 1} a row is read at 4 and 1, the
    // wanted values at 0 and 1.
    std::vector<int> inOrder(fields.size());
    std::iota(inOrder.begin(), inOrder.end(), 0);
    return entry.first.value(locateKey(values, inOrder));
}

QString MemRowStore::locateKey(const QVariantList &values, const std::vector<int> &fields)
{
    QString key;
    for (int f : fields) {
        const QVariant &v = values.at(f);
        if (v.isNull()) {
            // A marker of its own keeps null apart from an empty string.
            key += QChar(0x1);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Double: {
                const double d = v.toDouble();
                // -0.0 equals 0.0 but prints differently, so both are written as 0; 17 digits keep
                // different doubles apart.
                key += QString::number(d == 0.0 ? 0.0 : d, 'g', 17);
                break;
            }
            case QMetaType::QByteArray: key += QString::fromLatin1(v.toByteArray().toHex()); break;
            default: key += v.toString(); break;
            }
        }
        // Ends each part, so "ab", "c" and "a", "bc" give different keys.
        key += QChar(0x1F);
    }
    return key;
}

void MemRowStore::indexAppended(const std::shared_ptr<MemRow> &row)
{
    for (auto &entry : m_locateIndexes) {
        const QString key = locateKey(row->values, entry.second.fields);
        if (!entry.second.first.contains(key))
            entry.second.first.insert(key, row);
    }
}

void MemRowStore::indexEdited(const QVariantList &before, const QVariantList &after)
{
    for (auto it = m_locateIndexes.begin(); it != m_locateIndexes.end();) {
        bool changed = false;
        // The edited row may have been first for its old key or become first for its new one, so
        // one changed field drops the whole index.
        for (int f : it->second.fields)
            changed = changed || !(before.value(f) == after.value(f));
        it = changed ? m_locateIndexes.erase(it) : std::next(it);
    }
}
