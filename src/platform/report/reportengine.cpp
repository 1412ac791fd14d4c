/*
 * Turns a template and its named data sources into finished pages in two passes. render() copies
 * the template, lets the before-print handler change the copy, then has FlowRun walk the rows and
 * append laid-out bands to a flow, which Paginator afterwards cuts into pages. ReportRun carries
 * the template copy, data sources, handlers and caches through both passes, and subreports share
 * it through nested FlowRuns. Page headers and footers are laid out only during pagination, by the
 * same FlowRun, so it must outlive the Paginator. Handlers reach the template and the data through
 * the context classes at the end.
 */
#include "platform/report/reportengine.h"
#include "platform/errors.h"
#include "platform/report/componentlayout.h"
#include "platform/report/reportdatasource.h"
#include <cmath>

namespace {

// Placeholders for numbers only the paginator knows.
const QChar kPageNumberToken(ComponentLayout::PageNumberToken);
const QChar kPageCountToken(ComponentLayout::PageCountToken);

void translate(QVector<DrawItem> &items, double dx, double dy)
{
    for (DrawItem &item : items)
        item.rect.translate(dx, dy);
}

} // namespace

// State shared by the main report and its subreports during one rendering.
class ReportRun {
public:
    ReportRun(std::unique_ptr<ReportTemplate> layout, const QHash<QString, const ReportDataSource *> &pipelines,
              const QHash<QString, BandHook> &hooks, QDateTime printTime)
        : layout(std::move(layout)), pipelines(pipelines), hooks(hooks), printTime(std::move(printTime))
    {
    }

    // An empty name means "no pipeline" and gives null, while a name that is unregistered or
    // registered as null throws. Callers therefore need a null check only where the name may be
    // empty.
    const ReportDataSource *source(const QString &name) const
    {
        if (name.isEmpty())
            return nullptr;
        auto it = pipelines.constFind(name);
        if (it == pipelines.constEnd() || !it.value())
            throw Error(QStringLiteral("O relatório usa o pipeline de dados \"%1\", que não foi registrado.").arg(name));
        return it.value();
    }

    // Sum of field over rows [from, to] using cached prefix sums, so group totals cost
    // nothing per band whatever the size of the group.
    double sum(const QString &pipeline, const QString &field, int from, int to)
    {
        // Both ends are inclusive, so a range with `to` before `from` is empty and sums to 0.
        const ReportDataSource *data = source(pipeline);
        if (!data || to < from)
            return 0;
        // The separator keeps the pairs "ab" + "c" and "a" + "bc" from sharing one cache entry.
        const QString key = pipeline + QChar(0x1F) + field;
        auto it = prefixSums.find(key);
        if (it == prefixSums.end()) {
            // prefix[n] holds the sum of the first n rows, so it has one entry more than there are
            // rows. Values 10, 20, 5 give 0, 10, 30, 35, and rows 1 to 2 sum to 35 - 10 = 25. A
            // value that does not convert to a number counts as 0.
            std::vector<long double> prefix(size_t(data->rowCount()) + 1, 0.0L);
            for (int r = 0; r < data->rowCount(); ++r)
                prefix[size_t(r) + 1] = prefix[size_t(r)] + data->value(r, field).toDouble();
            it = prefixSums.insert(key, std::move(prefix));
        }
        const auto &prefix = it.value();
        // Keeps both indexes inside the prefix table: `from` may reach the row count and `to` may
        // fall to -1, and either extreme leaves an empty range.
        from = std::clamp(from, 0, int(prefix.size()) - 1);
        to = std::clamp(to, -1, int(prefix.size()) - 2);
        if (to < from)
            return 0;
        const double value = double(prefix[size_t(to) + 1] - prefix[size_t(from)]);
        // Differences of prefix sums leave tails like 1e-13; amounts have cents at most.
        return std::round(value * 1e6) / 1e6;
    }

    QImage decode(const QByteArray &bytes)
    {
        if (bytes.isEmpty())
            return {};
        auto it = images.constFind(bytes);
        if (it != images.constEnd())
            return it.value();
        // Bytes that fail to load are cached as a null image too, so a broken picture repeated on
        // every row is tried only once.
        QImage image;
        if (!image.loadFromData(bytes))
            image = QImage();
        images.insert(bytes, image);
        return image;
    }

