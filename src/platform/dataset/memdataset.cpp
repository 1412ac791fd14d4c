/*
 * Implements an in-memory table as a cursor over a row store. m_storage holds the definitions,
 * rows and change log, while m_view works on the same store and keeps filter, order and position;
 * this class adds the field objects, the state and an edit buffer. edit() or append() fills
 * m_buffer, setValueAt() changes it, and post() writes it to the store or cancel() drops it.
 * Opening must set the state to Browse before first(), which refuses a closed dataset. Clones
 * share the store, so changes to rows reach them too.
 */
#include "platform/dataset/memdataset.h"

#include "platform/dataset/memvalues.h"
#include "platform/errors.h"

namespace {
QString notEditing() { return QStringLiteral("Dataset not in edit or insert mode"); }
QString closedDataSet() { return QStringLiteral("Cannot perform this operation on a closed dataset"); }
QString emptyDataSetText() { return QStringLiteral("Cannot perform this operation on an empty dataset"); }
} // namespace

MemDataSet::MemDataSet(QObject *parent)
    : QObject(parent), m_view([this](const QString &field) { return fieldNotFoundText(field); })
{
    setStore(std::make_shared<MemRowStore>());
}

MemDataSet::~MemDataSet() = default;

// The dataset and its view must point at the same store, so m_storage is replaced only here.
void MemDataSet::setStore(std::shared_ptr<MemRowStore> store)
{
    m_storage = store;
    m_view.setStore(std::move(store));
}

// ---------------------------------------------------------------- structure

FieldDefs &MemDataSet::fieldDefs() { return m_storage->defs; }
const FieldDefs &MemDataSet::fieldDefs() const { return m_storage->defs; }

void MemDataSet::addFieldDef(const QString &name, FieldType type, int size, bool required)
{
    m_storage->defs.append(FieldDef(name, type, size, required));
}

bool MemDataSet::hasFieldDefs() const { return !m_storage->defs.isEmpty(); }

// Makes the field objects match the definitions. MemField pointers handed out earlier stay valid
// while the number, names and types of the fields are unchanged; otherwise they are destroyed
// here.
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
    std::vector<FieldType> types;
    for (int i = 0; i < defs.size(); ++i) {
        m_fields.push_back(std::unique_ptr<MemField>(new MemField(this, defs[i], i)));
        m_fieldIndex.insert(defs[i].name.toUpper(), i);
        types.push_back(defs[i].type);
    }
    m_view.setFieldTypes(std::move(types));
    // A filter set before the fields existed is bound now.
    std::vector<int> filterFields;
    for (const QString &name : m_view.filterExpression().fieldNames())
        filterFields.push_back(fieldIndex(name));
    m_view.setFilterFields(std::move(filterFields));
    fieldsCreated();
}

// Closes first, so that no edit buffer outlives the fields it was laid out for. Taking a new store
// drops definitions and rows for this dataset alone; a clone keeps the old store.
void MemDataSet::clearFields()
{
    close();
    m_fields.clear();
    m_fieldIndex.clear();
    m_view.setFieldTypes({});
    setStore(std::make_shared<MemRowStore>());
}

// Opens the dataset empty from its definitions, without calling the loader or the open hooks. A
// fresh store is used instead of emptying the old one, so clones keep their rows.
void MemDataSet::createDataSet()
{
    if (m_storage->defs.isEmpty())
        throw DataError(QStringLiteral("Missing data provider or data packet"));
    close();
    auto store = std::make_shared<MemRowStore>();
    store->defs = m_storage->defs;
    // Lets open() work again after close() when there is no loader.
    store->created = true;
    setStore(std::move(store));
    buildFields();
    m_state = State::Browse;
    m_view.invalidate();
    first();
}

// ---------------------------------------------------------------- opening

