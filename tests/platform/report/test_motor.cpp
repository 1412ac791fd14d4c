// The banded engine against real data: the PDF is read back with pdftotext.
#include "reportfixtures.h"
#include "platform/report/displayformat.h"
#include <QBuffer>
#include <QRegularExpression>

namespace {

class MotorRelatorio : public ::testing::Test {
protected:
    void SetUp() override { garanteAplicacao(); }
    TempPasta pasta;
};

// Six rows in three groups, with rows of a group next to each other. The sums that many tests
// expect come from here: ALFA 1000.50 + 234.06 = 1,234.56, BETA -50 + 10.25 + 2000 = 1,960.25,
// GAMA 0.01, and 3,194.82 overall. Changing a row means updating those texts.
TableDataSource dadosTresGrupos()
{
    return tabelaGrupos({{"ALFA", "Primeiro", 1000.50}, {"ALFA", "Segundo", 234.06},
                         {"BETA", "Terceiro", -50.00}, {"BETA", "Quarto", 10.25}, {"BETA", "Quinto", 2000},
                         {"GAMA", "Sexto", 0.01}});
}

// Gives the index of the first occurrence. A missing text fails the test but does not stop it: -1
// is returned, and the caller's order checks run on with that value.
int posicao(const QString &texto, const QString &trecho)
{
    const int at = int(texto.indexOf(trecho));
    EXPECT_GE(at, 0) << "falta \"" << trecho << "\" em:\n" << texto;
    return at;
}

// Reads the order of the bands from text positions in the extracted PDF.
TEST_F(MotorRelatorio, QuebraDeGrupoImprimeCabecalhoLinhasERodapeEmOrdem)
{
    TableDataSource dados = dadosTresGrupos();
    Report report(modeloAgrupado());
    report.setPipeline(QStringLiteral("Dados"), &dados);
    const QString texto = simplificado(PdfTexto::texto(pdfDe(report, pasta)));

    const int alfa = posicao(texto, QStringLiteral("ALFA"));
    const int primeiro = posicao(texto, QStringLiteral("Primeiro"));
    const int segundo = posicao(texto, QStringLiteral("Segundo"));
    const int beta = posicao(texto, QStringLiteral("BETA"));
    const int quinto = posicao(texto, QStringLiteral("Quinto"));
    const int gama = posicao(texto, QStringLiteral("GAMA"));
    EXPECT_LT(alfa, primeiro);
    EXPECT_LT(primeiro, segundo);
    EXPECT_LT(segundo, beta);
    EXPECT_LT(beta, quinto);
    EXPECT_LT(quinto, gama);
    // One per group footer. The count is case sensitive, so TOTAL GERAL does not add to it.
    EXPECT_EQ(texto.count(QStringLiteral("Subtotal")), 3);
    // A group header appears once per group, not once per row.
    EXPECT_EQ(texto.count(QStringLiteral("BETA")), 1);
}

// The header prints the sum of rows that come after it, so the engine has to know a group's total
// before it prints the first row.
TEST_F(MotorRelatorio, SomaAntecipadaDoGrupoSaiNoCabecalho)
{
    TableDataSource dados = dadosTresGrupos();
    Report report(modeloAgrupado());
    report.setPipeline(QStringLiteral("Dados"), &dados);
    const QString texto = simplificado(PdfTexto::texto(pdfDe(report, pasta)));

    EXPECT_TRUE(texto.contains(QStringLiteral("ALFA 1.234,56"))) << texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("BETA 1.960,25"))) << texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("GAMA 0,01"))) << texto;
    // The header's total comes before the rows it adds up.
    EXPECT_LT(posicao(texto, QStringLiteral("BETA 1.960,25")), posicao(texto, QStringLiteral("Terceiro")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Terceiro -50,00"))) << texto;
}

TEST_F(MotorRelatorio, TotaisDoGrupoEGeral)
{
    TableDataSource dados = dadosTresGrupos();
    Report report(modeloAgrupado());
    report.setPipeline(QStringLiteral("Dados"), &dados);
    const QString texto = simplificado(PdfTexto::texto(pdfDe(report, pasta)));

    // Collects the figure after each Subtotal in document order, so comparing the whole list
    // checks values, order and number of footers at once.
    const QStringList subtotais = [&] {
        QStringList found;
        auto matches = QRegularExpression(QStringLiteral("Subtotal ([-0-9.,]+)")).globalMatch(texto);
        while (matches.hasNext())
            found << matches.next().captured(1);
        return found;
    }();
    EXPECT_EQ(subtotais, (QStringList{"1.234,56", "1.960,25", "0,01"}));
    EXPECT_TRUE(texto.contains(QStringLiteral("TOTAL GERAL 3.194,82"))) << texto;
}

TEST_F(MotorRelatorio, SomaCorrenteAcompanhaAsLinhas)
{
    TableDataSource dados = dadosTresGrupos();
    auto layout = modeloAgrupado();
    // A sum placed in the detail band without look-ahead shows the total up to and including the
    // current row. At 100 mm it prints between name and value, which is why it comes second in the
    // expected texts.
    soma(*layout->detail(), QStringLiteral("somaCorrente"), QStringLiteral("VALOR"), 100, 0.5, QString(), false)->setBold(false);
    Report report(std::move(layout));
    report.setPipeline(QStringLiteral("Dados"), &dados);
    const QString texto = simplificado(PdfTexto::texto(pdfDe(report, pasta)));
    EXPECT_TRUE(texto.contains(QStringLiteral("Segundo 1.234,56 234,06"))) << texto;
    // The first row of BETA continues from ALFA, 1,234.56 - 50.00 = 1,184.56, so this sum does not
    // restart at a group break.
    EXPECT_TRUE(texto.contains(QStringLiteral("Terceiro 1.184,56 -50,00"))) << texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("Sexto 3.194,82 0,01"))) << texto;
}

