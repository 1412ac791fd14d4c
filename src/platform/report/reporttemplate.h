#pragma once
// A report template: page setup, bands and groups. It is plain data: the serializer
// writes and reads it as XML, the engine renders it against data pipelines.
#include "platform/report/reportbands.h"
#include <QMarginsF>
#include <QSizeF>

enum class PageOrientation { Portrait, Landscape };

struct PageSetup {
    QSizeF paperSize {210.0, 297.0}; // portrait width x height, mm
    PageOrientation orientation = PageOrientation::Portrait;
    QMarginsF margins {10.0, 10.0, 10.0, 10.0}; // left, top, right, bottom, mm

    // The page as printed (landscape swaps the sides).
    double width() const { return orientation == PageOrientation::Landscape ? paperSize.height() : paperSize.width(); }
    double height() const { return orientation == PageOrientation::Landscape ? paperSize.width() : paperSize.height(); }
    double printableWidth() const { return width() - margins.left() - margins.right(); }
    double printableHeight() const { return height() - margins.top() - margins.bottom(); }

    static PageSetup a4(PageOrientation orientation, double margin = 10.0)
    {
        PageSetup page;
        page.orientation = orientation;
        page.margins = QMarginsF(margin, margin, margin, margin);
        return page;
    }
};

class ReportTemplate {
public:
    ReportTemplate() = default;
    ReportTemplate(const ReportTemplate &other);
    ReportTemplate &operator=(const ReportTemplate &) = delete;
    std::unique_ptr<ReportTemplate> clone() const { return std::make_unique<ReportTemplate>(*this); }

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    PageSetup &page() { return m_page; }
    const PageSetup &page() const { return m_page; }
    void setPage(const PageSetup &page) { m_page = page; }

    // The pipeline whose rows drive the detail band and the groups.
    const QString &mainPipeline() const { return m_mainPipeline; }
    void setMainPipeline(const QString &pipeline) { m_mainPipeline = pipeline; }

    // Printed, under the header and title, on the single page of a report whose main
    // pipeline has no rows.
    const QString &noDataText() const { return m_noDataText; }
    void setNoDataText(const QString &text) { m_noDataText = text; }

    PageHeaderBand *pageHeader() const { return m_pageHeader.get(); }
    TitleBand *title() const { return m_title.get(); }
    DetailBand *detail() const { return m_detail.get(); }
    SummaryBand *summary() const { return m_summary.get(); }
    PageFooterBand *pageFooter() const { return m_pageFooter.get(); }
    PageHeaderBand &addPageHeader(const QString &name, double height);
    TitleBand &addTitle(const QString &name, double height);
    DetailBand &addDetail(const QString &name, double height);
    SummaryBand &addSummary(const QString &name, double height);
    PageFooterBand &addPageFooter(const QString &name, double height);
    void setPageHeader(std::unique_ptr<PageHeaderBand> band) { m_pageHeader = std::move(band); }
    void setTitle(std::unique_ptr<TitleBand> band) { m_title = std::move(band); }
    void setDetail(std::unique_ptr<DetailBand> band) { m_detail = std::move(band); }
    void setSummary(std::unique_ptr<SummaryBand> band) { m_summary = std::move(band); }
    void setPageFooter(std::unique_ptr<PageFooterBand> band) { m_pageFooter = std::move(band); }

    // Groups nest in the order they are added: the first is the outermost.
    ReportGroup &addGroup(const QString &name, const QString &field);
    const std::vector<std::unique_ptr<ReportGroup>> &groups() const { return m_groups; }
    ReportGroup *findGroup(const QString &name) const;

    // Every band of this template (not of its subreports), in printing order.
    std::vector<Band *> bands() const;
    // Search this template and its subreports.
    Band *findBand(const QString &name) const;
    ReportComponent *findComponent(const QString &name) const;
    template<class T>
    T *find(const QString &name) const { return dynamic_cast<T *>(findComponent(name)); }

private:
    QString m_name;
    PageSetup m_page;
    QString m_mainPipeline;
    QString m_noDataText = QStringLiteral("Não há dados para imprimir.");
    std::unique_ptr<PageHeaderBand> m_pageHeader;
    std::unique_ptr<TitleBand> m_title;
    std::unique_ptr<DetailBand> m_detail;
    std::unique_ptr<SummaryBand> m_summary;
    std::unique_ptr<PageFooterBand> m_pageFooter;
    std::vector<std::unique_ptr<ReportGroup>> m_groups;
};
