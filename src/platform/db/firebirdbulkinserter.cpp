/*
 * Loads many rows into one Firebird table through a reused message buffer, with either a prepared
 * INSERT for each row or an EXECUTE BLOCK that carries several rows per call. The constructor
 * prepares an INSERT so that the server describes the columns, then lays out the buffer. A caller
 * sets the columns of the current row and calls addRow, which sends the block once it is full;
 * commit sends the rows left over and ends the transaction. The setters, addRow and commit share
 * the slot number, which says where in the buffer the current row lies.
 */
#include "platform/db/firebirdbulkinserter.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/firebirdstatus.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace Firebird;

namespace {

// One parameter of the INSERT as the server describes it. The type is kept without its nullable
// bit, so it compares directly with the SQL_ constants; the scale is a power of ten, so -2 means
// hundredths.
struct Column {
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
};

// Gives 1 when n is zero or less. The largest power that fits a qint64 is 10^18.
qint64 powerOfTen(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// units x 10^from expressed at 10^to, halves away from zero.
qint64 rescale(qint64 units, int from, int to)
{
    if (from == to)
        return units;
    if (from > to)
        return units * powerOfTen(from - to);
    // Digits are dropped here. 12345 going from -3 to -2 gives p = 10, q = 1234 and r = 5; twice 5
    // reaches 10, so the result is 1235 (12.345 becomes 12.35). The remainder takes the sign of
    // units, so -12345 gives -1235.
    const qint64 p = powerOfTen(to - from);
    const qint64 q = units / p;
    const qint64 r = units % p;
    if (2 * (r < 0 ? -r : r) >= p)
        return units < 0 ? q - 1 : q + 1;
    return q;
}

// Limits of Firebird 3 that an EXECUTE BLOCK must keep (message 64 KB, statement text 64 KB).
constexpr unsigned kMaxMessage = 60000;
constexpr int kMaxStatementText = 60000;
constexpr int kMaxRowsPerBlock = 255;

} // namespace

class FirebirdBulkInserter::Private {
public:
    Private(FirebirdAttachment &attachment, const QString &table, const QStringList &columns, Method method)
        : attachment(attachment), table(table), columnNames(columns), method(method)
    {
    }

    // Members are destroyed in reverse order, which would end the transaction before the
    // statement, so the statement is freed here first. This also covers a setUp that throws: the
    // outer destructor does not run then, but this one does.
    ~Private() { freeStatement(); }

    // Frees the prepared statement on the server; on a failure only the interface goes.
    void freeStatement()
    {
        if (!statement)
            return;
        // This wrapper records errors in its state instead of throwing, which lets the method run
        // in a destructor. A successful free has already released the interface, so the pointer is
        // only forgotten; after a failure it still has to be released.
        FirebirdStatus st;
        CheckStatusWrapper check(st.raw());
        statement->free(&check);
        if (!(check.getState() & IStatus::STATE_ERRORS))
            statement.forget();
        statement.reset();
    }

    // Held by reference: the attachment must outlive the inserter.
    FirebirdAttachment &attachment;
    QString table;
    QStringList columnNames;
    Method method;
    int blockRows = 1;
    std::vector<Column> columns;
    FirebirdRef<IMessageMetadata> rowMessage;   // one row, as the INSERT describes it
    FirebirdRef<IMessageMetadata> blockMessage; // ExecuteBlock: blockRows rows
    IMessageMetadata *message = nullptr;        // the one in use (either of the two above)
    FirebirdRef<IStatement> statement;
    // Both offset lists are indexed by row * n() + column. With 3 columns, column 1 of row 2 is
    // entry 7.
    std::vector<unsigned> valueOffset;
    std::vector<unsigned> nullOffset;
    std::vector<unsigned char> buffer;
    std::unique_ptr<FirebirdTransaction> transaction;
    int slot = 0; // row of the block being built
    // Counts rows handed to addRow, including those still waiting in the buffer; committed catches
    // up with it only in commit().
    qint64 added = 0;
    qint64 committed = 0;

