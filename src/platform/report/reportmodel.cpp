/*
 * Holds the copying, building and name lookup of the report template tree. A template owns its
 * bands and groups, a band owns its components, and a subreport component owns a whole template,
 * so copies and searches recurse through these levels. Copies are deep: a clone shares no band or
 * component with its source. The add methods and the finders hand out references or raw pointers
 * while ownership stays in the tree.
 */
#include "platform/report/reporttemplate.h"

namespace {
template<class T>
std::unique_ptr<T> cloneBand(const std::unique_ptr<T> &band)
{
    if (!band)
        return nullptr;
    // clone() returns a base class pointer, so the cast back to T relies on each band's clone()
    // building its own type. release() passes ownership to the new pointer.
    return std::unique_ptr<T>(static_cast<T *>(band->clone().release()));
}
}

ComponentContainer::ComponentContainer(const ComponentContainer &other)
{
    m_components.reserve(other.m_components.size());
    for (const auto &component : other.m_components)
        m_components.push_back(component->clone());
}

// The component must not be null, since copying and lookup dereference each entry. The returned
// pointer survives later additions, because the vector moves the owning pointers and not the
// components themselves.
ReportComponent *ComponentContainer::add(std::unique_ptr<ReportComponent> component)
{
    ReportComponent *raw = component.get();
    m_components.push_back(std::move(component));
    return raw;
}

// Looks at direct components only, not inside regions or subreports, and removes the first match.
// The component is destroyed, so pointers to it from add() or findComponent() dangle.
bool ComponentContainer::remove(const QString &name)
{
    for (auto it = m_components.begin(); it != m_components.end(); ++it) {
        if ((*it)->name() == name) {
            m_components.erase(it);
            return true;
        }
    }
    return false;
}

// Two passes let a direct component win over a nested one of the same name, even if the region
// holding the nested one was added earlier.
ReportComponent *ComponentContainer::findComponent(const QString &name) const
{
    for (const auto &component : m_components)
        if (component->name() == name)
            return component.get();
    for (const auto &component : m_components) {
        if (auto *region = dynamic_cast<RegionComponent *>(component.get())) {
            if (ReportComponent *found = region->findComponent(name))
                return found;
        } else if (auto *sub = dynamic_cast<SubreportComponent *>(component.get())) {
            if (ReportComponent *found = sub->report().findComponent(name))
                return found;
        }
    }
    return nullptr;
}

SubreportComponent::SubreportComponent(QString name)
    : ReportComponent(std::move(name)), m_report(std::make_unique<ReportTemplate>())
{
}

// Defined where ReportTemplate is complete, which unique_ptr needs in order to delete it.
SubreportComponent::~SubreportComponent() = default;

SubreportComponent::SubreportComponent(const SubreportComponent &other)
    : ReportComponent(other), m_report(other.m_report->clone())
{
}

std::unique_ptr<ReportComponent> SubreportComponent::clone() const
{
    return std::unique_ptr<ReportComponent>(new SubreportComponent(*this));
}

// Null becomes an empty template, so m_report can be dereferenced without a check in pipeline()
// and the copy constructor. The previous template is destroyed.
void SubreportComponent::setReport(std::unique_ptr<ReportTemplate> report)
{
    m_report = report ? std::move(report) : std::make_unique<ReportTemplate>();
}

// The pipeline name lives in the inner template, so setReport() replaces it too.
QString SubreportComponent::pipeline() const { return m_report->mainPipeline(); }
void SubreportComponent::setPipeline(const QString &pipeline) { m_report->setMainPipeline(pipeline); }

ReportGroup::ReportGroup(const ReportGroup &other)
    : m_name(other.m_name), m_field(other.m_field), m_newPage(other.m_newPage),
      m_keepTogether(other.m_keepTogether), m_reprintHeader(other.m_reprintHeader),
      m_header(cloneBand(other.m_header)), m_footer(cloneBand(other.m_footer))
{
}

// A second call destroys the earlier header, leaving references to it dangling; the other
// band-adding methods here work the same way.
GroupHeaderBand &ReportGroup::addHeader(const QString &bandName, double height)
{
    m_header = std::make_unique<GroupHeaderBand>(bandName, height);
    return *m_header;
}

