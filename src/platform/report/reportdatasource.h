#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

// What the report engine reads: a table of rows with named fields. The program
// adapts its in-memory datasets to it; the engine never writes through it.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, const QString &field) const = 0;
    virtual QStringList fieldNames() const = 0;
};