void MemDataSet::open()
{
    if (active())
        return;
    beforeOpen();
    if (m_loader) {
        // Each open with a loader starts from a new store that keeps only the definitions, so
        // earlier rows and pending changes are not carried over. The state is still Inactive while
        // the loader runs, which is why loadRow() does not ask for an open dataset.
        auto store = std::make_shared<MemRowStore>();
        store->defs = m_storage->defs;
        setStore(std::move(store));
        m_loader(*this);   // defines the fields (when needed) and loads the rows
        m_storage->created = true;
    } else if (!m_storage->created) {
        throw DataError(QStringLiteral("Missing data provider or data packet"));
    }
    // Has to follow the loader, which may have defined the fields.
    buildFields();
    m_state = State::Browse;
    m_view.invalidate();
    first();
    afterOpen();
}

// Drops an unposted edit, where a move would post it. The store stays, so rows and pending changes
// are there again when a dataset without a loader is reopened.
void MemDataSet::close()
{
    if (editing())
        cancel();
    m_state = State::Inactive;
    m_view.reset();
}

void MemDataSet::requireActive() const
{
    if (!active())
        throw DataError(closedDataSet());
}

void MemDataSet::requireEditing() const
{
    if (!editing())
        throw DataError(notEditing());
}

// ---------------------------------------------------------------- fields and values

MemField *MemDataSet::findField(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : m_fields[i].get();
}

// Ignores case and surrounding blanks, and answers -1 for an unknown name.
int MemDataSet::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.trimmed().toUpper(), -1);
}

QString MemDataSet::displayName() const
{
    return objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName();
}

QString MemDataSet::fieldNotFoundText(const QString &field) const
{
    // "<dataset>: Field 'X' not found": the handler names the table from the prefix.
    return displayName() + QStringLiteral(": Field '%1' not found").arg(field);
}

MemField *MemDataSet::fieldByName(const QString &name) const
{
    MemField *f = findField(name);
    if (!f)
        throw DataError(fieldNotFoundText(name));
    return f;
}

// During an edit the values come from the buffer, so unposted changes are seen here. With no
// current row the answer is a null that carries the field's type.
QVariant MemDataSet::valueAt(int index) const
{
    if (index < 0 || index >= int(m_fields.size()))
        throw DataError(QStringLiteral("Field index out of range"));
    if (editing())
        return m_buffer.value(index);
    const auto row = currentRow();
    if (!row)
        return nullValue(m_fields[index]->type());
    return row->values.value(index);
}

// Changes the buffer only; the stored row keeps its old value until post().
void MemDataSet::setValueAt(int index, const QVariant &v)
{
    requireEditing();
    if (index < 0 || index >= int(m_fields.size()))
        throw DataError(QStringLiteral("Field index out of range"));
    const MemField &f = *m_fields[index];
    m_buffer[index] = storedValue(v, FieldDef(f.name(), f.type(), f.size()));
}

// ---------------------------------------------------------------- navigation

std::shared_ptr<MemRow> MemDataSet::currentRow() const
{
    return active() ? m_view.current() : nullptr;
}

int MemDataSet::recordCount() const
{
    return active() ? m_view.count() : 0;
}

QVariant MemDataSet::rowValue(int row, int fieldIndex) const
{
    return m_view.value(row, fieldIndex);
}

// A move first saves the record being edited.
void MemDataSet::first()
{
    requireActive();
    // If a required field is empty, post() throws before it changes anything: the cursor does not
    // move and the edit stays open.
    if (editing())
        post();
    m_view.first();
}

void MemDataSet::last()
{
    requireActive();
    if (editing())
        post();
    m_view.last();
}

void MemDataSet::next()
{
    requireActive();
    if (editing())
        post();
    m_view.next();
}

void MemDataSet::prior()
{
    requireActive();
    if (editing())
        post();
    m_view.prior();
}

bool MemDataSet::eof() const
{
    // A closed dataset counts as being at its end, so a loop that runs until eof() stops at once.
    return active() ? m_view.eof() : true;
}

int MemDataSet::recNo() const
{
    return active() ? m_view.recNo() : 0;
}

void MemDataSet::setRecNo(int recNo)
{
    requireActive();
    m_view.setRecNo(recNo);
}

