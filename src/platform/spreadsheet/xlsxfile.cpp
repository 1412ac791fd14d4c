/*
 * Builds cells and writes tables of them into an XLSX file, one worksheet per table, through
 * libxlsxwriter. The writer gets a temporary name from OutputFiles, opens a workbook on it, fills
 * the sheets with one shared format cache, closes the workbook and only then commits. The first
 * library error stops the filling, yet the workbook is still closed, because closing is what frees
 * it. Failures reach the caller as Error with a Portuguese message.
 */
#include "platform/spreadsheet/xlsxfile.h"

#include "platform/errors.h"
#include "platform/files/filedoor.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <xlsxwriter.h>

SheetCell SheetCell::text(const QString &text, bool bold, int indent)
{
    SheetCell c;
    c.value = text;
    c.bold = bold;
    c.indent = indent;
    return c;
}

SheetCell SheetCell::number(const QVariant &value, const QString &format, bool bold)
{
    SheetCell c;
    if (!value.isNull())
        c.value = value.toDouble();
    c.numberFormat = format;
    c.bold = bold;
    return c;
}

SheetCell SheetCell::date(const QDate &date, const QString &format, bool bold)
{
    SheetCell c;
    if (date.isValid())
        c.value = date;
    c.numberFormat = format;
    c.bold = bold;
    return c;
}

// For example, "'Jan/Fev'" becomes "Jan-Fev". A name made only of blanks, or only of apostrophes,
// ends up empty and takes the fallback name.
QString validSheetName(const QString &name)
{
    QString s = name;
    for (QChar &ch : s)
        if (QStringLiteral("[]:*?/\\").contains(ch))
            ch = QLatin1Char('-');
    s = s.trimmed();
    // A name may not start or end with an apostrophe either.
    while (s.startsWith(QLatin1Char('\'')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char('\'')))
        s.chop(1);
    s = s.left(31);
    return s.isEmpty() ? QStringLiteral("Planilha") : s;
}

namespace {
// Both texts go in through one two-argument arg() call, so a "%1" inside a file name is not taken
// for a placeholder.
QString failure(const QString &path, const QString &reason)
{
    return QStringLiteral("Não foi possível gravar a planilha \"%1\": %2").arg(QDir::toNativeSeparators(outputName(path)), reason);
}

// One format per distinct look; libxlsxwriter keeps them for the workbook's life.
class Formats {
public:
    explicit Formats(lxw_workbook *workbook) : m_workbook(workbook) {}
    // Answers null for a cell with no look of its own, which the library takes as its default
    // format; other cells share one format per key.
    lxw_format *get(const SheetCell &c)
    {
        if (c.numberFormat.isEmpty() && !c.bold && c.indent <= 0)
            return nullptr;
        // A bold "#,##0.00" cell without indentation gives the key "#,##0.00|1|0".
        const QString key = QStringLiteral("%1|%2|%3").arg(c.numberFormat).arg(c.bold).arg(c.indent);
        if (lxw_format *f = m_formats.value(key))
            return f;
        lxw_format *f = workbook_add_format(m_workbook);
        if (!c.numberFormat.isEmpty())
            format_set_num_format(f, c.numberFormat.toUtf8().constData());
        if (c.bold)
            format_set_bold(f);
        // Excel indents at most 15 levels, so deeper ones are clamped; a negative indent counts as
        // none.
        if (c.indent > 0)
            format_set_indent(f, static_cast<uint8_t>(std::min(c.indent, 15)));
        m_formats.insert(key, f);
        return f;
    }

private:
    lxw_workbook *m_workbook;
    // Borrowed pointers: workbook_close() frees the formats, so the cache must not be used after
    // it.
    QHash<QString, lxw_format *> m_formats;
};

// Fills one sheet; answers the first libxlsxwriter error.
lxw_error writeSheet(lxw_worksheet *sheet, const SheetTable &table, Formats &formats)
{
    // A width of 0 or less keeps the library's default for that column.
    for (int col = 0; col < table.columnWidths.size(); ++col)
        if (table.columnWidths[col] > 0)
            if (lxw_error e = worksheet_set_column(sheet, col, col, table.columnWidths[col], nullptr))
                return e;
    if (table.frozenRows > 0)
        worksheet_freeze_panes(sheet, static_cast<lxw_row_t>(table.frozenRows), 0);
    // Printing: landscape A4, one page wide, the heading on every page, the page count below.
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, 9);
    worksheet_fit_to_pages(sheet, 1, 0);
    // Rows count from 0 here: with 2 frozen rows, rows 0 to 1 are repeated.
    if (table.frozenRows > 0)
        if (lxw_error e = worksheet_repeat_rows(sheet, 0, static_cast<lxw_row_t>(table.frozenRows - 1)))
            return e;
    // &C centres the text, &P is the current page and &N the number of pages.
    if (lxw_error e = worksheet_set_footer(sheet, "&CPágina &P de &N"))
        return e;
    // With 3 frozen rows, 10 filtered rows and 5 captions, the filter covers rows 2 to 12 and
    // columns 0 to 4. value() answers an empty row when the caption row lies past the table, and
    // then no filter is set.
    if (table.filteredRows > 0 && table.frozenRows > 0) {
        const int captionRow = table.frozenRows - 1;
        const int columns = int(table.rows.value(captionRow).size());
        if (columns > 0)
            if (lxw_error e = worksheet_autofilter(sheet, static_cast<lxw_row_t>(captionRow), 0, static_cast<lxw_row_t>(captionRow + table.filteredRows),
                                                   static_cast<lxw_col_t>(columns - 1)))
                return e;
    }
    // Rows must go out in ascending order: in constant-memory mode a row is flushed once a later
    // one begins and can't be written again.
    for (int r = 0; r < table.rows.size(); ++r) {
        const QList<SheetCell> &row = table.rows[r];
        for (int col = 0; col < row.size(); ++col) {
            const SheetCell &c = row[col];
            lxw_format *f = formats.get(c);
            lxw_error e = LXW_NO_ERROR;
            // An empty cell is written only when it has a format, so that its look still shows;
            // otherwise it is skipped.
            if (!c.value.isValid() || c.value.isNull()) {
                if (f)
                    e = worksheet_write_blank(sheet, r, col, f);
            } else if (c.value.typeId() == QMetaType::QDate) {
                // Excel keeps a date as a serial number, so without a date format in `f` the cell
                // shows that number.
                const QDate d = c.value.toDate();
                lxw_datetime when = {d.year(), d.month(), d.day(), 0, 0, 0.0};
                e = worksheet_write_datetime(sheet, r, col, &when, f);
            } else if (c.value.typeId() == QMetaType::QString) {
                const QByteArray utf8 = c.value.toString().toUtf8();
                e = worksheet_write_string(sheet, r, col, utf8.constData(), f);
            } else {
                e = worksheet_write_number(sheet, r, col, c.value.toDouble(), f);
            }
            if (e != LXW_NO_ERROR)
                return e;
        }
    }
    return LXW_NO_ERROR;
}
} // namespace

