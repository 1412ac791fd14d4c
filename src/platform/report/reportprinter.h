#pragma once
#include "platform/report/renderedpage.h"
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

// Sends rendered pages to a printer chosen in the system print dialog. The dialog is
// a replaceable step so tests (and a headless run) never reach a real printer.
class ReportPrinter {
public:
    // Lets the user set up `printer`; false means cancelled.
    using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;

    ReportPrinter();
    void setPrinterChooser(PrinterChooser chooser) { m_chooser = std::move(chooser); }
    // The name the print job carries (and the print dialog's "print to file" proposes);
    // empty: the document's title.
    void setDocumentName(const QString &name) { m_documentName = name; }
    const QString &documentName() const { return m_documentName; }

    // Shows the print dialog and prints; false when the user cancelled.
    bool print(const RenderedDocument &document, QWidget *parent = nullptr) const;
    // Prints on an already set-up printer, honouring its page range.
    static void printTo(const RenderedDocument &document, QPrinter &printer);
    // The standard QPrintDialog.
    static bool systemDialog(QPrinter &printer, QWidget *parent);

private:
    PrinterChooser m_chooser;
    QString m_documentName;
};
