#include "platform/report/pdfexporter.h"
#include "platform/errors.h"
#include "platform/report/pagepainter.h"
#include <QBuffer>
#include <QDateTime>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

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
    const int object = size.captured(1).toInt();

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out.append('\n');
    const qsizetype objectOffset = out.size();
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("'D:'yyyyMMddHHmmss"));
    QString dict = QStringLiteral("%1 0 obj\n<<\n/Title %2\n/Author %3\n/Creator %4\n/Producer %5\n/CreationDate (%6)\n>>\nendobj\n")
                       .arg(object)
                       .arg(hexString(info.title), hexString(info.author), hexString(info.creator),
                            hexString(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())), date);
    out.append(dict.toLatin1());
    const qsizetype xrefOffset = out.size();
    out.append(QStringLiteral("xref\n%1 1\n%2 00000 n \ntrailer\n<<\n/Size %3\n/Root %4\n/Info %1 0 R\n/Prev %5\n>>\nstartxref\n%6\n%%EOF\n")
                   .arg(object)
                   .arg(objectOffset, 10, 10, QChar(u'0'))
                   .arg(object + 1)
                   .arg(root.captured(1), previous.captured(1))
                   .arg(xrefOffset)
                   .toLatin1());
    return out;
}

} // namespace

QByteArray PdfExporter::toBytes(const RenderedDocument &document, const PdfDocumentInfo &info)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        const double w = document.pageSize.width(), h = document.pageSize.height();
        const bool landscape = w > h;
        const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        writer.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        const double pixelsPerMm = writer.resolution() / 25.4;
        for (int i = 0; i < document.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            PagePainter::paint(painter, document.pages[i], pixelsPerMm);
        }
        painter.end();
    }
    return withAuthor(buffer.data(), info);
}

void PdfExporter::writeFile(const RenderedDocument &document, const PdfDocumentInfo &info, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = toBytes(document, info);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\": %2").arg(path, file.errorString()));
}
