/*
 * Replays a page's display list onto a QPainter in list order, so later items cover earlier ones,
 * turning millimetres into device units with one scale and an origin. Positions, line weights and
 * font sizes are converted separately because they start in different units. The painter's state
 * is saved on entry and restored at the end, which lets a caller paint several pages with one
 * painter. The picture version runs the same path over a white bitmap whose width fixes the scale.
 */
#include "platform/report/pagepainter.h"
#include "platform/report/reportfonts.h"
#include <QPaintDevice>
#include <QPainter>
#include <QHash>

namespace {
// An invalid colour or a weight of zero or less gives NoPen, which the shape branch tests before
// it insets the box. At 1200 dpi (47.24 pixels per mm) a 1 point weight becomes 16.7 pixels; at 96
// dpi a 0.1 point weight would be 0.13 and is raised to 1.
QPen makePen(const DrawItem &item, double pixelsPerMm)
{
    if (!item.penColor.isValid() || item.penWidth <= 0)
        return Qt::NoPen;
    // Weights are in points; never thinner than one device pixel so hairlines show.
    const double width = std::max(1.0, item.penWidth * 25.4 / 72.0 * pixelsPerMm);
    QPen pen(item.penColor, width, item.penStyle, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}
}

void PagePainter::paint(QPainter &painter, const RenderedPage &page, double pixelsPerMm, const QPointF &origin)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // With 96 dpi and 3.78 pixels per mm the point scale is 1; doubling the zoom to 7.56 makes it
    // 2.
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // Points are converted by the device's own resolution; scale them so a point
    // still measures 1/72 inch on the page at this zoom.
    const double pointScale = pixelsPerMm * 25.4 / deviceDpi;
    auto map = [&](const QRectF &r) {
        return QRectF(origin.x() + r.x() * pixelsPerMm, origin.y() + r.y() * pixelsPerMm,
                      r.width() * pixelsPerMm, r.height() * pixelsPerMm);
    };

    for (const DrawItem &item : page.items) {
        switch (item.type) {
        case DrawItem::Type::Text: {
            const QRectF box = map(item.rect);
            if (item.brushColor.isValid())
                painter.fillRect(box, item.brushColor);
            painter.setFont(ReportFonts::toQFont(item.font, item.font.size * pointScale));
            painter.setPen(item.font.color);
            if (item.clip) {
                painter.save();
                // IntersectClip narrows a clip the caller may have set instead of replacing it.
                painter.setClipRect(box, Qt::IntersectClip);
            }
            // TextDontClip lets text run past its box, so only the clip set above can cut it.
            painter.drawText(box, item.textFlags | Qt::TextDontClip, item.text);
            if (item.clip)
                painter.restore();
            break;
        }
        case DrawItem::Type::Line: {
            painter.setPen(makePen(item, pixelsPerMm));
            const QPointF a(origin.x() + item.rect.left() * pixelsPerMm, origin.y() + item.rect.top() * pixelsPerMm);
            const QPointF b(origin.x() + item.rect.right() * pixelsPerMm, origin.y() + item.rect.bottom() * pixelsPerMm);
            painter.drawLine(a, b);
            break;
        }
        case DrawItem::Type::Rect:
        case DrawItem::Type::Ellipse:
        case DrawItem::Type::RoundedRect: {
            const QPen pen = makePen(item, pixelsPerMm);
            painter.setPen(pen);
            painter.setBrush(item.brushColor.isValid() ? QBrush(item.brushColor) : QBrush(Qt::NoBrush));
            QRectF box = map(item.rect);
            // A stroke is centred on its path. With a 4 pixel pen each edge moves in by 2, so the
            // outside of the outline lands on the item's rect.
            if (pen.style() != Qt::NoPen) {
                const double half = pen.widthF() / 2;
                box.adjust(half, half, -half, -half);
            }
            if (item.type == DrawItem::Type::Ellipse)
                painter.drawEllipse(box);
            else if (item.type == DrawItem::Type::RoundedRect)
                painter.drawRoundedRect(box, 2 * pixelsPerMm, 2 * pixelsPerMm);
            else
                painter.drawRect(box);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case DrawItem::Type::Image:
            if (!item.image.isNull())
                painter.drawImage(map(item.rect), item.image);
            break;
        }
    }
    painter.restore();
}

QImage PagePainter::toImage(const RenderedDocument &document, int pageIndex, int widthPx)
{
    // The width must be above zero here. A 210 x 297 mm page at 420 pixels gives 2 pixels per mm
    // and a height of 594.
    const double pixelsPerMm = widthPx / document.pageSize.width();
    QImage image(widthPx, qRound(document.pageSize.height() * pixelsPerMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    // A resolution that matches the scale keeps point sizes exact.
    image.setDotsPerMeterX(qRound(pixelsPerMm * 1000));
    image.setDotsPerMeterY(qRound(pixelsPerMm * 1000));
    // An index out of range leaves the blank white sheet.
    if (pageIndex >= 0 && pageIndex < document.pageCount()) {
        QPainter painter(&image);
        paint(painter, document.pages[pageIndex], pixelsPerMm);
    }
    return image;
}
