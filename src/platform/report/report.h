#pragma once
// A report: a template plus the pipelines and handlers it prints with. This is what
// the program's report modules hold; the rest of the engine sits behind it.
#include "platform/report/bandprintcontext.h"
#include "platform/report/pdfexporter.h"
#include "platform/report/renderedpage.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/report/reporttemplate.h"
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>

class ReportDataSource;
class QWidget;

class Report {
public:
    Report();
    explicit Report(std::unique_ptr<ReportTemplate> layout);
    ~Report();

    // The report's name within the module that owns it ("Relatorio").
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    ReportTemplate &layout() { return *m_layout; }
    const ReportTemplate &layout() const { return *m_layout; }
    void setLayout(std::unique_ptr<ReportTemplate> layout);

    // Bands and components the report's handlers find by name. A template that lacks one
    // is refused by the loaders below (the bands of band handlers are required too).
    void setRequiredNames(const QStringList &names) { m_requiredNames = names; }
    QStringList requiredNames() const;
    // Raises Error naming `source` and the first fault: a measure that is not finite,
    // negative or absurd, a missing band or component, or (when the report has pipelines)
    // a pipeline it does not have. The one check of a layout before it is stored or used.
    void checkLayout(const ReportTemplate &layout, const QString &source) const;

    // The template as XML bytes or files (what a layout store keeps whole). Loading
    // raises Error for content that is not a layout, or that lacks a required name, and
    // keeps the current one then; `source` names the bytes in that error.
    QByteArray layoutXml() const;
    void loadLayoutXml(const QByteArray &xml, const QString &source = QString());
    void saveLayoutFile(const QString &path) const;
    void loadLayoutFile(const QString &path);

    // Pipelines are looked up by name ("Dados", "Cliente" ...); not owned.
    void setPipeline(const QString &name, const ReportDataSource *source);
    void removePipeline(const QString &name);
    const ReportDataSource *pipeline(const QString &name) const { return m_pipelines.value(name); }

    // Run before each rendering, with the report's components at hand.
    void setBeforePrint(ReportHook hook) { m_beforePrint = std::move(hook); }
    // Run each time the named band (of the report or a subreport) is about to print.
    void setBandBeforePrint(const QString &bandName, BandHook hook);
    void clearHandlers();

    // Components of the template by name, subreports included (null when missing).
    ReportComponent *component(const QString &name) const { return m_layout->findComponent(name); }
    template<class T>
    T *componentAs(const QString &name) const { return dynamic_cast<T *>(component(name)); }
    Band *band(const QString &name) const { return m_layout->findBand(name); }

    void setDocumentInfo(const PdfDocumentInfo &info) { m_info = info; }
    // The file name (without suffix) the preview's save dialogs propose.
    void setProposedFileName(const QString &name) { m_proposedFileName = name; }
    const QString &proposedFileName() const { return m_proposedFileName; }
    const PdfDocumentInfo &documentInfo() const { return m_info; }
    // The print date and time of the system variables (default: when rendered).
    void setPrintDateTime(const QDateTime &when) { m_printDateTime = when; }

    RenderedDocument render() const;
    // Renders another template with this report's pipelines and handlers (a designer's
    // preview against the report's live data).
    RenderedDocument renderWith(const ReportTemplate &layout) const;
    void exportPdf(const QString &path) const;
    QByteArray exportPdfBytes() const;
    // Print dialog, then the printer; false when cancelled.
    bool print(QWidget *parent = nullptr) const;
    ReportPrinter &printer() { return m_printer; }
    // Renders and shows the preview, maximised and modal; returns when it closes.
    void preview(QWidget *parent = nullptr) const;
    // The preview of the rendered report, with the further exports, not yet shown.
    std::unique_ptr<ReportPreview> createPreview(QWidget *parent = nullptr) const;
    // A further way of saving that the preview offers (see PreviewExport).
    void addPreviewExport(PreviewExport exportKind) { m_exports.append(std::move(exportKind)); }
    const QList<PreviewExport> &previewExports() const { return m_exports; }
    // The note the preview shows at the right of its status line (see ReportPreview::setNote).
    void setPreviewNote(const QString &note) { m_previewNote = note; }
    const QString &previewNote() const { return m_previewNote; }
    // A link after that note (see ReportPreview::setNoteLink).
    void setPreviewNoteLink(PreviewNoteLink link) { m_previewNoteLink = std::move(link); }
    const PreviewNoteLink &previewNoteLink() const { return m_previewNoteLink; }
    // What the preview offers on a printed field (double-click and context menu).
    void setPreviewCellAction(PreviewCellAction action) { m_cellAction = std::move(action); }
    const PreviewCellAction &previewCellAction() const { return m_cellAction; }

private:
    QString m_name;
    QStringList m_requiredNames;
    std::unique_ptr<ReportTemplate> m_layout;
    QHash<QString, const ReportDataSource *> m_pipelines;
    QHash<QString, BandHook> m_bandHooks;
    ReportHook m_beforePrint;
    PdfDocumentInfo m_info;
    QString m_proposedFileName;
    QDateTime m_printDateTime;
    ReportPrinter m_printer;
    QList<PreviewExport> m_exports;
    PreviewCellAction m_cellAction;
    QString m_previewNote;
    PreviewNoteLink m_previewNoteLink;
};
