#pragma once
#include <QMap>
#include <QString>

// Reads a PDF back the way a person would check it: its text through pdftotext
// (-layout keeps columns on their lines) and its properties through pdfinfo.
class PdfTexto {
public:
    // Text of the pages [firstPage, lastPage] (1-based; 0 means from the first / to the last).
    static QString texto(const QString &pdf, int firstPage = 0, int lastPage = 0);
    static QString textoPagina(const QString &pdf, int page) { return texto(pdf, page, page); }
    static int paginas(const QString &pdf);
    // pdfinfo's fields: "Title", "Author", "Creator", "Pages", "Page size" ...
    static QMap<QString, QString> info(const QString &pdf);
    // The XMP metadata stream (pdfinfo -meta), empty when there is none.
    static QString metadados(const QString &pdf);
    // What `qpdf --check` says of the file; empty when it found nothing wrong.
    static QString problemasQpdf(const QString &pdf);
};

// The words of a PDF with their boxes, as `pdftotext -bbox` gives them: one line per word,
// "página xMin yMin xMax yMax palavra" (points, two decimals). What a layout comparison needs.
QStringList PdfPalavras(const QString &pdf);
