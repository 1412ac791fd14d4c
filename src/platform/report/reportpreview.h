#pragma once
// The screen preview: pages at a chosen zoom with thumbnails at the side, page
// navigation, printing through the print dialog, saving as PDF or as the engine's own
// archive (which the preview opens again).
#include "platform/report/pdfexporter.h"
#include "platform/report/renderedpage.h"
#include "platform/report/reportprinter.h"
#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QToolBar;
class QTimer;
class PreviewPageView;

// A further way to save what the preview shows, offered by whoever opens it (for example
// the report's data as a spreadsheet): a toolbar action that asks for a file name with
// `filter` and calls `write`, which raises Error when it cannot write.
struct PreviewExport {
    QString text;     // the action's caption
    QString filter;   // file dialog filter, "Planilha (*.xlsx)"
    QString suffix;   // appended when the name has none, without the dot
    std::function<void(const QString &path)> write;
};

// What the preview does with a printed field that its user points at (a double-click, or
// the context menu's action `text`): `run` gets the field's data cell and the preview.
struct PreviewCellAction {
    QString text;
    std::function<void(const DataCellRef &cell, QWidget *parent)> run;
};

// A second note of the status line, `text` followed by a link `link` (reached by mouse or
// keyboard): `run` gets the preview.
struct PreviewNoteLink {
    QString text;
    QString link;
    std::function<void(QWidget *parent)> run;
};

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class ZoomMode { FitPage, FitWidth, Percent };
    // Asks for a file name (save or open); empty means cancelled. Replaceable for tests.
    using FileChooser = std::function<QString(QWidget *parent, bool save, const QString &filters, QString *selectedFilter)>;

    ReportPreview(RenderedDocument document, PdfDocumentInfo info = {}, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const RenderedDocument &document() const { return m_document; }
    void setDocument(RenderedDocument document);
    ReportPrinter &printer() { return m_printer; }
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    // The name the save dialogs propose, without suffix (each adds its own).
    void setProposedFileName(const QString &name) { m_proposedFileName = name; }
    const QString &proposedFileName() const { return m_proposedFileName; }
    // The line under the pages that says what the last save wrote.
    QString statusText() const;
    // A note that stays at the right of that line while the preview is open (what happens
    // after it closes, for example); empty: none.
    void setNote(const QString &text);
    QString note() const;
    // A note with a link, before the note above; an empty link or no `run`: none.
    void setNoteLink(PreviewNoteLink link);
    // Its words, without the link's markup.
    QString noteLinkText() const;
    // Follows the link, as a click on it does.
    void activateNoteLink();
    // Adds the action of a further export after "Salvar"; answers it.
    QAction *addExport(const PreviewExport &exportKind);
    // Runs an export as its action does: asks for the file, writes, reports a failure.
    void runExport(const PreviewExport &exportKind);

    void setCellAction(PreviewCellAction action);
    // The data cell printed at a point of the page view (its widget coordinates); invalid
    // where no field is printed.
    DataCellRef cellAt(const QPoint &viewPos) const;
    // The widget that shows the page (what a double-click or the context menu hits).
    QWidget *pageView() const;
    // Where a page item is shown, in the page view's coordinates.
    QRectF viewRect(const QRectF &itemMm) const;

    int pageCount() const { return m_document.pageCount(); }
    int currentPage() const { return m_current; } // 0-based
    void setCurrentPage(int index);
    ZoomMode zoomMode() const { return m_zoomMode; }
    int zoomPercent() const { return m_percent; }
    void setZoom(ZoomMode mode, int percent = 100);
    // Pixels per millimetre of the page now shown.
    double scale() const;

    // Save by the file's suffix: ".pdf" as PDF, anything else as the archive.
    // Raises Error when the file cannot be written.
    void saveToFile(const QString &path) const;
    void openArchive(const QString &path);

    static QString pdfFilter() { return QStringLiteral("Documento PDF (*.pdf)"); }
    static QString archiveFilter() { return QStringLiteral("Relatório do Velsaro (*.vrp)"); }

public Q_SLOTS:
    void firstPage() { setCurrentPage(0); }
    void priorPage() { setCurrentPage(m_current - 1); }
    void nextPage() { setCurrentPage(m_current + 1); }
    void lastPage() { setCurrentPage(pageCount() - 1); }
    void printDocument();
    void saveDocument();
    void openDocument();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildThumbnails();
    void renderSomeThumbnails();
    void updateView();
    void updateControls();
    QString chooseFile(bool save, const QString &filters, QString *selectedFilter, const QString &suffix = QString());
    void showSaved(const QString &path);
    void activateCell(const QPoint &viewPos);
    void cellMenu(const QPoint &viewPos, const QPoint &globalPos);

    RenderedDocument m_document;
    PdfDocumentInfo m_info;
    ReportPrinter m_printer;
    FileChooser m_fileChooser;
    PreviewCellAction m_cellAction;
    QString m_proposedFileName;
    QStatusBar *m_status = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_noteLink = nullptr;
    PreviewNoteLink m_link;
    int m_current = 0;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    int m_percent = 100;
    int m_nextThumbnail = 0;

    QListWidget *m_thumbnails = nullptr;
    QScrollArea *m_scroll = nullptr;
    PreviewPageView *m_view = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageTotal = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QAction *m_save = nullptr;
    QToolBar *m_toolbar = nullptr;
    QAction *m_first = nullptr;
    QAction *m_prior = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    QTimer *m_thumbnailTimer = nullptr;
};
