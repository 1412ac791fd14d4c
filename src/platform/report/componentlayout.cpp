/*
 * Caches decoded pictures by their bytes and measures what a component's items cover once painted,
 * for a canvas that has no data.
 */
#include "platform/report/componentlayout.h"

QImage DesignLayout::picture(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    auto it = m_pictures.constFind(bytes);
    if (it != m_pictures.constEnd())
        return it.value();
    QImage image;
    if (!image.loadFromData(bytes))
        image = QImage();
    // A failed decode is kept too, as a null image, so bad bytes are not decoded again.
    m_pictures.insert(bytes, image);
    return image;
}

QRectF DesignLayout::paintedExtent(const QList<DrawItem> &items)
{
    QRectF extent;
    for (const DrawItem &item : items) {
        QRectF r = item.rect.normalized();
        if (item.type == DrawItem::Type::Text && !item.clip)
            r = r.united(m_measurer.textRect(item.font, item.rect, item.text, item.textFlags));
        extent = extent.isNull() ? r : extent.united(r);
    }
    return extent;
}
