#pragma once
// Writes a dataset as CSV: UTF-8, comma separated, a header row with the field names in
// layout order, the rows in the dataset's current order, integers plain, floating values
// with "." and exactly two decimals, nulls as empty cells, texts quoted when they hold a
// comma, a quote or a line break.
#include <QString>

class MemDataSet;

QByteArray datasetToCsv(MemDataSet &dataset);
// Throws Error when the file cannot be written.
void writeCsvFile(MemDataSet &dataset, const QString &path);
