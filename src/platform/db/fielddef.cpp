/*
 * Maps field types to the QVariant types that hold them and converts values to fit a field.
 * storedValue goes through coerce, which turns a null into a typed null, hands back a value
 * already of the right type, and otherwise converts it or throws ConversionError. The functions
 * share no state, so they can be called in any order.
 */
#include "platform/db/fielddef.h"

#include "platform/errors.h"

#include <QDate>
#include <QDateTime>

QMetaType metaTypeFor(FieldType type)
{
    switch (type) {
    case FieldType::Integer: return QMetaType::fromType<int>();
    case FieldType::LargeInt: return QMetaType::fromType<qlonglong>();
    case FieldType::Float: return QMetaType::fromType<double>();
    case FieldType::String:
    case FieldType::Memo: return QMetaType::fromType<QString>();
    case FieldType::Date: return QMetaType::fromType<QDate>();
    case FieldType::DateTime: return QMetaType::fromType<QDateTime>();
    case FieldType::Time: return QMetaType::fromType<QTime>();
    case FieldType::Blob: return QMetaType::fromType<QByteArray>();
    case FieldType::Boolean: return QMetaType::fromType<bool>();
    case FieldType::Unknown: break;
    }
    return QMetaType();
}

// Not an exact inverse of metaTypeFor: Memo and String are both held as QString, and a QString
// comes back as String. A caller that needs Memo has to keep the field type itself.
FieldType fieldTypeFor(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt: return FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long: return FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float: return FieldType::Float;
    case QMetaType::QString: return FieldType::String;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QTime: return FieldType::Time;
    case QMetaType::QByteArray: return FieldType::Blob;
    case QMetaType::Bool: return FieldType::Boolean;
    default: return FieldType::Unknown;
    }
}

QVariant nullValue(FieldType type)
{
    return QVariant(metaTypeFor(type));
}

// Coercion comes first, so the cut works on the final text: with size 3, the number 1234 becomes
// "1234" and is stored as "123". A size of 0 means no limit, and Memo text is not cut.
QVariant storedValue(const QVariant &value, const FieldDef &def)
{
    QVariant v = coerce(value, def.type, def.name);
    if (def.type == FieldType::String && def.size > 0 && !v.isNull()) {
        const QString s = v.toString();
        if (s.size() > def.size)
            v = s.left(def.size);
    }
    return v;
}

bool isNumeric(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Float;
}

QVariant coerce(const QVariant &value, FieldType type, const QString &fieldName)
{
    if (value.isNull() || !value.isValid())
        return nullValue(type);
    const QMetaType target = metaTypeFor(type);
    // A type with no QVariant counterpart (Unknown) has nothing to convert to, so its value passes
    // unchanged.
    if (!target.isValid() || value.metaType() == target)
        return value;
    // Declared as returning QVariant only so that it can stand in the conditional expressions
    // below; it always throws.
    auto fail = [&]() -> QVariant {
        throw ConversionError(QStringLiteral("'%1' não é um valor válido para o campo %2").arg(value.toString(), fieldName));
    };
    bool ok = true;
    switch (type) {
    case FieldType::Integer: {
        int v = 0;
        // A double is accepted only when it is whole: 3.0 gives 3, while 2.5 becomes 2, differs
        // when compared back, and fails. Other types go through their text, so toInt also rejects
        // a number outside the range of int.
        if (value.metaType().id() == QMetaType::Double) {
            const double d = value.toDouble();
            v = int(d);
            ok = double(v) == d;
        } else {
            v = value.toString().trimmed().toInt(&ok);
        }
        return ok ? QVariant(v) : fail();
    }
    case FieldType::LargeInt: {
        qlonglong v = 0;
        if (value.metaType().id() == QMetaType::Double) {
            const double d = value.toDouble();
            v = qlonglong(d);
            ok = double(v) == d;
        } else {
            v = value.toString().trimmed().toLongLong(&ok);
        }
        return ok ? QVariant(v) : fail();
    }
    case FieldType::Float: {
        const double v = value.metaType().id() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
        return ok ? QVariant(v) : fail();
    }
    case FieldType::String:
    case FieldType::Memo:
        // Bytes and text convert as UTF-8 in both directions, here and in the Blob case, so text
        // put into a blob field reads back the same.
        if (value.metaType().id() == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value.toString();
    case FieldType::Blob:
        if (value.metaType().id() == QMetaType::QString)
            return value.toString().toUtf8();
        return value.toByteArray();
    case FieldType::Boolean:
        return value.toBool();
    default: {
        QVariant v = value;
        return v.convert(target) ? v : fail();
    }
    }
}

bool isIntegerValue(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: return true;
    default: return false;
    }
}

bool isRealValue(const QVariant &v)
{
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}
