#pragma once
// The program's one CSV writer, in two dialects.
//
// Plain (the default, which other programs and the golden files read): UTF-8 without BOM,
// comma separated, "\n" line ends, amounts with "." and exactly two decimals, integers
// plain, dates in ISO form (yyyy-MM-dd), booleans true/false, nulls as empty cells, texts
// quoted only when they hold a comma, a quote or a line break.
//
// Spreadsheet (what a spreadsheet with a Brazilian locale opens right): UTF-8 with BOM,
// semicolon separated, "\r\n" line ends, amounts with a decimal comma and no grouping,
// dates dd/MM/yyyy, booleans Sim/Não, every text (codes included) quoted so that it stays
// text and keeps its leading zeros.
#include "platform/db/fielddef.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class MemDataSet;

enum class CsvDialect { Plain, Spreadsheet };

// What a cell holds, which decides how each dialect writes it.
enum class CsvCell {
    Auto,      // by the value's type: dates, integers, floating values, booleans, else text
    Text,
    Integer,
    Amount,    // a floating value with two decimals
    Cents,     // an integer number of cents written as an amount
    Date,
    Boolean,
};

// One cell as `dialect` writes it (quoted when it needs to be); an empty text for a null.
QString csvCell(const QVariant &value, CsvCell kind, CsvDialect dialect);

// Builds a CSV text row by row.
class CsvWriter {
public:
    explicit CsvWriter(CsvDialect dialect = CsvDialect::Plain);

    CsvWriter &add(const QVariant &value, CsvCell kind = CsvCell::Auto);
    CsvWriter &addText(const QString &text) { return add(text, CsvCell::Text); }
    // A header row, or any row of texts.
    CsvWriter &addRow(const QStringList &texts);
    void endRow();

    // The whole text in the dialect's encoding (with its BOM).
    QByteArray bytes() const;
    // The rows ended since the last call, in the dialect's encoding (the BOM before the
    // first piece only), and forgets them: a long text written piece by piece.
    QByteArray takeBytes();

private:
    CsvDialect m_dialect;
    QString m_text;
    int m_cells = 0;   // of the row being written
    bool m_taken = false;   // a piece was taken (its BOM with it)
};

// A dataset: a header row with the field names in layout order, then the rows in the
// dataset's current order, each cell by its field's type.
QByteArray datasetToCsv(MemDataSet &dataset, CsvDialect dialect = CsvDialect::Plain);
// Throws Error when the file cannot be written.
void writeCsvFile(MemDataSet &dataset, const QString &path, CsvDialect dialect = CsvDialect::Plain);
