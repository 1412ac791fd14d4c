/*
 * Keeps a table as a list of field names and rows of values matched to them by position. Every
 * stored row has as many values as there are fields, so whatever changes the fields also resizes
 * the rows. Reads and writes find their column by name through the same lookup.
 */
#include "platform/report/tabledatasource.h"

// Values stay at their positions: fewer fields cut the last values off, more fields add nulls.
void TableDataSource::setFieldNames(const QStringList &fields)
{
    m_fields = fields;
    for (auto &row : m_rows)
        row.resize(m_fields.size());
}

void TableDataSource::addRow(const QVariantList &values)
{
    QVariantList row = values;
    row.resize(m_fields.size());
    m_rows.append(row);
}

void TableDataSource::addRow(const QVariantMap &values)
{
    QVariantList row(m_fields.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int column = ensureColumn(it.key());
        // The new row is not in m_rows yet, so ensureColumn() does not widen it.
        if (column >= row.size())
            row.resize(column + 1);
        row[column] = it.value();
    }
    m_rows.append(row);
}

void TableDataSource::setValue(int row, const QString &field, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const int column = ensureColumn(field);
    m_rows[row][column] = value;
}

QVariant TableDataSource::value(int row, const QString &field) const
{
    const int column = columnOf(field);
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return {};
    return m_rows[row][column];
}

// An exact match wins over one that differs only in case: with fields "Nome" and "nome", "nome"
// gives 1 and "NOME" gives 0.
int TableDataSource::columnOf(const QString &field) const
{
    const int column = int(m_fields.indexOf(field));
    if (column >= 0)
        return column;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TableDataSource::ensureColumn(const QString &field)
{
    int column = columnOf(field);
    if (column < 0) {
        m_fields.append(field);
        column = int(m_fields.size()) - 1;
        for (auto &row : m_rows)
            row.resize(m_fields.size());
    }
    return column;
}