// Page 1 already has to say "de 3", so the number of pages must be known before the footers get
// their final text.
TEST_F(MotorRelatorio, ContagemDePaginasEmDuasPassagens)
{
    // 38 rows of 6 mm fit on a page (297 - 20 margins - 12 header - 8 footer = 257 mm,
    // less group bands); 100 rows in one group take three pages.
    TableDataSource dados({QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("VALOR")});
    for (int i = 1; i <= 100; ++i)
        dados.addRow(QVariantList{QStringLiteral("UNICO"), QStringLiteral("Linha %1").arg(i), i});
    Report report(modeloAgrupado());
    report.setPipeline(QStringLiteral("Dados"), &dados);
    const QString pdf = pdfDe(report, pasta);

    // A fatal check, because the loop below asks for pages 1 to 3 by number.
    ASSERT_EQ(PdfTexto::paginas(pdf), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString texto = PdfTexto::textoPagina(pdf, page);
        EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de 3").arg(page))) << texto;
        EXPECT_TRUE(texto.contains(QStringLiteral("RELATORIO DE TESTE"))) << "cabeçalho na página " << page;
    }
    // The last row and the grand total both belong on the last page.
    EXPECT_TRUE(PdfTexto::textoPagina(pdf, 3).contains(QStringLiteral("Linha 100")));
    EXPECT_TRUE(PdfTexto::textoPagina(pdf, 3).contains(QStringLiteral("TOTAL GERAL")));
}

