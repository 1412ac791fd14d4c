#pragma once
// Field definitions shared by queries and in-memory datasets.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

enum class FieldType { Unknown, Integer, LargeInt, Float, String, Date, DateTime, Time, Memo, Blob, Boolean };

// The update roles of a field when changes are resolved to the database.
enum ProviderFlag : unsigned {
    pfInUpdate = 1u << 0,   // written by updates
    pfInWhere = 1u << 1,    // used to find the row
    pfInKey = 1u << 2,      // part of the key
    pfHidden = 1u << 3,
};
using ProviderFlags = unsigned;
constexpr ProviderFlags defaultProviderFlags = pfInUpdate | pfInWhere;

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;              // characters, for strings
    bool required = false;     // the column does not allow NULL
    bool readOnly = false;

    FieldDef() = default;
    FieldDef(QString n, FieldType t, int s = 0, bool r = false) : name(std::move(n)), type(t), size(s), required(r) {}
};
using FieldDefs = QList<FieldDef>;

// A value held as a whole number of any width, or as a binary floating point one.
bool isIntegerValue(const QVariant &v);
bool isRealValue(const QVariant &v);

// The QVariant type that holds values of a field type; a null of it keeps the type.
QMetaType metaTypeFor(FieldType type);
FieldType fieldTypeFor(QMetaType type);
QVariant nullValue(FieldType type);
// Converts a value to the field's type (throws ConversionError when it cannot).
QVariant coerce(const QVariant &value, FieldType type, const QString &fieldName);
// The value a field of `def` stores for `value`: coerced, and a text cut to the field's size.
QVariant storedValue(const QVariant &value, const FieldDef &def);
bool isNumeric(FieldType type);
