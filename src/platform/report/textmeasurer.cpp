/*
 * Measures text on a one-pixel image set to 1200 dpi, which serves only as the device the font
 * metrics refer to. Millimetres are turned into its pixels on the way in and back on the way out,
 * and the metrics are cached by font.
 */
#include "platform/report/textmeasurer.h"
#include "platform/report/reportfonts.h"

namespace {
constexpr double kDpi = 1200.0;
constexpr double kMmPerPixel = 25.4 / kDpi;
}

TextMeasurer::TextMeasurer() : m_device(1, 1, QImage::Format_RGB32)
{
    m_device.setDotsPerMeterX(qRound(kDpi / 0.0254));
    m_device.setDotsPerMeterY(qRound(kDpi / 0.0254));
}

// The key joins family, size and style, as in "Arial|10|b-". The reference returned points into
// the cache, so use it before asking for another font.
const QFontMetricsF &TextMeasurer::metrics(const ReportFont &font)
{
    const QString key = font.family + u'|' + QString::number(font.size) + u'|' + QChar(font.bold ? u'b' : u'-')
        + QChar(font.italic ? u'i' : u'-');
    auto it = m_cache.find(key);
    if (it == m_cache.end())
        it = m_cache.insert(key, QFontMetricsF(ReportFonts::toQFont(font, font.size), &m_device));
    return it.value();
}

double TextMeasurer::wrappedHeight(const ReportFont &font, double widthMm, const QString &text, int flags)
{
    if (text.isEmpty())
        return 0;
    // At least one pixel wide, and tall enough not to limit the wrapped text. 25.4 mm gives 1200
    // pixels.
    const QRectF box(0, 0, std::max(1.0, widthMm / kMmPerPixel), 1e7);
    const QRectF used = metrics(font).boundingRect(box, flags | Qt::TextWordWrap, text);
    return used.height() * kMmPerPixel;
}

double TextMeasurer::lineHeight(const ReportFont &font)
{
    return metrics(font).height() * kMmPerPixel;
}

double TextMeasurer::textWidth(const ReportFont &font, const QString &text)
{
    return metrics(font).horizontalAdvance(text) * kMmPerPixel;
}

QRectF TextMeasurer::textRect(const ReportFont &font, const QRectF &box, const QString &text, int flags)
{
    if (text.isEmpty())
        return {};
    // The position is converted as well as the size, so the result lies in the same coordinates as
    // the box.
    const QRectF pixels(box.x() / kMmPerPixel, box.y() / kMmPerPixel, box.width() / kMmPerPixel, box.height() / kMmPerPixel);
    const QRectF used = metrics(font).boundingRect(pixels, flags, text);
    return QRectF(used.x() * kMmPerPixel, used.y() * kMmPerPixel, used.width() * kMmPerPixel, used.height() * kMmPerPixel);
}
