#pragma once
#include "platform/report/reporttemplate.h"
#include <QByteArray>
#include <QString>

// Writes report templates as XML and reads them back. The bytes are what the layout
// manager stores whole in the database and exchanges as files.
class ReportSerializer {
public:
    static QByteArray toXml(const ReportTemplate &layout);
    // Raises Error ("... não é um layout de relatório válido: ...") for anything else,
    // naming `source` (a file, a resource, a stored layout), the line and the element.
    static std::unique_ptr<ReportTemplate> fromXml(const QByteArray &xml, const QString &source = QString());

    // Raise Error with the file name when the file cannot be written or read.
    static void saveToFile(const ReportTemplate &layout, const QString &path);
    static std::unique_ptr<ReportTemplate> loadFromFile(const QString &path);
};