TEST_F(MotorRelatorio, ManterJuntoLevaOGrupoParaAProximaPagina)
{
    // Group A fills most of page 1; group B (10 rows) would not fit under it.
    TableDataSource dados({QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("VALOR")});
    for (int i = 1; i <= 30; ++i)
        dados.addRow(QVariantList{QStringLiteral("GRUPO A"), QStringLiteral("A%1").arg(i), 1});
    for (int i = 1; i <= 10; ++i)
        dados.addRow(QVariantList{QStringLiteral("GRUPO B"), QStringLiteral("B%1").arg(i), 1});

    // Runs the same 40 rows without and with the option. They exceed the 38 that fit on a page, so
    // there are two pages either way and only the place where group B starts differs.
    for (const bool manter : {false, true}) {
        // Built anew in each pass, because the layout is moved into the report.
        auto layout = modeloAgrupado();
        layout->findGroup(QStringLiteral("grpGrupo"))->setKeepTogether(manter);
        Report report(std::move(layout));
        report.setPipeline(QStringLiteral("Dados"), &dados);
        const QString pdf = pdfDe(report, pasta, manter ? QStringLiteral("junto.pdf") : QStringLiteral("solto.pdf"));
        const QString primeira = PdfTexto::textoPagina(pdf, 1);
        const QString segunda = PdfTexto::textoPagina(pdf, 2);
        ASSERT_EQ(PdfTexto::paginas(pdf), 2);
        if (manter) {
            EXPECT_FALSE(primeira.contains(QStringLiteral("GRUPO B"))) << primeira;
            EXPECT_TRUE(segunda.contains(QStringLiteral("GRUPO B")));
            // The word boundaries keep B10 from passing for B1, so this proves that the first row
            // of the group moved too.
            EXPECT_TRUE(segunda.contains(QRegularExpression(QStringLiteral("\\bB1\\b"))));
            EXPECT_TRUE(segunda.contains(QStringLiteral("B10")));
        } else {
            // Without it the group starts on page 1 and is split.
            EXPECT_TRUE(primeira.contains(QStringLiteral("GRUPO B"))) << primeira;
            EXPECT_TRUE(segunda.contains(QStringLiteral("B10")));
        }
    }
}

// Three groups give exactly three pages: the break falls between groups, and no blank page comes
// before the first one.
TEST_F(MotorRelatorio, NovaPaginaPorGrupo)
{
    TableDataSource dados = dadosTresGrupos();
    auto layout = modeloAgrupado();
    layout->findGroup(QStringLiteral("grpGrupo"))->setNewPage(true);
    Report report(std::move(layout));
    report.setPipeline(QStringLiteral("Dados"), &dados);
    const QString pdf = pdfDe(report, pasta);
    ASSERT_EQ(PdfTexto::paginas(pdf), 3);
    EXPECT_TRUE(PdfTexto::textoPagina(pdf, 2).contains(QStringLiteral("BETA")));
    EXPECT_TRUE(PdfTexto::textoPagina(pdf, 3).contains(QStringLiteral("Página 3 de 3")));
}

// Sixty rows in one group run on to a second page, where the group header has to appear again.
TEST_F(MotorRelatorio, CabecalhoDoGrupoSeRepeteQuandoPedido)
{
    TableDataSource dados({QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("VALOR")});
    for (int i = 1; i <= 60; ++i)
        dados.addRow(QVariantList{QStringLiteral("LONGO"), QStringLiteral("Linha %1").arg(i), 1});
    auto layout = modeloAgrupado();
    layout->findGroup(QStringLiteral("grpGrupo"))->setReprintHeader(true);
    Report report(std::move(layout));
    report.setPipeline(QStringLiteral("Dados"), &dados);
    const QString pdf = pdfDe(report, pasta);
    ASSERT_EQ(PdfTexto::paginas(pdf), 2);
    // The repeated header shows the sum of the whole group, 60 rows of 1, and not just that of the
    // rows left for page 2.
    EXPECT_TRUE(simplificado(PdfTexto::textoPagina(pdf, 2)).contains(QStringLiteral("LONGO 60,00")));
}

