#pragma once
#include "platform/report/renderedpage.h"

class QPainter;

// Paints one rendered page on any paint device. `pixelsPerMm` maps the page's
// millimetres to the painter's coordinates; `origin` is where the page's corner goes.
class PagePainter {
public:
    static void paint(QPainter &painter, const RenderedPage &page, double pixelsPerMm,
                      const QPointF &origin = QPointF());
    // The page as a picture `widthPx` wide, white paper, for thumbnails and tests.
    static QImage toImage(const RenderedDocument &document, int pageIndex, int widthPx);
};
