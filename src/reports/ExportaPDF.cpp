/*
 * Writes a finished report to a PDF file, after checking the device name and the target, with the
 * program's author and title in place of the report's own.
 */
#include "reports/ExportaPDF.h"

#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "platform/report/report.h"


PdfDocumentInfo InformacaoDocumentoPdf()
{
    PdfDocumentInfo info;
    info.author = QStringLiteral("Veltrana");
    info.title = QStringLiteral("TAVU");
    info.creator = QStringLiteral("Velsaro");
    return info;
}

void ExportaPDF(Report &Relatorio, const QString &Dispositivo, const QString &ArquivoSaida)
{
    if (Dispositivo.compare(QLatin1String("PDF"), Qt::CaseInsensitive) != 0)
        throw Error(QStringLiteral("Dispositivo de saída desconhecido: \"%1\".").arg(Dispositivo));
    // The file door refuses the target before the report is rendered.
    checkOutputTarget(ArquivoSaida);
    // Starts from the report's own information so that fields other than author and title, the
    // creator among them, keep their values.
    PdfDocumentInfo info = Relatorio.documentInfo();
    const PdfDocumentInfo programa = InformacaoDocumentoPdf();
    info.author = programa.author;
    info.title = programa.title;
    Relatorio.setDocumentInfo(info);
    Relatorio.exportPdf(ArquivoSaida);
}