// Looks for a row by one or more fields, with one value per name in the same order: "NOME;ATIVO"
// needs two values. An open edit is posted first.
bool MemDataSet::locate(const QString &fieldNames, const QVariantList &values)
{
    requireActive();
    if (editing())
        post();
    const QStringList names = splitFieldNames(fieldNames);
    if (names.size() != values.size())
        throw DataError(QStringLiteral("Locate: %1 campos e %2 valores").arg(names.size()).arg(values.size()));
    std::vector<int> idx;
    QVariantList wanted;
    for (int i = 0; i < names.size(); ++i) {
        const MemField *f = fieldByName(names[i]);
        idx.push_back(f->index());
        // Brings each value to its field's type, so the view compares like with like.
        wanted << coerce(values[i], f->type(), f->name());
    }
    // The joined upper-case names give one key for a set of fields however it was typed:
    // "nome;ativo" becomes "NOME;ATIVO".
    return m_view.locate(names.join(QLatin1Char(';')).toUpper(), idx, wanted);
}

// ---------------------------------------------------------------- filter and order

void MemDataSet::setFilter(const QString &text)
{
    if (text == m_filterText)
        return;
    // Parsing and the name check come before any member is changed, so a bad filter throws and
    // leaves the previous one in force.
    FilterExpression expr = text.trimmed().isEmpty() ? FilterExpression() : FilterExpression::parse(text);
    std::vector<int> fields;
    for (const QString &name : expr.fieldNames()) {
        const int i = fieldIndex(name);
        // Before the fields exist an unknown name is let through as -1; buildFields() looks the
        // names up again later.
        if (i < 0 && !m_fields.empty())
            throw DataError(fieldNotFoundText(name));
        fields.push_back(i);
    }
    m_filterText = text;
    m_view.setFilter(std::move(expr), std::move(fields));
    m_view.invalidate();
    // While filtering is off a new text hides no row, so the cursor is left where it is.
    if (active() && filtered())
        first();
}

void MemDataSet::setFiltered(bool on)
{
    if (on == filtered())
        return;
    m_view.setFiltered(on);
    m_view.invalidate();
    if (active())
        first();
}

void MemDataSet::setIndexFieldNames(const QString &names)
{
    // All names are resolved before the order changes, so an unknown one leaves the old order.
    // Unlike a filter, an order needs the fields to exist already.
    std::vector<int> fields;
    for (const QString &name : splitFieldNames(names)) {
        const int i = fieldIndex(name);
        if (i < 0)
            throw DataError(fieldNotFoundText(name));
        fields.push_back(i);
    }
    m_indexNames = names;
    m_view.setOrder(std::move(fields));
    m_view.invalidate();
    if (active())
        first();
}

// ---------------------------------------------------------------- editing

void MemDataSet::append()
{
    requireActive();
    if (editing())
        post();
    // The buffer gets one typed null per field, so that setValueAt() can index it. Nothing enters
    // the store before post().
    m_buffer.clear();
    for (const auto &f : m_fields)
        m_buffer << nullValue(f->type());
    m_editRow.reset();
    // Set before newRecord(), so that it can already assign values; setValueAt() refuses to work
    // outside an edit.
    m_state = State::Insert;
    newRecord();
}

void MemDataSet::edit()
{
    requireActive();
    if (editing())
        return;
    const auto row = currentRow();
    if (!row)
        throw DataError(emptyDataSetText());
    m_buffer = row->values;
    // Keeps the row itself and not its position, so post() writes to the same row even if the
    // cursor has been moved meanwhile.
    m_editRow = row;
    m_state = State::Edit;
}

void MemDataSet::checkRequired(const QVariantList &values) const
{
    // A row shorter than the field list counts as null in its missing fields.
    for (const auto &f : m_fields)
        if (f->required() && values.value(f->index()).isNull())
            throw DataError(QStringLiteral("Field '%1' must have a value").arg(f->name()));
}

