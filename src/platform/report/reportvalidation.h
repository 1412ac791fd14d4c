#pragma once
// What a template must satisfy before it is stored or printed, beyond being well formed:
// every measure a number that a page can hold, and (against a report) only the pipelines
// the report prints with. A template from outside (an imported file, a stored row, the
// designer's result) passes here; what fails is refused with the element and attribute
// named, so a wrong measure never reaches the PDF writer.
#include <QString>
#include <QList>
#include <QStringList>

class ReportTemplate;
class ComponentContainer;

// What a component hands the measure check: its measures by attribute, and what it holds.
class MeasureVisitor {
public:
    virtual ~MeasureVisitor() = default;
    virtual void millimetres(double value, const QString &attribute) = 0;
    virtual void points(double value, const QString &attribute) = 0;
    virtual void components(const ComponentContainer &container) = 0;
    virtual void report(const ReportTemplate &report, const QString &componentName) = 0;
};

namespace ReportValidation {

// Millimetres beyond any paper: a page side, a margin, a position or a size above this
// is a mistake, not a layout.
inline constexpr double MaxMillimetres = 5000;
// Points of a font size or a pen weight.
inline constexpr double MaxPoints = 1000;

// Raises Error naming `source` (may be empty), the element and the attribute of the first
// measure that is not finite, is negative or is absurd.
void checkMeasures(const ReportTemplate &layout, const QString &source);

// A number the template prints from a pipeline's field: a field or a sum whose display
// format is a number's, visible in the template. `pipeline` is the one it reads (a blank
// one resolved to the pipeline of the band or subreport that prints it).
struct PrintedNumber {
    QString pipeline;
    QString field;
    bool sum = false;
    bool operator==(const PrintedNumber &o) const { return pipeline == o.pipeline && field == o.field && sum == o.sum; }
};
QList<PrintedNumber> printedNumbers(const ReportTemplate &layout);

// Every pipeline the template names: its main pipeline, its subreports', and those of
// fields, sums and images (empty names left out), each once.
QStringList pipelines(const ReportTemplate &layout);

} // namespace ReportValidation
