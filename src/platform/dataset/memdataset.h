#pragma once
// An in-memory table with typed fields: insertion-ordered rows, a cursor, append, edit,
// post and delete, a change log with old and new values, first-match locate on several
// fields, filters, index field names and clone cursors sharing the same rows.
// The dataset runs the editing cycle; the rows and their change log are a MemRowStore
// (shared with clones), what the cursor sees and where it stands a MemView.
//
// Error texts follow the wording the application's handler recognises
// ("Field 'X' must have a value", "Dataset not in edit or insert mode" ...).
#include "platform/dataset/memfield.h"
#include "platform/dataset/memrowstore.h"
#include "platform/dataset/memview.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class MemDataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit MemDataSet(QObject *parent = nullptr);
    ~MemDataSet() override;

    // --- structure
    FieldDefs &fieldDefs();
    const FieldDefs &fieldDefs() const;
    void addFieldDef(const QString &name, FieldType type, int size = 0, bool required = false);
    bool hasFieldDefs() const;
    // Builds the (empty) table from the field definitions and opens it.
    void createDataSet();
    void clearFields();

    // --- opening
    void open();
    void close();
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // Parameters handed to whatever fills the dataset on open (a provider).
    QVariantMap &params() { return m_params; }
    // Fills the dataset on open(); set by a provider.
    void setLoader(std::function<void(MemDataSet &)> loader) { m_loader = std::move(loader); }

    // --- fields
    int fieldCount() const { return int(m_fields.size()); }
    MemField *field(int index) const { return m_fields.at(index).get(); }
    MemField *findField(const QString &name) const;
    MemField *fieldByName(const QString &name) const;   // raises when absent
    int fieldIndex(const QString &name) const;
    // The dataset's name in error texts: its object name, else its class name.
    QString displayName() const;
    QVariant value(const QString &name) const { return fieldByName(name)->value(); }
    void setValue(const QString &name, const QVariant &v) { fieldByName(name)->setValue(v); }
    QVariant valueAt(int fieldIndex) const;
    void setValueAt(int fieldIndex, const QVariant &v);

    // --- navigation (over the filtered, ordered view)
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    int recNo() const;                 // 1-based, 0 when empty
    void setRecNo(int recNo);
    // Value of a field in the n-th row of the view (0-based), without moving the cursor.
    QVariant rowValue(int row, int fieldIndex) const;

    // --- editing
    void append();
    void insert() { append(); }
    void edit();
    void post();
    void cancel();
    void remove();
    void emptyDataSet();
    // Appends a whole row already in storage form (used by loaders); no change log.
    void loadRow(const QVariantList &values);

    // --- searching
    // First row, in view order, whose listed fields ("A;B;C") equal the values.
    bool locate(const QString &fieldNames, const QVariantList &values);

    // --- filter and order
    void setFilter(const QString &text);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_view.filtered(); }
    void setIndexFieldNames(const QString &names);
    QString indexFieldNames() const { return m_indexNames; }

    // --- change log
    QList<MemChange> changes() const;
    int changeCount() const;
    void mergeChangeLog();
    void cancelUpdates();
    // Marks the current row as stored with these values (after an apply).
    void acceptRow(const std::shared_ptr<MemRow> &row);
    // Changes one value of a stored row outside the editing cycle (the key the database
    // gave a new row), keeping lookups and order right; not logged as a change.
    void setStoredValue(const std::shared_ptr<MemRow> &row, int fieldIndex, const QVariant &value);

    // --- clones: a second cursor over the same rows, with its own filter and order.
    std::unique_ptr<MemDataSet> cloneCursor(QObject *parent = nullptr) const;

    std::shared_ptr<MemRow> currentRow() const;

    // Whether the database fills this key field of a new row, so that saving reads the
    // value back. No field by default; a dataset with a key convention answers its own.
    virtual bool isGeneratedKey(const MemField &) const { return false; }

protected:
    // Hooks for subclasses, in the order the steps run.
    virtual void beforeOpen() { }
    virtual void afterOpen() { }
    virtual void fieldsCreated() { }
    virtual void newRecord() { }

private:
    friend class MemField;

    void requireActive() const;
    void requireEditing() const;
    bool editing() const { return m_state == State::Edit || m_state == State::Insert; }
    void setStore(std::shared_ptr<MemRowStore> store);
    void buildFields();
    void checkRequired(const QVariantList &values) const;
    QString fieldNotFoundText(const QString &field) const;

    std::shared_ptr<MemRowStore> m_storage;
    std::vector<std::unique_ptr<MemField>> m_fields;
    QHash<QString, int> m_fieldIndex;
    QVariantMap m_params;
    std::function<void(MemDataSet &)> m_loader;
    State m_state = State::Inactive;

    // editing buffer
    QVariantList m_buffer;
    std::shared_ptr<MemRow> m_editRow;

    MemView m_view;
    QString m_filterText;
    QString m_indexNames;
};
