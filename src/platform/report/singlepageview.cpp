/*
 * Shows one page of a rendered report as white paper on a dark ground. The scale comes from the
 * width available and the zoom, and both the minimum size and the painting use it. A new document
 * or zoom recomputes the size and then repaints; with no valid page only the ground is drawn.
 */
#include "platform/report/singlepageview.h"
#include "platform/report/pagepainter.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>

SinglePageView::SinglePageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void SinglePageView::setDocument(RenderedDocument document, int pageIndex)
{
    m_document = std::move(document);
    m_page = pageIndex;
    updateHeight();
    update();
}

void SinglePageView::clear()
{
    m_document = RenderedDocument();
    m_page = -1;
    update();
}

void SinglePageView::setZoomPercent(int percent)
{
    m_zoom = qBound(10, percent, 400);
    updateHeight();
    update();
}

QSize SinglePageView::sizeHint() const
{
    return {400, 300};
}

// The 8 pixels are the 4-pixel border on both sides. With 428 pixels available and paper 210 mm
// wide, 100 percent gives 420 / 210 = 2 pixels per mm, and 50 percent gives 1.
double SinglePageView::pixelsPerMm() const
{
    const double pageWidth = m_document.pageSize.width() > 0 ? m_document.pageSize.width() : 210.0;
    // The width to fit is the scroll area's when the view sits in one.
    int available = width();
    // A scroll area's widget is a child of its viewport, hence the grandparent. The view's own
    // width would not do: it grows with the zoom through the minimum size, and would feed back
    // into the scale.
    if (auto *scroll = qobject_cast<QScrollArea *>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
        available = scroll->viewport()->width();
    return std::max(1, available - 8) / pageWidth * m_zoom / 100.0;
}

void SinglePageView::updateHeight()
{
    if (!hasPage())
        return;
    const double scale = pixelsPerMm();
    setMinimumSize(int(m_document.pageSize.width() * scale) + 8, int(m_document.pageSize.height() * scale) + 8);
}

void SinglePageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void SinglePageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (!hasPage())
        return;
    const double scale = pixelsPerMm();
    const QRectF paper(4, 4, m_document.pageSize.width() * scale, m_document.pageSize.height() * scale);
    painter.fillRect(paper, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PagePainter::paint(painter, m_document.pages.at(m_page), scale, paper.topLeft());
}
