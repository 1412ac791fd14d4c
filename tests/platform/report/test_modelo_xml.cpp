// Templates are data: saved to XML and loaded back they print the same.
#include "platform/report/reportserializer.h"
#include "reportfixtures.h"
#include <QFile>

namespace {

class ModeloXml : public ::testing::Test {
protected:
    void SetUp() override { garanteAplicacao(); }
    TempPasta pasta;
};

// Every kind of component and band, with properties away from their defaults.
std::unique_ptr<ReportTemplate> modeloCompleto()
{
    // The base layout has to bring a summary, a page header and at least one group, because the
    // lines below use them without checking.
    auto layout = modeloAgrupado();
    layout->setPage(PageSetup::a4(PageOrientation::Landscape, 6.35));
    layout->setNoDataText(QStringLiteral("Sem movimento"));
    TitleBand &title = layout->addTitle(QStringLiteral("Titulo"), 9);
    // The accent, quotes, ampersand and angle brackets would break the XML or come back changed if
    // they were not encoded and escaped properly.
    auto *titulo = rotulo(title, QStringLiteral("lblSubtitulo"), QStringLiteral("Base de Cálculo \"anual\" & <especial>"), 0, 1, 277, 6);
    titulo->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    titulo->font() = ReportFont{QStringLiteral("Times New Roman"), 10, true, true, true, QColor(10, 20, 30)};
    titulo->setBackground(QColor(250, 250, 200));
    auto *data = title.add<SystemVariableComponent>(QStringLiteral("varData"), 200, 1, 77, 5);
    data->setVariable(SystemVariable::PrintDate);
    auto *forma = title.add<ShapeComponent>(QStringLiteral("forma"), 0, 0, 50, 8);
    forma->setShape(ShapeType::RoundedRectangle);
    forma->setBrushColor(QColor(233, 233, 233));
    // A default QColor is invalid, which is a different state from any real colour, black
    // included, and has to survive the round trip as such.
    forma->setPenColor(QColor());
    auto *linha = title.add<LineComponent>(QStringLiteral("linha"), 0, 8, 277, 1);
    linha->setPosition(LinePosition::Bottom);
    linha->setWeight(1.5);
    linha->setStyle(Qt::DashLine);
    auto *imagem = title.add<ImageComponent>(QStringLiteral("imagem"), 250, 0, 10, 8);
    // The length is explicit and the first byte is not valid UTF-8 by itself, so the data cannot
    // be stored in the XML as plain text.
    imagem->setImageData(QByteArray("\x89PNG not really", 15));
    imagem->setKeepAspect(false);
    auto *regiao = layout->summary()->add<RegionComponent>(QStringLiteral("RegionAssinatura"), 41, 8.6, 216.7, 23.5);
    regiao->setBorder(true);
    regiao->setShade(QColor(240, 240, 240));
    regiao->add<LineComponent>(QStringLiteral("ESQ_LINHA"), 2.4, 5, 54.5, 1);
    rotulo(*regiao, QStringLiteral("ESQ_NOME"), QStringLiteral("MARIA DA SILVA"), 2.4, 6, 54.5)->setVisible(false);
    // The subreport refers to its data and to the region by name only, so both names must come
    // back unchanged for the links to hold after loading.
    auto *sub = layout->summary()->add<SubreportComponent>(QStringLiteral("subResumo"), 0, 0, 100, 5);
    sub->setPipeline(QStringLiteral("Dados"));
    sub->setShiftRelativeTo(QStringLiteral("RegionAssinatura"));
    // From here on the bands belong to the template nested inside the subreport, which makes the
    // serializer recurse.
    ReportGroup &g = sub->report().addGroup(QStringLiteral("subGrupo"), QStringLiteral("GRUPO"));
    g.setNewPage(true);
    g.setReprintHeader(true);
    campo(g.addHeader(QStringLiteral("subCabecalho"), 5), QStringLiteral("subGrupoCampo"), QStringLiteral("GRUPO"), 0, 0);
    auto *memo = campo(sub->report().addDetail(QStringLiteral("subDetalhe"), 4), QStringLiteral("memo"), QStringLiteral("NOME"), 0, 0, 60);
    memo->setWordWrap(true);
    memo->setStretch(true);
    memo->setPipeline(QStringLiteral("Dados"));
    layout->groups().front()->setKeepTogether(true);
    layout->pageHeader()->setVisible(true);
    return layout;
}

// Saves, loads and saves again, expecting identical bytes. That alone would miss a property the
// writer leaves out, since it would be absent from both texts, so a sample of properties is also
// compared with the values set in modeloCompleto().
TEST_F(ModeloXml, SalvoECarregadoDeNovoDaOMesmoXml)
{
    const auto original = modeloCompleto();
    const QByteArray xml = ReportSerializer::toXml(*original);
    const auto lido = ReportSerializer::fromXml(xml);
    EXPECT_EQ(ReportSerializer::toXml(*lido), xml);

    EXPECT_EQ(lido->page().orientation, PageOrientation::Landscape);
    EXPECT_DOUBLE_EQ(lido->page().margins.left(), 6.35);
    auto *titulo = lido->find<LabelComponent>(QStringLiteral("lblSubtitulo"));
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->text(), QStringLiteral("Base de Cálculo \"anual\" & <especial>"));
    EXPECT_TRUE(titulo->font() == (ReportFont{QStringLiteral("Times New Roman"), 10, true, true, true, QColor(10, 20, 30)}));
    EXPECT_EQ(titulo->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    // This label sits inside a region, so the lookup has to descend into containers.
    EXPECT_FALSE(lido->findComponent(QStringLiteral("ESQ_NOME"))->isVisible());
    EXPECT_EQ(lido->find<ImageComponent>(QStringLiteral("imagem"))->imageData(), QByteArray("\x89PNG not really", 15));
    // The band belongs to the subreport's own template, yet it is found from the outer one; the
    // memo field below is reached the same way.
    EXPECT_NE(lido->findBand(QStringLiteral("subDetalhe")), nullptr);
    auto *sub = lido->find<SubreportComponent>(QStringLiteral("subResumo"));
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->report().findGroup(QStringLiteral("subGrupo"))->reprintHeader());
    EXPECT_TRUE(lido->find<FieldComponent>(QStringLiteral("memo"))->stretch());
}

