#pragma once
// What a component needs to lay itself out: the data of the row printing, the measures of
// text, pictures, and the layout of what it holds. The report engine answers with the data
// of a run; the designer's canvas (DesignLayout) answers with none, so both draw through
// the components' one layout code and PagePainter.
#include "platform/report/renderedpage.h"
#include "platform/report/textmeasurer.h"
#include <QDateTime>
#include <QHash>
#include <QVariant>

class ComponentLayout {
public:
    virtual ~ComponentLayout() = default;

    // On the designer's canvas: no data; fields show their names, empty boxes a frame.
    virtual bool designing() const = 0;
    virtual TextMeasurer &measurer() = 0;
    // A field of `pipeline` (empty: the band's own) at the row printing; another pipeline
    // (the entity heading, the logo) gives its first row. `cell` says where that value is.
    virtual QVariant fieldValue(const QString &pipeline, const QString &field) = 0;
    virtual DataCellRef cell(const QString &pipeline, const QString &field) = 0;
    // A sum that restarts at each break of `resetGroup` (empty: once per report), up to
    // the row printing or, looking ahead, over the whole group.
    virtual double sum(const QString &pipeline, const QString &field, const QString &resetGroup, bool lookAhead) = 0;
    // Where such a sum comes from: the rows of its group (none where there is no data).
    virtual DataCellRef sumCell(const QString &pipeline, const QString &field, const QString &resetGroup)
    {
        (void)pipeline;
        (void)field;
        (void)resetGroup;
        return {};
    }
    virtual QDateTime printTime() const = 0;
    // Bytes of a picture decoded (null for bytes that are not one).
    virtual QImage picture(const QByteArray &bytes) = 0;
    // The visible components of a region, relative to it; `grownBottom` is the lowest edge
    // reached by one that grew or moved.
    virtual void layoutChildren(const ComponentContainer &container, QList<DrawItem> &out, double &grownBottom) = 0;
    // A child report `width` wide, its bands one under the other; answers its height.
    virtual double layoutReport(ReportTemplate &report, double width, QList<DrawItem> &out) = 0;

    // Page number and count in a text, filled in once the paginator knows them.
    static constexpr char16_t PageNumberToken = 0xE000;
    static constexpr char16_t PageCountToken = 0xE001;
};

// The designer's side: no data, the time of drawing, and a region's children left to the
// canvas (which draws each of them, selectable, on its own).
class DesignLayout final : public ComponentLayout {
public:
    bool designing() const override { return true; }
    TextMeasurer &measurer() override { return m_measurer; }
    QVariant fieldValue(const QString &, const QString &) override { return {}; }
    DataCellRef cell(const QString &, const QString &) override { return {}; }
    double sum(const QString &, const QString &, const QString &, bool) override { return 0; }
    QDateTime printTime() const override { return QDateTime::currentDateTime(); }
    QImage picture(const QByteArray &bytes) override;
    void layoutChildren(const ComponentContainer &, QList<DrawItem> &, double &) override {}
    double layoutReport(ReportTemplate &, double, QList<DrawItem> &) override { return 0; }

    // The rectangle, from the component's corner, that its items cover when painted (a
    // text's glyphs included, where they pass its box); empty for nothing drawn.
    QRectF paintedExtent(const QList<DrawItem> &items);

private:
    TextMeasurer m_measurer;
    QHash<QByteArray, QImage> m_pictures;
};
