#include "platform/dataset/memdataset.h"

#include "platform/errors.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <map>
#include <numeric>

struct MemDataSet::Storage {
    FieldDefs defs;
    std::vector<std::shared_ptr<MemRow>> rows;      // insertion order
    std::vector<std::shared_ptr<MemRow>> deleted;   // removed rows the database still has
    quint64 version = 0;
    quint64 nextSerial = 1;
    bool created = false;

    // Hash indexes of the field lists that locate has been asked for, kept up to date as
    // rows are appended; any other change of the listed fields drops them. Each key maps
    // to its first row in insertion order.
    struct LocateIndex {
        std::vector<int> fields;
        QHash<QString, std::shared_ptr<MemRow>> first;
    };
    std::map<QString, LocateIndex> locateIndexes;

    void dropIndexes() { locateIndexes.clear(); }
    void indexAppended(const std::shared_ptr<MemRow> &row)
    {
        for (auto &entry : locateIndexes) {
            const QString key = locateKey(row->values, entry.second.fields);
            if (!entry.second.first.contains(key))
                entry.second.first.insert(key, row);
        }
    }
    void indexEdited(const QVariantList &before, const QVariantList &after)
    {
        for (auto it = locateIndexes.begin(); it != locateIndexes.end();) {
            bool changed = false;
            for (int f : it->second.fields)
                changed = changed || !(before.value(f) == after.value(f));
            it = changed ? locateIndexes.erase(it) : std::next(it);
        }
    }
    static QString locateKey(const QVariantList &values, const std::vector<int> &fields);
};

QString MemDataSet::Storage::locateKey(const QVariantList &values, const std::vector<int> &fields)
{
    QString key;
    for (int f : fields) {
        const QVariant &v = values.at(f);
        if (v.isNull()) {
            key += QChar(0x1);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Double: {
                const double d = v.toDouble();
                key += QString::number(d == 0.0 ? 0.0 : d, 'g', 17);
                break;
            }
            case QMetaType::QByteArray: key += QString::fromLatin1(v.toByteArray().toHex()); break;
            default: key += v.toString(); break;
            }
        }
        key += QChar(0x1F);
    }
    return key;
}

