/*
 * Turns rendered pages into PDF bytes in memory: measures are checked first, PagePainter draws the
 * pages at 1200 dpi, the result is tested for its header and end marker, and an author is appended
 * when one is given. A failure in checking or drawing throws, so the file version starts its
 * atomic write only with a complete document in hand.
 */
#include "platform/report/pdfexporter.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "platform/report/pagepainter.h"
#include "platform/report/reportvalidation.h"
#include <QBuffer>
#include <QDateTime>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <cmath>

namespace {

// Encodes text as a PDF hex string in big-endian UTF-16 after the FE FF byte order mark, so
// accents survive and parentheses or backslashes need no escaping: "A" becomes <FEFF0041>. The
// output is plain ASCII, which is why the dictionary below can go through toLatin1 without loss.
QString hexString(const QString &text)
{
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return u'<' + QString::fromLatin1(utf16.toHex().toUpper()) + u'>';
}

// QPdfWriter has no author; the Info dictionary is replaced through an incremental
// update appended to the file, which every reader honours.
QByteArray withAuthor(const QByteArray &pdf, const PdfDocumentInfo &info)
{
    if (info.author.isEmpty())
        return pdf;
    // The last trailer and startxref describe the current state of the file. If they, or one of
    // the three values read from them, cannot be found, the PDF is returned unchanged and simply
    // carries no author.
    const qsizetype startPos = pdf.lastIndexOf("startxref");
    const qsizetype trailerPos = pdf.lastIndexOf("trailer");
    if (startPos < 0 || trailerPos < 0 || trailerPos > startPos)
        return pdf;
    const QString tail = QString::fromLatin1(pdf.mid(trailerPos));
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(tail);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(tail);
    const auto previous = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(tail);
    if (!size.hasMatch() || !root.hasMatch() || !previous.hasMatch())
        return pdf;
    // /Size is one more than the highest object number, so it is also the first free one: with
    // /Size 12 the new dictionary becomes object 12 and the new trailer says /Size 13.
    const int object = size.captured(1).toInt();

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out.append('\n');
    // Offsets count from the start of the file, so this one is taken after the newline that may
    // have been added and before the object is appended.
    const qsizetype objectOffset = out.size();
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("'D:'yyyyMMddHHmmss"));
    QString dict = QStringLiteral("%1 0 obj\n<<\n/Title %2\n/Author %3\n/Creator %4\n/Producer %5\n/CreationDate (%6)\n>>\nendobj\n")
                       .arg(object)
                       .arg(hexString(info.title), hexString(info.author), hexString(info.creator),
                            hexString(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())), date);
    out.append(dict.toLatin1());
    const qsizetype xrefOffset = out.size();
    // A cross-reference entry must be exactly 20 bytes, hence the offset padded to ten digits
    // (4321 gives 0000004321) and the space before the newline. /Prev leads to the earlier table,
    // where the other objects are still found; /Root is repeated because readers start from this
    // trailer.
    out.append(QStringLiteral("xref\n%1 1\n%2 00000 n \ntrailer\n<<\n/Size %3\n/Root %4\n/Info %1 0 R\n/Prev %5\n>>\nstartxref\n%6\n%%EOF\n")
                   .arg(object)
                   .arg(objectOffset, 10, 10, QChar(u'0'))
                   .arg(object + 1)
                   .arg(root.captured(1), previous.captured(1))
                   .arg(xrefOffset)
                   .toLatin1());
    return out;
}

[[noreturn]] void unfinished(const QString &reason)
{
    throw Error(QStringLiteral("O relatório não pôde ser gravado em PDF: %1. Nenhum PDF foi gerado.").arg(reason));
}

// A page or a drawing the writer cannot place (a measure not finite, or far off any
// paper) would give content streams no reader opens: such a document is refused whole.
void checkDrawable(const RenderedDocument &document)
{
    const double w = document.pageSize.width(), h = document.pageSize.height();
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0 || w > ReportValidation::MaxMillimetres
        || h > ReportValidation::MaxMillimetres)
        unfinished(QStringLiteral("o tamanho da página (%1 x %2 mm) não é válido").arg(w).arg(h));
    // Items may lie partly or wholly off the page, also at negative positions, up to ten times the
    // largest page measure. The font size is tested for text items alone, as the others do not
    // draw with it.
    const double limit = 10 * ReportValidation::MaxMillimetres;
    auto placeable = [limit](double v) { return std::isfinite(v) && std::abs(v) <= limit; };
    for (int p = 0; p < document.pageCount(); ++p)
        for (const DrawItem &item : document.pages[p].items) {
            const QRectF &r = item.rect;
            if (!placeable(r.x()) || !placeable(r.y()) || !placeable(r.width()) || !placeable(r.height())
                || !std::isfinite(item.penWidth) || (item.type == DrawItem::Type::Text && !std::isfinite(item.font.size)))
                unfinished(QStringLiteral("a página %1 tem um elemento com medidas inválidas").arg(p + 1));
        }
}

} // namespace

QByteArray PdfExporter::toBytes(const RenderedDocument &document, const PdfDocumentInfo &info)
{
    checkDrawable(document);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter and then the writer before the buffer is examined.
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        const double w = document.pageSize.width(), h = document.pageSize.height();
        const bool landscape = w > h;
        // The size is given upright and the orientation turns it: 297 x 210 mm is passed as 210 x
        // 297 with Landscape. ExactMatch keeps an unusual size from being replaced by a similar
        // standard one.
        const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        // Without margins the painter's origin is the corner of the paper, from which the items
        // are measured.
        writer.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        if (!painter.isActive())
            unfinished(QStringLiteral("o gerador de PDF não pôde começar"));
        const double pixelsPerMm = writer.resolution() / 25.4;
        for (int i = 0; i < document.pageCount(); ++i) {
            // The writer opens with its first page ready, so a new one is asked for from the
            // second on. A document without pages gives one blank page.
            if (i > 0 && !writer.newPage())
                unfinished(QStringLiteral("a página %1 não pôde ser iniciada").arg(i + 1));
            PagePainter::paint(painter, document.pages[i], pixelsPerMm);
        }
        // Ended explicitly because the destructor would discard the result.
        if (!painter.end())
            unfinished(QStringLiteral("o gerador de PDF não terminou o documento"));
    }
    if (!buffer.data().startsWith("%PDF-") || !buffer.data().trimmed().endsWith("%%EOF"))
        unfinished(QStringLiteral("o documento gerado está incompleto"));
    return withAuthor(buffer.data(), info);
}

void PdfExporter::writeFile(const RenderedDocument &document, const PdfDocumentInfo &info, const QString &path)
{
    // The target is refused before the document is made, and replaced only by a whole one.
    checkOutputTarget(path);
    writeFileAtomically(path, toBytes(document, info));
}
