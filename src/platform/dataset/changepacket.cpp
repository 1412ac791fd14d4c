/*
 * Serialises a dataset with its change log through QDataStream and rebuilds both on the receiving
 * side. The writer emits a magic number, the field definitions, the rows with a state byte each,
 * and last the values of the deleted rows; the reader must take them in exactly that order, since
 * the stream carries no tags. The reader does not restore a log directly: it loads the stored
 * values as plain rows and then replays edits, removals and appends through the dataset's ordinary
 * methods.
 */
#include "platform/dataset/changepacket.h"

#include "platform/dataset/memdataset.h"
#include "platform/errors.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>

namespace {
constexpr quint32 kMagic = 0x56445031; // "VDP1"
// These numbers travel in the packet, one byte per row, so writer and reader must agree on them.
enum class Estado : quint8 { Unmodified = 0, Modified = 1, Inserted = 2, Deleted = 3 };
} // namespace

QByteArray changePacket(const MemDataSet &dataset)
{
    QByteArray packet;
    QDataStream out(&packet, QIODevice::WriteOnly);
    out << kMagic;
    const FieldDefs &defs = dataset.fieldDefs();
    out << qint32(defs.size());
    for (const FieldDef &d : defs)
        out << d.name << qint32(d.type) << qint32(d.size) << d.required;

    // Rows as they stand (through a second cursor, leaving the dataset where it is), then
    // the deleted ones.
    const std::unique_ptr<MemDataSet> cursor = dataset.cloneCursor();
    cursor->setFiltered(false);
    cursor->setIndexFieldNames(QString());
    // Counted after the filter is off, so that it equals the number of rows the loop writes; the
    // reader relies on it to find where the deleted part begins.
    out << qint32(cursor->recordCount());
    for (cursor->first(); !cursor->eof(); cursor->next()) {
        const std::shared_ptr<MemRow> row = cursor->currentRow();
        Estado estado = Estado::Unmodified;
        if (row->status == RowStatus::Inserted)
            estado = Estado::Inserted;
        else if (row->status == RowStatus::Modified)
            estado = Estado::Modified;
        // Three items per row whatever its state, so the reader needs only one layout; the third
        // is an empty list unless the row is modified.
        out << quint8(estado) << row->values << (estado == Estado::Modified ? row->original : QVariantList());
    }
    const QList<MemChange> changes = dataset.changes();
    qint32 deleted = 0;
    for (const MemChange &c : changes)
        if (c.kind == ChangeKind::Delete)
            ++deleted;
    out << deleted;
    // A row that was edited and then deleted goes out with the values it had before the edit.
    for (const MemChange &c : changes)
        if (c.kind == ChangeKind::Delete)
            out << (c.row->original.isEmpty() ? c.row->values : c.row->original);
    return packet;
}

void loadChangePacket(MemDataSet &dataset, const QByteArray &packet)
{
    QDataStream in(packet);
    quint32 magic = 0;
    in >> magic;
    if (magic != kMagic)
        throw DataError(QStringLiteral("Pacote de alterações inválido."));
    qint32 fieldCount = 0;
    in >> fieldCount;
    FieldDefs defs;
    for (int i = 0; i < fieldCount; ++i) {
        FieldDef d;
        qint32 type = 0, size = 0;
        in >> d.name >> type >> size >> d.required;
        d.type = FieldType(type);
        d.size = size;
        defs << d;
    }
    if (in.status() != QDataStream::Ok || defs.isEmpty())
        throw DataError(QStringLiteral("Pacote de alterações inválido."));

    dataset.close();
    dataset.clearFields();
    dataset.fieldDefs() = defs;
    dataset.createDataSet();

    struct Linha {
        Estado estado;
        QVariantList values, original;
    };
    qint32 rowCount = 0;
    in >> rowCount;
    QList<Linha> linhas;
    for (int i = 0; i < rowCount; ++i) {
        quint8 estado = 0;
        Linha l;
        in >> estado >> l.values >> l.original;
        l.estado = Estado(estado);
        linhas << l;
    }
    qint32 deletedCount = 0;
    in >> deletedCount;
    QList<QVariantList> deleted;
    for (int i = 0; i < deletedCount; ++i) {
        QVariantList v;
        in >> v;
        deleted << v;
    }
    if (in.status() != QDataStream::Ok)
        throw DataError(QStringLiteral("Pacote de alterações inválido."));

    // Stored rows first (the modified ones as they were read), then the changes on top.
    for (const Linha &l : linhas)
        if (l.estado == Estado::Unmodified || l.estado == Estado::Modified)
            dataset.loadRow(l.estado == Estado::Modified && !l.original.isEmpty() ? l.original : l.values);
    for (const QVariantList &v : deleted)
        dataset.loadRow(v);

    const auto setAll = [&dataset](const QVariantList &values) {
        for (int f = 0; f < std::min<int>(dataset.fieldCount(), values.size()); ++f)
            dataset.setValueAt(f, values.at(f));
    };
    // Counts the rows that are not inserted, in the order they were loaded, and so gives the
    // 1-based record number. With the states Unmodified, Inserted, Modified the third line is
    // record 2.
    int stored = 0;
    for (const Linha &l : linhas) {
        if (l.estado == Estado::Inserted)
            continue;
        ++stored;
        if (l.estado == Estado::Modified) {
            dataset.setRecNo(stored);
            dataset.edit();
            setAll(l.values);
            dataset.post();
        }
    }
    // The deleted rows sit after the stored ones; remove them from the last.
    for (int i = int(deleted.size()); i >= 1; --i) {
        // With 5 stored rows and 2 deleted ones, record 7 goes first and then 6; going backwards
        // keeps the remaining numbers from shifting.
        dataset.setRecNo(stored + i);
        dataset.remove();
    }
    // Appended last, because the replay above finds its rows by record number.
    for (const Linha &l : linhas) {
        if (l.estado != Estado::Inserted)
            continue;
        dataset.append();
        setAll(l.values);
        dataset.post();
    }
    dataset.first();
}
