#pragma once
// The program's in-memory datasets as pipelines of the report engine: the rows in the
// dataset's own view (its index order and filter), read without moving its cursor.
#include "platform/report/reportdatasource.h"

class MemDataSet;

class FonteDataSet : public ReportDataSource {
public:
    explicit FonteDataSet(const MemDataSet *dataSet = nullptr) : m_dataSet(dataSet) {}

    void defineDataSet(const MemDataSet *dataSet) { m_dataSet = dataSet; }
    const MemDataSet *dataSet() const { return m_dataSet; }

    // A closed dataset reads as an empty table; an unknown field as null.
    int rowCount() const override;
    QVariant value(int row, const QString &field) const override;
    QStringList fieldNames() const override;

private:
    const MemDataSet *m_dataSet;
};
