#pragma once
#include "platform/report/reportcomponent.h"

// A child report printed inside a band or a region, over its own pipeline (the child's
// main pipeline). Its page header and footer are not used; the rest of its bands print
// one after the other within the subreport's width, and the band grows to hold them.
class SubreportComponent : public ReportComponent {
public:
    explicit SubreportComponent(QString name);
    ~SubreportComponent() override;
    ComponentKind kind() const override { return ComponentKind::Subreport; }
    std::unique_ptr<ReportComponent> clone() const override;

    ReportTemplate &report() { return *m_report; }
    const ReportTemplate &report() const { return *m_report; }
    void setReport(std::unique_ptr<ReportTemplate> report);
    QString pipeline() const;
    void setPipeline(const QString &pipeline);

    QString typeName() const override { return QStringLiteral("subreport"); }
    QSizeF layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows) override;
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void visitMeasures(MeasureVisitor &visitor) const override;
    void addPipelines(QStringList &names) const override;
    QString caption() const override { return QStringLiteral("Sub-relatório"); }
    QString namePrefix() const override { return QStringLiteral("SubReport"); }

private:
    SubreportComponent(const SubreportComponent &other);
    std::unique_ptr<ReportTemplate> m_report;
};
