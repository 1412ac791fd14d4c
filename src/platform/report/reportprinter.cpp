/*
 * Turns a rendered document into a print job: print sets up a QPrinter from the page size and
 * title, passes it to the chooser and, if that accepts, hands it to printTo. printTo needs only a
 * printer that is already set up, so it also works without the dialog.
 */
#include "platform/report/reportprinter.h"
#include "platform/report/pagepainter.h"
#include "platform/errors.h"
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

ReportPrinter::ReportPrinter() : m_chooser(&ReportPrinter::systemDialog) {}

bool ReportPrinter::systemDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

bool ReportPrinter::print(const RenderedDocument &document, QWidget *parent) const
{
    QPrinter printer(QPrinter::HighResolution);
    const double w = document.pageSize.width(), h = document.pageSize.height();
    // The size is given upright and turned by the orientation below: a 297 x 210 page becomes 210
    // x 297 plus Landscape.
    printer.setPageSize(QPageSize(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    printer.setPageOrientation(w > h ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(m_documentName.isEmpty() ? document.title : m_documentName);
    printer.setFromTo(1, std::max(1, document.pageCount()));
    // Calling an empty std::function would throw, so a cleared chooser counts as cancelled.
    if (!m_chooser || !m_chooser(printer, parent))
        return false;
    printTo(document, printer);
    return true;
}

void ReportPrinter::printTo(const RenderedDocument &document, QPrinter &printer)
{
    printer.setFullPage(true);
    int first = 1, last = document.pageCount();
    // Pages count from 1: with 5 pages and a range of 2 to 9, last is cut to 5 and pages 2 to 5
    // print.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    QPainter painter(&printer);
    if (!painter.isActive())
        throw Error(QStringLiteral("Não foi possível iniciar a impressão na impressora \"%1\".").arg(printer.printerName()));
    const double pixelsPerMm = printer.resolution() / 25.4;
    for (int page = first; page <= last; ++page) {
        // The painter already starts on a fresh page, so calling newPage for the first one would
        // put out a blank sheet.
        if (page > first)
            printer.newPage();
        PagePainter::paint(painter, document.pages[page - 1], pixelsPerMm);
    }
}