void MemDataSet::post()
{
    if (m_state == State::Insert) {
        // Checked before the state changes, so after a refusal the record is still being edited
        // and can be corrected or cancelled.
        checkRequired(m_buffer);
        const auto row = m_storage->append(m_buffer, RowStatus::Inserted);
        m_state = State::Browse;
        m_buffer.clear();
        m_view.positionOn(row);
    } else if (m_state == State::Edit) {
        checkRequired(m_buffer);
        auto row = m_editRow;
        m_editRow.reset();
        m_state = State::Browse;
        // An edit that ends with the values it began with is not written, so it leaves no pending
        // change.
        if (row && row->values != m_buffer)
            m_storage->replaceValues(*row, m_buffer, true);
        m_buffer.clear();
        if (row)
            m_view.positionOn(row);
    } else {
        // Reached only outside an edit, where this call throws.
        requireEditing();
    }
}

void MemDataSet::cancel()
{
    if (editing()) {
        m_state = State::Browse;
        m_buffer.clear();
        m_editRow.reset();
    }
}

void MemDataSet::remove()
{
    requireActive();
    // A record being inserted has no stored row yet, so dropping the buffer is all there is to
    // remove.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    const auto row = currentRow();
    if (!row)
        throw DataError(emptyDataSetText());
    // The view settles its position while the row is still stored, and is told of the removal only
    // afterwards.
    m_view.ensurePos();
    m_storage->remove(row);
    m_view.currentRemoved();
}

// Clones share the store, so their rows go as well. The edit is cancelled first, so that none is
// left open on a removed row.
void MemDataSet::emptyDataSet()
{
    requireActive();
    cancel();
    m_storage->removeAll();
    m_view.emptied();
}

// Adds a row as already saved, so it does not count as a pending change. Nothing is converted or
// checked for required fields here: values must come in field order and in the fields' types.
void MemDataSet::loadRow(const QVariantList &values)
{
    m_storage->append(values, RowStatus::Unmodified);
}

// ---------------------------------------------------------------- change log

QList<MemChange> MemDataSet::changes() const
{
    return m_storage->changes();
}

int MemDataSet::changeCount() const
{
    // Builds the whole list of changes to count it, so callers in a loop should keep the result.
    return int(changes().size());
}

void MemDataSet::acceptRow(const std::shared_ptr<MemRow> &row)
{
    m_storage->accept(row);
}

// Writes one value straight into a stored row, with no edit state and no touch to the buffer. An
// index out of range makes at() throw before the row is changed.
void MemDataSet::setStoredValue(const std::shared_ptr<MemRow> &row, int fieldIndex, const QVariant &value)
{
    QVariantList after = row->values;
    after[fieldIndex] = coerce(value, m_fields.at(size_t(fieldIndex))->type(), m_fields.at(size_t(fieldIndex))->name());
    m_storage->replaceValues(*row, after, false);
}

void MemDataSet::mergeChangeLog()
{
    m_storage->mergeChanges();
}

void MemDataSet::cancelUpdates()
{
    // Must come first: first() below would otherwise find the edit open and post it over the
    // reverted rows.
    cancel();
    m_storage->revertChanges();
    if (active())
        first();
}

// ---------------------------------------------------------------- clone

std::unique_ptr<MemDataSet> MemDataSet::cloneCursor(QObject *parent) const
{
    auto clone = std::make_unique<MemDataSet>(parent);
    clone->setStore(m_storage);
    clone->buildFields();
    // The clone's fields are built from the definitions, so flags changed later on this dataset's
    // field objects have to be copied across. Both sizes are tested because this dataset may not
    // have built its fields yet.
    for (size_t i = 0; i < m_fields.size() && i < clone->m_fields.size(); ++i) {
        clone->m_fields[i]->setProviderFlags(m_fields[i]->providerFlags());
        clone->m_fields[i]->setRequired(m_fields[i]->required());
    }
    if (active() || m_storage->created) {
        clone->m_state = State::Browse;
        clone->m_view.invalidate();
        clone->first();
    }
    return clone;
}
