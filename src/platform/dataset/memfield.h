#pragma once
// A field of an in-memory table: its definition and update roles, and typed access to its
// value in the dataset's current record.
#include "platform/db/fielddef.h"

#include <QVariant>

class MemDataSet;

class MemField {
public:
    const QString &name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    int size() const { return m_def.size; }
    bool required() const { return m_def.required; }
    void setRequired(bool on) { m_def.required = on; }
    ProviderFlags providerFlags() const { return m_flags; }
    void setProviderFlags(ProviderFlags flags) { m_flags = flags; }
    int index() const { return m_index; }

    // Values of the dataset's current record.
    QVariant value() const;
    void setValue(const QVariant &v);
    bool isNull() const;
    QString asString() const;
    double asFloat() const;
    int asInteger() const;
    qlonglong asLargeInt() const;
    QVariant oldValue() const;

private:
    friend class MemDataSet;
    MemField(MemDataSet *owner, FieldDef def, int index) : m_owner(owner), m_def(std::move(def)), m_index(index) {}
    MemDataSet *m_owner;
    FieldDef m_def;
    int m_index;
    ProviderFlags m_flags = defaultProviderFlags;
};
