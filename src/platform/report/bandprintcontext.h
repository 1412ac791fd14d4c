#pragma once
// What before-print handlers see: the components and bands of the report being printed
// (changes made here last for the rest of the run, as in a live report), the data of
// the pipelines and, for a band, its current row and the totals of its groups.
#include "platform/report/reporttemplate.h"
#include <QVariant>
#include <functional>

class ReportDataSource;
class ReportRun;
class FlowRun;

class ReportContext {
public:
    explicit ReportContext(ReportRun &run) : m_run(run) {}
    virtual ~ReportContext() = default;

    // The component of that name anywhere in the report, its subreports included;
    // raises Error when there is none.
    ReportComponent &component(const QString &name) const;
    // Null when there is none.
    ReportComponent *findComponent(const QString &name) const;
    template<class T>
    T &componentAs(const QString &name) const;
    Band *findBand(const QString &name) const;
    ReportTemplate &layout() const;

    // Shortcuts on a component by name (raise Error for an unknown name; setText
    // needs a label).
    void setText(const QString &name, const QString &text) const;
    void setVisible(const QString &name, bool visible) const;
    void setBold(const QString &name, bool bold) const;
    void setFontColor(const QString &name, const QColor &color) const;
    void moveTo(const QString &name, double left, double top) const;

    const ReportDataSource *pipeline(const QString &name) const;
    QVariant value(const QString &pipeline, const QString &field, int row) const;

protected:
    [[noreturn]] void wrongKind(const QString &name) const;
    ReportRun &m_run;
};

class BandPrintContext : public ReportContext {
public:
    BandPrintContext(ReportRun &run, FlowRun &flow, Band &band, int row)
        : ReportContext(run), m_flow(flow), m_band(band), m_row(row) {}

    Band &band() const { return m_band; }
    const QString &bandName() const { return m_band.name(); }
    QString pipelineName() const;
    // Row of the band's pipeline now printing (-1 when the pipeline is empty).
    int row() const { return m_row; }
    // A field of the current row of the band's pipeline.
    QVariant value(const QString &field) const;
    using ReportContext::value;
    // The total of `field` over the rows of the group now printing (its whole range,
    // as a look-ahead sum); `group` empty: the innermost group, or all rows when the
    // report has no group.
    double groupSum(const QString &field, const QString &group = QString()) const;
    // The text a data or label component would print now.
    QString displayText(const QString &componentName) const;

private:
    FlowRun &m_flow;
    Band &m_band;
    int m_row;
};

template<class T>
T &ReportContext::componentAs(const QString &name) const
{
    auto *typed = dynamic_cast<T *>(&component(name));
    if (!typed)
        wrongKind(name);
    return *typed;
}

using BandHook = std::function<void(BandPrintContext &)>;
using ReportHook = std::function<void(ReportContext &)>;
