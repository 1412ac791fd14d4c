/*
 * Ties a template to its data sources and hooks and sends the result to PDF, printer or preview.
 * The outputs all start from render, which sets up a fresh engine with the report's current state.
 * A layout that is loaded passes checkLayout before it replaces the current one, whereas setLayout
 * takes a template without that check.
 */
#include "platform/report/report.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportserializer.h"
#include "platform/report/reportvalidation.h"
#include "platform/errors.h"

Report::Report() : m_layout(std::make_unique<ReportTemplate>()) {}

Report::Report(std::unique_ptr<ReportTemplate> layout)
    : m_layout(layout ? std::move(layout) : std::make_unique<ReportTemplate>())
{
}

Report::~Report() = default;

void Report::setLayout(std::unique_ptr<ReportTemplate> layout)
{
    // The former template is destroyed here, and references obtained from layout() end with it.
    m_layout = layout ? std::move(layout) : std::make_unique<ReportTemplate>();
}

QStringList Report::requiredNames() const
{
    QStringList names = m_requiredNames;
    // A hook on a band the template lacks would never run, so hooked bands count as required; a
    // name in both places is listed once.
    for (auto it = m_bandHooks.cbegin(); it != m_bandHooks.cend(); ++it)
        if (!names.contains(it.key()))
            names << it.key();
    return names;
}

void Report::checkLayout(const ReportTemplate &layout, const QString &source) const
{
    ReportValidation::checkMeasures(layout, source);
    const QString subject = source.isEmpty() ? QStringLiteral("O layout") : QStringLiteral("O layout \"%1\"").arg(source);
    const QStringList names = requiredNames();
    for (const QString &name : names) {
        if (layout.findBand(name) || layout.findComponent(name))
            continue;
        throw Error(QStringLiteral("%1 não tem a faixa ou o componente \"%2\" de que o relatório precisa.").arg(subject, name));
    }
    // A report that prints over pipelines knows them all: a layout naming another would
    // fail every print.
    if (m_pipelines.isEmpty())
        return;
    for (const QString &pipeline : ReportValidation::pipelines(layout))
        if (!m_pipelines.contains(pipeline)) {
            // The keys of a QHash have no fixed order; sorting gives the same message each time.
            QStringList known = m_pipelines.keys();
            known.sort();
            throw Error(QStringLiteral("%1 usa a fonte de dados \"%2\", que o relatório não tem (tem: %3).")
                            .arg(subject, pipeline, known.join(QStringLiteral(", "))));
        }
}

QByteArray Report::layoutXml() const { return ReportSerializer::toXml(*m_layout); }

void Report::loadLayoutXml(const QByteArray &xml, const QString &source)
{
    auto layout = ReportSerializer::fromXml(xml, source);
    checkLayout(*layout, source);
    // Reached only when parsing and checking did not throw, so a failed load keeps the former
    // template.
    m_layout = std::move(layout);
}

void Report::saveLayoutFile(const QString &path) const { ReportSerializer::saveToFile(*m_layout, path); }

void Report::loadLayoutFile(const QString &path)
{
    auto layout = ReportSerializer::loadFromFile(path);
    checkLayout(*layout, path);
    m_layout = std::move(layout);
}

// A null source removes the name. The pointer is not owned, so the source must outlive every
// rendering that uses it.
void Report::setPipeline(const QString &name, const ReportDataSource *source)
{
    if (source)
        m_pipelines.insert(name, source);
    else
        m_pipelines.remove(name);
}

void Report::removePipeline(const QString &name) { m_pipelines.remove(name); }

void Report::setBandBeforePrint(const QString &bandName, BandHook hook)
{
    // An empty hook unregisters the band, which also drops it from requiredNames.
    if (hook)
        m_bandHooks.insert(bandName, std::move(hook));
    else
        m_bandHooks.remove(bandName);
}

void Report::clearHandlers()
{
    m_bandHooks.clear();
    m_beforePrint = nullptr;
}

RenderedDocument Report::render() const
{
    return renderWith(*m_layout);
}

RenderedDocument Report::renderWith(const ReportTemplate &layout) const
{
    ReportEngine engine(layout);
    engine.setPipelines(m_pipelines);
    engine.setBandHooks(m_bandHooks);
    engine.setBeforePrint(m_beforePrint);
    engine.setPrintDateTime(m_printDateTime);
    RenderedDocument document = engine.render();
    // A title in the document information wins over the one the engine gave.
    if (!m_info.title.isEmpty())
        document.title = m_info.title;
    return document;
}

// Each output renders anew, so the hooks are handed to a new engine and later changes to data or
// layout show up.
void Report::exportPdf(const QString &path) const { PdfExporter::writeFile(render(), m_info, path); }
QByteArray Report::exportPdfBytes() const { return PdfExporter::toBytes(render(), m_info); }
bool Report::print(QWidget *parent) const { return m_printer.print(render(), parent); }

std::unique_ptr<ReportPreview> Report::createPreview(QWidget *parent) const
{
    auto preview = std::make_unique<ReportPreview>(render(), m_info, parent);
    preview->printer() = m_printer;
    preview->setProposedFileName(m_proposedFileName);
    for (const PreviewExport &e : m_exports)
        preview->addExport(e);
    // An action without a function to run is not passed on, and the same holds for the note link
    // below.
    if (m_cellAction.run)
        preview->setCellAction(m_cellAction);
    if (!m_previewNote.isEmpty())
        preview->setNote(m_previewNote);
    if (m_previewNoteLink.run)
        preview->setNoteLink(m_previewNoteLink);
    return preview;
}

void Report::preview(QWidget *parent) const
{
    // The temporary preview lives until exec returns, which is long enough for a modal dialog.
    createPreview(parent)->exec();
}