namespace {
QString notEditing() { return QStringLiteral("Dataset not in edit or insert mode"); }
QString closedDataSet() { return QStringLiteral("Cannot perform this operation on a closed dataset"); }

int compareValues(const QVariant &a, const QVariant &b, FieldType type)
{
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);   // nulls sort first
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt: {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Float: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Date: {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::DateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Boolean:
        return int(a.toBool()) - int(b.toBool());
    case FieldType::Blob: {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default: {
        const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}

QStringList splitNames(const QString &names)
{
    QStringList out;
    const QStringList parts = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out;
}
} // namespace

// ---------------------------------------------------------------- MemField

QVariant MemField::value() const { return m_owner->valueAt(m_index); }
void MemField::setValue(const QVariant &v) { m_owner->setValueAt(m_index, v); }
bool MemField::isNull() const { return value().isNull(); }

QString MemField::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return QString();
    switch (m_def.type) {
    case FieldType::Date: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Blob: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

double MemField::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return d;
}

int MemField::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    bool ok = false;
    const int i = v.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    return i;
}

qlonglong MemField::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    bool ok = false;
    const qlonglong i = v.toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    return i;
}

QVariant MemField::oldValue() const
{
    const auto row = m_owner->currentRow();
    if (!row)
        return nullValue(m_def.type);
    if (row->status == RowStatus::Modified && m_index < row->original.size())
        return row->original.at(m_index);
    if (row->status == RowStatus::Inserted)
        return nullValue(m_def.type);
    return row->values.value(m_index);
}

// ---------------------------------------------------------------- MemDataSet

MemDataSet::MemDataSet(QObject *parent) : QObject(parent), m_storage(std::make_shared<Storage>()) { }

MemDataSet::~MemDataSet() = default;

FieldDefs &MemDataSet::fieldDefs() { return m_storage->defs; }
const FieldDefs &MemDataSet::fieldDefs() const { return m_storage->defs; }

void MemDataSet::addFieldDef(const QString &name, FieldType type, int size, bool required)
{
    m_storage->defs.append(FieldDef(name, type, size, required));
}

bool MemDataSet::hasFieldDefs() const { return !m_storage->defs.isEmpty(); }

void MemDataSet::buildFields()
{
    // Keep existing field objects (and their flags) when the structure is unchanged.
    const FieldDefs &defs = m_storage->defs;
    bool same = int(m_fields.size()) == defs.size();
    for (int i = 0; same && i < defs.size(); ++i)
        same = m_fields[i]->name().compare(defs[i].name, Qt::CaseInsensitive) == 0 && m_fields[i]->type() == defs[i].type;
    if (same)
        return;
    m_fields.clear();
    m_fieldIndex.clear();
    for (int i = 0; i < defs.size(); ++i) {
        m_fields.push_back(std::unique_ptr<MemField>(new MemField(this, defs[i], i)));
        m_fieldIndex.insert(defs[i].name.toUpper(), i);
    }
    // A filter set before the fields existed is bound now.
    m_filterFields.clear();
    for (const QString &name : m_filterExpr.fieldNames())
        m_filterFields.push_back(fieldIndex(name));
    fieldsCreated();
}

void MemDataSet::clearFields()
{
    close();
    m_fields.clear();
    m_fieldIndex.clear();
    m_storage = std::make_shared<Storage>();
}

void MemDataSet::createDataSet()
{
    if (m_storage->defs.isEmpty())
        throw DataError(QStringLiteral("Missing data provider or data packet"));
    close();
    const FieldDefs defs = m_storage->defs;
    m_storage = std::make_shared<Storage>();
    m_storage->defs = defs;
    m_storage->created = true;
    buildFields();
    m_state = State::Browse;
    invalidate();
    first();
}

void MemDataSet::open()
{
    if (active())
        return;
    beforeOpen();
    if (m_loader) {
        const FieldDefs keep = m_storage->defs;
        m_storage = std::make_shared<Storage>();
        m_storage->defs = keep;
        m_loader(*this);   // defines the fields (when needed) and loads the rows
        m_storage->created = true;
    } else if (!m_storage->created) {
        throw DataError(QStringLiteral("Missing data provider or data packet"));
    }
    buildFields();
    m_state = State::Browse;
    invalidate();
    first();
    afterOpen();
}

void MemDataSet::close()
{
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    m_state = State::Inactive;
    m_current.reset();
    m_pos = -1;
    m_eof = m_bof = true;
}

void MemDataSet::requireActive() const
{
    if (!active())
        throw DataError(closedDataSet());
}

void MemDataSet::requireEditing() const
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DataError(notEditing());
}

MemField *MemDataSet::findField(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : m_fields[i].get();
}

int MemDataSet::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.trimmed().toUpper(), -1);
}