void writeXlsxFile(const QList<SheetTable> &tables, const QString &path, const WorkbookInfo &info)
{
    // The door checks the target and reserves the name beside it that the library writes.
    OutputFiles outputs;
    const QString tempPath = outputs.add(path);

    const QByteArray tempName = QFile::encodeName(tempPath);
    // The sum over all tables decides: two tables of 60000 rows make 120000, past the limit of
    // 100000.
    qsizetype rows = 0;
    for (const SheetTable &table : tables)
        rows += table.rows.size();
    // A long list is written row by row instead of being held whole until the end.
    lxw_workbook_options options = {};
    options.constant_memory = rows > LargeWorkbookRows ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *workbook = workbook_new_opt(tempName.constData(), &options);
    if (!workbook)
        throw Error(failure(path, QStringLiteral("sem memória para montar a planilha.")));

    // The properties hold bare pointers into these arrays, so the arrays must outlive the call
    // that reads them.
    const QByteArray title = info.title.toUtf8(), author = info.author.toUtf8();
    lxw_doc_properties properties = {};
    properties.title = const_cast<char *>(title.constData());
    properties.author = const_cast<char *>(author.constData());
    workbook_set_properties(workbook, &properties);

    Formats formats(workbook);
    QSet<QString> names;
    lxw_error error = LXW_NO_ERROR;
    for (const SheetTable &table : tables) {
        // Sheet names must be unique whatever their case.
        QString name = validSheetName(table.name);
        // Three tables called "Vendas" become "Vendas", "Vendas (2)" and "Vendas (3)". Each try
        // starts again from the table's name, so suffixes don't pile up, and the base is cut to
        // fit: " (2)" leaves it 27 of the 31 characters.
        for (int n = 2; names.contains(name.toLower()); ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            name = validSheetName(table.name).left(31 - suffix.size()) + suffix;
        }
        names.insert(name.toLower());
        const QByteArray utf8 = name.toUtf8();
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, utf8.constData());
        // A refused sheet is reported only as null, so an error code is chosen here for the
        // message below.
        if (!sheet) {
            error = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        if ((error = writeSheet(sheet, table, formats)) != LXW_NO_ERROR)
            break;
    }
    // A workbook needs at least one sheet; null lets the library name it.
    if (tables.isEmpty())
        workbook_add_worksheet(workbook, nullptr);

    // Closing writes the file; it also frees the workbook, so it runs on every path.
    errno = 0;
    const lxw_error closed = workbook_close(workbook);
    // Read at once, before another call can change errno.
    const int systemError = errno;
    // An error met while filling a sheet is kept over the one from closing.
    if (error == LXW_NO_ERROR)
        error = closed;
    // A file the system refused (a full disk ...) is said in the system's words, not the
    // library's.
    if (closed != LXW_NO_ERROR && (systemError == ENOSPC || systemError == EDQUOT || systemError == EIO || systemError == EFBIG))
        throw Error(failure(path, systemErrorText(systemError) + QLatin1Char('.')));
    if (error != LXW_NO_ERROR)
        throw Error(failure(path, QString::fromUtf8(lxw_strerror(error))));
    // Reached only when filling and closing both succeeded; each throw above skips it.
    outputs.commit();
}
