#pragma once
#include "platform/report/renderedpage.h"

// The engine's own archive of rendered pages (a file the preview saves and opens again),
// so a printed report can be looked at later exactly as it was.
class ReportArchive {
public:
    static QByteArray toBytes(const RenderedDocument &document);
    // Raise Error for bytes or files that are not an archive.
    static RenderedDocument fromBytes(const QByteArray &bytes);
    static void writeFile(const RenderedDocument &document, const QString &path);
    static RenderedDocument readFile(const QString &path);

    static QString fileSuffix() { return QStringLiteral("vrp"); }
};
