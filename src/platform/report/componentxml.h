#pragma once
// How a component kind writes its attributes to a template and reads them back, without
// knowing the XML library: the serializer hands each kind one of these.
#include "platform/report/reportcomponents.h"
#include <utility>

class ComponentWriter {
public:
    virtual ~ComponentWriter() = default;
    virtual void text(const QString &attribute, const QString &value) = 0;
    virtual void number(const QString &attribute, double value) = 0;
    virtual void flag(const QString &attribute, bool value) = 0;
    // An invalid colour is left out.
    virtual void color(const QString &attribute, const QColor &value) = 0;
    // A child element holding `content` as its text.
    virtual void element(const QString &name, const QString &content) = 0;
    virtual void components(const ComponentContainer &container) = 0;
    virtual void report(const ReportTemplate &report) = 0;
};

class ComponentReader {
public:
    virtual ~ComponentReader() = default;
    virtual QString text(const QString &attribute, const QString &fallback = QString()) const = 0;
    // Raise (through invalid) for a value that is not a number.
    virtual double number(const QString &attribute, double fallback) const = 0;
    virtual bool flag(const QString &attribute, bool fallback) const = 0;
    virtual QColor color(const QString &attribute, const QColor &fallback = QColor()) const = 0;
    // The text of a child element; a null string when there is none.
    virtual QString element(const QString &name) const = 0;
    virtual void components(ComponentContainer &container) = 0;
    // The child <report>; raises when there is none.
    virtual std::unique_ptr<ReportTemplate> report() = 0;
    // Refuses the template at this component.
    [[noreturn]] virtual void invalid(const QString &detail) const = 0;

    // One of the names of `table` (the attribute missing: `fallback`).
    template<class E, size_t N>
    E choice(const QString &attribute, const std::pair<E, const char *> (&table)[N], const char *fallback, const QString &what) const
    {
        const QString value = text(attribute, QString::fromLatin1(fallback));
        for (const auto &entry : table)
            if (value == QLatin1String(entry.second))
                return entry.first;
        invalid(QStringLiteral("%1 \"%2\" desconhecido").arg(what, value));
        return table[0].first;   // not reached: invalid raises
    }
};

template<class E, size_t N>
QString choiceName(const std::pair<E, const char *> (&table)[N], E value)
{
    for (const auto &entry : table)
        if (entry.first == value)
            return QString::fromLatin1(entry.second);
    return {};
}