    std::unique_ptr<ReportTemplate> layout;
    // Not owned: the data sources must stay alive until rendering ends.
    QHash<QString, const ReportDataSource *> pipelines;
    QHash<QString, BandHook> hooks;
    QDateTime printTime;
    TextMeasurer measurer;
    QHash<QString, std::vector<long double>> prefixSums;
    QHash<QByteArray, QImage> images;
};

// One band as laid out: its height and what it draws, relative to its top-left corner.
struct FlowItem {
    double height = 0;
    QVector<DrawItem> items;
    // The data row the band was laid out for, or -1 for the no-data text. Paginator passes it on
    // to the page header and footer.
    int row = -1;
    bool breakBefore = false;
    bool keepWithNext = false;
    int keepUntil = -1;       // starts a keep-together block ending at this index
    QVector<int> reprint;     // open group headers to repeat on a new page
};

// Generates the bands of one (sub)report, row by row, into a flow of laid-out bands. The
// components lay themselves out; this answers them with the data of the row printing.
class FlowRun final : public ComponentLayout {
public:
    FlowRun(ReportRun &run, ReportTemplate &layout, double width) : m_run(run), m_layout(layout), m_width(width)
    {
        m_data = run.source(layout.mainPipeline());
        // A template without a main pipeline counts as one row, so its bands print once with empty
        // fields. A named pipeline without rows gives 0, which generate() handles separately.
        m_rowCount = m_data ? m_data->rowCount() : (layout.mainPipeline().isEmpty() ? 1 : 0);
        const int levels = int(layout.groups().size());
        m_groupStart.assign(size_t(levels), 0);
        m_groupEnd.assign(size_t(levels), m_rowCount);
        m_openHeaders.fill(-1, levels);
    }

    const QString &pipelineName() const { return m_layout.mainPipeline(); }
    const ReportDataSource *data() const { return m_data; }
    int rowCount() const { return m_rowCount; }
    ReportTemplate &layout() const { return m_layout; }

    QVariant value(int row, const QString &field) const
    {
        // Rows out of range answer with an empty value, which lets the title and the page bands
        // print when there is no data.
        return m_data && row >= 0 && row < m_rowCount ? m_data->value(row, field) : QVariant();
    }

    void generate(bool isMain)
    {
        // Without rows the main report prints its title and the no-data text; a subreport adds
        // nothing and takes no height.
        if (m_rowCount == 0) {
            if (isMain)
                generateNoData();
            return;
        }
        computeBreaks();
        const int levels = int(m_layout.groups().size());
        std::vector<int> keepStart(size_t(levels), -1);
        m_currentRow = 0;
        emitBand(m_layout.title(), 0);
        for (int row = 0; row < m_rowCount; ++row) {
            const int level = m_breakLevel[size_t(row)];
            // Old groups close before new ones open, innermost first, and with the current row set
            // back to the last row of the old group. The footers thus still see that group's
            // bounds and values, which openGroup() then overwrites.
            if (row > 0) {
                m_currentRow = row - 1;
                for (int l = levels - 1; l >= level; --l)
                    closeGroup(l, row - 1, keepStart);
            }
            m_currentRow = row;
            // Opens from the level that broke inwards, so a change in an outer group also restarts
            // the groups inside it. Row 0 has break level 0 and opens them all.
            for (int l = level; l < levels; ++l)
                openGroup(l, row, keepStart);
            emitBand(m_layout.detail(), row);
        }
        // No later row triggers a break after the last one, so the groups still open are closed
        // here, ahead of the summary.
        m_currentRow = m_rowCount - 1;
        for (int l = levels - 1; l >= 0; --l)
            closeGroup(l, m_rowCount - 1, keepStart);
        emitBand(m_layout.summary(), m_rowCount - 1);
    }

