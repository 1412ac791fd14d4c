#pragma once
// An SQL statement on a DbConnection: parameters by name (":NAME"), a forward-only
// reading positioned on the first row after open(), typed field definitions.
#include "platform/db/fielddef.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class DbConnection;

class DbQuery {
public:
    explicit DbQuery(DbConnection *connection = nullptr);
    virtual ~DbQuery();

    DbQuery(const DbQuery &) = delete;
    DbQuery &operator=(const DbQuery &) = delete;

    void setConnection(DbConnection *connection);
    DbConnection *connection() const { return m_connection; }

    // The query's name in error texts ("sqlCliente"); empty means the table it reads.
    void setName(const QString &name) { m_name = name; }
    const QString &name() const { return m_name; }

    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }

    // Names of the parameters that the statement text holds, in order, upper-cased.
    QStringList paramNames() const;
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams() { m_params.clear(); }

    // Runs a statement that returns rows and stands on the first one. Throws DatabaseError.
    void open();
    // Runs a statement that returns no rows. Throws DatabaseError.
    void execSql();
    void close();
    bool isActive() const { return m_active; }

    bool eof() const { return m_eof; }
    void next();

    int fieldCount() const { return m_defs.size(); }
    const FieldDefs &fieldDefs() const { return m_defs; }
    int fieldIndex(const QString &name) const;   // -1 when absent; names compared upper-cased
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // Values of the current row; a field that is absent raises DataError.
    QVariant value(const QString &name) const;
    QVariant value(int index) const;
    QString asString(const QString &name) const;
    double asFloat(const QString &name) const;
    int asInteger(const QString &name) const;
    bool isNull(const QString &name) const;

    int rowsAffected() const { return m_rowsAffected; }

protected:
    // Called once the field definitions of a result are built; subclasses may adjust them.
    virtual void fieldDefsBuilt(FieldDefs &) { }

private:
    struct Result;
    void run(bool wantRows);

    DbConnection *m_connection = nullptr;
    QString m_name;
    QString m_sql;
    QHash<QString, QVariant> m_params;   // upper-cased names
    std::unique_ptr<Result> m_result;
    FieldDefs m_defs;
    QHash<QString, int> m_index;
    QVariantList m_row;
    bool m_active = false;
    bool m_eof = true;
    int m_rowsAffected = 0;
};

// The first table after FROM in an SQL text (as written), empty when there is none.
QString sqlFirstTable(const QString &sql);
// Parameter names of an SQL text (":NAME" outside quotes and comments), upper-cased.
QStringList sqlParamNames(const QString &sql);
