#pragma once
// Reads the rows of one query straight from the client library's message buffer, one at
// a time, without turning each value into a QVariant: for reads of many rows where that
// conversion would cost more than the database's own work.
//
// Texts come as the bytes of the attachment's character set; integers and scaled
// numerics as their unscaled integer with the column's scale; dates as QDate.
#include "platform/db/firebirdclient.h"

#include <QByteArrayView>
#include <QDate>
#include <QVariantList>
#include <memory>
#include <vector>

class FirebirdCursor {
public:
    // Prepares and opens `sql` in `transaction`. The "?" parameters take `params` in order:
    // QDate, integers and texts. Raises ServerError.
    FirebirdCursor(FirebirdAttachment &attachment, FirebirdTransaction &transaction, const QString &sql,
                   const QVariantList &params = {});
    ~FirebirdCursor();
    FirebirdCursor(const FirebirdCursor &) = delete;
    FirebirdCursor &operator=(const FirebirdCursor &) = delete;

    // Moves to the next row; false after the last one (the cursor is then closed).
    bool next();

    int columnCount() const { return int(m_columns.size()); }
    bool isNull(int column) const;
    // The bytes of a CHAR or VARCHAR value (CHAR keeps its padding).
    QByteArrayView text(int column) const;
    // The unscaled value of a SMALLINT, INTEGER or BIGINT column (scaled numerics too).
    qint64 integer(int column) const;
    int scale(int column) const { return m_columns[size_t(column)].scale; }
    QDate date(int column) const;
    // The day number the client library uses for a DATE value: ordered like the dates.
    int dayNumber(int column) const;
    // The day number of a date, comparable with dayNumber().
    static int dayNumberOf(const QDate &date);

private:
    struct Column {
        unsigned type = 0;
        int scale = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
        unsigned length = 0;
    };
    void release();

    struct Handles;
    std::unique_ptr<Handles> m_handles;
    std::vector<unsigned char> m_buffer;
    std::vector<Column> m_columns;
};
