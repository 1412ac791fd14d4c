/*
 * Moves a cursor over the store's rows, either directly in insertion order or through its own list
 * of filtered and sorted row pointers. Reads and steps such as count and next call refresh first,
 * which rebuilds that list when the store's version has moved on. The current row is held both by
 * pointer and by position; where they disagree the pointer wins, and the position only helps to
 * choose a replacement for a row that is gone. A store must be set before the first read.
 */
#include "platform/dataset/memview.h"

#include "platform/dataset/memvalues.h"
#include "platform/errors.h"

#include <algorithm>

void MemView::setStore(std::shared_ptr<MemRowStore> store)
{
    m_store = std::move(store);
    invalidate();
}

// Like the other filter and order setters, this does not mark the view stale; a view already built
// shows the change after invalidate() or the next change of the store.
void MemView::setFilter(FilterExpression expr, std::vector<int> fields)
{
    m_filterExpr = std::move(expr);
    m_filterFields = std::move(fields);
}

bool MemView::natural() const
{
    return !(m_filtered && !m_filterExpr.isEmpty()) && m_indexFields.empty();
}

size_t MemView::size() const
{
    return natural() ? m_store->rows().size() : m_view.size();
}

// There is no range check: callers refresh first and keep i below size().
const std::shared_ptr<MemRow> &MemView::rowAt(size_t i) const
{
    return natural() ? m_store->rows()[i] : m_view[i];
}

int MemView::compareRows(const MemRow &a, const MemRow &b) const
{
    for (int fi : m_indexFields) {
        const int c = compareStoredValues(a.values.value(fi), b.values.value(fi), m_types[size_t(fi)]);
        if (c != 0)
            return c;
    }
    return 0;
}

void MemView::refresh() const
{
    // invalidate() sets the largest possible number, which the store's count does not reach in
    // practice, so this test then fails and the view is rebuilt.
    if (m_viewVersion == m_store->version())
        return;
    m_view.clear();
    if (!natural()) {
        const auto &rows = m_store->rows();
        const bool filtering = m_filtered && !m_filterExpr.isEmpty();
        if (filtering) {
            for (const auto &row : rows) {
                const auto &values = row->values;
                // The filter asks by position in its own list of names, which m_filterFields turns
                // into a table field. A missing field raises the error only when the filter reads
                // it.
                const bool pass = m_filterExpr.matches([&](int i) {
                    const int fi = m_filterFields[size_t(i)];
                    if (fi < 0)
                        throw DataError(m_missingFieldText(m_filterExpr.fieldNames().value(i)));
                    return values.value(fi);
                });
                if (pass)
                    m_view.push_back(row);
            }
        } else {
            m_view = rows;
        }
        if (!m_indexFields.empty()) {
            // Stable, so rows with equal index fields stay in insertion order.
            std::stable_sort(m_view.begin(), m_view.end(), [this](const std::shared_ptr<MemRow> &a, const std::shared_ptr<MemRow> &b) {
                return compareRows(*a, *b) < 0;
            });
        }
    }
    // Set only after a full build: if the filter throws, the next read tries again.
    m_viewVersion = m_store->version();
    // In insertion order the current row keeps its place; its position is found when a
    // move needs it.
    if (!natural())
        ensurePos();
}

void MemView::ensurePos() const
{
    const size_t n = size();
    if (m_current) {
        if (m_pos >= 0 && size_t(m_pos) < n && rowAt(size_t(m_pos)) == m_current)
            return;
        // A row just appended is last in insertion order, so this check spares the scan below.
        if (n > 0 && rowAt(n - 1) == m_current) {
            m_pos = int(n) - 1;
            return;
        }
        for (size_t i = 0; i < n; ++i)
            if (rowAt(i) == m_current) {
                m_pos = int(i);
                return;
            }
    }
    if (n == 0) {
        m_pos = -1;
        m_current.reset();
    } else {
        // The current row is gone, and its position now holds the row that followed it. Removing
        // the last of 5 rows leaves position 4, clamped to 3; an unknown position of -1 becomes 0.
        m_pos = std::clamp(m_pos, 0, int(n) - 1);
        m_current = rowAt(size_t(m_pos));
    }
}

