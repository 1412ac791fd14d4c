#include "platform/db/query.h"

#include "platform/db/connection.h"
#include "platform/errors.h"

#include <QDate>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <functional>

// Walks the statement once, outside quotes and comments, calling `found` for every
// ":NAME" with its position and length.
static void scanParams(const QString &sql, const std::function<void(int, int, const QString &)> &found)
{
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar quote = c;
            for (++i; i < n && sql.at(i) != quote; ++i) { }
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_') || sql.at(j) == QLatin1Char('$')))
                ++j;
            found(i, j - i, sql.mid(i + 1, j - i - 1).toUpper());
            i = j - 1;
        }
    }
}

QStringList sqlParamNames(const QString &sql)
{
    QStringList names;
    scanParams(sql, [&](int, int, const QString &name) {
        if (!names.contains(name))
            names << name;
    });
    return names;
}

// The statement with every parameter turned into "?", and the names in order of use.
static QString toPositional(const QString &sql, QStringList &order)
{
    QString out;
    int last = 0;
    scanParams(sql, [&](int pos, int len, const QString &name) {
        out += sql.mid(last, pos - last);
        out += QLatin1Char('?');
        order << name;
        last = pos + len;
    });
    out += sql.mid(last);
    return out;
}

DbQuery::DbQuery(DbConnection *connection) : m_connection(connection) { }

DbQuery::~DbQuery()
{
    close();
}

void DbQuery::setConnection(DbConnection *connection)
{
    close();
    m_connection = connection;
}

void DbQuery::setSql(const QString &sql)
{
    close();
    m_sql = sql;
}

QStringList DbQuery::paramNames() const
{
    return sqlParamNames(m_sql);
}

void DbQuery::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toUpper(), value);
}

QVariant DbQuery::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

void DbQuery::prepareAndBind(QSqlQuery &q)
{
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    // The driver has no named placeholders: bind by position, names compared without
    // regard to case, a name used twice bound twice.
    QStringList order;
    const QString positional = toPositional(m_sql, order);
    if (!q.prepare(positional))
        throwDatabaseError(q.lastError(), QString(), m_connection->serverHost());
    for (int i = 0; i < order.size(); ++i)
        q.bindValue(i, m_params.value(order.at(i)));
}

void DbQuery::open()
{
    close();
    if (!m_connection)
        throw DataError(QStringLiteral("Consulta sem conexão."));
    m_connection->open();
    m_query = std::make_unique<QSqlQuery>(m_connection->database());
    prepareAndBind(*m_query);
    if (!m_query->exec()) {
        const QSqlError error = m_query->lastError();
        m_query.reset();
        throwDatabaseError(error, QString(), m_connection ? m_connection->serverHost() : QString());
    }
    const QSqlRecord rec = m_query->record();
    m_defs.clear();
    m_index.clear();
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        FieldDef def;
        def.name = f.name();
        def.type = fieldTypeFor(f.metaType());
        if (def.type == FieldType::Unknown)
            def.type = FieldType::String;
        def.size = def.type == FieldType::String ? int(f.length()) : 0;
        def.required = f.requiredStatus() == QSqlField::Required;
        m_defs << def;
    }
    fieldDefsBuilt(m_defs);
    for (int i = 0; i < m_defs.size(); ++i)
        m_index.insert(m_defs.at(i).name.toUpper(), i);
    m_active = true;
    m_eof = false;
    next();
}

void DbQuery::execSql()
{
    close();
    if (!m_connection)
        throw DataError(QStringLiteral("Consulta sem conexão."));
    m_connection->open();
    QSqlQuery q(m_connection->database());
    prepareAndBind(q);
    if (!q.exec())
        throwDatabaseError(q.lastError(), QString(), m_connection->serverHost());
    m_rowsAffected = q.numRowsAffected();
}

void DbQuery::close()
{
    if (m_query) {
        m_query->finish();
        m_query.reset();
    }
    m_active = false;
    m_eof = true;
    m_row.clear();
}

void DbQuery::fetchCurrent()
{
    const int n = m_defs.size();
    m_row.resize(n);
    for (int i = 0; i < n; ++i) {
        const QVariant v = m_query->value(i);
        // A null keeps its field's type, so comparisons and filters know what it is.
        m_row[i] = v.isNull() ? nullValue(m_defs.at(i).type) : v;
    }
}

void DbQuery::next()
{
    if (!m_active || !m_query) {
        m_eof = true;
        return;
    }
    if (m_query->next()) {
        fetchCurrent();
        m_eof = false;
    } else {
        const QSqlError error = m_query->lastError();
        m_eof = true;
        m_row.clear();
        if (error.isValid() && error.type() != QSqlError::NoError)
            throwDatabaseError(error, QString(), m_connection ? m_connection->serverHost() : QString());
    }
}

int DbQuery::fieldIndex(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}

QVariant DbQuery::value(int index) const
{
    if (index < 0 || index >= m_row.size())
        throw DataError(QStringLiteral("Campo fora da consulta."));
    return m_row.at(index);
}

QVariant DbQuery::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DataError(QStringLiteral("Campo '%1' não encontrado").arg(name));
    if (m_eof)
        return nullValue(m_defs.at(i).type);
    return m_row.at(i);
}

QString DbQuery::asString(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

static double asDoubleChecked(const QVariant &v, const QString &name)
{
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é um valor numérico válido (%2)").arg(v.toString(), name));
    return d;
}

double DbQuery::asFloat(const QString &name) const
{
    return asDoubleChecked(value(name), name);
}

int DbQuery::asInteger(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return 0;
    bool ok = false;
    const int i = v.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é um valor inteiro válido (%2)").arg(v.toString(), name));
    return i;
}

bool DbQuery::isNull(const QString &name) const
{
    return value(name).isNull();
}
