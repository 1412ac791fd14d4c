#pragma once
// Writes a workbook of plain tables as an XLSX file (Office Open XML spreadsheet) through
// libxlsxwriter. The caller decides every cell: its value (text, number or date), its number
// format, bold and indentation; this unit only lays them out, one sheet per table.
//
// Every sheet prints the same way: landscape A4, one page wide (as many pages down as it
// takes), the heading (the frozen rows) repeated on every page, "Página n de m" in the
// footer. A workbook of more than LargeWorkbookRows rows is written in libxlsxwriter's
// constant-memory mode (row by row, as the rows come).
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

struct SheetCell {
    // An invalid value leaves the cell empty; a number is written as a number (never as
    // text), a string as text.
    QVariant value;
    QString numberFormat;   // Excel syntax, for example "#,##0.00" or "0.00%"
    bool bold = false;
    int indent = 0;          // indentation level of a text

    static SheetCell text(const QString &text, bool bold = false, int indent = 0);
    // A null `value` gives an empty cell that still carries the format.
    static SheetCell number(const QVariant &value, const QString &format, bool bold = false);
    // A date cell (a number the spreadsheet shows through `format`, "dd/mm/yyyy" or
    // "mmm/yyyy"); an invalid date gives an empty cell that still carries the format.
    static SheetCell date(const QDate &date, const QString &format, bool bold = false);
};

struct SheetTable {
    QString name;                       // the sheet's tab; made valid (31 characters, no []:*?/\)
    QList<QList<SheetCell>> rows;
    QList<double> columnWidths;         // in characters; missing columns keep the default
    int frozenRows = 0;                 // rows kept in view while scrolling (the heading)
    // A list sheet: an autofilter on the caption row (the last frozen row) over the
    // `filteredRows` rows below it; none when 0.
    int filteredRows = 0;
};

// Above this many rows in all, a workbook is written in constant-memory mode.
inline constexpr int LargeWorkbookRows = 100000;

struct WorkbookInfo {
    QString title;
    QString author;
};

// Writes the tables to `path` through the file door, whole or not at all: the target is
// checked (platform/files/filedoor.h), the file is built beside it under a temporary name
// and renamed over it only when complete, so a failure leaves an existing file untouched
// and no partial file behind. Raises Error (in Portuguese, with the file name and the
// reason) when the target is refused or the file cannot be written.
void writeXlsxFile(const QList<SheetTable> &tables, const QString &path, const WorkbookInfo &info = {});

// A sheet name Excel accepts: forbidden characters replaced by "-", at most 31 characters,
// never empty.
QString validSheetName(const QString &name);