TEST_F(ModeloXml, ModeloCarregadoDeArquivoImprimeOMesmoTexto)
{
    TableDataSource dados = tabelaGrupos({{"ALFA", "Primeiro", 10}, {"BETA", "Segundo", 20.5}});
    // A fixed moment keeps the printed date equal in both documents, whenever the test runs.
    const QDateTime quando(QDate(2024, 5, 31), QTime(10, 0));

    Report original(modeloCompleto());
    original.setPipeline(QStringLiteral("Dados"), &dados);
    original.setPrintDateTime(quando);
    const QString arquivo = pasta.file(QStringLiteral("layout.xml"));
    original.saveLayoutFile(arquivo);

    Report copia;
    copia.loadLayoutFile(arquivo);
    copia.setPipeline(QStringLiteral("Dados"), &dados);
    copia.setPrintDateTime(quando);

    const QString textoOriginal = PdfTexto::texto(pdfDe(original, pasta, QStringLiteral("a.pdf")));
    // A second file name keeps the two PDFs apart in the same folder.
    const QString textoCopia = PdfTexto::texto(pdfDe(copia, pasta, QStringLiteral("b.pdf")));
    // These two checks make sure that the final comparison is not between two empty texts.
    EXPECT_TRUE(textoOriginal.contains(QStringLiteral("31/05/2024")));
    EXPECT_TRUE(textoOriginal.contains(QStringLiteral("Segundo")));
    EXPECT_EQ(textoCopia, textoOriginal);
}

TEST_F(ModeloXml, ConteudoQueNaoEhLayoutEhRecusadoSemPerderOAtual)
{
    Report report(modeloAgrupado());
    const QByteArray antes = report.layoutXml();
    // The first three fail at the root: nothing, no XML, a foreign element. The last two have a
    // valid root and fail deeper, on an unknown component type and a height that is not a number,
    // when part of the layout has already been read.
    const QList<QByteArray> ruins{QByteArray(), QByteArray("texto qualquer"), QByteArray("<outro/>"),
                                  QByteArray("<velsaroReport version=\"1\"><report><component type=\"nada\"/></report></velsaroReport>"),
                                  QByteArray("<velsaroReport version=\"1\"><report><band kind=\"detail\" height=\"x\"/></report></velsaroReport>")};
    for (const QByteArray &ruim : ruins) {
        // A try block instead of EXPECT_THROW gives access to the error's detail. ADD_FAILURE does
        // not stop the test, so the remaining inputs still run.
        try {
            report.loadLayoutXml(ruim);
            ADD_FAILURE() << "aceitou: " << ruim.toStdString();
        } catch (const LayoutParseError &error) {
            // The parser says what and where; the reports layer words it for the user.
            EXPECT_FALSE(error.detail().isEmpty()) << error.message();
        }
    }
    // Compared once after the five attempts: a failed load must leave the current layout whole,
    // not half replaced.
    EXPECT_EQ(report.layoutXml(), antes);
    EXPECT_THROW(report.loadLayoutFile(pasta.file(QStringLiteral("nao-existe.xml"))), Error);
}

} // namespace