    // Lays one band out for `row`, after its before-print handler; false when hidden.
    bool layoutBand(Band &band, int row, FlowItem &out)
    {
        const int savedRow = m_currentRow;
        m_currentRow = row;
        // Handlers are found by band name alone, so a subreport band with the same name runs the
        // same handler.
        auto hook = m_run.hooks.constFind(band.name());
        if (hook != m_run.hooks.constEnd() && hook.value()) {
            BandPrintContext context(m_run, *this, band, row);
            hook.value()(context);
        }
        // Visibility is read after the handler, which may hide or show the band for this row. What
        // it changes stays in the run's template copy, so a band hidden for one row remains hidden
        // until it is shown again.
        bool shown = band.isVisible();
        if (shown) {
            double grownBottom = 0;
            out.items.clear();
            layoutChildren(band, out.items, grownBottom);
            // A band only ever stretches: components that come out shorter than designed leave its
            // height as it was.
            out.height = std::max(band.height(), grownBottom);
            out.row = row;
        }
        m_currentRow = savedRow;
        return shown;
    }

    // An empty group name means the innermost group. A name that matches no group, or a report
    // without groups, gives the total over all rows.
    double groupSum(const QString &field, const QString &groupName)
    {
        int level = int(m_layout.groups().size()) - 1;
        if (!groupName.isEmpty())
            level = groupLevel(groupName);
        if (level < 0 || m_groupStart.empty())
            return m_run.sum(pipelineName(), field, 0, m_rowCount - 1);
        return m_run.sum(pipelineName(), field, m_groupStart[size_t(level)], m_groupEnd[size_t(level)] - 1);
    }

    QString componentText(const ReportComponent &component, int row)
    {
        const auto *text = dynamic_cast<const TextComponent *>(&component);
        if (!text)
            return {};
        // The current row is switched just for this call, so a handler can ask for a component's
        // text without disturbing the layout in progress.
        const int savedRow = m_currentRow;
        m_currentRow = row;
        QString shown = text->printText(*this);
        m_currentRow = savedRow;
        return shown;
    }

    // ---- what the components ask while they lay themselves out ----

    bool designing() const override { return false; }
    TextMeasurer &measurer() override { return m_run.measurer; }
    QDateTime printTime() const override { return m_run.printTime; }
    QImage picture(const QByteArray &bytes) override { return m_run.decode(bytes); }

    QVariant fieldValue(const QString &pipeline, const QString &field) override
    {
        // An empty pipeline name stands for the report's own pipeline, read at the current row.
        if (pipeline.isEmpty() || pipeline == pipelineName())
            return value(m_currentRow, field);
        // Another pipeline (the entity heading, the logo): its first row.
        const ReportDataSource *other = m_run.source(pipeline);
        return other && other->rowCount() > 0 ? other->value(0, field) : QVariant();
    }

    DataCellRef cell(const QString &pipeline, const QString &field) override
    {
        // The cell behind the text: another pipeline prints its first row.
        const bool own = pipeline.isEmpty() || pipeline == pipelineName();
        return DataCellRef {own ? pipelineName() : pipeline, field, own ? m_currentRow : 0};
    }

    DataCellRef sumCell(const QString &pipeline, const QString &field, const QString &resetGroup) override
    {
        // A sum over another pipeline, or over no rows at all, gets an empty reference.
        if (!(pipeline.isEmpty() || pipeline == pipelineName()) || m_rowCount == 0)
            return {};
        const int level = resetGroup.isEmpty() ? -1 : groupLevel(resetGroup);
        // The reference points at the first row summed: the group's first row, or row 0 when no
        // group resets the sum.
        DataCellRef ref {pipelineName(), field, level >= 0 ? m_groupStart[size_t(level)] : 0};
        ref.sum = true;
        if (level >= 0)
            ref.groupField = m_layout.groups()[size_t(level)]->field();
        return ref;
    }