    int n() const { return int(columns.size()); }

    QString insertText() const
    {
        QStringList marks;
        for (int i = 0; i < columnNames.size(); ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columnNames.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }

    // One INSERT for each row, fed by parameters named by row and column: with columns A and B,
    // the second row reads :P1_0 and :P1_1. The question marks run row by row, the same order in
    // which setUp builds the message; changing one without the other would put values in the wrong
    // columns.
    QString blockText(int rows) const
    {
        QString params;
        QString body;
        const QString cols = columnNames.join(QStringLiteral(", "));
        for (int r = 0; r < rows; ++r) {
            QStringList values;
            for (int c = 0; c < columnNames.size(); ++c) {
                const QString p = QStringLiteral("P%1_%2").arg(r).arg(c);
                if (!params.isEmpty())
                    params += QStringLiteral(", ");
                params += p + QStringLiteral(" TYPE OF COLUMN ") + table + QLatin1Char('.') + columnNames.at(c)
                          + QStringLiteral(" = ?");
                values << QLatin1Char(':') + p;
            }
            body += QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols + QStringLiteral(") VALUES (")
                    + values.join(QLatin1Char(',')) + QStringLiteral(");\n");
        }
        return QStringLiteral("EXECUTE BLOCK (") + params + QStringLiteral(") AS BEGIN\n") + body
               + QStringLiteral("END");
    }

    // Needs a started transaction. Errors arrive as FbException through the status wrapper, so
    // callers keep the call inside a try that turns them into a server error.
    FirebirdRef<IStatement> prepare(const QString &sql, FirebirdStatus &st)
    {
        const QByteArray text = sql.toUtf8();
        return FirebirdRef<IStatement>(attachment.handle()->prepare(st.w(), transaction->handle(), text.size(),
                                                                    text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA));
    }

    // Starts a transaction only when there is none. commit() leaves none behind, so whatever may
    // come first after it, a block or a blob, calls this before using the handle.
    void begin()
    {
        if (!transaction)
            transaction = std::make_unique<FirebirdTransaction>(attachment);
    }

    void setUp(int requestedRows)
    {
        begin();
        FirebirdStatus st;
        try {
            FirebirdRef<IStatement> single = prepare(insertText(), st);
            rowMessage = single->getInputMetadata(st.w());
            const unsigned count = rowMessage->getCount(st.w());
            columns.resize(count);
            for (unsigned i = 0; i < count; ++i) {
                Column &c = columns[i];
                c.type = rowMessage->getType(st.w(), i) & ~1u;
                c.subType = rowMessage->getSubType(st.w(), i);
                c.length = rowMessage->getLength(st.w(), i);
                c.scale = rowMessage->getScale(st.w(), i);
                c.charSet = rowMessage->getCharSet(st.w(), i);
            }
            if (method == Method::PreparedInsert) {
                statement = std::move(single);
                message = rowMessage.get();
                blockRows = 1;
            } else {
                // In block mode the single INSERT served only to describe the columns; the
                // metadata taken from it stays in use.
                single->free(st.w());
                single.forget();
                const unsigned rowLength = rowMessage->getMessageLength(st.w()) + 8;
                const int textPerRow = int(blockText(1).size());
                // A requested count is taken as it is, without these limits. Otherwise the
                // tightest one decides: a row of 108 bytes and 300 characters of text allows 555
                // and 200 rows, so the block gets 200. A row too large for either quotient still
                // gets a block of one.
                int rows = requestedRows > 0 ? requestedRows
                                             : std::min<int>({int(kMaxMessage / rowLength), kMaxStatementText / textPerRow,
                                                              kMaxRowsPerBlock});
                blockRows = std::max(1, rows);
                FirebirdRef<IMetadataBuilder> builder(firebirdMaster()->getMetadataBuilder(st.w(), unsigned(blockRows * n())));
                for (int r = 0; r < blockRows; ++r) {
                    for (int c = 0; c < n(); ++c) {
                        const unsigned i = unsigned(r * n() + c);
                        const Column &col = columns[size_t(c)];
                        // The nullable bit goes on for each parameter, whatever the column says,
                        // because clearSlot starts each row as all nulls.
                        builder->setType(st.w(), i, col.type | 1u);
                        builder->setSubType(st.w(), i, col.subType);
                        builder->setLength(st.w(), i, col.length);
                        builder->setScale(st.w(), i, col.scale);
                        builder->setCharSet(st.w(), i, col.charSet);
                    }
                }
                blockMessage = builder->getMetadata(st.w());
                message = blockMessage.get();
                statement = prepare(blockText(blockRows), st);
            }
            const unsigned total = message->getCount(st.w());
            valueOffset.resize(total);
            nullOffset.resize(total);
            for (unsigned i = 0; i < total; ++i) {
                valueOffset[i] = message->getOffset(st.w(), i);
                nullOffset[i] = message->getNullOffset(st.w(), i);
            }
            buffer.assign(message->getMessageLength(st.w()), 0);
            clearSlot(0);
        } catch (const FbException &e) {
            throwServerError(e.getStatus(), QStringLiteral("Tabela %1").arg(table));
        }
    }

    // Marks each column of one row as null (-1), so a column the caller does not set is inserted
    // as NULL. Value bytes from an earlier block stay in the buffer but do not count while the
    // indicator is negative.
    void clearSlot(int s)
    {
        for (int c = 0; c < n(); ++c)
            *reinterpret_cast<short *>(&buffer[nullOffset[size_t(s * n() + c)]]) = -1;
    }

    // The value slot of a column of the row being built, marked not null.
    unsigned char *value(int column)
    {
        if (column < 0 || column >= n())
            throw Error(QStringLiteral("Coluna %1 fora da inserção em %2").arg(column).arg(table));
        const size_t i = size_t(slot * n() + column);
        *reinterpret_cast<short *>(&buffer[nullOffset[i]]) = 0;
        return &buffer[valueOffset[i]];
    }

    [[noreturn]] void wrongType(int column, const char *what) const
    {
        throw Error(QStringLiteral("Valor %1 incompatível com a coluna %2.%3")
                        .arg(QLatin1String(what), table, columnNames.value(column)));
    }

    // Sends the first rows of the buffer and leaves the slot alone; addRow and commit move it back
    // to 0 afterwards. Zero rows is a no-op, so a commit right after a full block sends nothing
    // twice.
    void sendBlock(int rows)
    {
        if (rows == 0)
            return;
        begin();
        FirebirdStatus st;
        try {
            if (rows == blockRows) {
                statement->execute(st.w(), transaction->handle(), message, buffer.data(), nullptr, nullptr);
            } else {
                // A partial block (at a commit): the same buffer, whose first rows have
                // the same layout in a message of fewer rows.
                FirebirdRef<IMetadataBuilder> partialBuilder(message->getBuilder(st.w()));
                // Keeps the fields of the filled rows only: 10 rows of 3 columns leave 30. The
                // block text is built for the same number of rows, so its parameters match the
                // shortened message.
                partialBuilder->truncate(st.w(), unsigned(rows * n()));
                FirebirdRef<IMessageMetadata> partial(partialBuilder->getMetadata(st.w()));
                FirebirdRef<IStatement> partialStatement = prepare(blockText(rows), st);
                partialStatement->execute(st.w(), transaction->handle(), partial.get(), buffer.data(), nullptr, nullptr);
                partialStatement->free(st.w());
                partialStatement.forget();
            }
        } catch (const FbException &e) {
            throwServerError(e.getStatus(), QStringLiteral("Tabela %1").arg(table));
        }
    }
};

// Goes to the server at once: it starts the inserter's own transaction and prepares the statement,
// so an unknown table or column throws here and not at the first row.
FirebirdBulkInserter::FirebirdBulkInserter(FirebirdAttachment &attachment, const QString &table,
                                           const QStringList &columns, Method method, int rowsPerBlock)
    : d(std::make_unique<Private>(attachment, table, columns, method))
{
    d->setUp(rowsPerBlock);
}

FirebirdBulkInserter::~FirebirdBulkInserter()
{
    // Statements go before their transaction; uncommitted rows roll back with it.
    d->freeStatement();
    d->transaction.reset();
}

int FirebirdBulkInserter::columnCount() const { return d->n(); }
FirebirdBulkInserter::Method FirebirdBulkInserter::method() const { return d->method; }
int FirebirdBulkInserter::rowsPerBlock() const { return d->blockRows; }
qint64 FirebirdBulkInserter::rowsAdded() const { return d->added; }
qint64 FirebirdBulkInserter::rowsCommitted() const { return d->committed; }

// A new row is all null already, so this is needed only to take back a value set earlier in the
// same row, or for input that may be null.
void FirebirdBulkInserter::setNull(int column)
{
    if (column < 0 || column >= d->n())
        throw Error(QStringLiteral("Coluna %1 fora da inserção em %2").arg(column).arg(d->table));
    *reinterpret_cast<short *>(&d->buffer[d->nullOffset[size_t(d->slot * d->n() + column)]]) = -1;
}

void FirebirdBulkInserter::setText(int column, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    setUtf8(column, utf8.constData(), int(utf8.size()));
}

void FirebirdBulkInserter::setUtf8(int column, const char *data, int length)
{
    unsigned char *p = d->value(column);
    const Column &c = d->columns[size_t(column)];
    // The column length is in bytes, as is the argument: "ção" is 3 characters but needs 5 bytes
    // in UTF-8.
    if (unsigned(length) > c.length)
        throw Error(QStringLiteral("Texto longo demais para a coluna %1.%2: %3")
                        .arg(d->table, d->columnNames.value(column), QString::fromUtf8(data, length)));
    // A VARCHAR slot holds a two-byte length followed by the bytes, so no padding is needed.
    if (c.type == SQL_VARYING) {
        *reinterpret_cast<unsigned short *>(p) = static_cast<unsigned short>(length);
        std::memcpy(p + 2, data, size_t(length));
    } else if (c.type == SQL_TEXT) {
        std::memcpy(p, data, size_t(length));
        // A CHAR slot has no length of its own, so it is filled with spaces to its full size;
        // otherwise the tail of an earlier row's text would show through.
        std::memset(p + length, ' ', c.length - unsigned(length));
    } else if (c.type == SQL_BLOB) {
        setBlob(column, QByteArray(data, length));
    } else {
        d->wrongType(column, "texto");
    }
}

void FirebirdBulkInserter::setInteger(int column, qint64 value)
{
    setDecimal(column, value, 0);
}

// The value is units x 10^scale, so 1999 with scale -2 is 19.99. Integer and NUMERIC columns store
// it rescaled to their own scale, floating columns store the product, and a BOOLEAN looks only at
// whether units is zero.
void FirebirdBulkInserter::setDecimal(int column, qint64 units, int scale)
{
    unsigned char *p = d->value(column);
    const Column &c = d->columns[size_t(column)];
    switch (c.type) {
    case SQL_SHORT:
        *reinterpret_cast<qint16 *>(p) = qint16(rescale(units, scale, c.scale));
        break;
    case SQL_LONG:
        *reinterpret_cast<qint32 *>(p) = qint32(rescale(units, scale, c.scale));
        break;
    case SQL_INT64:
        *reinterpret_cast<qint64 *>(p) = rescale(units, scale, c.scale);
        break;
    case SQL_DOUBLE:
        *reinterpret_cast<double *>(p) = double(units) * std::pow(10.0, scale);
        break;
    case SQL_FLOAT:
        *reinterpret_cast<float *>(p) = float(double(units) * std::pow(10.0, scale));
        break;
    case SQL_BOOLEAN:
        *p = units != 0;
        break;
    default:
        d->wrongType(column, "numérico");
    }
}

void FirebirdBulkInserter::setDouble(int column, double value)
{
    const Column &c = d->columns[size_t(column)];
    if (c.type == SQL_DOUBLE) {
        *reinterpret_cast<double *>(d->value(column)) = value;
    } else if (c.type == SQL_FLOAT) {
        *reinterpret_cast<float *>(d->value(column)) = float(value);
    } else {
        // Into an integer or NUMERIC column: round to its scale, halves away from zero.
        const double units = std::round(value * std::pow(10.0, -c.scale));
        // The units are already at the column's scale, so setDecimal stores them without a second
        // rounding. 19.99 at scale -2 comes out of the multiplication just below 1999; rounding
        // gives 1999 where a plain cast would give 1998.
        setDecimal(column, qint64(units), c.scale);
    }
}

void FirebirdBulkInserter::setDate(int column, const QDate &date)
{
    const Column &c = d->columns[size_t(column)];
    // An invalid QDate, the default-constructed one included, is stored as NULL. This comes before
    // the type check, so it holds for a column of any type.
    if (!date.isValid()) {
        setNull(column);
        return;
    }
    const ISC_DATE encoded = firebirdUtil()->encodeDate(unsigned(date.year()), unsigned(date.month()), unsigned(date.day()));
    if (c.type == SQL_TYPE_DATE) {
        *reinterpret_cast<ISC_DATE *>(d->value(column)) = encoded;
    } else if (c.type == SQL_TIMESTAMP) {
        auto *ts = reinterpret_cast<ISC_TIMESTAMP *>(d->value(column));
        ts->timestamp_date = encoded;
        // A timestamp column gets the date at midnight.
        ts->timestamp_time = 0;
    } else {
        d->wrongType(column, "data");
    }
}

// The contents go to the server now, and the row buffer keeps only the blob's id. The blob is
// created in the transaction that will also insert the row, which is why one is started here if
// needed.
void FirebirdBulkInserter::setBlob(int column, const QByteArray &data)
{
    const Column &c = d->columns[size_t(column)];
    if (c.type != SQL_BLOB)
        d->wrongType(column, "blob");
    d->begin();
    FirebirdStatus st;
    try {
        ISC_QUAD id;
        IBlob *blob = d->attachment.handle()->createBlob(st.w(), d->transaction->handle(), &id, 0, nullptr);
        // Sent in pieces: 70000 bytes go as 32768, 32768 and 4464. Empty data skips the loop and
        // gives an empty blob, not NULL.
        for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
            const qsizetype chunk = std::min<qsizetype>(32768, data.size() - pos);
            blob->putSegment(st.w(), unsigned(chunk), data.constData() + pos);
        }
        blob->close(st.w());
        std::memcpy(d->value(column), &id, sizeof id);
    } catch (const FbException &e) {
        throwServerError(e.getStatus(), QStringLiteral("Tabela %1").arg(d->table));
    }
}

// Finishes the current row and opens the next one, all null. With a prepared INSERT the block is
// one row, so each call reaches the server; with larger blocks a server error appears only when
// the block fills or at commit, and may belong to an earlier row.
void FirebirdBulkInserter::addRow()
{
    ++d->slot;
    ++d->added;
    if (d->slot == d->blockRows) {
        d->sendBlock(d->blockRows);
        d->slot = 0;
    }
    d->clearSlot(d->slot);
}

// Call it between rows: only rows finished with addRow are sent, and values set since the last one
// are cleared. The rows must go out before the transaction ends, and the committed count moves
// only after the server has accepted the commit. More rows may be added afterwards.
void FirebirdBulkInserter::commit()
{
    d->sendBlock(d->slot);
    d->slot = 0;
    d->clearSlot(0);
    if (d->transaction) {
        // Blob ids and the prepared statement outlive the transaction: the statement is
        // bound to the attachment, and a new transaction starts for the next rows.
        d->transaction->commit();
        d->transaction.reset();
    }
    d->committed = d->added;
}
