/*
 * Prints a child report as one component of its parent. Printing, saving, measure checking and
 * pipeline listing each hand the child template to the layout context, the writer, the visitor or
 * ReportValidation, so m_report must be set before any of them runs.
 */
#include "platform/report/subreportcomponent.h"
#include "platform/report/componentlayout.h"
#include "platform/report/componentsupport.h"
#include "platform/report/componentxml.h"
#include "platform/report/displayformat.h"
#include "platform/report/reporttemplate.h"
#include "platform/report/reportvalidation.h"

using namespace ComponentSupport;

QSizeF SubreportComponent::layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows)
{
    const double w = width();
    if (context.designing()) {
        // Its rows come from data: the canvas shows the box it starts in.
        const QRectF box(0, 0, w, height());
        out.append(designFrame(box, Qt::darkMagenta, Qt::DashLine));
        out.append(designCaption(box.adjusted(0.8, 0.5, 0, 0), QStringLiteral("Sub-relatório %1").arg(name()),
                                 Qt::AlignLeft | Qt::AlignTop));
        return box.size();
    }
    // In print the height is whatever the child's layout returns, and the set height is ignored;
    // the canvas branch above leaves this flag alone.
    grows = true;
    return {w, context.layoutReport(*m_report, w, out)};
}

void SubreportComponent::write(ComponentWriter &writer) const { writer.report(*m_report); }
void SubreportComponent::read(ComponentReader &reader) { setReport(reader.report()); }

void SubreportComponent::visitMeasures(MeasureVisitor &visitor) const
{
    ReportComponent::visitMeasures(visitor);
    visitor.report(*m_report, name());
}

void SubreportComponent::addPipelines(QStringList &names) const
{
    // The child's list also covers its own subreports, so pipelines nested deeper are passed on
    // too.
    for (const QString &pipeline : ReportValidation::pipelines(*m_report))
        addName(names, pipeline);
}
