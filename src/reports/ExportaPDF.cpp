#include "reports/ExportaPDF.h"

#include "platform/errors.h"
#include "platform/report/report.h"

#include <QDir>
#include <QFileInfo>

void ExportaPDF(Report &Relatorio, const QString &Dispositivo, const QString &ArquivoSaida)
{
    if (Dispositivo.compare(QLatin1String("PDF"), Qt::CaseInsensitive) != 0)
        throw Error(QStringLiteral("Dispositivo de saída desconhecido: \"%1\".").arg(Dispositivo));
    const QFileInfo arquivo(ArquivoSaida);
    if (ArquivoSaida.trimmed().isEmpty())
        throw Error(QStringLiteral("Informe o nome do arquivo PDF."));
    // The engine's own words about a missing folder are the system's, in English.
    if (!arquivo.absoluteDir().exists())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\": a pasta \"%2\" não existe.")
                        .arg(ArquivoSaida, QDir::toNativeSeparators(arquivo.absolutePath())));
    if (arquivo.isDir())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\": o nome é de uma pasta.").arg(ArquivoSaida));
    PdfDocumentInfo info = Relatorio.documentInfo();
    info.author = QStringLiteral("Veltrana");
    info.title = QStringLiteral("TAVU");
    Relatorio.setDocumentInfo(info);
    Relatorio.exportPdf(ArquivoSaida);
}
