#pragma once
// The bands of a report, one class per kind. A band is a strip of the page, as wide
// as the printable area, that holds components; its height is in millimetres and it
// grows when a stretching component inside it grows.
#include "platform/report/reportcomponents.h"

enum class BandKind { PageHeader, Title, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

class Band : public ComponentContainer {
public:
    Band(QString name, double height) : m_name(std::move(name)), m_height(height) {}
    virtual BandKind kind() const = 0;
    virtual std::unique_ptr<Band> clone() const = 0;

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

protected:
    Band(const Band &) = default;

private:
    QString m_name;
    double m_height;
    bool m_visible = true;
};

template<BandKind K>
class BandOf final : public Band {
public:
    using Band::Band;
    BandKind kind() const override { return K; }
    std::unique_ptr<Band> clone() const override { return std::unique_ptr<Band>(new BandOf(*this)); }

private:
    BandOf(const BandOf &) = default;
};

using PageHeaderBand = BandOf<BandKind::PageHeader>;   // top of every page
using TitleBand = BandOf<BandKind::Title>;             // once, before the first row
using GroupHeaderBand = BandOf<BandKind::GroupHeader>; // when a group starts
using DetailBand = BandOf<BandKind::Detail>;           // once per row
using GroupFooterBand = BandOf<BandKind::GroupFooter>; // when a group ends
using SummaryBand = BandOf<BandKind::Summary>;         // once, after the last row
using PageFooterBand = BandOf<BandKind::PageFooter>;   // bottom of every page

// A break on the value of a field of the report's pipeline. Header and footer are
// optional (a group without them only marks a break, which resets its sums).
class ReportGroup {
public:
    ReportGroup(QString name, QString field) : m_name(std::move(name)), m_field(std::move(field)) {}
    ReportGroup(const ReportGroup &other);
    ReportGroup &operator=(const ReportGroup &) = delete;

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &field() const { return m_field; }
    void setField(const QString &field) { m_field = field; }

    // Each group after the first starts on a new page.
    bool newPage() const { return m_newPage; }
    void setNewPage(bool newPage) { m_newPage = newPage; }
    // The group (header, rows, footer) moves to the next page rather than being split,
    // when it fits on a page of its own.
    bool keepTogether() const { return m_keepTogether; }
    void setKeepTogether(bool keep) { m_keepTogether = keep; }
    // The header is printed again at the top of a page the group continues on.
    bool reprintHeader() const { return m_reprintHeader; }
    void setReprintHeader(bool reprint) { m_reprintHeader = reprint; }

    GroupHeaderBand *header() const { return m_header.get(); }
    GroupFooterBand *footer() const { return m_footer.get(); }
    GroupHeaderBand &addHeader(const QString &bandName, double height);
    GroupFooterBand &addFooter(const QString &bandName, double height);
    void setHeader(std::unique_ptr<GroupHeaderBand> band) { m_header = std::move(band); }
    void setFooter(std::unique_ptr<GroupFooterBand> band) { m_footer = std::move(band); }

private:
    QString m_name;
    QString m_field;
    bool m_newPage = false;
    bool m_keepTogether = false;
    bool m_reprintHeader = false;
    std::unique_ptr<GroupHeaderBand> m_header;
    std::unique_ptr<GroupFooterBand> m_footer;
};
