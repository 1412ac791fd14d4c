#pragma once
// How an in-memory table compares stored values and reads field lists ("A;B;C").
#include "platform/db/fielddef.h"

#include <QStringList>

// -1, 0 or 1, comparing by the field's type; nulls sort first.
int compareStoredValues(const QVariant &a, const QVariant &b, FieldType type);

// The trimmed, non-empty names of a list written "A;B;C".
QStringList splitFieldNames(const QString &names);
