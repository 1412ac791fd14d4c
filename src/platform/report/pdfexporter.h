#pragma once
#include "platform/report/renderedpage.h"

// What a PDF says about itself (pdfinfo's Title, Author, Subject, Creator).
struct PdfDocumentInfo {
    QString title;
    QString author;
    QString creator;
    QString subject;
    // PDF/A-1b, for the archive: every font embedded, the XMP metadata (the same title,
    // author, subject and creator as the document information), an sRGB output intent.
    bool archival = false;
};

// Writes rendered pages as PDF with QPdfWriter; the text stays real, selectable text.
class PdfExporter {
public:
    // Raises Error when the writer did not finish the document cleanly (a page or a
    // drawing it cannot place, a painter that did not end): no half-made PDF leaves here.
    static QByteArray toBytes(const RenderedDocument &document, const PdfDocumentInfo &info);
    // Writes through the file door (the target checked, written beside and renamed), so a
    // failed export leaves no partial file; raises Error when the file cannot be written.
    static void writeFile(const RenderedDocument &document, const PdfDocumentInfo &info, const QString &path);
};