    double sum(const QString &pipeline, const QString &field, const QString &resetGroup, bool lookAhead) override
    {
        if (!pipeline.isEmpty() && pipeline != pipelineName()) {
            const ReportDataSource *other = m_run.source(pipeline);
            return m_run.sum(pipeline, field, 0, other ? other->rowCount() - 1 : -1);
        }
        // A reset group that is not found counts as no reset, so the sum starts at row 0.
        const int level = resetGroup.isEmpty() ? -1 : groupLevel(resetGroup);
        const int from = level >= 0 ? m_groupStart[size_t(level)] : 0;
        // By default this is a running total up to the current row; with look-ahead it covers the
        // whole group or report. In a group over rows 3 to 6, printing row 4 gives rows 3 to 4, or
        // 3 to 6 with look-ahead. That works in a header because openGroup() sets the group's end
        // before emitting it.
        int to = m_currentRow;
        if (lookAhead)
            to = level >= 0 ? m_groupEnd[size_t(level)] - 1 : m_rowCount - 1;
        return m_run.sum(pipelineName(), field, from, to);
    }

    // Lays out the visible components of a container. Items come out relative to the
    // container; `grownBottom` is the lowest edge reached by a component that grew or
    // moved, which is how far the container must stretch.
    void layoutChildren(const ComponentContainer &container, QList<DrawItem> &out, double &grownBottom) override
    {
        // How far each component's bottom edge ended below its designed place, by name. Only
        // components laid out earlier in the container are in it, so one that shifts relative to a
        // later or hidden component stays where it was designed.
        QHash<QString, double> growth;
        for (const auto &owned : container.components()) {
            ReportComponent &component = *owned;
            if (!component.isVisible())
                continue;
            QList<DrawItem> items;
            bool grows = false;
            const double height = component.layout(*this, items, grows).height();
            const double shift = component.shiftRelativeTo().isEmpty()
                ? 0.0
                : std::max(0.0, growth.value(component.shiftRelativeTo(), 0.0));
            const double top = component.top() + shift;
            // Growth includes the component's own shift, so it passes down a chain. A component at
            // top 2 designed 5 high that comes out 9 high has growth 2 + 9 - 7 = 4; one below it
            // at top 8 then moves to 12 and itself records 4.
            growth.insert(component.name(), top + height - component.geometry().bottom());
            translate(items, component.left(), top);
            out += items;
            // Components that neither grew nor moved are left out, so one designed to hang over
            // the band's lower edge does not stretch the band.
            if (grows || shift > 0)
                grownBottom = std::max(grownBottom, top + height);
        }
    }

    double layoutReport(ReportTemplate &report, double width, QList<DrawItem> &out) override
    {
        // The child has its own rows and groups but shares handlers and caches through the run.
        // Its bands are stacked into one list of items, so the parent band moves as one block and
        // the child's page breaks and keep marks play no part.
        FlowRun child(m_run, report, width);
        child.generate(false);
        double y = 0;
        for (FlowItem &item : child.flow) {
            translate(item.items, 0, y);
            out += item.items;
            y += item.height;
        }
        return y;
    }

    std::vector<FlowItem> flow;

private:
    // Finds for each row the outermost group whose field changed, with the number of groups
    // meaning no change. For two groups and rows (A,1), (A,2), (B,2) the levels are 0, 1, 0: the
    // last row restarts the inner group too, although its value stayed the same.
    void computeBreaks()
    {
        const auto &groups = m_layout.groups();
        const int levels = int(groups.size());
        m_breakLevel.assign(size_t(m_rowCount), levels);
        if (m_rowCount > 0)
            m_breakLevel[0] = 0;
        for (int l = 0; l < levels; ++l) {
            const QString &field = groups[size_t(l)]->field();
            QVariant previous = value(0, field);
            for (int row = 1; row < m_rowCount; ++row) {
                QVariant current = value(row, field);
                // Groups are checked from the outermost in, so a level already set by an outer
                // group must not be raised by an inner one.
                if (current != previous && m_breakLevel[size_t(row)] > l)
                    m_breakLevel[size_t(row)] = l;
                previous = std::move(current);
            }
        }
    }

    int groupLevel(const QString &name) const
    {
        const auto &groups = m_layout.groups();
        for (size_t l = 0; l < groups.size(); ++l)
            if (groups[l]->name() == name)
                return int(l);
        return -1;
    }