MemField *MemDataSet::fieldByName(const QString &name) const
{
    MemField *f = findField(name);
    if (!f)
        throw DataError(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

QVariant MemDataSet::valueAt(int index) const
{
    if (index < 0 || index >= int(m_fields.size()))
        throw DataError(QStringLiteral("Field index out of range"));
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer.value(index);
    const auto row = currentRow();
    if (!row)
        return nullValue(m_fields[index]->type());
    return row->values.value(index);
}

void MemDataSet::setValueAt(int index, const QVariant &v)
{
    requireEditing();
    if (index < 0 || index >= int(m_fields.size()))
        throw DataError(QStringLiteral("Field index out of range"));
    const MemField &f = *m_fields[index];
    QVariant value = coerce(v, f.type(), f.name());
    if (f.type() == FieldType::String && f.size() > 0 && !value.isNull()) {
        const QString s = value.toString();
        if (s.size() > f.size())
            value = s.left(f.size());
    }
    m_buffer[index] = value;
}

// ---------------------------------------------------------------- view

void MemDataSet::invalidate()
{
    m_viewVersion = ~0ull;
}

int MemDataSet::compareRows(const MemRow &a, const MemRow &b) const
{
    for (int fi : m_indexFields) {
        const int c = compareValues(a.values.value(fi), b.values.value(fi), m_fields[fi]->type());
        if (c != 0)
            return c;
    }
    return 0;
}

bool MemDataSet::naturalView() const
{
    return !(m_filtered && !m_filterExpr.isEmpty()) && m_indexFields.empty();
}

size_t MemDataSet::viewCount() const
{
    return naturalView() ? m_storage->rows.size() : m_view.size();
}

const std::shared_ptr<MemRow> &MemDataSet::viewAt(size_t i) const
{
    return naturalView() ? m_storage->rows[i] : m_view[i];
}

void MemDataSet::refreshView() const
{
    if (m_viewVersion == m_storage->version)
        return;
    m_view.clear();
    if (!naturalView()) {
        const auto &rows = m_storage->rows;
        const bool filtering = m_filtered && !m_filterExpr.isEmpty();
        if (filtering) {
            for (const auto &row : rows) {
                const auto &values = row->values;
                const bool pass = m_filterExpr.matches([&](int i) {
                    const int fi = m_filterFields[size_t(i)];
                    if (fi < 0)
                        throw DataError(QStringLiteral("Field '%1' not found").arg(m_filterExpr.fieldNames().value(i)));
                    return values.value(fi);
                });
                if (pass)
                    m_view.push_back(row);
            }
        } else {
            m_view = rows;
        }
        if (!m_indexFields.empty()) {
            auto *self = this;
            std::stable_sort(m_view.begin(), m_view.end(), [self](const std::shared_ptr<MemRow> &a, const std::shared_ptr<MemRow> &b) {
                return self->compareRows(*a, *b) < 0;
            });
        }
    }
    m_viewVersion = m_storage->version;
    // In insertion order the current row keeps its place; its position is found when a
    // move needs it.
    if (!naturalView())
        ensurePos();
}

// Stays on the current row when it is still in the view; otherwise on the row that took
// its place.
void MemDataSet::ensurePos() const
{
    const size_t n = viewCount();
    if (m_current) {
        if (m_pos >= 0 && size_t(m_pos) < n && viewAt(size_t(m_pos)) == m_current)
            return;
        if (n > 0 && viewAt(n - 1) == m_current) {
            m_pos = int(n) - 1;
            return;
        }
        for (size_t i = 0; i < n; ++i)
            if (viewAt(i) == m_current) {
                m_pos = int(i);
                return;
            }
    }
    if (n == 0) {
        m_pos = -1;
        m_current.reset();
    } else {
        m_pos = std::clamp(m_pos, 0, int(n) - 1);
        m_current = viewAt(size_t(m_pos));
    }
}

std::shared_ptr<MemRow> MemDataSet::currentRow() const
{
    if (!active())
        return nullptr;
    refreshView();
    return m_current;
}

int MemDataSet::recordCount() const
{
    if (!active())
        return 0;
    refreshView();
    return int(viewCount());
}

QVariant MemDataSet::rowValue(int row, int fieldIndex) const
{
    refreshView();
    if (row < 0 || row >= int(viewCount()))
        return QVariant();
    return viewAt(size_t(row))->values.value(fieldIndex);
}

void MemDataSet::first()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    refreshView();
    const size_t n = viewCount();
    m_pos = n == 0 ? -1 : 0;
    m_current = n == 0 ? nullptr : viewAt(0);
    m_bof = true;
    m_eof = n == 0;
}

void MemDataSet::last()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    refreshView();
    const size_t n = viewCount();
    m_pos = int(n) - 1;
    m_current = n == 0 ? nullptr : viewAt(n - 1);
    m_eof = true;
    m_bof = n == 0;
}

void MemDataSet::next()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    refreshView();
    ensurePos();
    if (m_pos + 1 < int(viewCount())) {
        ++m_pos;
        m_current = viewAt(size_t(m_pos));
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void MemDataSet::prior()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    refreshView();
    ensurePos();
    if (m_pos > 0) {
        --m_pos;
        m_current = viewAt(size_t(m_pos));
        m_eof = false;
        m_bof = false;
    } else {
        m_bof = true;
    }
}

bool MemDataSet::eof() const
{
    if (!active())
        return true;
    refreshView();
    return m_eof || viewCount() == 0;
}

bool MemDataSet::bof() const
{
    if (!active())
        return true;
    refreshView();
    return m_bof || viewCount() == 0;
}

int MemDataSet::recNo() const
{
    if (!active())
        return 0;
    refreshView();
    ensurePos();
    return m_pos + 1;
}

void MemDataSet::setRecNo(int recNo)
{
    requireActive();
    refreshView();
    if (recNo < 1 || recNo > int(viewCount()))
        return;
    m_pos = recNo - 1;
    m_current = viewAt(size_t(m_pos));
    m_eof = m_bof = false;
}

void MemDataSet::positionOn(const std::shared_ptr<MemRow> &row)
{
    m_current = row;
    m_pos = -1;   // found again when it is needed
    if (!naturalView())
        invalidate();
    m_eof = m_bof = false;
}

// ---------------------------------------------------------------- editing

