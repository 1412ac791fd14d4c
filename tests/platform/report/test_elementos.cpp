// Each component kind on its own: written to a template and read back it is the same
// component (same bytes again), and laid out by its own code it draws what it is, in the
// print and on the designer's canvas alike.
#include "platform/report/componentlayout.h"
#include "platform/report/textmeasurer.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportserializer.h"
#include "reportfixtures.h"

#include <QBuffer>

namespace {

// The picture is encoded through a QBuffer that writes straight into `bytes`, so the image case
// needs no file on disk. The buffer has to be open for writing before `save` is called.
QByteArray pngDeTeste()
{
    QImage imagem(4, 2, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

// One row drives both parameterised tests. Whatever `monta` builds must be named "comp", because
// both tests look the component up by that name.
struct CasoElemento {
    const char *nome;
    ComponentKind tipo;
    const char *tipoXml;
    // Fills the summary band with the component, its properties away from their defaults.
    std::function<void(SummaryBand &)> monta;
    DrawItem::Type desenho;      // what it prints
    // Null means the drawn item is matched by its type alone.
    const char *texto;           // the text it prints (text kinds)
    // Null skips the text comparison on the canvas; the layout must still produce at least one
    // item.
    const char *textoNaTela;     // what stands for it on the canvas
};

// The table is built while the tests are being registered, before `SetUp` has run. That is why a
// row carries a function that builds its component later, inside the test body, instead of a
// finished component.
std::vector<CasoElemento> casos()
{
    return {
        {"rotulo", ComponentKind::Label, "label",
         [](SummaryBand &b) {
             // The quotes and angle brackets are deliberate: they must be escaped in the XML and
             // come back unchanged.
             auto *l = rotulo(b, QStringLiteral("comp"), QStringLiteral("TOTAL \"anual\" <x>"), 3, 1, 60, 5);
             l->font() = ReportFont {QStringLiteral("Times New Roman"), 9, true, true, false, QColor(10, 20, 30)};
             l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
             l->setBackground(QColor(250, 250, 200));
         },
         DrawItem::Type::Text, "TOTAL \"anual\" <x>", "TOTAL \"anual\" <x>"},
        {"campo", ComponentKind::Field, "field",
         [](SummaryBand &b) {
             auto *f = campo(b, QStringLiteral("comp"), QStringLiteral("VALOR"), 3, 1, 40, QStringLiteral("#,0.00;-#,0.00"));
             f->setWordWrap(true);
         },
         DrawItem::Type::Text, "20,50", "[VALOR]"},
        {"soma", ComponentKind::Sum, "sum",
         [](SummaryBand &b) { soma(b, QStringLiteral("comp"), QStringLiteral("VALOR"), 3, 1, QString(), true); },
         DrawItem::Type::Text, "30,50", "Σ[VALOR]"},
        {"variavel", ComponentKind::SystemVariable, "systemVariable",
         [](SummaryBand &b) {
             // On paper %1 and %2 become the page and the page count, "Folha 1/1". The canvas has
             // no pages to count, so the same format shows "Folha n/m".
             auto *v = b.add<SystemVariableComponent>(QStringLiteral("comp"), 3, 1, 60, 5);
             v->setVariable(SystemVariable::PageSetDescription);
             v->setDisplayFormat(QStringLiteral("Folha %1/%2"));
         },
         DrawItem::Type::Text, "Folha 1/1", "Folha n/m"},
        {"linha", ComponentKind::Line, "line",
         [](SummaryBand &b) {
             auto *l = b.add<LineComponent>(QStringLiteral("comp"), 3, 1, 60, 2);
             l->setPosition(LinePosition::Bottom);
             l->setWeight(1.5);
             l->setStyle(Qt::DashLine);
             l->setColor(QColor(0, 0, 200));
         },
         DrawItem::Type::Line, nullptr, nullptr},
        {"forma", ComponentKind::Shape, "shape",
         [](SummaryBand &b) {
             auto *s = b.add<ShapeComponent>(QStringLiteral("comp"), 3, 1, 60, 5);
             s->setShape(ShapeType::Ellipse);
             s->setBrushColor(QColor(233, 233, 233));
             s->setPenWidth(0.5);
         },
         DrawItem::Type::Ellipse, nullptr, nullptr},
        {"imagem", ComponentKind::Image, "image",
         [](SummaryBand &b) {
             // The picture is 2:1 and the box 4:1, so keeping the proportion or not makes a real
             // difference here.
             auto *i = b.add<ImageComponent>(QStringLiteral("comp"), 3, 1, 20, 5);
             i->setImageData(pngDeTeste());
             i->setKeepAspect(false);
         },
         DrawItem::Type::Image, nullptr, nullptr},
        {"regiao", ComponentKind::Region, "region",
         [](SummaryBand &b) {
             // The expected item is the region's own rectangle; the label inside it is a text item
             // and cannot be mistaken for it.
             auto *r = b.add<RegionComponent>(QStringLiteral("comp"), 3, 1, 100, 10);
             r->setBorder(true);
             r->setShade(QColor(240, 240, 240));
             rotulo(*r, QStringLiteral("dentro"), QStringLiteral("NA REGIAO"), 2, 2, 40, 5);
         },
         DrawItem::Type::Rect, nullptr, nullptr},
        {"subrelatorio", ComponentKind::Subreport, "subreport",
         [](SummaryBand &b) {
             // The subreport runs over the same source as the main report, whose rows have already
             // been printed by the time the summary comes. Finding "Primeiro" therefore shows that
             // it starts again from the first row.
             auto *s = b.add<SubreportComponent>(QStringLiteral("comp"), 3, 1, 100, 5);
             s->setPipeline(QStringLiteral("Dados"));
             campo(s->report().addDetail(QStringLiteral("subDetalhe"), 5), QStringLiteral("subNome"), QStringLiteral("NOME"), 0, 0, 60);
         },
         DrawItem::Type::Text, "Primeiro", nullptr},
    };
}

// The detail band has no height, so the data rows are read without taking up space and the summary
// starts at the top margin; the position check in the drawing test relies on this. The summary's
// 12 mm hold the tallest case, the region, which ends at 1 + 10 = 11.
std::unique_ptr<ReportTemplate> modeloCom(const CasoElemento &caso)
{
    auto layout = std::make_unique<ReportTemplate>();
    layout->setName(QStringLiteral("Elemento"));
    layout->setMainPipeline(QStringLiteral("Dados"));
    layout->addDetail(QStringLiteral("Detalhe"), 0);
    caso.monta(layout->addSummary(QStringLiteral("Resumo"), 12));
    return layout;
}

class Elementos : public ::testing::TestWithParam<CasoElemento> {
protected:
    void SetUp() override { garanteAplicacao(); }
};

TEST_P(Elementos, EscritoELidoDeNovoEhOMesmo)
{
    const CasoElemento &caso = GetParam();
    const auto original = modeloCom(caso);
    const QByteArray xml = ReportSerializer::toXml(*original);
    // The closing quote is part of the search, so a longer type name that merely begins the same
    // way does not match.
    EXPECT_TRUE(xml.contains(QByteArray("type=\"") + caso.tipoXml + '"')) << xml.toStdString();
    const auto lido = ReportSerializer::fromXml(xml, QStringLiteral("elemento.xml"));
    const ReportComponent *c = lido->findComponent(QStringLiteral("comp"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind(), caso.tipo);
    EXPECT_EQ(c->typeName(), QString::fromLatin1(caso.tipoXml));
    EXPECT_EQ(c->geometry(), original->findComponent(QStringLiteral("comp"))->geometry());
    // Comparing the bytes covers every property that was written: one that the reader dropped or
    // altered would change the second text.
    EXPECT_EQ(ReportSerializer::toXml(*lido), xml);
    // A copy is the same component too.
    EXPECT_EQ(c->clone()->typeName(), c->typeName());
}

TEST_P(Elementos, DesenhaNaImpressaoENaTela)
{
    const CasoElemento &caso = GetParam();
    // The expected texts come from these two rows. A field in the summary shows the last row, 20.5
    // as "20,50"; the sum shows 10 + 20.5 as "30,50".
    TableDataSource dados = tabelaGrupos({{QStringLiteral("A"), QStringLiteral("Primeiro"), 10}, {QStringLiteral("A"), QStringLiteral("Segundo"), 20.5}});
    const auto layout = modeloCom(caso);
    ReportEngine motor(*layout);
    motor.setPipelines({{QStringLiteral("Dados"), &dados}});
    const RenderedDocument documento = motor.render();
    ASSERT_EQ(documento.pageCount(), 1);
    const ReportComponent &c = *layout->findComponent(QStringLiteral("comp"));
    // The summary starts under the two (empty) detail rows, inside the margins.
    const QPointF canto(layout->page().margins.left() + c.left(), layout->page().margins.top() + c.top());
    // Points into `documento`, which must outlive it. If several items match, the last one is
    // kept.
    const DrawItem *achado = nullptr;
    for (const DrawItem &item : documento.pages.first().items)
        if (item.type == caso.desenho && (!caso.texto || item.text == QString::fromUtf8(caso.texto)))
            achado = &item;
    ASSERT_NE(achado, nullptr) << textos(documento.pages.first()).join(u'|');
    // Just the top left corner is compared, with 0.01 mm of slack for rounding and for items lying
    // on the edge. For the label at (3, 1) that corner is the page margins plus 3 and 1.
    const QRectF caixa(canto, c.geometry().size());
    EXPECT_TRUE(caixa.adjusted(-0.01, -0.01, 0.01, 0.01).contains(achado->rect.normalized().topLeft()))
        << achado->rect.x() << "," << achado->rect.y();

    // On the canvas: the same layout code, no data; stand-ins where values go.
    DesignLayout tela;
    QList<DrawItem> itens;
    bool cresce = false;
    // `c` is const, so a copy is laid out. The size returned must equal the declared one: with no
    // data, nothing grows.
    auto copia = c.clone();
    const QSizeF tamanho = copia->layout(tela, itens, cresce);
    EXPECT_EQ(tamanho, c.geometry().size());
    if (caso.textoNaTela) {
        QStringList textosNaTela;
        for (const DrawItem &item : itens)
            if (item.type == DrawItem::Type::Text)
                textosNaTela << item.text;
        EXPECT_TRUE(textosNaTela.contains(QString::fromUtf8(caso.textoNaTela))) << textosNaTela.join(u'|');
    }
    EXPECT_FALSE(itens.isEmpty());
}

// The generator turns `nome` into part of the test's name, so it must be unique and use ASCII
// letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Tipos, Elementos, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<CasoElemento> &info) { return std::string(info.param.nome); });

// A kind no class knows is refused where it stands, never read as another kind.
TEST(ElementoDesconhecido, RecusadoComLinhaColunaEElemento)
{
    const QByteArray xml = "<velsaroReport version=\"1\">\n"
                           " <report name=\"x\">\n"
                           "  <band kind=\"detail\" name=\"Detalhe\" height=\"5\">\n"
                           "   <component type=\"barcode\" name=\"codigo\" left=\"0\"/>\n"
                           "  </band>\n"
                           " </report>\n"
                           "</velsaroReport>\n";
    // Caught by hand rather than with EXPECT_THROW, because the fields of the exception are what
    // is being checked.
    try {
        ReportSerializer::fromXml(xml, QStringLiteral("estranho.xml"));
        FAIL() << "aceitou um tipo desconhecido";
    } catch (const LayoutParseError &erro) {
        EXPECT_EQ(erro.source(), QStringLiteral("estranho.xml"));
        // Counted from 1: the root, the report and the band take the first three lines, and the
        // component stands on the fourth.
        EXPECT_EQ(erro.line(), 4);
        EXPECT_GT(erro.column(), 1);
        EXPECT_EQ(erro.element(), QStringLiteral("<component name=\"codigo\">"));
        EXPECT_TRUE(erro.detail().contains(QStringLiteral("barcode"))) << erro.detail();
    }
}

// On the canvas a field's stand-in longer than its box reads from its start, smaller first;
// a text that shrinks to fit prints whole on paper, in a smaller size or on two lines.
TEST(Elementos, NomeLongoNaTelaLidoDoComecoETextoQueEncolheSaiInteiro)
{
    // A plain TEST does not use the fixture of the same name, so its `SetUp` does not run and the
    // application is ensured here.
    garanteAplicacao();
    FieldComponent campo(QStringLiteral("ppDBDOTACAO_PER"));
    // Nine millimetres are too narrow for the 13 characters of "[DOTACAO_PER]" at size 8, which
    // forces the reduction checked below.
    campo.setGeometry(0, 0, 9, 3.7);
    campo.setField(QStringLiteral("DOTACAO_PER"));
    campo.setFontSize(8);
    campo.setAlignment(Qt::AlignRight | Qt::AlignTop);
    DesignLayout tela;
    QList<DrawItem> itens;
    bool cresce = false;
    campo.layout(tela, itens, cresce);
    const DrawItem *texto = nullptr;
    for (const DrawItem &i : itens)
        if (i.type == DrawItem::Type::Text)
            texto = &i;
    ASSERT_TRUE(texto);
    EXPECT_EQ(texto->text, QStringLiteral("[DOTACAO_PER]"));
    EXPECT_LT(texto->font.size, 8);
    EXPECT_TRUE(texto->textFlags & Qt::AlignLeft);

    // Paper: one line in a smaller size, then two lines, never below the floor.
    TextMeasurer medida;
    for (const QString &frase : {QStringLiteral("SECRETÁRIO MUNICIPAL DE FINANÇAS E PLANEJAMENTO"), QStringLiteral("SECRETÁRIA MUNICIPAL DE FINANÇAS E PLANEJAMENTO ORÇAMENTÁRIO")}) {
        auto modelo = std::make_unique<ReportTemplate>();
        auto *rotulo = modelo->addTitle(QStringLiteral("ppTitulo"), 10).add<LabelComponent>(QStringLiteral("ESQ_CARGO"), 0, 0, 54.5, 3.2);
        rotulo->setFontSize(7);
        rotulo->setMinimumFontSize(5.5);
        rotulo->setText(frase);
        QList<DrawItem> papel;
        // `value(0)` returns the page by value, and the loop keeps that copy alive. A reference
        // from `first()` would point into a document that, before C++23, is destroyed before the
        // first iteration. With no pages it gives an empty page, and the size check below fails
        // cleanly.
        for (const DrawItem &i : Report(std::move(modelo)).render().pages.value(0).items)
            if (i.type == DrawItem::Type::Text && i.text == frase)
                papel << i;
        ASSERT_EQ(papel.size(), 1);
        const DrawItem &d = papel.first();
        EXPECT_GE(d.font.size, 5.5);
        if (d.textFlags & Qt::TextWordWrap) {
            // Less than 2.5 line heights means two lines at most, since a third would bring it to
            // about 3.
            EXPECT_LT(medida.wrappedHeight(d.font, 54.5, frase, d.textFlags), 2.5 * medida.lineHeight(d.font));
            EXPECT_GE(d.rect.height(), medida.wrappedHeight(d.font, 54.5, frase, d.textFlags) - 0.01);
        } else {
            // A phrase kept on one line must have shrunk from 7 to fit the 54.5 mm box.
            EXPECT_LT(d.font.size, 7);
            EXPECT_LE(medida.textWidth(d.font, frase), 54.51);
        }
    }
}

} // namespace
