// PDF, archive and printer outputs of a rendered report.
#include "platform/report/pagepainter.h"
#include "platform/report/reportarchive.h"
#include "reportfixtures.h"
#include <QDir>
#include <QPrinter>

#include <cmath>
#include <limits>

namespace {

// Checks what a rendered report becomes once it leaves the program: a PDF, an archival PDF, the
// engine's own archive file and a print job. The fixture ties a grouped template to a two-row
// table and gives the report its document information. A test then adjusts the report or the
// rendered document, sends it through one of the outputs and reads the outcome back from disk or
// memory. Failure paths matter as much as success: a refused output must raise Error and leave the
// folder as it was. GoogleTest builds a new fixture for each test, so changes to the layout or
// document information do not carry over.
class Saidas : public ::testing::Test {
protected:
    void SetUp() override
    {
        garanteAplicacao();
        // The report is given the table's address, so the table has to live as long as the report.
        // Declaring dados before report ensures this, because members are destroyed in reverse
        // order.
        report.setPipeline(QStringLiteral("Dados"), &dados);
        report.setDocumentInfo({QStringLiteral("TAVU"), QStringLiteral("Veltrana"), QStringLiteral("Velsaro")});
    }
    TempPasta pasta;
    // Both rows share the group ALFA, so its total is 1500.75 + 99.25 = 1600.00, which the PDF
    // test looks for as "1.600,00".
    TableDataSource dados = tabelaGrupos({{"ALFA", "Ação de saúde", 1500.75}, {"ALFA", "Vigilância", 99.25}});
    Report report {modeloAgrupado()};
};

TEST_F(Saidas, PdfTemTextoSelecionavelAutorETitulo)
{
    const QString pdf = pdfDe(report, pasta);
    const auto info = PdfTexto::info(pdf);
    EXPECT_EQ(info.value(QStringLiteral("Title")), QStringLiteral("TAVU"));
    EXPECT_EQ(info.value(QStringLiteral("Author")), QStringLiteral("Veltrana"));
    EXPECT_EQ(info.value(QStringLiteral("Creator")), QStringLiteral("Velsaro"));
    // A4 portrait in PDF points: 210 mm / 25.4 * 72 is about 595, and 297 mm gives about 842.
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).contains(QStringLiteral("595 x 842"))) << info.value(QStringLiteral("Page size"));
    const QString texto = simplificado(PdfTexto::texto(pdf));
    // Whitespace is simplified first, so the gap between the name and value columns counts as a
    // single space in the comparison.
    EXPECT_TRUE(texto.contains(QStringLiteral("Ação de saúde 1.500,75"))) << texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("ALFA 1.600,00")));
}

// For the archive: the same pages, word for word, as PDF/A-1b with the subject in both the
// document information and the XMP metadata, and a file qpdf finds nothing wrong with.
TEST_F(Saidas, PdfAParaOArquivoComAssuntoEOMesmoTexto)
{
    TempPasta outra;
    // The ordinary PDF has to be made before the document information changes, because both
    // exports come from the same report object.
    const QString comum = pdfDe(report, pasta);
    PdfDocumentInfo info = report.documentInfo();
    // The ampersand and angle brackets are there on purpose: they must come back unchanged from
    // the document information but escaped from the XMP, which is XML.
    info.subject = QStringLiteral("QUADRO 1 - Período: 01/01/2024 até 30/04/2024 - Município & Cia <Saúde>");
    info.archival = true;
    report.setDocumentInfo(info);
    const QString arquivo = pdfDe(report, outra);
    // A differing page count stops the test here, so the loop never asks for a page one of the
    // files lacks. Pages are numbered from 1 in these helpers.
    ASSERT_EQ(PdfTexto::paginas(arquivo), PdfTexto::paginas(comum));
    for (int p = 1; p <= PdfTexto::paginas(comum); ++p)
        EXPECT_EQ(PdfTexto::textoPagina(arquivo, p), PdfTexto::textoPagina(comum, p)) << "página " << p;
    const auto campos = PdfTexto::info(arquivo);
    EXPECT_EQ(campos.value(QStringLiteral("Subject")), info.subject);
    EXPECT_EQ(campos.value(QStringLiteral("Title")), QStringLiteral("TAVU"));
    EXPECT_EQ(campos.value(QStringLiteral("Author")), QStringLiteral("Veltrana"));
    EXPECT_EQ(campos.value(QStringLiteral("Creator")), QStringLiteral("Velsaro"));
    const QString xmp = PdfTexto::metadados(arquivo);
    // Part 1 together with conformance B is how a file declares itself PDF/A-1b.
    EXPECT_TRUE(xmp.contains(QStringLiteral("<pdfaid:part>1</pdfaid:part>"))) << xmp.toStdString();
    EXPECT_TRUE(xmp.contains(QStringLiteral("<pdfaid:conformance>B</pdfaid:conformance>")));
    EXPECT_TRUE(xmp.contains(QStringLiteral("Município &amp; Cia &lt;Saúde&gt;")));
    EXPECT_TRUE(xmp.contains(QStringLiteral("<xmp:CreatorTool>Velsaro</xmp:CreatorTool>")));
    EXPECT_EQ(PdfTexto::problemasQpdf(arquivo), QString());
    // The ordinary export carries no XMP, which ties the metadata checked above to the archival
    // setting.
    EXPECT_TRUE(PdfTexto::metadados(comum).trimmed().isEmpty());
}

TEST_F(Saidas, PaisagemSaiComAPaginaDeitada)
{
    report.layout().setPage(PageSetup::a4(PageOrientation::Landscape, 6.35));
    const auto info = PdfTexto::info(pdfDe(report, pasta));
    // Landscape swaps the A4 sides, so the 842-point side comes first.
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595"))) << info.value(QStringLiteral("Page size"));
}

