#pragma once
#include "platform/errors.h"
#include "platform/report/reporttemplate.h"
#include <QByteArray>
#include <QString>

// Bytes that are not a template: where (source; line and column from 1, the column where
// the element's start tag closes; the element as
// "<component name=\"x\">") and what (the parser's own words). The message is the plain
// locator "source:line:column:element: detail"; a layer that shows it to a user words it.
class LayoutParseError : public Error {
public:
    LayoutParseError(QString source, int line, int column, QString element, QString detail);
    const QString &source() const noexcept { return m_source; }
    int line() const noexcept { return m_line; }       // 0: not tied to a place (empty content)
    int column() const noexcept { return m_column; }
    const QString &element() const noexcept { return m_element; }
    const QString &detail() const noexcept { return m_detail; }
    QString className() const override { return QStringLiteral("LayoutParseError"); }

private:
    QString m_source;
    int m_line;
    int m_column;
    QString m_element;
    QString m_detail;
};

// Writes report templates as XML and reads them back. The bytes are what the layout
// manager stores whole in the database and exchanges as files.
class ReportSerializer {
public:
    // The largest layout read from a file: templates are a few dozen kilobytes, pictures
    // included they stay far below this.
    static constexpr qint64 MaxLayoutBytes = 8 * 1024 * 1024;

    static QByteArray toXml(const ReportTemplate &layout);
    // Raises LayoutParseError for anything else, naming `source` (a file, a resource, a
    // stored layout), the line, the column and the element; a measure that is not finite,
    // negative or absurd is refused too (Error, ReportValidation).
    static std::unique_ptr<ReportTemplate> fromXml(const QByteArray &xml, const QString &source = QString());

    // Raise Error with the file name when the file cannot be written or read. Both go
    // through the file door: the target is checked and replaced whole; the source must be
    // a regular file of at most MaxLayoutBytes.
    static void saveToFile(const ReportTemplate &layout, const QString &path);
    static std::unique_ptr<ReportTemplate> loadFromFile(const QString &path);
};
