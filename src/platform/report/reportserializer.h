#pragma once
#include "platform/report/reporttemplate.h"
#include <QByteArray>
#include <QString>

// Writes report templates as XML and reads them back. The bytes are what the layout
// manager stores whole in the database and exchanges as files.
class ReportSerializer {
public:
    // The largest layout read from a file: templates are a few dozen kilobytes, pictures
    // included they stay far below this.
    static constexpr qint64 MaxLayoutBytes = 8 * 1024 * 1024;

    static QByteArray toXml(const ReportTemplate &layout);
    // Raises Error ("... não é um layout de relatório válido: ...") for anything else,
    // naming `source` (a file, a resource, a stored layout), the line and the element; a
    // measure that is not finite, negative or absurd is refused too (ReportValidation).
    static std::unique_ptr<ReportTemplate> fromXml(const QByteArray &xml, const QString &source = QString());

    // Raise Error with the file name when the file cannot be written or read. Both go
    // through the file door: the target is checked and replaced whole; the source must be
    // a regular file of at most MaxLayoutBytes.
    static void saveToFile(const ReportTemplate &layout, const QString &path);
    static std::unique_ptr<ReportTemplate> loadFromFile(const QString &path);
};