GroupFooterBand &ReportGroup::addFooter(const QString &bandName, double height)
{
    m_footer = std::make_unique<GroupFooterBand>(bandName, height);
    return *m_footer;
}

ReportTemplate::ReportTemplate(const ReportTemplate &other)
    : m_name(other.m_name), m_page(other.m_page), m_mainPipeline(other.m_mainPipeline),
      m_noDataText(other.m_noDataText), m_pageHeader(cloneBand(other.m_pageHeader)),
      m_title(cloneBand(other.m_title)), m_detail(cloneBand(other.m_detail)),
      m_summary(cloneBand(other.m_summary)), m_pageFooter(cloneBand(other.m_pageFooter))
{
    for (const auto &group : other.m_groups)
        m_groups.push_back(std::make_unique<ReportGroup>(*group));
}

PageHeaderBand &ReportTemplate::addPageHeader(const QString &name, double height)
{
    m_pageHeader = std::make_unique<PageHeaderBand>(name, height);
    return *m_pageHeader;
}

TitleBand &ReportTemplate::addTitle(const QString &name, double height)
{
    m_title = std::make_unique<TitleBand>(name, height);
    return *m_title;
}

DetailBand &ReportTemplate::addDetail(const QString &name, double height)
{
    m_detail = std::make_unique<DetailBand>(name, height);
    return *m_detail;
}

SummaryBand &ReportTemplate::addSummary(const QString &name, double height)
{
    m_summary = std::make_unique<SummaryBand>(name, height);
    return *m_summary;
}

PageFooterBand &ReportTemplate::addPageFooter(const QString &name, double height)
{
    m_pageFooter = std::make_unique<PageFooterBand>(name, height);
    return *m_pageFooter;
}

ReportGroup &ReportTemplate::addGroup(const QString &name, const QString &field)
{
    m_groups.push_back(std::make_unique<ReportGroup>(name, field));
    return *m_groups.back();
}

ReportGroup *ReportTemplate::findGroup(const QString &name) const
{
    for (const auto &group : m_groups)
        if (group->name() == name)
            return group.get();
    return nullptr;
}

// Lists the bands from top to bottom, with the first group outermost. Groups A and B give header
// A, header B, detail, footer B, footer A, which is why the footers are walked in reverse.
std::vector<Band *> ReportTemplate::bands() const
{
    std::vector<Band *> result;
    // Bands are optional, so absent ones are skipped and the result holds no nulls.
    auto push = [&result](Band *band) {
        if (band)
            result.push_back(band);
    };
    push(m_pageHeader.get());
    push(m_title.get());
    for (const auto &group : m_groups)
        push(group->header());
    push(m_detail.get());
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
        push((*it)->footer());
    push(m_summary.get());
    push(m_pageFooter.get());
    return result;
}

// Bands of subreports, wherever the subreport sits (in a band or in a region).
static Band *findBandIn(const ComponentContainer &container, const QString &name)
{
    for (const auto &component : container.components()) {
        if (auto *sub = dynamic_cast<SubreportComponent *>(component.get())) {
            if (Band *found = sub->report().findBand(name))
                return found;
        } else if (auto *region = dynamic_cast<RegionComponent *>(component.get())) {
            if (Band *found = findBandIn(*region, name))
                return found;
        }
    }
    return nullptr;
}

// The template's own bands are all tried before any subreport's, so an outer band wins when names
// repeat.
Band *ReportTemplate::findBand(const QString &name) const
{
    const auto all = bands();
    for (Band *band : all)
        if (band->name() == name)
            return band;
    for (Band *band : all)
        if (Band *found = findBandIn(*band, name))
            return found;
    return nullptr;
}

// Each band is searched to its full depth before the next, so a nested component in an earlier
// band wins over a direct one in a later band.
ReportComponent *ReportTemplate::findComponent(const QString &name) const
{
    for (Band *band : bands())
        if (ReportComponent *found = band->findComponent(name))
            return found;
    return nullptr;
}