// A document the PDF writer cannot place (a measure not finite, or far off any paper) is
// refused whole: no PDF is made of it, and an earlier file stays.
TEST_F(Saidas, DocumentoComMedidaInvalidaNaoViraPdf)
{
    const QString caminho = pasta.file(QStringLiteral("r.pdf"));
    QFile antigo(caminho);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo");
    antigo.close();
    const double infinito = std::numeric_limits<double>::infinity();
    // An infinite width, a NaN top and a finite but absurd left edge. The last one shows that
    // testing for finite numbers alone is not enough.
    const QRectF rects[] = {QRectF(10, 10, infinito, 5), QRectF(10, std::nan(""), 10, 5), QRectF(1e30, 10, 10, 5)};
    for (const QRectF &r : rects) {
        // Rendered anew on each turn, so that only the rectangle under test can cause the refusal.
        RenderedDocument documento = report.render();
        ASSERT_FALSE(documento.pages.isEmpty());
        documento.pages.first().items.append(DrawItem::textItem(r, QStringLiteral("x"), ReportFont(), 0));
        EXPECT_THROW(PdfExporter::toBytes(documento, {}), Error);
        EXPECT_THROW(PdfExporter::writeFile(documento, {}, caminho), Error);
    }
    RenderedDocument semPagina = report.render();
    // Here every item is as rendered and only the page size is bad, so the page itself must be
    // checked too.
    semPagina.pageSize = QSizeF(infinito, 297);
    EXPECT_THROW(PdfExporter::toBytes(semPagina, {}), Error);
    // Read after three refused writes to this path; the old bytes show that none of them truncated
    // the file.
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), QByteArray("antigo"));
}

TEST_F(Saidas, CaminhoQueNaoPodeSerGravadoLevantaErroENaoDeixaArquivo)
{
    const QString semPasta = pasta.file(QStringLiteral("nao-existe/relatorio.pdf"));
    const QString ehPasta = pasta.file(QStringLiteral("uma-pasta"));
    // The folder must exist before the loop, so that the second path names something that cannot
    // be replaced by a file.
    QDir(pasta.path()).mkdir(QStringLiteral("uma-pasta"));
    for (const QString &caminho : {semPasta, ehPasta}) {
        try {
            report.exportPdf(caminho);
            ADD_FAILURE() << "gravou em " << caminho;
        } catch (const Error &error) {
            // The file door's words: the folder missing, or the name taken by a folder.
            EXPECT_TRUE(error.message().contains(QStringLiteral("não existe")) || error.message().contains(QStringLiteral("é uma pasta")))
                << error.message();
            EXPECT_TRUE(error.message().contains(caminho));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(semPasta));
    EXPECT_TRUE(QFileInfo(ehPasta).isDir());
    // Nothing half-written is left next to the target either.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(Saidas, PdfSobrescreveUmArquivoExistenteSoAoFinal)
{
    const QString caminho = pasta.file(QStringLiteral("r.pdf"));
    QFile antigo(caminho);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo");
    antigo.close();
    report.exportPdf(caminho);
    // The six old bytes are not a PDF, so counting one page proves that the content was replaced.
    EXPECT_EQ(PdfTexto::paginas(caminho), 1);
    // The exact listing, hidden files included, would also expose a temporary file left beside the
    // target.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("r.pdf")});
}

TEST_F(Saidas, ArquivoDoMotorVoltaIgual)
{
    const RenderedDocument documento = report.render();
    const QString arquivo = pasta.file(QStringLiteral("r.vrp"));
    ReportArchive::writeFile(documento, arquivo);
    const RenderedDocument lido = ReportArchive::readFile(arquivo);
    ASSERT_EQ(lido.pageCount(), documento.pageCount());
    EXPECT_EQ(lido.pageSize, documento.pageSize);
    EXPECT_EQ(textos(lido.pages[0]), textos(documento.pages[0]));
    // Comparing pixels catches what the text comparison cannot, such as a moved item or a changed
    // font.
    EXPECT_EQ(PagePainter::toImage(lido, 0, 300), PagePainter::toImage(documento, 0, 300));
    EXPECT_THROW(ReportArchive::fromBytes(QByteArray("%PDF-1.4 nao")), Error);
    // The first 40 bytes begin like a real archive but stop short, so truncation must be detected
    // as well as a foreign format.
    EXPECT_THROW(ReportArchive::fromBytes(ReportArchive::toBytes(documento).left(40)), Error);
}

TEST_F(Saidas, ImpressaoPassaPeloDialogoSubstituivel)
{
    int perguntas = 0;
    // Returning false stands for cancelling: print() must pass that on as false and must not ask a
    // second time.
    report.printer().setPrinterChooser([&](QPrinter &, QWidget *) {
        ++perguntas;
        return false; // the user cancels
    });
    EXPECT_FALSE(report.print());
    EXPECT_EQ(perguntas, 1);

    // A "printer" that writes PDF stands in for a real one.
    const QString saida = pasta.file(QStringLiteral("impresso.pdf"));
    // This replaces the cancelling chooser. The printer arrives by reference, so the format and
    // file name set here are the ones the job uses.
    report.printer().setPrinterChooser([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(saida);
        return true;
    });
    EXPECT_TRUE(report.print());
    EXPECT_EQ(PdfTexto::paginas(saida), 1);
    EXPECT_TRUE(simplificado(PdfTexto::texto(saida)).contains(QStringLiteral("Vigilância 99,25")));
}

} // namespace