    void openGroup(int level, int row, std::vector<int> &keepStart)
    {
        ReportGroup &group = *m_layout.groups()[size_t(level)];
        // The group runs until the next break at its own level or further out; breaks of inner
        // groups do not end it. The end is exclusive.
        int end = row + 1;
        while (end < m_rowCount && m_breakLevel[size_t(end)] > level)
            ++end;
        m_groupStart[size_t(level)] = row;
        m_groupEnd[size_t(level)] = end;
        // The index the next band will get. When the header is hidden or absent, a keep-together
        // block starts at the first band that does print.
        const int first = int(flow.size());
        const bool shown = emitBand(group.header(), row);
        if (shown) {
            FlowItem &item = flow.back();
            item.breakBefore = group.newPage() && row > 0;
            item.keepWithNext = true; // a heading never ends a page alone
        } else if (group.newPage() && row > 0) {
            m_pendingBreak = true;
        }
        // Set only after the header is emitted, so a header never lists itself among those to
        // repeat.
        m_openHeaders[level] = shown && group.reprintHeader() ? first : -1;
        keepStart[size_t(level)] = group.keepTogether() ? first : -1;
    }

    void closeGroup(int level, int row, std::vector<int> &keepStart)
    {
        ReportGroup &group = *m_layout.groups()[size_t(level)];
        emitBand(group.footer(), row);
        m_openHeaders[level] = -1;
        const int first = keepStart[size_t(level)];
        const int last = int(flow.size()) - 1;
        // The test skips a group that put no band in the flow. Nested groups may start at the same
        // index when the outer header is hidden, and the maximum keeps the longer block.
        if (first >= 0 && first <= last)
            flow[size_t(first)].keepUntil = std::max(flow[size_t(first)].keepUntil, last);
        keepStart[size_t(level)] = -1;
    }

    // False means nothing was added to the flow, because the band is absent or hidden. Callers
    // must check this before they touch flow.back(), which would otherwise be an earlier band.
    bool emitBand(Band *band, int row)
    {
        if (!band)
            return false;
        FlowItem item;
        if (!layoutBand(*band, row, item))
            return false;
        if (m_pendingBreak) {
            item.breakBefore = true;
            m_pendingBreak = false;
        }
        for (int index : std::as_const(m_openHeaders))
            if (index >= 0)
                item.reprint.append(index);
        flow.push_back(std::move(item));
        return true;
    }

    void generateNoData()
    {
        emitBand(m_layout.title(), -1);
        FlowItem item;
        ReportFont font;
        font.size = 10;
        font.bold = true;
        const double height = m_run.measurer.lineHeight(font) + 4;
        item.height = height;
        item.items.append(DrawItem::textItem(QRectF(0, 2, m_width, height - 4), m_layout.noDataText(), font,
                                             Qt::AlignHCenter | Qt::AlignTop));
        flow.push_back(std::move(item));
    }

    ReportRun &m_run;
    ReportTemplate &m_layout;
    double m_width;
    const ReportDataSource *m_data = nullptr;
    int m_rowCount = 0;
    // The row on which fields and running sums are answered. layoutBand() and componentText()
    // change it and put it back, so nested calls do not disturb each other.
    int m_currentRow = 0;
    bool m_pendingBreak = false;
    std::vector<int> m_breakLevel;
    std::vector<int> m_groupStart;
    std::vector<int> m_groupEnd;
    QVector<int> m_openHeaders;
};

// Places the flow of the main report on pages, with page header and footer, and fills
// in page numbers once the count is known.
class Paginator {
public:
    Paginator(ReportRun &run, FlowRun &main) : m_run(run), m_main(main), m_page(run.layout->page()) {}