void MemDataSet::append()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_buffer.clear();
    for (const auto &f : m_fields)
        m_buffer << nullValue(f->type());
    m_editRow.reset();
    m_state = State::Insert;
    newRecord();
}

void MemDataSet::edit()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    const auto row = currentRow();
    if (!row)
        throw DataError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    m_buffer = row->values;
    m_editRow = row;
    m_state = State::Edit;
}

void MemDataSet::checkRequired(const QVariantList &values) const
{
    for (const auto &f : m_fields)
        if (f->required() && values.value(f->index()).isNull())
            throw DataError(QStringLiteral("Field '%1' must have a value").arg(f->name()));
}

void MemDataSet::post()
{
    if (m_state == State::Insert) {
        checkRequired(m_buffer);
        auto row = std::make_shared<MemRow>();
        row->values = m_buffer;
        row->status = RowStatus::Inserted;
        row->serial = m_storage->nextSerial++;
        m_storage->rows.push_back(row);
        m_storage->indexAppended(row);
        ++m_storage->version;
        m_state = State::Browse;
        m_buffer.clear();
        positionOn(row);
    } else if (m_state == State::Edit) {
        checkRequired(m_buffer);
        auto row = m_editRow;
        m_editRow.reset();
        m_state = State::Browse;
        if (row && row->values != m_buffer) {
            if (row->status == RowStatus::Unmodified) {
                row->original = row->values;
                row->status = RowStatus::Modified;
            }
            m_storage->indexEdited(row->values, m_buffer);
            row->values = m_buffer;
            ++m_storage->version;
        }
        m_buffer.clear();
        if (row)
            positionOn(row);
    } else {
        requireEditing();
    }
}

void MemDataSet::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
        m_editRow.reset();
    }
}

void MemDataSet::remove()
{
    requireActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    const auto row = currentRow();
    if (!row)
        throw DataError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    ensurePos();
    auto &rows = m_storage->rows;
    rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
    if (row->status != RowStatus::Inserted)
        m_storage->deleted.push_back(row);
    m_storage->dropIndexes();
    ++m_storage->version;
    // The cursor moves to the row that took the removed one's place (or the last row).
    m_current.reset();
    invalidate();
    refreshView();
    ensurePos();
    m_eof = viewCount() == 0;
    m_bof = viewCount() == 0;
}

void MemDataSet::emptyDataSet()
{
    requireActive();
    cancel();
    for (const auto &row : m_storage->rows)
        if (row->status != RowStatus::Inserted)
            m_storage->deleted.push_back(row);
    m_storage->rows.clear();
    m_storage->dropIndexes();
    ++m_storage->version;
    m_current.reset();
    m_pos = -1;
    refreshView();
    m_eof = m_bof = true;
}

void MemDataSet::loadRow(const QVariantList &values)
{
    auto row = std::make_shared<MemRow>();
    row->values = values;
    row->status = RowStatus::Unmodified;
    row->serial = m_storage->nextSerial++;
    m_storage->indexAppended(row);
    m_storage->rows.push_back(std::move(row));
    ++m_storage->version;
}

// ---------------------------------------------------------------- locate

