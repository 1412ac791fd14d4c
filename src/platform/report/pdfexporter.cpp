/*
 * Turns laid-out pages into the bytes of a PDF, or into a file. toBytes refuses measures that
 * cannot be drawn, paints the pages through one painter into a memory buffer, checks that the
 * result is complete, and then lets withInfo append the document information. A single Stamp feeds
 * both the XMP metadata and that information, so their dates agree. Failed checks end in
 * unfinished, which throws, so no bytes are returned after one.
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

// Gives a PDF hexadecimal string in big-endian UTF-16 with its byte-order mark, so accents need no
// encoding choice and parentheses no escaping: "Ação" becomes <FEFF004100E700E3006F>. Characters
// beyond 16 bits go out as their two surrogates, as UTF-16 wants.
QString hexString(const QString &text)
{
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return u'<' + QString::fromLatin1(utf16.toHex().toUpper()) + u'>';
}

// The HTML escapes for <, >, & and the double quote are also predefined entities in XML, so "A &
// B" becomes "A &amp; B" and parses in the packet.
QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// When the document was made, as the document information and the XMP metadata each write
// it (PDF/A wants both to say the same).
struct Stamp {
    QString info;   // D:20240430123456-03'00'
    QString xmp;    // 2024-04-30T12:34:56-03:00
};

Stamp stampOf(const QDateTime &when)
{
    const int offset = when.offsetFromUtc() / 60;
    // The sign is taken from the whole offset and the parts from its absolute value: -210 minutes
    // gives "-", 03 and 30, and an offset of -30 keeps its minus although the hours are 0.
    const QChar sign = offset < 0 ? u'-' : u'+';
    const int hours = std::abs(offset) / 60, minutes = std::abs(offset) % 60;
    const QString hh = QStringLiteral("%1").arg(hours, 2, 10, QChar(u'0')), mm = QStringLiteral("%1").arg(minutes, 2, 10, QChar(u'0'));
    return {when.toString(QStringLiteral("'D:'yyyyMMddHHmmss")) + sign + hh + u'\'' + mm + u'\'',
            when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + sign + hh + u':' + mm};
}

// Shared by the XMP packet and the Info dictionary, so both name the same producer.
QString producer()
{
    return QStringLiteral("Qt ") + QString::fromLatin1(qVersion());
}

// The XMP packet of a PDF/A-1b document: the document information's fields in their XMP
// places, and the PDF/A identification.
QByteArray xmpMetadata(const PdfDocumentInfo &info, const Stamp &stamp)
{
    // The U+FEFF character turns into the UTF-8 byte-order mark in toUtf8, as the packet header
    // expects.
    QString x = QStringLiteral("<?xpacket begin=\"") + QChar(0xFEFF) + QStringLiteral(
        "\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "<dc:format>application/pdf</dc:format>\n");
    if (!info.title.isEmpty())
        x += QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n").arg(xmlEscaped(info.title));
    // Left out when empty, just as withInfo leaves out /Author.
    if (!info.author.isEmpty())
        x += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n").arg(xmlEscaped(info.author));
    if (!info.subject.isEmpty())
        x += QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:description>\n")
                 .arg(xmlEscaped(info.subject));
    // The three values go in through one arg call, so a percent sign and digit inside the creator
    // text are not taken for a marker. The same %2 fills all three dates.
    x += QStringLiteral("</rdf:Description>\n"
                        "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
                        "<xmp:CreatorTool>%1</xmp:CreatorTool>\n"
                        "<xmp:CreateDate>%2</xmp:CreateDate>\n"
                        "<xmp:ModifyDate>%2</xmp:ModifyDate>\n"
                        "<xmp:MetadataDate>%2</xmp:MetadataDate>\n"
                        "</rdf:Description>\n"
                        "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
                        "<pdf:Producer>%3</pdf:Producer>\n"
                        "</rdf:Description>\n"
                        "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
                        "<pdfaid:part>1</pdfaid:part>\n"
                        "<pdfaid:conformance>B</pdfaid:conformance>\n"
                        "</rdf:Description>\n"
                        "</rdf:RDF>\n"
                        "</x:xmpmeta>\n"
                        "<?xpacket end=\"w\"?>")
             .arg(xmlEscaped(info.creator), stamp.xmp, xmlEscaped(producer()));
    return x.toUtf8();
}

// QPdfWriter has no author nor subject; the Info dictionary is replaced through an
// incremental update appended to the file, which every reader honours (and PDF/A allows;
// the trailer keeps the document's ID).
QByteArray withInfo(const QByteArray &pdf, const PdfDocumentInfo &info, const Stamp &stamp)
{
    // With neither author nor subject the writer's own title and creator are enough. An archival
    // document goes on regardless, because its dates must match the stamp in the XMP.
    if (info.author.isEmpty() && info.subject.isEmpty() && !info.archival)
        return pdf;
    // The last trailer is the one in force, so the search runs from the end; it must stand before
    // its startxref. Bytes that do not fit this pattern are returned unchanged.
    const qsizetype startPos = pdf.lastIndexOf("startxref");
    const qsizetype trailerPos = pdf.lastIndexOf("trailer");
    if (startPos < 0 || trailerPos < 0 || trailerPos > startPos)
        return pdf;
    const QString tail = QString::fromLatin1(pdf.mid(trailerPos));
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(tail);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(tail);
    const auto previous = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(tail);
    const auto id = QRegularExpression(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])")).match(tail);
    // The ID may be absent and is then simply not repeated; the other three are needed to build
    // the new trailer.
    if (!size.hasMatch() || !root.hasMatch() || !previous.hasMatch())
        return pdf;
    // /Size is one above the highest object number, hence the first free one: with /Size 42 the
    // new dictionary is object 42 and the new /Size is 43.
    const int object = size.captured(1).toInt();

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out.append('\n');
    // Measured after the line break is added, because the cross-reference entry must point at the
    // first byte of the object.
    const qsizetype objectOffset = out.size();
    // The new dictionary stands in for the old one as a whole, so title, creator, producer and
    // date are written again beside the added fields. The text values are hex strings, which keeps
    // the later Latin-1 conversion lossless.
    QString dict = QStringLiteral("%1 0 obj\n<<\n/Title %2\n").arg(object).arg(hexString(info.title));
    if (!info.author.isEmpty())
        dict += QStringLiteral("/Author %1\n").arg(hexString(info.author));
    if (!info.subject.isEmpty())
        dict += QStringLiteral("/Subject %1\n").arg(hexString(info.subject));
    dict += QStringLiteral("/Creator %1\n/Producer %2\n/CreationDate (%3)\n").arg(hexString(info.creator), hexString(producer()), stamp.info);
    // The counterpart of xmp:ModifyDate, which is written for archival documents only.
    if (info.archival)
        dict += QStringLiteral("/ModDate (%1)\n").arg(stamp.info);
    dict += QStringLiteral(">>\nendobj\n");
    out.append(dict.toLatin1());
    const qsizetype xrefOffset = out.size();
    // A cross-reference entry is exactly 20 bytes, which is why the offset is padded to ten digits
    // (15320 becomes 0000015320) and a space stands before the line break. /Prev leads to the
    // former table, where the untouched objects are still found.
    out.append(QStringLiteral("xref\n%1 1\n%2 00000 n \ntrailer\n<<\n/Size %3\n/Root %4\n/Info %1 0 R\n%5/Prev %6\n>>\nstartxref\n%7\n%%EOF\n")
                   .arg(object)
                   .arg(objectOffset, 10, 10, QChar(u'0'))
                   .arg(object + 1)
                   .arg(root.captured(1), id.hasMatch() ? QStringLiteral("/ID ") + id.captured(1) + u'\n' : QString(), previous.captured(1))
                   .arg(xrefOffset)
                   .toLatin1());
    return out;
}

// The reason is set in the middle of a sentence, so callers pass it in lower case and without a
// full stop.
[[noreturn]] void unfinished(const QString &reason)
{
    throw Error(QStringLiteral("O relatório não pôde ser gravado em PDF: %1. Nenhum PDF foi gerado.").arg(reason));
}

// A page or a drawing the writer cannot place (a measure not finite, or far off any
// paper) would give content streams no reader opens: such a document is refused whole.
void checkDrawable(const RenderedDocument &document)
{
    const double w = document.pageSize.width(), h = document.pageSize.height();
    // The finiteness test is needed beside the comparisons, since NaN compares false with
    // everything and would pass them.
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0 || w > ReportValidation::MaxMillimetres
        || h > ReportValidation::MaxMillimetres)
        unfinished(QStringLiteral("o tamanho da página (%1 x %2 mm) não é válido").arg(w).arg(h));
    // Items may stick out of the page or start at negative positions, so the bound is wider than
    // for the page and applies to the absolute value.
    const double limit = 10 * ReportValidation::MaxMillimetres;
    auto placeable = [limit](double v) { return std::isfinite(v) && std::abs(v) <= limit; };
    for (int p = 0; p < document.pageCount(); ++p)
        for (const DrawItem &item : document.pages[p].items) {
            const QRectF &r = item.rect;
            // The font size counts for text alone; other items do not have to carry a meaningful
            // font.
            if (!placeable(r.x()) || !placeable(r.y()) || !placeable(r.width()) || !placeable(r.height())
                || !std::isfinite(item.penWidth) || (item.type == DrawItem::Type::Text && !std::isfinite(item.font.size)))
                unfinished(QStringLiteral("a página %1 tem um elemento com medidas inválidas").arg(p + 1));
        }
}

} // namespace

QByteArray PdfExporter::toBytes(const RenderedDocument &document, const PdfDocumentInfo &info)
{
    checkDrawable(document);
    const Stamp stamp = stampOf(QDateTime::currentDateTime());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter first and the writer next, both before the buffer is
        // read, also when an error is thrown.
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        if (info.archival) {
            writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
            writer.setDocumentXmpMetadata(xmpMetadata(info, stamp));
        }
        const double w = document.pageSize.width(), h = document.pageSize.height();
        const bool landscape = w > h;
        // The size is given upright and then turned by the orientation: a page of 297 x 210
        // becomes 210 x 297 with Landscape. ExactMatch keeps a custom size from snapping to a
        // similar standard one.
        const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        // Set before the painter starts, because starting it opens the first page. The margins are
        // zero since items are measured from the corner of the paper.
        writer.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        if (!painter.isActive())
            unfinished(QStringLiteral("o gerador de PDF não pôde começar"));
        // At 1200 dots per inch this is about 47.24 per millimetre, so 210 mm span some 9921
        // units.
        const double pixelsPerMm = writer.resolution() / 25.4;
        for (int i = 0; i < document.pageCount(); ++i) {
            // The painter has already opened page one, so only later pages ask for a new one.
            if (i > 0 && !writer.newPage())
                unfinished(QStringLiteral("a página %1 não pôde ser iniciada").arg(i + 1));
            PagePainter::paint(painter, document.pages[i], pixelsPerMm);
        }
        // Ending the painter completes the file, including the trailer that withInfo searches for;
        // its result must be checked here, as a destructor could not report it.
        if (!painter.end())
            unfinished(QStringLiteral("o gerador de PDF não terminou o documento"));
    }
    if (!buffer.data().startsWith("%PDF-") || !buffer.data().trimmed().endsWith("%%EOF"))
        unfinished(QStringLiteral("o documento gerado está incompleto"));
    return withInfo(buffer.data(), info, stamp);
}

void PdfExporter::writeFile(const RenderedDocument &document, const PdfDocumentInfo &info, const QString &path)
{
    // The target is refused before the document is made, and replaced only by a whole one.
    checkOutputTarget(path);
    // The bytes are made before the call begins, so an error from toBytes leaves an existing file
    // as it was.
    writeFileAtomically(path, toBytes(document, info));
}