// Two subreports share one group header band, each with its own data, while the main pipeline has
// a single row that triggers the header and one detail line.
TEST_F(MotorRelatorio, SubrelatoriosLadoALado)
{
    TableDataSource esquerda({QStringLiteral("TITULO"), QStringLiteral("VALOR1")});
    esquerda.addRow(QVariantList{QStringLiteral("Impostos"), 1500.0});
    esquerda.addRow(QVariantList{QStringLiteral("Transferencias"), 2500.0});
    TableDataSource direita({QStringLiteral("COLUNA1"), QStringLiteral("VALOR1")});
    direita.addRow(QVariantList{QStringLiteral("Minimo"), 600.0});
    TableDataSource principal({QStringLiteral("QUADRO"), QStringLiteral("TITULO")});
    principal.addRow(QVariantList{1, QStringLiteral("Despesa com saude")});

    auto layout = std::make_unique<ReportTemplate>();
    layout->setPage(PageSetup::a4(PageOrientation::Landscape, 6.35));
    layout->setMainPipeline(QStringLiteral("Q5C"));
    ReportGroup &group = layout->addGroup(QStringLiteral("grpQuadro"), QStringLiteral("QUADRO"));
    GroupHeaderBand &header = group.addHeader(QStringLiteral("CabecalhoQuadro"), 10);

    auto *sub1 = header.add<SubreportComponent>(QStringLiteral("subA"), 0, 0, 139.7, 10);
    // A subreport takes its rows from its own pipeline, registered on the outer report under this
    // name.
    sub1->setPipeline(QStringLiteral("Q5A"));
    DetailBand &d1 = sub1->report().addDetail(QStringLiteral("DetalheA"), 5);
    campo(d1, QStringLiteral("fldTituloA"), QStringLiteral("TITULO"), 8.5, 0, 61.1);
    campo(d1, QStringLiteral("fldValorA"), QStringLiteral("VALOR1"), 70, 0, 27.1, QStringLiteral("#,0.00;-#,0.00"));
    SummaryBand &s1 = sub1->report().addSummary(QStringLiteral("ResumoA"), 5);
    soma(s1, QStringLiteral("somaA"), QStringLiteral("VALOR1"), 70, 0, QString(), false)->setWidth(27.1);

    auto *sub2 = header.add<SubreportComponent>(QStringLiteral("subB"), 144.7, 0, 133.9, 10);
    sub2->setPipeline(QStringLiteral("Q5B"));
    DetailBand &d2 = sub2->report().addDetail(QStringLiteral("DetalheB"), 5);
    campo(d2, QStringLiteral("fldColuna"), QStringLiteral("COLUNA1"), 0, 0, 40);
    campo(d2, QStringLiteral("fldValorB"), QStringLiteral("VALOR1"), 60, 0, 48.5, QStringLiteral("#,0.00;-#,0.00"));

    // A region under the first subreport, whatever its length.
    auto *region = header.add<RegionComponent>(QStringLiteral("regiaoDespesas"), 0, 10, 277, 6);
    // The region is designed at 10 mm, but subA grows to 15 mm: two rows and a summary of 5 mm
    // each. Without the shift the region would be drawn over the summary.
    region->setShiftRelativeTo(QStringLiteral("subA"));
    rotulo(*region, QStringLiteral("lblDespesas"), QStringLiteral("DESPESAS COM RECURSOS DA SAUDE"), 100, 0.5, 90);

    campo(layout->addDetail(QStringLiteral("DetalheC"), 5), QStringLiteral("fldTituloC"), QStringLiteral("TITULO"), 5.6, 0, 87);

    Report report(std::move(layout));
    report.setPipeline(QStringLiteral("Q5A"), &esquerda);
    report.setPipeline(QStringLiteral("Q5B"), &direita);
    report.setPipeline(QStringLiteral("Q5C"), &principal);
    const QString texto = simplificado(PdfTexto::texto(pdfDe(report, pasta)));

    // The first rows of both subreports come out on one text line, which shows that they start at
    // the same height instead of one after the other.
    EXPECT_TRUE(texto.contains(QStringLiteral("Impostos 1.500,00 Minimo 600,00"))) << texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("Transferencias 2.500,00"))) << texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("4.000,00"))) << texto;
    // Region below the taller subreport, then the main detail.
    const int total = posicao(texto, QStringLiteral("4.000,00"));
    const int regiao = posicao(texto, QStringLiteral("DESPESAS COM RECURSOS DA SAUDE"));
    const int detalhe = posicao(texto, QStringLiteral("Despesa com saude"));
    // The header band must also grow with its content, or the main detail would print over the
    // region.
    EXPECT_LT(total, regiao);
    EXPECT_LT(regiao, detalhe);
}

