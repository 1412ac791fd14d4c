#pragma once
// Prints a report to a file without asking anything: the PDF that publication stores and
// that the command line writes.
#include "platform/report/pdfexporter.h"

#include <QString>

class Report;

// The document information of every report of the program: author "Veltrana", title
// "TAVU", creator "Velsaro".
PdfDocumentInfo InformacaoDocumentoPdf();

// Renders `Relatorio` on the output device `Dispositivo` ("PDF") into `ArquivoSaida`,
// the document's author being "Veltrana" and its title "TAVU". The file is written whole
// or not at all; raises Error with the reason when it cannot be written.
void ExportaPDF(Report &Relatorio, const QString &Dispositivo, const QString &ArquivoSaida);
