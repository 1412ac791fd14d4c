#pragma once
#include "platform/report/bandprintcontext.h"
#include "platform/report/renderedpage.h"
#include <QDateTime>
#include <QHash>

// Lays a template out against its pipelines into pages. Works on a copy of the
// template, so handlers may change components freely without touching the layout.
// The whole data is read before pagination, so look-ahead totals and the page count
// are known when a page is filled (what a two-pass report engine gives).
class ReportEngine {
public:
    explicit ReportEngine(const ReportTemplate &layout) : m_layout(layout) {}

    void setPipelines(const QHash<QString, const ReportDataSource *> &pipelines) { m_pipelines = pipelines; }
    void setBandHooks(const QHash<QString, BandHook> &hooks) { m_bandHooks = hooks; }
    void setBeforePrint(ReportHook hook) { m_beforePrint = std::move(hook); }
    void setPrintDateTime(const QDateTime &when) { m_printDateTime = when; }

    // Raises Error when a pipeline the template names is not registered.
    RenderedDocument render() const;

private:
    const ReportTemplate &m_layout;
    QHash<QString, const ReportDataSource *> m_pipelines;
    QHash<QString, BandHook> m_bandHooks;
    ReportHook m_beforePrint;
    QDateTime m_printDateTime;
};