// An empty table still gives a page with header, footer and notice, but no summary, so no grand
// total of zero appears.
TEST_F(MotorRelatorio, SemDadosImprimeUmaPaginaComAviso)
{
    TableDataSource vazio({QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("VALOR")});
    auto layout = modeloAgrupado();
    layout->setNoDataText(QStringLiteral("Nenhum registro encontrado para o período."));
    Report report(std::move(layout));
    report.setPipeline(QStringLiteral("Dados"), &vazio);
    const QString pdf = pdfDe(report, pasta);
    ASSERT_EQ(PdfTexto::paginas(pdf), 1);
    const QString texto = PdfTexto::texto(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("RELATORIO DE TESTE")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Nenhum registro encontrado para o período."))) << texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de 1")));
    EXPECT_FALSE(texto.contains(QStringLiteral("TOTAL GERAL")));
}

// The layout names the pipeline Dados and nothing is registered under it. The exception is caught
// by hand so that the message can be checked for that name.
TEST_F(MotorRelatorio, PipelineNaoRegistradoEhErro)
{
    Report report(modeloAgrupado());
    try {
        report.render();
        FAIL() << "esperava Error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("\"Dados\""))) << error.message();
    }
}

// Runs handlers for the report, the detail band and the group footer in one render, then inspects
// the drawn items instead of a PDF, since position, bold and fill colour do not show in extracted
// text.
TEST_F(MotorRelatorio, ManipuladoresDeFaixaMostramEscondemPreenchemEMovem)
{
    TableDataSource dados = dadosTresGrupos();
    auto layout = modeloAgrupado();
    auto *faixa = layout->detail()->add<ShapeComponent>(QStringLiteral("ppShape2"), 0, 0, 190, 6);
    // The fill colour serves as a marker: the shaded rows are counted below by looking for
    // rectangles with this brush.
    faixa->setBrushColor(QColor(233, 233, 233));
    faixa->setPenColor(QColor());
    // Starts empty; the handler that runs before the report prints gives it its text.
    rotulo(*layout->pageHeader(), QStringLiteral("ppUnidade"), QString(), 150, 2, 40);
    Report report(std::move(layout));
    report.setPipeline(QStringLiteral("Dados"), &dados);
    report.setBeforePrint([](ReportContext &context) { context.setText(QStringLiteral("ppUnidade"), QStringLiteral("R$ 1000")); });
    // Captured by reference in the handler, so it must stay in scope until render() returns.
    int detalhes = 0;
    report.setBandBeforePrint(QStringLiteral("Detalhe"), [&detalhes](BandPrintContext &context) {
        ++detalhes;
        // Alternate shading; bold when the value is large; the name moves right for negatives.
        auto &shape = context.component(QStringLiteral("ppShape2"));
        // The flip relies on visibility carrying over from one row to the next within a render. If
        // it were reset for each row, the shape would be hidden every time and the count would be
        // 0 instead of 3.
        shape.setVisible(!shape.isVisible());
        // Set on every row, in both directions, so that the bold of 1,000.50 does not carry over
        // to 234.06.
        context.setBold(QStringLiteral("fldValor"), context.value(QStringLiteral("VALOR")).toDouble() > 1000);
        // The 5 restores the normal position after a negative row, for the same reason as the bold
        // above.
        context.moveTo(QStringLiteral("fldNome"), context.value(QStringLiteral("VALOR")).toDouble() < 0 ? 20 : 5, 0.5);
    });
    report.setBandBeforePrint(QStringLiteral("RodapeGrupo"), [](BandPrintContext &context) {
        // Hiding the band from its own handler drops the whole footer, here for GAMA only.
        context.band().setVisible(context.value(QStringLiteral("GRUPO")).toString() != QLatin1String("GAMA"));
        // In a group footer, groupSum() gives the total of the group just finished. Passing both
        // values to one arg() call fills them in a single pass, so a percent sign inside the group
        // name could not be taken for a placeholder.
        context.setText(QStringLiteral("lblSubtotal"),
                        QStringLiteral("Subtotal de %1 (%2)")
                            .arg(context.value(QStringLiteral("GRUPO")).toString(),
                                 DisplayFormat::formatNumber(context.groupSum(QStringLiteral("VALOR")), QStringLiteral("#,0.00"))));
    });

    const RenderedDocument document = report.render();
    // The handler ran once per row, so rows were not visited again for the look-ahead sums or the
    // page count.
    EXPECT_EQ(detalhes, 6);
    ASSERT_EQ(document.pageCount(), 1);
    const RenderedPage &page = document.pages.first();
    int sombreados = 0;
    double xTerceiro = 0, xQuarto = 0;
    // Each flag starts at the opposite of what is expected, so an item that is never found fails
    // the test instead of passing unnoticed.
    bool primeiroNegrito = false, segundoNegrito = true;
    for (const DrawItem &item : page.items) {
        if (item.type == DrawItem::Type::Rect && item.brushColor == QColor(233, 233, 233))
            ++sombreados;
        if (item.text == QLatin1String("Terceiro"))
            xTerceiro = item.rect.left();
        if (item.text == QLatin1String("Quarto"))
            xQuarto = item.rect.left();
        if (item.text == QLatin1String("1.000,50"))
            primeiroNegrito = item.font.bold;
        if (item.text == QLatin1String("234,06"))
            segundoNegrito = item.font.bold;
    }
    EXPECT_EQ(sombreados, 3); // rows 1, 3, 5 of 6 (the layout starts visible, first flip hides)
    // The negative row moved to 20 and the next one went back to 5, hence 15 mm.
    EXPECT_NEAR(xTerceiro - xQuarto, 15.0, 0.01);
    EXPECT_TRUE(primeiroNegrito);
    EXPECT_FALSE(segundoNegrito);
    const QStringList texto = textos(page);
    EXPECT_TRUE(texto.contains(QStringLiteral("R$ 1000")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Subtotal de ALFA (1.234,56)"))) << texto.join(u'|');
    EXPECT_TRUE(texto.contains(QStringLiteral("Subtotal de BETA (1.960,25)")));
    EXPECT_FALSE(texto.join(u'|').contains(QStringLiteral("Subtotal de GAMA")));
    // The template itself is untouched by the handlers.
    EXPECT_TRUE(report.component(QStringLiteral("ppShape2"))->isVisible());
    EXPECT_EQ(report.componentAs<LabelComponent>(QStringLiteral("lblSubtotal"))->text(), QStringLiteral("Subtotal"));
}

// A misspelt component name in a handler must surface as an Error from render() and not be
// ignored.
TEST_F(MotorRelatorio, ComponenteDesconhecidoNoManipuladorEhErro)
{
    TableDataSource dados = dadosTresGrupos();
    Report report(modeloAgrupado());
    report.setPipeline(QStringLiteral("Dados"), &dados);
    report.setBandBeforePrint(QStringLiteral("Detalhe"),
                              [](BandPrintContext &context) { context.setVisible(QStringLiteral("naoExiste"), false); });
    EXPECT_THROW(report.render(), Error);
}

TEST_F(MotorRelatorio, RegiaoInvisivelEscondeTudoQueContem)
{
    TableDataSource dados = dadosTresGrupos();
    auto layout = modeloAgrupado();
    auto *region = layout->summary()->add<RegionComponent>(QStringLiteral("RegionAssinatura"), 20, 8, 150, 20);
    // Border and shade make the region draw something of its own, so hiding it has to remove more
    // than its children.
    region->setBorder(true);
    region->setShade(QColor(240, 240, 240));
    region->add<LineComponent>(QStringLiteral("ESQ_LINHA"), 2.4, 5, 54.5, 1);
    rotulo(*region, QStringLiteral("ESQ_NOME"), QStringLiteral("FULANO DE TAL"), 2.4, 7, 54.5)->setAlignment(Qt::AlignHCenter);
    // The region reaches from 8 to 28 mm, so the band is made tall enough to hold it.
    layout->summary()->setHeight(30);
    Report report(std::move(layout));
    report.setPipeline(QStringLiteral("Dados"), &dados);

    const QStringList visivel = textos(report.render().pages.last());
    EXPECT_TRUE(visivel.contains(QStringLiteral("FULANO DE TAL")));
    // Changed on the report between two renders; the next render() picks it up without rebuilding
    // the layout.
    report.component(QStringLiteral("RegionAssinatura"))->setVisible(false);
    // Copied by value, because the document returned by render() is gone at the end of this
    // statement.
    const RenderedPage escondida = report.render().pages.last();
    EXPECT_FALSE(textos(escondida).contains(QStringLiteral("FULANO DE TAL")));
    for (const DrawItem &item : escondida.items)
        EXPECT_NE(item.brushColor, QColor(240, 240, 240));
}

// A field with word wrap and stretch has to push the following row down instead of printing over
// it.
TEST_F(MotorRelatorio, TextoLongoEsticaAFaixa)
{
    TableDataSource dados({QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("VALOR")});
    const QString longo = QStringLiteral("palavra ").repeated(60).trimmed();
    dados.addRow(QVariantList{QStringLiteral("G"), longo, 1});
    dados.addRow(QVariantList{QStringLiteral("G"), QStringLiteral("Depois"), 2});
    auto layout = modeloAgrupado();
    auto *nome = layout->detail()->findComponent(QStringLiteral("fldNome"));
    // findComponent() has no type to check against, so this cast holds only while fldNome in the
    // base layout is a FieldComponent.
    static_cast<FieldComponent *>(nome)->setWordWrap(true);
    static_cast<FieldComponent *>(nome)->setStretch(true);
    Report report(std::move(layout));
    report.setPipeline(QStringLiteral("Dados"), &dados);
    const RenderedPage page = report.render().pages.first();
    // Minus one means not found: the ASSERT below catches it for the long text, and the last
    // comparison catches it for the row after.
    double topoLongo = -1, alturaLonga = 0, topoDepois = -1;
    for (const DrawItem &item : page.items) {
        // The wrapped paragraph is still one draw item with its full text, so its rectangle gives
        // the height of all its lines.
        if (item.text == longo) {
            topoLongo = item.rect.top();
            alturaLonga = item.rect.height();
        }
        if (item.text == QLatin1String("Depois"))
            topoDepois = item.rect.top();
    }
    ASSERT_GE(topoLongo, 0);
    EXPECT_GT(alturaLonga, 10.0); // several lines in 100 mm
    // The half millimetre leaves room for small differences in text measurement.
    EXPECT_GE(topoDepois, topoLongo + alturaLonga - 0.5);
}

// Encodes a plain red picture of the given size in memory, giving real PNG bytes as a database
// field would hold them.
QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Covers an image read from a field of a second pipeline, first with a valid picture and then with
// bytes that cannot be decoded.
TEST_F(MotorRelatorio, ImagemDoCampoCentradaComProporcaoEBytesInvalidosNaoDesenham)
{
    TableDataSource logo({QStringLiteral("LOGO")});
    logo.addRow(QVariantList{png(200, 100)});
    TableDataSource lixo({QStringLiteral("LOGO")});
    lixo.addRow(QVariantList{QByteArray("isto nao e uma imagem")});
    TableDataSource dados = dadosTresGrupos();

    auto layout = modeloAgrupado();
    auto *image = layout->pageHeader()->add<ImageComponent>(QStringLiteral("imgLogo"), 150, 0, 18, 18);
    image->setPipeline(QStringLiteral("Logotipo"));
    image->setField(QStringLiteral("LOGO"));
    // The header needs room for the 18 mm image.
    layout->pageHeader()->setHeight(20);
    Report report(std::move(layout));
    report.setPipeline(QStringLiteral("Dados"), &dados);

    report.setPipeline(QStringLiteral("Logotipo"), &logo);
    const RenderedPage comLogo = report.render().pages.first();
    auto imagem = std::find_if(comLogo.items.begin(), comLogo.items.end(),
                               [](const DrawItem &item) { return item.type == DrawItem::Type::Image; });
    // Must be fatal, since the iterator is dereferenced right below.
    ASSERT_NE(imagem, comLogo.items.end());
    EXPECT_NEAR(imagem->rect.width(), 18.0, 0.001);
    // The picture is twice as wide as high, so it fills the 18 mm width and takes 9 mm of height.
    // The other 9 mm are split evenly, which puts it 4.5 mm below the top of its box.
    EXPECT_NEAR(imagem->rect.height(), 9.0, 0.001);
    EXPECT_NEAR(imagem->rect.top(), 10.0 + 4.5, 0.001); // margin + centred
    EXPECT_NEAR(imagem->rect.left(), 10.0 + 150.0, 0.001);

    // Registering the same name again replaces the table for the next render.
    report.setPipeline(QStringLiteral("Logotipo"), &lixo);
    const RenderedDocument semLogo = report.render();
    for (const DrawItem &item : semLogo.pages.first().items)
        EXPECT_NE(item.type, DrawItem::Type::Image);
    // The undecodable image must not stop the PDF from being written either.
    const QString pdf = pdfDe(report, pasta);
    EXPECT_TRUE(PdfTexto::texto(pdf).contains(QStringLiteral("RELATORIO DE TESTE")));
}

TEST_F(MotorRelatorio, CincoMilLinhasGeramPdf)
{
    TableDataSource dados({QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("VALOR")});
    // Fifty groups of 100 rows, G000 to G049. The values sum to 0.5 * (4999 * 5000 / 2) =
    // 6,248,750, the grand total expected on the last page.
    for (int i = 0; i < 5000; ++i)
        dados.addRow(QVariantList{QStringLiteral("G%1").arg(i / 100, 3, 10, QChar(u'0')), QStringLiteral("Linha %1").arg(i), i * 0.5});
    auto layout = modeloAgrupado();
    // A group of 100 rows is taller than a page, so keeping it together is impossible. The engine
    // has to split it anyway and not keep moving it to a new page.
    layout->findGroup(QStringLiteral("grpGrupo"))->setKeepTogether(true);
    Report report(std::move(layout));
    report.setPipeline(QStringLiteral("Dados"), &dados);
    const QString pdf = pdfDe(report, pasta);
    const int paginas = PdfTexto::paginas(pdf);
    EXPECT_GT(paginas, 100);
    const QString ultima = simplificado(PdfTexto::textoPagina(pdf, paginas));
    EXPECT_TRUE(ultima.contains(QStringLiteral("TOTAL GERAL 6.248.750,00"))) << ultima;
    // One arg() call replaces both places, so this checks that the last page number equals the
    // total.
    EXPECT_TRUE(ultima.contains(QStringLiteral("Página %1 de %1").arg(paginas)));
}


// Labels created with zero width and height take their size from the measured text.
TEST_F(MotorRelatorio, RotuloSemTamanhoTomaOTamanhoDoTexto)
{
    TableDataSource dados = dadosTresGrupos();
    auto layout = modeloAgrupado();
    auto *curto = rotulo(*layout->pageFooter(), QStringLiteral("curto"), QStringLiteral("Usuário: ANA"), 140, 8, 0, 0);
    auto *longo = rotulo(*layout->pageFooter(), QStringLiteral("longo"), QStringLiteral("Usuário: ANA MARIA DE SOUZA"), 20, 8, 0, 0);
    // This family maps to a monospaced font, which the width check below depends on.
    curto->font().family = longo->font().family = QStringLiteral("Roman 20cpi");
    curto->setFontSize(6);
    longo->setFontSize(6);
    Report report(std::move(layout));
    report.setPipeline(QStringLiteral("Dados"), &dados);
    // Both start with zero width, so a label that is never drawn fails the minimum width check.
    QRectF caixaCurta, caixaLonga;
    const RenderedDocument documento = report.render();   // kept alive while its items are read
    for (const DrawItem &item : documento.pages.first().items) {
        if (item.text == QStringLiteral("Usuário: ANA"))
            caixaCurta = item.rect;
        if (item.text == QStringLiteral("Usuário: ANA MARIA DE SOUZA"))
            caixaLonga = item.rect;
    }
    // A monospaced font: width in proportion to the characters.
    EXPECT_GT(caixaCurta.width(), 5.0);
    // The texts have 27 and 12 characters, so the ratio of the widths must be 2.25.
    EXPECT_NEAR(caixaLonga.width() / caixaCurta.width(), 27.0 / 12.0, 0.01);
    EXPECT_GT(caixaCurta.height(), 2.0);
}

} // namespace