bool MemDataSet::locate(const QString &fieldNames, const QVariantList &values)
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    const QStringList names = splitNames(fieldNames);
    if (names.size() != values.size())
        throw DataError(QStringLiteral("Locate: %1 campos e %2 valores").arg(names.size()).arg(values.size()));
    std::vector<int> idx;
    QVariantList wanted;
    for (int i = 0; i < names.size(); ++i) {
        const MemField *f = fieldByName(names[i]);
        idx.push_back(f->index());
        wanted << coerce(values[i], f->type(), f->name());
    }
    refreshView();
    if (naturalView()) {
        // Insertion order: answered from a hash index of the field list.
        auto &entry = m_storage->locateIndexes[names.join(QLatin1Char(';')).toUpper()];
        if (entry.fields.empty()) {
            entry.fields = idx;
            for (const auto &row : m_storage->rows) {
                const QString key = Storage::locateKey(row->values, idx);
                if (!entry.first.contains(key))
                    entry.first.insert(key, row);
            }
        }
        std::vector<int> inOrder(idx.size());
        std::iota(inOrder.begin(), inOrder.end(), 0);
        const std::shared_ptr<MemRow> found = entry.first.value(Storage::locateKey(wanted, inOrder));
        if (!found)
            return false;
        positionOn(found);
        return true;
    }
    for (size_t r = 0; r < viewCount(); ++r) {
        const auto &rv = viewAt(r)->values;
        bool match = true;
        for (size_t k = 0; match && k < idx.size(); ++k)
            match = compareValues(rv.value(idx[k]), wanted[int(k)], m_fields[size_t(idx[k])]->type()) == 0;
        if (match) {
            m_pos = int(r);
            m_current = viewAt(r);
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- filter and index

void MemDataSet::setFilter(const QString &text)
{
    if (text == m_filterText)
        return;
    FilterExpression expr = text.trimmed().isEmpty() ? FilterExpression() : FilterExpression::parse(text);
    std::vector<int> fields;
    for (const QString &name : expr.fieldNames()) {
        const int i = fieldIndex(name);
        if (i < 0 && !m_fields.empty())
            throw DataError(QStringLiteral("Field '%1' not found").arg(name));
        fields.push_back(i);
    }
    m_filterText = text;
    m_filterExpr = std::move(expr);
    m_filterFields = std::move(fields);
    invalidate();
    if (active() && m_filtered)
        first();
}

void MemDataSet::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    invalidate();
    if (active())
        first();
}

void MemDataSet::setIndexFieldNames(const QString &names)
{
    std::vector<int> fields;
    for (const QString &name : splitNames(names)) {
        const int i = fieldIndex(name);
        if (i < 0)
            throw DataError(QStringLiteral("Field '%1' not found").arg(name));
        fields.push_back(i);
    }
    m_indexNames = names;
    m_indexFields = std::move(fields);
    invalidate();
    if (active())
        first();
}

// ---------------------------------------------------------------- change log

QList<MemChange> MemDataSet::changes() const
{
    QList<MemChange> out;
    for (const auto &row : m_storage->deleted)
        out << MemChange{ChangeKind::Delete, row};
    for (const auto &row : m_storage->rows) {
        if (row->status == RowStatus::Inserted)
            out << MemChange{ChangeKind::Insert, row};
        else if (row->status == RowStatus::Modified)
            out << MemChange{ChangeKind::Modify, row};
    }
    return out;
}

int MemDataSet::changeCount() const
{
    return int(changes().size());
}

void MemDataSet::acceptRow(const std::shared_ptr<MemRow> &row)
{
    row->status = RowStatus::Unmodified;
    row->original.clear();
    auto &deleted = m_storage->deleted;
    deleted.erase(std::remove(deleted.begin(), deleted.end(), row), deleted.end());
}

void MemDataSet::setStoredValue(const std::shared_ptr<MemRow> &row, int fieldIndex, const QVariant &value)
{
    QVariantList after = row->values;
    after[fieldIndex] = coerce(value, m_fields.at(size_t(fieldIndex))->type(), m_fields.at(size_t(fieldIndex))->name());
    m_storage->indexEdited(row->values, after);
    row->values = after;
    ++m_storage->version;
}

void MemDataSet::mergeChangeLog()
{
    for (const auto &row : m_storage->rows) {
        row->status = RowStatus::Unmodified;
        row->original.clear();
    }
    m_storage->deleted.clear();
}

void MemDataSet::cancelUpdates()
{
    cancel();
    auto &rows = m_storage->rows;
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto &r) { return r->status == RowStatus::Inserted; }), rows.end());
    for (const auto &row : rows)
        if (row->status == RowStatus::Modified) {
            row->values = row->original;
            row->original.clear();
            row->status = RowStatus::Unmodified;
        }
    for (const auto &row : m_storage->deleted) {
        if (row->status == RowStatus::Modified) {
            row->values = row->original;
            row->original.clear();
        }
        row->status = RowStatus::Unmodified;
        rows.push_back(row);
    }
    m_storage->deleted.clear();
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a->serial < b->serial; });
    m_storage->dropIndexes();
    ++m_storage->version;
    if (active())
        first();
}

// ---------------------------------------------------------------- clone

std::unique_ptr<MemDataSet> MemDataSet::cloneCursor(QObject *parent) const
{
    auto clone = std::make_unique<MemDataSet>(parent);
    clone->m_storage = m_storage;
    clone->buildFields();
    for (size_t i = 0; i < m_fields.size() && i < clone->m_fields.size(); ++i) {
        clone->m_fields[i]->setProviderFlags(m_fields[i]->providerFlags());
        clone->m_fields[i]->setRequired(m_fields[i]->required());
    }
    if (active() || m_storage->created) {
        clone->m_state = State::Browse;
        clone->invalidate();
        clone->first();
    }
    return clone;
}
