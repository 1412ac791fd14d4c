/*
 * Stores rendered pages as a flat binary stream and reads them back: a signature, a version, the
 * page size, title and page count, then for each page an item count and its items. The stream
 * carries no field names, so the writing and reading halves must handle the same fields in the
 * same order and with the same integer widths. Reading stops with an error at the first part that
 * does not decode.
 */
#include "platform/report/reportarchive.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include <QDataStream>
#include <QFile>

namespace {
const QByteArray kMagic("VELSARO-PAGES");
// The reader accepts this value alone, so raising it shuts out files saved before.
const qint32 kVersion = 1;

void write(QDataStream &out, const ReportFont &f)
{
    out << f.family << f.size << f.bold << f.italic << f.underline << f.color;
}

void read(QDataStream &in, ReportFont &f)
{
    in >> f.family >> f.size >> f.bold >> f.italic >> f.underline >> f.color;
}

[[noreturn]] void notArchive()
{
    throw Error(QStringLiteral("O arquivo não é um relatório salvo por este programa ou está danificado."));
}
}

QByteArray ReportArchive::toBytes(const RenderedDocument &document)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixes how Qt encodes its own types, so a file does not depend on the Qt release that wrote
    // it. The reader must set the same value.
    out.setVersion(QDataStream::Qt_6_4);
    // Written raw, without a length prefix, so the reader can compare the first bytes before
    // decoding anything.
    out.writeRawData(kMagic.constData(), int(kMagic.size()));
    out << kVersion << document.pageSize << document.title << qint32(document.pageCount());
    for (const RenderedPage &page : document.pages) {
        out << qint32(page.items.size());
        for (const DrawItem &item : page.items) {
            // The cell reference is not stored; an item read back has an invalid one.
            out << qint32(item.type) << item.rect << item.text;
            write(out, item.font);
            out << qint32(item.textFlags) << item.penColor << item.penWidth << qint32(item.penStyle) << item.brushColor;
            // The flag tells the reader whether an image follows.
            out << bool(!item.image.isNull());
            if (!item.image.isNull())
                out << item.image;
        }
    }
    return bytes;
}

RenderedDocument ReportArchive::fromBytes(const QByteArray &bytes)
{
    if (!bytes.startsWith(kMagic))
        notArchive();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    in.skipRawData(int(kMagic.size()));
    qint32 version = 0, pages = 0;
    RenderedDocument document;
    in >> version >> document.pageSize >> document.title >> pages;
    // A failed read leaves zero in the number: a stream cut just before the page count would pass
    // as an empty document without the status test.
    if (version != kVersion || pages < 0 || in.status() != QDataStream::Ok)
        notArchive();
    for (qint32 p = 0; p < pages; ++p) {
        RenderedPage page;
        qint32 count = 0;
        in >> count;
        if (count < 0 || in.status() != QDataStream::Ok)
            notArchive();
        page.items.reserve(count);
        for (qint32 i = 0; i < count; ++i) {
            DrawItem item;
            qint32 type = 0, flags = 0, penStyle = 0;
            bool hasImage = false;
            in >> type >> item.rect >> item.text;
            read(in, item.font);
            in >> flags >> item.penColor >> item.penWidth >> penStyle >> item.brushColor >> hasImage;
            if (hasImage)
                in >> item.image;
            // The range is tested before the cast to the enum. Image is the last type, so one
            // added after it must move this bound.
            if (in.status() != QDataStream::Ok || type < 0 || type > int(DrawItem::Type::Image))
                notArchive();
            item.type = DrawItem::Type(type);
            item.textFlags = flags;
            item.penStyle = Qt::PenStyle(penStyle);
            page.items.append(std::move(item));
        }
        document.pages.append(std::move(page));
    }
    return document;
}

void ReportArchive::writeFile(const RenderedDocument &document, const QString &path)
{
    writeFileAtomically(path, toBytes(document));
}

RenderedDocument ReportArchive::readFile(const QString &path)
{
    return fromBytes(readUserFile(path, MaxArchiveBytes, QStringLiteral("o relatório")));
}