    RenderedDocument paginate()
    {
        RenderedDocument document;
        document.pageSize = QSizeF(m_page.width(), m_page.height());
        const auto &flow = m_main.flow;
        PageFooterBand *footer = m_run.layout->pageFooter();
        // The lower limit for bands, needed before startPage() works out the room on page 1. A
        // page 297 high with a margin of 10 and a footer of 12 gives 275.
        m_bottom = m_page.height() - m_page.margins.bottom() - (footer ? footer->height() : 0.0);

        startPage(document, flow.empty() ? -1 : flow.front().row);
        for (size_t index = 0; index < flow.size(); ++index) {
            const FlowItem &item = flow[index];
            if (item.breakBefore && m_hasContent)
                newPage(document, int(index));
            const double needed = neededHeight(int(index));
            // The 0.01 absorbs rounding in the added heights, so a band that exactly fills the
            // page still fits. An item too tall for a page with no bands yet is placed there
            // anyway, as a new page would give it no more room.
            if (m_y + needed > m_bottom + 0.01 && m_hasContent)
                newPage(document, int(index));
            place(document, item);
            m_hasContent = true;
            m_lastRow = item.row;
        }
        finishPage(document);

        // The count is known only now. The token flag stayed set when the items were placed, so it
        // marks the texts to visit.
        const QString count = QString::number(document.pageCount());
        for (RenderedPage &page : document.pages)
            for (DrawItem &drawItem : page.items)
                if (drawItem.hasPageTokens) {
                    drawItem.text.replace(kPageCountToken, count);
                    drawItem.hasPageTokens = false;
                }
        return document;
    }

private:
    // The room an item needs before it may start on this page: itself, the bands it
    // must stay with, or its whole keep-together group when that fits on a fresh page.
    double neededHeight(int index) const
    {
        const auto &flow = m_main.flow;
        double needed = flow[size_t(index)].height;
        int i = index;
        // Follows the chain of headings down to the first band that may end a page: headers of 8
        // and 6 above a detail of 5 need 19 together.
        while (flow[size_t(i)].keepWithNext && size_t(i) + 1 < flow.size()) {
            ++i;
            needed += flow[size_t(i)].height;
        }
        if (flow[size_t(index)].keepUntil >= 0) {
            double block = 0;
            for (int k = index; k <= flow[size_t(index)].keepUntil; ++k)
                block += flow[size_t(k)].height;
            // With 240 free on a fresh page, a block of 100 moves as a whole, while one of 300 is
            // not kept together and just its headings stay with the band that follows.
            if (block <= m_freshPageRoom)
                needed = std::max(needed, block);
        }
        if (needed > m_freshPageRoom) // longer than any page: break only for the item itself
            needed = flow[size_t(index)].height;
        return needed;
    }

    void newPage(RenderedDocument &document, int flowIndex)
    {
        // The old page must get its footer first, since placing always goes to the last page of
        // the document.
        finishPage(document);
        const FlowItem &item = m_main.flow[size_t(flowIndex)];
        // The page header shows the row of the band that opens the new page, not the last one
        // printed.
        startPage(document, item.row);
        // Headers of groups still open are repeated when the group asks for it.
        for (int headerIndex : item.reprint)
            if (headerIndex != flowIndex)
                place(document, m_main.flow[size_t(headerIndex)]);
    }

    void startPage(RenderedDocument &document, int row)
    {
        document.pages.append(RenderedPage());
        m_pageNumber = int(document.pages.size());
        m_y = m_page.margins.top();
        // The page header and repeated group headers do not count as content, so they cannot cause
        // a page break by themselves.
        m_hasContent = false;
        if (PageHeaderBand *header = m_run.layout->pageHeader()) {
            FlowItem item;
            if (m_main.layoutBand(*header, std::max(row, 0), item))
                place(document, item);
        }
        // Measured once, below the header of page 1, and used for all later pages.
        if (m_pageNumber == 1)
            m_freshPageRoom = m_bottom - m_y;
    }

    void finishPage(RenderedDocument &document)
    {
        PageFooterBand *footer = m_run.layout->pageFooter();
        if (!footer)
            return;
        FlowItem item;
        // The footer shows the last row placed on the page; the row is -1 after the no-data text,
        // hence the lower limit of 0.
        if (m_main.layoutBand(*footer, std::max(m_lastRow, 0), item)) {
            // The footer stands at a fixed place above the bottom margin, however far the bands
            // reached.
            m_y = m_page.height() - m_page.margins.bottom() - footer->height();
            place(document, item);
        }
    }

