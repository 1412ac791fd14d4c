#pragma once
#include "platform/report/reportcomponents.h"
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

// Measures text in millimetres the same way on every device: metrics are taken at a
// fixed high resolution without hinting.
class TextMeasurer {
public:
    TextMeasurer();
    // Height of `text` wrapped to `widthMm`.
    double wrappedHeight(const ReportFont &font, double widthMm, const QString &text, int flags);
    double lineHeight(const ReportFont &font);
    // Width of `text` on one line.
    double textWidth(const ReportFont &font, const QString &text);
    // Where `text` drawn in `box` (mm) with `flags` puts its glyphs' lines, which may pass
    // the box (a font taller than it, a long unwrapped text).
    QRectF textRect(const ReportFont &font, const QRectF &box, const QString &text, int flags);

private:
    const QFontMetricsF &metrics(const ReportFont &font);
    QImage m_device;
    QHash<QString, QFontMetricsF> m_cache;
};
