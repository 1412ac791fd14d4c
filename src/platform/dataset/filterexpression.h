#pragma once
// The filter language of the in-memory dataset: comparisons of a field with a literal,
// AND / OR / NOT, parentheses, LIKE, IS [NOT] NULL, and the "=" prefix test of a quoted
// text ending in "*". The text is parsed once into a small tree; matching a record only
// walks that tree, so filtering a large dataset costs no parsing per row.
//
// Grammar (keywords case-insensitive):
//   expr       := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | primary
//   primary    := "(" expr ")" | comparison
//   comparison := operand op operand          op: = <> < > <= >=   (one side a field, the other a literal)
//               | field [NOT] LIKE literal
//               | field IS [NOT] NULL
//   operand    := field | 'quoted text' ('' is a quote) | numeral
//   field      := name | [name with blanks]
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class FilterExpression {
public:
    FilterExpression();                                   // empty: matches everything

    // Throws DataError quoting the text when it does not parse.
    static FilterExpression parse(const QString &text);

    bool isEmpty() const;
    QString text() const;

    // The fields the expression names, upper-cased, each once, in order of first use.
    QStringList fieldNames() const;

    // Evaluates the expression against one record. `field(i)` answers the value of
    // fieldNames()[i]; its QVariant carries the field's type even when null (a null
    // integer field is QVariant(QMetaType::fromType<int>())). Throws DataError quoting
    // the filter when a quoted text is compared with a number field and is no number.
    bool matches(const std::function<QVariant(int)> &field) const;

    struct Node;

private:
    QString m_text;
    QStringList m_fields;
    std::shared_ptr<const Node> m_root;   // null when empty; shared, since the tree never changes
};