    void place(RenderedDocument &document, const FlowItem &item)
    {
        RenderedPage &page = document.pages.last();
        const QString number = QString::number(m_pageNumber);
        // Works on a copy, so the item in the flow keeps its page number token and a repeated
        // group header shows the number of each page it lands on.
        for (DrawItem drawItem : item.items) {
            drawItem.rect.translate(m_page.margins.left(), m_y);
            if (drawItem.hasPageTokens)
                drawItem.text.replace(kPageNumberToken, number);
            page.items.append(std::move(drawItem));
        }
        m_y += item.height;
    }

    ReportRun &m_run;
    FlowRun &m_main;
    const PageSetup m_page;
    double m_y = 0;
    double m_bottom = 0;
    double m_freshPageRoom = 1e9;
    bool m_hasContent = false;
    int m_pageNumber = 0;
    int m_lastRow = 0;
};

RenderedDocument ReportEngine::render() const
{
    // Handlers work on a copy, so the engine's template stays unchanged from one rendering to the
    // next. The print time is taken once and is the same on every page.
    ReportRun run(m_layout.clone(), m_pipelines, m_bandHooks,
                  m_printDateTime.isValid() ? m_printDateTime : QDateTime::currentDateTime());
    // Must run before FlowRun is built, because its constructor already reads the main pipeline,
    // the row count and the groups, and the page width is read for it.
    if (m_beforePrint) {
        ReportContext context(run);
        m_beforePrint(context);
    }
    FlowRun main(run, *run.layout, run.layout->page().printableWidth());
    main.generate(true);
    Paginator paginator(run, main);
    RenderedDocument document = paginator.paginate();
    document.title = m_layout.name();
    return document;
}

// ---- handler contexts ----------------------------------------------------------

ReportComponent *ReportContext::findComponent(const QString &name) const
{
    return m_run.layout->findComponent(name);
}

ReportComponent &ReportContext::component(const QString &name) const
{
    ReportComponent *found = findComponent(name);
    if (!found)
        throw Error(QStringLiteral("O componente \"%1\" não existe no relatório.").arg(name));
    return *found;
}

void ReportContext::wrongKind(const QString &name) const
{
    throw Error(QStringLiteral("O componente \"%1\" do relatório não é do tipo esperado.").arg(name));
}

Band *ReportContext::findBand(const QString &name) const { return m_run.layout->findBand(name); }
ReportTemplate &ReportContext::layout() const { return *m_run.layout; }

void ReportContext::setText(const QString &name, const QString &text) const
{
    componentAs<LabelComponent>(name).setText(text);
}

void ReportContext::setVisible(const QString &name, bool visible) const
{
    // A component wins over a band of the same name. When neither exists, the last call throws the
    // error that names it.
    if (ReportComponent *found = findComponent(name)) {
        found->setVisible(visible);
        return;
    }
    if (Band *band = findBand(name)) {
        band->setVisible(visible);
        return;
    }
    component(name);
}

void ReportContext::setBold(const QString &name, bool bold) const { componentAs<TextComponent>(name).setBold(bold); }

void ReportContext::setFontColor(const QString &name, const QColor &color) const
{
    componentAs<TextComponent>(name).setFontColor(color);
}

void ReportContext::moveTo(const QString &name, double left, double top) const { component(name).moveTo(left, top); }

const ReportDataSource *ReportContext::pipeline(const QString &name) const { return m_run.source(name); }

QVariant ReportContext::value(const QString &pipeline, const QString &field, int row) const
{
    const ReportDataSource *data = m_run.source(pipeline);
    // A row out of range gives an empty value, but an unregistered pipeline name throws.
    return data && row >= 0 && row < data->rowCount() ? data->value(row, field) : QVariant();
}

QString BandPrintContext::pipelineName() const { return m_flow.pipelineName(); }

QVariant BandPrintContext::value(const QString &field) const { return m_flow.value(m_row, field); }

double BandPrintContext::groupSum(const QString &field, const QString &group) const
{
    return m_flow.groupSum(field, group);
}

QString BandPrintContext::displayText(const QString &componentName) const
{
    // Gives the text as it would print on this band's row, or an empty string for a component that
    // is not a text.
    return m_flow.componentText(component(componentName), m_row);
}