int MemView::count() const
{
    refresh();
    return int(size());
}

QVariant MemView::value(int row, int fieldIndex) const
{
    refresh();
    if (row < 0 || row >= int(size()))
        return QVariant();
    return rowAt(size_t(row))->values.value(fieldIndex);
}

std::shared_ptr<MemRow> MemView::current() const
{
    refresh();
    return m_current;
}

void MemView::first()
{
    refresh();
    const size_t n = size();
    m_pos = n == 0 ? -1 : 0;
    m_current = n == 0 ? nullptr : rowAt(0);
    m_eof = n == 0;
}

void MemView::last()
{
    refresh();
    const size_t n = size();
    m_pos = int(n) - 1;
    m_current = n == 0 ? nullptr : rowAt(n - 1);
    m_eof = true;
}

void MemView::next()
{
    refresh();
    ensurePos();
    // At the end the cursor stays on the last row and only the eof flag changes, so current()
    // still returns that row.
    if (m_pos + 1 < int(size())) {
        ++m_pos;
        m_current = rowAt(size_t(m_pos));
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void MemView::prior()
{
    refresh();
    ensurePos();
    // On the first row nothing changes, the eof flag included.
    if (m_pos > 0) {
        --m_pos;
        m_current = rowAt(size_t(m_pos));
        m_eof = false;
    }
}

bool MemView::eof() const
{
    refresh();
    return m_eof || size() == 0;
}

int MemView::recNo() const
{
    refresh();
    ensurePos();
    // Counts from 1; an empty view gives 0.
    return m_pos + 1;
}

void MemView::setRecNo(int recNo)
{
    refresh();
    if (recNo < 1 || recNo > int(size()))
        return;
    m_pos = recNo - 1;
    m_current = rowAt(size_t(m_pos));
    m_eof = false;
}

void MemView::positionOn(const std::shared_ptr<MemRow> &row)
{
    m_current = row;
    m_pos = -1;   // found again when it is needed
    // The row may be new to this view or have moved in it, so the list is rebuilt. If the filter
    // hides the row, the cursor ends on the first visible one.
    if (!natural())
        invalidate();
    m_eof = false;
}

void MemView::currentRemoved()
{
    // m_pos is kept because ensurePos picks the successor from it: removing B from A, B, C lands
    // on C. It must therefore be up to date before the removal.
    m_current.reset();
    invalidate();
    refresh();
    ensurePos();
    m_eof = size() == 0;
}

void MemView::emptied()
{
    m_current.reset();
    m_pos = -1;
    refresh();
    m_eof = true;
}

void MemView::reset()
{
    m_current.reset();
    m_pos = -1;
    m_eof = true;
}

bool MemView::locate(const QString &listKey, const std::vector<int> &fields, const QVariantList &values)
{
    refresh();
    if (natural()) {
        // Insertion order: answered from the store's hash index of the field list.
        const std::shared_ptr<MemRow> found = m_store->findFirst(listKey, fields, values);
        if (!found)
            return false;
        positionOn(found);
        return true;
    }
    // The store's index knows the first row in insertion order and ignores the filter, so a
    // filtered or sorted view is scanned instead.
    for (size_t r = 0; r < size(); ++r) {
        const auto &rv = rowAt(r)->values;
        bool match = true;
        for (size_t k = 0; match && k < fields.size(); ++k)
            match = compareStoredValues(rv.value(fields[k]), values[int(k)], m_types[size_t(fields[k])]) == 0;
        if (match) {
            m_pos = int(r);
            m_current = rowAt(r);
            m_eof = false;
            return true;
        }
    }
    // Without a match the cursor and the eof flag stay as they were.
    return false;
}
