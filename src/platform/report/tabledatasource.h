#pragma once
#include "platform/report/reportdatasource.h"
#include <QHash>
#include <QVector>

// A small table held in memory: one-row pipelines (the entity heading, the logo)
// and test data. Unknown fields read as null.
class TableDataSource : public ReportDataSource {
public:
    TableDataSource() = default;
    explicit TableDataSource(QStringList fields) : m_fields(std::move(fields)) {}

    void setFieldNames(const QStringList &fields);
    // Values in the order of fieldNames().
    void addRow(const QVariantList &values);
    // Fields not yet known are added to fieldNames().
    void addRow(const QVariantMap &values);
    void setValue(int row, const QString &field, const QVariant &value);
    void clear() { m_rows.clear(); }

    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString &field) const override;
    QStringList fieldNames() const override { return m_fields; }

private:
    int columnOf(const QString &field) const;
    int ensureColumn(const QString &field);

    QStringList m_fields;
    QVector<QVariantList> m_rows;
};
