#pragma once
// The laid-out report: a list of pages, each a display list of drawing primitives in
// millimetres from the page's top-left corner. The preview, the printer and the PDF
// writer all paint this same list (PagePainter).
#include "platform/report/reportcomponents.h"
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVector>

// The data a printed field shows: its pipeline, row and field (no pipeline: not a field).
struct DataCellRef {
    QString pipeline;
    QString field;
    int row = -1;
    // A sum of `field` over the rows of a group (the row is its first) rather than one
    // row's value; `groupField` is the group's break field, empty for the whole report.
    bool sum = false;
    QString groupField;
    bool isValid() const { return !pipeline.isEmpty() && !field.isEmpty() && row >= 0; }
    bool operator==(const DataCellRef &) const = default;
};

struct DrawItem {
    enum class Type { Text, Line, Rect, Ellipse, RoundedRect, Image };

    Type type = Type::Text;
    QRectF rect;          // Line: from topLeft to bottomRight
    QString text;
    ReportFont font;
    int textFlags = 0;    // Qt::AlignmentFlag | Qt::TextWordWrap
    QColor penColor;      // invalid: no outline
    double penWidth = 0;  // points
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor brushColor;    // invalid: no fill
    QImage image;
    bool hasPageTokens = false; // page number/count still to be filled in by the paginator
    DataCellRef cell;     // what a field prints, for the preview to say where a value is from
    bool clip = false;    // drawn only inside its rect (the designer's stand-ins for values)

    static DrawItem textItem(const QRectF &rect, const QString &text, const ReportFont &font, int flags)
    {
        DrawItem item;
        item.type = Type::Text;
        item.rect = rect;
        item.text = text;
        item.font = font;
        item.textFlags = flags;
        return item;
    }
};

struct RenderedPage {
    QVector<DrawItem> items;
};

struct RenderedDocument {
    QSizeF pageSize {210.0, 297.0}; // mm, as printed
    QVector<RenderedPage> pages;
    QString title;

    int pageCount() const { return int(pages.size()); }
    bool isLandscape() const { return pageSize.width() > pageSize.height(); }
};
