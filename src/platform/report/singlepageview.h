#pragma once
// One page of a rendered report, fitted to the widget's width and then zoomed by a
// percentage; what a list of layouts shows beside the selected one.
#include "platform/report/renderedpage.h"

#include <QWidget>

class SinglePageView : public QWidget {
    Q_OBJECT
public:
    explicit SinglePageView(QWidget *parent = nullptr);

    void setDocument(RenderedDocument document, int pageIndex = 0);
    void clear();
    bool hasPage() const { return m_page >= 0 && m_page < m_document.pageCount(); }
    const RenderedDocument &document() const { return m_document; }

    // 100 fits the page's width; each step of zoomBy adds or takes that many percent.
    int zoomPercent() const { return m_zoom; }
    void setZoomPercent(int percent);
    void zoomBy(int delta) { setZoomPercent(m_zoom + delta); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double pixelsPerMm() const;
    void updateHeight();

    RenderedDocument m_document;
    int m_page = -1;
    int m_zoom = 100;
    int m_fitWidth = 0;
};
