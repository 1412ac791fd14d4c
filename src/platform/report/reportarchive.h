#pragma once
#include "platform/report/renderedpage.h"

// The engine's own archive of rendered pages (a file the preview saves and opens again),
// so a printed report can be looked at later exactly as it was.
class ReportArchive {
public:
    static QByteArray toBytes(const RenderedDocument &document);
    // Raise Error for bytes or files that are not an archive.
    static RenderedDocument fromBytes(const QByteArray &bytes);
    // Both through the file door: the target checked and replaced whole; the source a
    // regular file of at most MaxArchiveBytes.
    static void writeFile(const RenderedDocument &document, const QString &path);
    static RenderedDocument readFile(const QString &path);
    // Pages of pictures stay far below this.
    static constexpr qint64 MaxArchiveBytes = qint64(256) * 1024 * 1024;

    static QString fileSuffix() { return QStringLiteral("vrp"); }
};
