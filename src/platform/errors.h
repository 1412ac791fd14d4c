#pragma once
// The small family of errors the program raises. The application's handler tells
// them apart by class, most derived first, so the order of derivation matters:
//
//   Error                      any other error
//   ├── DataError              a dataset or field error of the data layer
//   │   ├── DatabaseError      what the database-access layer raises for a failed
//   │   │                      statement, connection or transaction (server text kept)
//   │   └── ServerError        an error of the Firebird client API carrying the
//   │                          numeric ISC status code (gdscode)
//   ├── ConversionError        text that is not a number or a date
//   └── FatalError             a memory fault caught before it could spread
//   Abort                      silent: the routine already told the user
#include <QList>
#include <QString>
#include <exception>
#include <QByteArray>

class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    virtual QString className() const { return QStringLiteral("Error"); }

private:
    QString m_message;
    QByteArray m_utf8;
};

class DataError : public Error {
public:
    using Error::Error;
    QString className() const override { return QStringLiteral("DataError"); }
};

// A failed statement, connection or transaction. `message()` carries the server's own
// words ("Table unknown", "Column unknown", constraint names ...) so the handler's
// rules can match them; `sqlCode()` is the SQL code the client library reported.
class DatabaseError : public DataError {
public:
    DatabaseError(QString message, int sqlCode = 0, QString serverText = QString(), QList<long> statusCodes = {})
        : DataError(std::move(message)), m_sqlCode(sqlCode), m_serverText(std::move(serverText)),
          m_statusCodes(std::move(statusCodes)) {}
    int sqlCode() const noexcept { return m_sqlCode; }
    const QString &serverText() const noexcept { return m_serverText; }
    // Every ISC status code of the server's error, in its order (empty when none came).
    const QList<long> &statusCodes() const noexcept { return m_statusCodes; }
    QString className() const override { return QStringLiteral("DatabaseError"); }

private:
    int m_sqlCode;
    QString m_serverText;
    QList<long> m_statusCodes;
};

// An error of the Firebird client API with its ISC status code (for example 335544721,
// "Unable to complete network request to host").
class ServerError : public DataError {
public:
    ServerError(QString message, long statusCode, int sqlCode = 0, QList<long> statusCodes = {})
        : DataError(std::move(message)), m_statusCode(statusCode), m_sqlCode(sqlCode),
          m_statusCodes(statusCodes.isEmpty() && statusCode != 0 ? QList<long>{statusCode} : std::move(statusCodes)) {}
    long statusCode() const noexcept { return m_statusCode; }
    // Every ISC code of the status vector, the first (statusCode) included.
    const QList<long> &statusCodes() const noexcept { return m_statusCodes; }
    // The SQL code of the same status (-204 for an unknown table ...), 0 when none.
    int sqlCode() const noexcept { return m_sqlCode; }
    QString className() const override { return QStringLiteral("ServerError"); }

private:
    long m_statusCode;
    int m_sqlCode;
    QList<long> m_statusCodes;
};

class ConversionError : public Error {
public:
    using Error::Error;
    QString className() const override { return QStringLiteral("ConversionError"); }
};

class FatalError : public Error {
public:
    using Error::Error;
    QString className() const override { return QStringLiteral("FatalError"); }
};

// Ends the user's action without a further message.
class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};
