#pragma once
// What one cursor of an in-memory table sees: the stored rows, filtered and ordered by
// the cursor's own filter and index fields, and the cursor's place among them. Without a
// filter or an order the view is the store's insertion order itself (nothing is copied).
#include "platform/dataset/filterexpression.h"
#include "platform/dataset/memrowstore.h"

#include <functional>

class MemView {
public:
    // `missingFieldText` words the error of a filter naming a field the table lacks.
    explicit MemView(std::function<QString(const QString &field)> missingFieldText) : m_missingFieldText(std::move(missingFieldText)) {}

    void setStore(std::shared_ptr<MemRowStore> store);
    // The types of the table's fields, which the order compares by.
    void setFieldTypes(std::vector<FieldType> types) { m_types = std::move(types); }

    // --- filter and order (a field index of -1: a field the table does not have yet)
    const FilterExpression &filterExpression() const { return m_filterExpr; }
    void setFilter(FilterExpression expr, std::vector<int> fields);
    void setFilterFields(std::vector<int> fields) { m_filterFields = std::move(fields); }
    bool filtered() const { return m_filtered; }
    void setFiltered(bool on) { m_filtered = on; }
    void setOrder(std::vector<int> fields) { m_indexFields = std::move(fields); }
    // The view is built again when next read.
    void invalidate() { m_viewVersion = ~0ull; }
    // The store's insertion order: no filter at work and no order.
    bool natural() const;

    // --- rows
    int count() const;
    // Value of a field in the n-th row (0-based); null when there is no such row.
    QVariant value(int row, int fieldIndex) const;

    // --- cursor
    std::shared_ptr<MemRow> current() const;
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    int recNo() const;
    void setRecNo(int recNo);
    // On this row, its place found when a move needs it.
    void positionOn(const std::shared_ptr<MemRow> &row);
    // Stays on the current row when it is still in the view; otherwise on the row that
    // took its place.
    void ensurePos() const;
    // After the current row was removed: on the row that took its place (or the last).
    void currentRemoved();
    // After every row was removed.
    void emptied();
    // Off every row (a closed dataset).
    void reset();

    // First row, in view order, whose fields hold `values`; the cursor moves to it.
    // `listKey` names the field list for the store's index.
    bool locate(const QString &listKey, const std::vector<int> &fields, const QVariantList &values);

private:
    void refresh() const;
    size_t size() const;
    const std::shared_ptr<MemRow> &rowAt(size_t i) const;
    int compareRows(const MemRow &a, const MemRow &b) const;

    std::function<QString(const QString &)> m_missingFieldText;
    std::shared_ptr<MemRowStore> m_store;
    std::vector<FieldType> m_types;

    FilterExpression m_filterExpr;
    std::vector<int> m_filterFields;
    bool m_filtered = false;
    std::vector<int> m_indexFields;

    mutable std::vector<std::shared_ptr<MemRow>> m_view;
    mutable quint64 m_viewVersion = ~0ull;
    mutable int m_pos = -1;
    mutable std::shared_ptr<MemRow> m_current;
    bool m_eof = true;
};
