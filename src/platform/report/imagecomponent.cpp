/*
 * Lays out a picture inside a fixed box and stores its settings in the template. The bytes come
 * from a data field or from the component itself, the context decodes them, and the result is at
 * most one image item, or a frame with a caption on the designer's canvas.
 */
#include "platform/report/imagecomponent.h"
#include "platform/report/componentlayout.h"
#include "platform/report/componentsupport.h"
#include "platform/report/componentxml.h"
#include "platform/report/displayformat.h"
#include "platform/report/reporttemplate.h"
#include "platform/report/reportvalidation.h"

using namespace ComponentSupport;

// Answers the full box size whatever was drawn and leaves the grows flag alone, so a picture never
// stretches its band. Item positions are relative to the component's corner.
QSizeF ImageComponent::layout(ComponentLayout &context, QList<DrawItem> &out, bool &)
{
    const double w = width();
    const double h = height();
    QByteArray bytes = m_data;
    // A field name takes precedence over the stored bytes, even when the field turns out empty.
    if (!m_field.isEmpty())
        bytes = context.fieldValue(m_pipeline, m_field).toByteArray();
    const QImage image = context.picture(bytes);
    if (image.isNull() || w <= 0 || h <= 0) {
        // A picture from the data, or none: the canvas marks the box it goes to.
        if (context.designing()) {
            out.append(designFrame(QRectF(0, 0, w, h), Qt::gray, Qt::DashLine));
            out.append(designCaption(QRectF(0, 0, w, h), caption(), Qt::AlignCenter));
        }
        return {w, h};
    }
    QRectF target(0, 0, w, h);
    if (m_keepAspect) {
        // Scales up as well as down to the largest size that fits. A 200 by 100 picture in a 20 by
        // 20 box becomes 20 by 10, and centring puts it at y = 5.
        const QSizeF size = QSizeF(image.size()).scaled(QSizeF(w, h), Qt::KeepAspectRatio);
        const double x = m_centred ? (w - size.width()) / 2 : 0;
        const double y = m_centred ? (h - size.height()) / 2 : 0;
        target = QRectF(QPointF(x, y), size);
    }
    DrawItem item;
    item.type = DrawItem::Type::Image;
    item.rect = target;
    item.image = image;
    out.append(item);
    return {w, h};
}

void ImageComponent::write(ComponentWriter &writer) const
{
    writer.text(QStringLiteral("pipeline"), m_pipeline);
    writer.text(QStringLiteral("field"), m_field);
    writer.flag(QStringLiteral("keepAspect"), m_keepAspect);
    writer.flag(QStringLiteral("centred"), m_centred);
    // The bytes travel as Base64 text because the template holds text; an empty picture writes no
    // element.
    if (!m_data.isEmpty())
        writer.element(QStringLiteral("data"), QString::fromLatin1(m_data.toBase64()));
}

void ImageComponent::read(ComponentReader &reader)
{
    m_pipeline = reader.text(QStringLiteral("pipeline"));
    m_field = reader.text(QStringLiteral("field"));
    m_keepAspect = reader.flag(QStringLiteral("keepAspect"), true);
    m_centred = reader.flag(QStringLiteral("centred"), true);
    const QString data = reader.element(QStringLiteral("data"));
    // A null string means the element is absent, and then the bytes already held are kept.
    if (!data.isNull())
        m_data = QByteArray::fromBase64(data.toLatin1());
}

void ImageComponent::addPipelines(QStringList &names) const { addName(names, m_pipeline); }
void ImageComponent::setDesignDefaults() { setGeometry(0, 0, 20, 20); }
