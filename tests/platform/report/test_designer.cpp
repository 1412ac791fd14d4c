// The report designer: its steps on the model (move, resize, add, delete, band heights,
// properties, undo and redo) and the real window driven by mouse and keyboard.
#include "platform/report/pagepainter.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportserializer.h"
#include "platform/report/textmeasurer.h"
#include "reportfixtures.h"

#include <QAction>
#include <QLineEdit>
#include <QLabel>
#include <QTest>

namespace {

class Designer : public ::testing::Test {
protected:
    void SetUp() override { garanteAplicacao(); }
};

TEST_F(Designer, MoverRedimensionarDesfazerERefazer)
{
    const auto original = modeloAgrupado();
    ReportDesignModel modelo(*original);
    const QRectF antes = modelo.component(QStringLiteral("fldNome"))->geometry();

    ASSERT_TRUE(modelo.moveBy(QStringLiteral("fldNome"), 2.5, 1.0));
    ASSERT_TRUE(modelo.resizeBy(QStringLiteral("fldNome"), -10, 0.5));
    const QRectF depois = modelo.component(QStringLiteral("fldNome"))->geometry();
    EXPECT_DOUBLE_EQ(depois.left(), antes.left() + 2.5);
    EXPECT_DOUBLE_EQ(depois.top(), antes.top() + 1.0);
    EXPECT_DOUBLE_EQ(depois.width(), antes.width() - 10);
    EXPECT_DOUBLE_EQ(depois.height(), antes.height() + 0.5);
    EXPECT_EQ(modelo.undoStack().count(), 2);

    modelo.undoStack().undo();
    EXPECT_EQ(modelo.component(QStringLiteral("fldNome"))->geometry().size(), antes.size());
    modelo.undoStack().undo();
    EXPECT_EQ(modelo.component(QStringLiteral("fldNome"))->geometry(), antes);
    // Back where it started: the same bytes as the template it was given.
    EXPECT_EQ(ReportSerializer::toXml(modelo.layout()), ReportSerializer::toXml(*original));
    modelo.undoStack().redo();
    modelo.undoStack().redo();
    EXPECT_EQ(modelo.component(QStringLiteral("fldNome"))->geometry(), depois);
    // The given template itself is never touched.
    EXPECT_EQ(original->findComponent(QStringLiteral("fldNome"))->geometry(), antes);
}

struct CasoInclusao {
    ComponentKind tipo;
    const char *prefixo;
};

class InclusaoNoDesigner : public Designer, public ::testing::WithParamInterface<CasoInclusao> {};

TEST_P(InclusaoNoDesigner, IncluiNaFaixaSelecionaEExcluiComDesfazer)
{
    ReportDesignModel modelo(*modeloAgrupado());
    const QString nome = modelo.addComponent(GetParam().tipo, QStringLiteral("Resumo"), 10, 2);
    EXPECT_EQ(nome, QString::fromLatin1(GetParam().prefixo) + QStringLiteral("1"));
    ASSERT_NE(modelo.component(nome), nullptr);
    EXPECT_EQ(modelo.component(nome)->kind(), GetParam().tipo);
    EXPECT_EQ(modelo.bandOf(nome)->name(), QStringLiteral("Resumo"));
    EXPECT_EQ(modelo.selected(), nome);
    EXPECT_EQ(modelo.component(nome)->geometry().topLeft(), QPointF(10, 2));
    // A second one gets the next free name.
    EXPECT_EQ(modelo.addComponent(GetParam().tipo, QStringLiteral("Detalhe"), 0, 0), QString::fromLatin1(GetParam().prefixo) + QStringLiteral("2"));

    ASSERT_TRUE(modelo.removeComponent(nome));
    EXPECT_EQ(modelo.component(nome), nullptr);
    modelo.undoStack().undo();
    EXPECT_NE(modelo.component(nome), nullptr);
    // The included component survives a round trip through the file format.
    const auto relido = ReportSerializer::fromXml(ReportSerializer::toXml(modelo.layout()));
    EXPECT_EQ(relido->findComponent(nome)->kind(), GetParam().tipo);
}

INSTANTIATE_TEST_SUITE_P(Tipos, InclusaoNoDesigner,
                         ::testing::Values(CasoInclusao {ComponentKind::Label, "Label"}, CasoInclusao {ComponentKind::Field, "DBText"},
                                           CasoInclusao {ComponentKind::Line, "Line"}, CasoInclusao {ComponentKind::Shape, "Shape"},
                                           CasoInclusao {ComponentKind::Image, "Image"}));

TEST_F(Designer, PropriedadesEAlturaDaFaixa)
{
    ReportDesignModel modelo(*modeloAgrupado());
    using P = ReportDesignModel::Property;
    const QString rotulo = QStringLiteral("lblTotal");
    EXPECT_TRUE(modelo.setProperty(rotulo, P::Text, QStringLiteral("TOTAL DO ANO")));
    EXPECT_TRUE(modelo.setProperty(rotulo, P::FontFamily, QStringLiteral("Times New Roman")));
    EXPECT_TRUE(modelo.setProperty(rotulo, P::FontSize, 11.0));
    EXPECT_TRUE(modelo.setProperty(rotulo, P::Italic, true));
    EXPECT_TRUE(modelo.setProperty(rotulo, P::Alignment, int(Qt::AlignRight)));
    EXPECT_TRUE(modelo.setProperty(QStringLiteral("fldValor"), P::DisplayFormat, QStringLiteral("0.00 %")));
    EXPECT_TRUE(modelo.setProperty(QStringLiteral("fldNome"), P::Field, QStringLiteral("GRUPO")));
    EXPECT_TRUE(modelo.setProperty(QStringLiteral("fldNome"), P::Visible, false));
    EXPECT_FALSE(modelo.setProperty(rotulo, P::Text, QStringLiteral("TOTAL DO ANO")));   // nothing changes, no step
    EXPECT_FALSE(modelo.setProperty(QStringLiteral("linhaRodape"), P::Text, QStringLiteral("x")));   // a line has no text
    EXPECT_TRUE(modelo.setBandHeight(QStringLiteral("Resumo"), 20));

    const auto &l = static_cast<const LabelComponent &>(*modelo.component(rotulo));
    EXPECT_EQ(l.text(), QStringLiteral("TOTAL DO ANO"));
    EXPECT_EQ(l.font().family, QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(l.font().size, 11.0);
    EXPECT_TRUE(l.font().italic && l.font().bold);
    EXPECT_TRUE(l.alignment() & Qt::AlignRight);
    EXPECT_EQ(static_cast<const FieldComponent &>(*modelo.component(QStringLiteral("fldValor"))).displayFormat(), QStringLiteral("0.00 %"));
    EXPECT_DOUBLE_EQ(modelo.layout().summary()->height(), 20);
    EXPECT_EQ(modelo.undoStack().count(), 9);

    // The edited template prints what was set.
    TableDataSource dados = tabelaGrupos({{QStringLiteral("A"), QStringLiteral("Um"), 0.5}});
    Report relatorio(modelo.takeLayout());
    relatorio.setPipeline(QStringLiteral("Dados"), &dados);
    const QStringList t = textos(relatorio.render().pages.first());
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAL DO ANO"))) << t.join(u'|');
    EXPECT_TRUE(t.contains(QStringLiteral("0,50 %"))) << t.join(u'|');
    EXPECT_FALSE(t.contains(QStringLiteral("Um")));

    while (modelo.undoStack().canUndo())
        modelo.undoStack().undo();
    EXPECT_EQ(ReportSerializer::toXml(modelo.layout()), ReportSerializer::toXml(*modeloAgrupado()));
}

// The real window: a click selects a component, arrow keys move it, Shift+arrow widens it,
// dragging the band's lower edge makes it taller, Ctrl+Z undoes the last step, the panel
// edits the text and "Ok" hands the template back.
TEST_F(Designer, JanelaComMouseETeclado)
{
    TableDataSource dados = tabelaGrupos({{QStringLiteral("A"), QStringLiteral("Um"), 1.0}});
    Report relatorio(modeloAgrupado());
    relatorio.setPipeline(QStringLiteral("Dados"), &dados);
    ReportDesigner janela(relatorio.layout(), &relatorio);
    janela.resize(1200, 900);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    DesignCanvas *tela = janela.canvas();

    const QString nome = QStringLiteral("lblTotal");
    const QRectF antes = relatorio.layout().findComponent(nome)->geometry();
    const QPoint clique = tela->componentRect(nome).center().toPoint();
    QTest::mouseClick(tela, Qt::LeftButton, Qt::NoModifier, clique);
    ASSERT_EQ(janela.model().selected(), nome);

    QTest::keyClick(tela, Qt::Key_Right);
    QTest::keyClick(tela, Qt::Key_Right);
    QTest::keyClick(tela, Qt::Key_Down);
    QTest::keyClick(tela, Qt::Key_Right, Qt::ShiftModifier);
    QRectF g = janela.model().component(nome)->geometry();
    EXPECT_DOUBLE_EQ(g.left(), antes.left() + 2 * DesignCanvas::KeyStep);
    EXPECT_DOUBLE_EQ(g.top(), antes.top() + DesignCanvas::KeyStep);
    EXPECT_DOUBLE_EQ(g.width(), antes.width() + DesignCanvas::KeyStep);
    QTest::keyClick(tela, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(janela.model().component(nome)->geometry().width(), antes.width());

    // Drag with the mouse: 10 mm to the right.
    const QPoint de = tela->componentRect(nome).center().toPoint();
    const QPoint para = de + QPoint(int(10 * tela->scale()), 0);
    QTest::mousePress(tela, Qt::LeftButton, Qt::NoModifier, de);
    QMouseEvent movimento(QEvent::MouseMove, para, tela->mapToGlobal(para), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tela, &movimento);
    QTest::mouseRelease(tela, Qt::LeftButton, Qt::NoModifier, para);
    EXPECT_NEAR(janela.model().component(nome)->left(), antes.left() + 2 * DesignCanvas::KeyStep + 10, 0.11);

    // The summary band's lower edge, dragged 8 mm down.
    SummaryBand *resumo = janela.model().layout().summary();
    const double alturaAntes = resumo->height();
    const QPoint borda(int(tela->toCanvas(resumo, QPointF(150, alturaAntes)).x()), int(tela->bandTop(resumo) + alturaAntes * tela->scale()));
    const QPoint abaixo = borda + QPoint(0, int(8 * tela->scale()));
    QTest::mousePress(tela, Qt::LeftButton, Qt::NoModifier, borda);
    QMouseEvent arraste(QEvent::MouseMove, abaixo, tela->mapToGlobal(abaixo), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tela, &arraste);
    QTest::mouseRelease(tela, Qt::LeftButton, Qt::NoModifier, abaixo);
    EXPECT_NEAR(janela.model().layout().summary()->height(), alturaAntes + 8, 0.3);

    // The property panel, then "Ok".
    QTest::mouseClick(tela, Qt::LeftButton, Qt::NoModifier, tela->componentRect(nome).center().toPoint());
    janela.textEdit()->setText(QStringLiteral("SOMA FINAL"));
    QMetaObject::invokeMethod(janela.textEdit(), "editingFinished");
    int perguntas = 0;
    janela.setSaveQuestion([&] {
        ++perguntas;
        return QMessageBox::Yes;
    });
    janela.actionOk()->trigger();
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    const auto resultado = janela.takeResult();
    EXPECT_EQ(static_cast<const LabelComponent *>(resultado->findComponent(nome))->text(), QStringLiteral("SOMA FINAL"));
    Report editado(resultado->clone());
    editado.setPipeline(QStringLiteral("Dados"), &dados);
    EXPECT_TRUE(textos(editado.render().pages.first()).contains(QStringLiteral("SOMA FINAL")));
}

// Every way out of the designer with changes asks first (Sim keeps them, Não drops them,
// Cancelar stays); without changes nothing is asked.
TEST_F(Designer, PerguntaAntesDeSairComAlteracoes)
{
    enum class Saida { Ok, Cancelar, Fechar };
    struct Caso {
        const char *nome;
        Saida saida;
        bool altera;
        QMessageBox::StandardButton resposta;
        bool aberta;          // still open after the attempt
        int resultado;        // when closed
    };
    const Caso casos[] = {
        {"Cancelar e Sim", Saida::Cancelar, true, QMessageBox::Yes, false, QDialog::Accepted},
        {"Cancelar e Não", Saida::Cancelar, true, QMessageBox::No, false, QDialog::Rejected},
        {"Cancelar e Cancelar", Saida::Cancelar, true, QMessageBox::Cancel, true, 0},
        {"fechar a janela e Cancelar", Saida::Fechar, true, QMessageBox::Cancel, true, 0},
        {"fechar a janela e Não", Saida::Fechar, true, QMessageBox::No, false, QDialog::Rejected},
        {"Ok e Não", Saida::Ok, true, QMessageBox::No, false, QDialog::Rejected},
        {"Ok e Cancelar", Saida::Ok, true, QMessageBox::Cancel, true, 0},
        {"Cancelar sem alterações", Saida::Cancelar, false, QMessageBox::Cancel, false, QDialog::Rejected},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto modelo = modeloAgrupado();
        ReportDesigner janela(*modelo);
        janela.show();
        int perguntas = 0;
        janela.setSaveQuestion([&] {
            ++perguntas;
            return c.resposta;
        });
        if (c.altera) {
            janela.model().select(QStringLiteral("lblTotal"));
            janela.deleteSelected();
        }
        switch (c.saida) {
        case Saida::Ok: janela.actionOk()->trigger(); break;
        case Saida::Cancelar: janela.findChild<QAction *>(QStringLiteral("cancela"))->trigger(); break;
        case Saida::Fechar: janela.close(); break;
        }
        EXPECT_EQ(perguntas, c.altera ? 1 : 0);
        EXPECT_EQ(janela.isVisible(), c.aberta);
        if (!c.aberta) {
            EXPECT_EQ(janela.result(), c.resultado);
        } else {
            // Staying keeps the work: the deleted component is still gone.
            EXPECT_EQ(janela.model().component(QStringLiteral("lblTotal")), nullptr);
        }
        janela.setSaveQuestion([] { return QMessageBox::No; });
    }
}

// A band stops at the lowest edge of its contents; past them only when they move up.
TEST_F(Designer, FaixaNaoEncolheAbaixoDoConteudo)
{
    ReportDesignModel modelo(*modeloAgrupado());
    const QString resumo = QStringLiteral("Resumo");
    const double fundo = modelo.contentBottom(resumo);
    ASSERT_GT(fundo, 1.0);
    modelo.setBandHeight(resumo, 2);
    EXPECT_DOUBLE_EQ(modelo.layout().summary()->height(), fundo);
    for (const QString &nome : {QStringLiteral("lblTotal"), QStringLiteral("somaTotal")})
        modelo.moveTo(nome, modelo.component(nome)->left(), 0);
    modelo.setBandHeight(resumo, 2);
    EXPECT_LT(modelo.layout().summary()->height(), fundo);
    EXPECT_GE(modelo.layout().summary()->height(), modelo.contentBottom(resumo));
}

// What the canvas draws is what prints: each text's box on the canvas, in millimetres from
// its band, is the box the engine lays out on the page (a text sized by its content too).
TEST_F(Designer, TelaEImpressaoConcordam)
{
    auto modelo = modeloAgrupado();
    auto *automatico = rotulo(*modelo->summary(), QStringLiteral("lblAuto"), QStringLiteral("TAMANHO PELO TEXTO"), 80, 2, 0, 0);
    Q_UNUSED(automatico);
    TableDataSource dados = tabelaGrupos({{QStringLiteral("A"), QStringLiteral("Um"), 1.0}});
    Report relatorio(modelo->clone());
    relatorio.setPipeline(QStringLiteral("Dados"), &dados);
    const RenderedDocument impresso = relatorio.render();
    ReportDesigner janela(relatorio.layout(), &relatorio);
    janela.resize(1200, 900);
    janela.show();
    DesignCanvas *tela = janela.canvas();
    const double margem = relatorio.layout().page().margins.left();

    struct Caso {
        const char *componente;
        const char *texto;
    };
    const Caso casos[] = {{"lblTitulo", "RELATORIO DE TESTE"}, {"lblTotal", "TOTAL GERAL"}, {"lblAuto", "TAMANHO PELO TEXTO"}};
    double topoFaixaResumo = -1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.componente);
        const QString nome = QString::fromLatin1(c.componente);
        const DrawItem *achado = nullptr;
        for (const DrawItem &item : impresso.pages.last().items)
            if (item.type == DrawItem::Type::Text && item.text == QString::fromLatin1(c.texto))
                achado = &item;
        if (!achado)
            for (const DrawItem &item : impresso.pages.first().items)
                if (item.type == DrawItem::Type::Text && item.text == QString::fromLatin1(c.texto))
                    achado = &item;
        ASSERT_NE(achado, nullptr);
        const Band *faixa = janela.model().bandOf(nome);
        const QRectF tela_px = tela->componentRect(nome);
        const QPointF origem = tela->toCanvas(faixa, QPointF(0, 0));
        const QRectF naTela((tela_px.left() - origem.x()) / tela->scale(), (tela_px.top() - origem.y()) / tela->scale(), tela_px.width() / tela->scale(),
                            tela_px.height() / tela->scale());
        EXPECT_NEAR(naTela.left(), achado->rect.left() - margem, 0.05);
        EXPECT_NEAR(naTela.width(), achado->rect.width(), 0.05);
        EXPECT_NEAR(naTela.height(), achado->rect.height(), 0.05);
        // Within one band the texts keep their distances: the band's top on the page is
        // the same seen from each of them.
        if (faixa->name() == QStringLiteral("Resumo")) {
            const double topo = achado->rect.top() - naTela.top();
            if (topoFaixaResumo < 0)
                topoFaixaResumo = topo;
            EXPECT_NEAR(topo, topoFaixaResumo, 0.05);
        }
    }
}

// The box of dark pixels (ink) within `area` of a picture, or an empty rectangle.
QRect tinta(const QImage &imagem, const QRect &area)
{
    QRect caixa;
    const QRect dentro = area.intersected(imagem.rect());
    for (int y = dentro.top(); y <= dentro.bottom(); ++y)
        for (int x = dentro.left(); x <= dentro.right(); ++x)
            if (qGray(imagem.pixel(x, y)) < 128)
                caixa = caixa.united(QRect(x, y, 1, 1));
    return caixa;
}

// A band dragged up to 4 mm stops at the foot of what it paints, a heading's glyphs that
// pass its box included, so the first data row prints under the heading, not over it; and
// the canvas paints the heading as the page does: its ink, measured from the band's top in
// the canvas's own picture and in the printed page's picture, is in the same place.
TEST_F(Designer, FaixaEncolhidaTelaEImpressaoConcordam)
{
    auto modelo = std::make_unique<ReportTemplate>();
    modelo->setName(QStringLiteral("Encolhida"));
    modelo->setPage(PageSetup::a4(PageOrientation::Portrait, 10));
    modelo->setMainPipeline(QStringLiteral("Dados"));
    PageHeaderBand &cabecalho = modelo->addPageHeader(QStringLiteral("Cabecalho"), 14);
    // A box lower than its font: the glyphs pass its foot, on the page as on the canvas.
    auto *titulo = rotulo(cabecalho, QStringLiteral("lblVinculadas"), QStringLiteral("RECEITAS VINCULADAS"), 20, 1, 120, 3);
    titulo->setFontSize(11);
    titulo->setBold(true);
    campo(modelo->addDetail(QStringLiteral("Detalhe"), 5), QStringLiteral("fldNome"), QStringLiteral("NOME"), 20, 0.5, 100);
    TableDataSource dados = tabelaGrupos({{QStringLiteral("A"), QStringLiteral("PRIMEIRA LINHA"), 1.0}});
    Report relatorio(modelo->clone());
    relatorio.setPipeline(QStringLiteral("Dados"), &dados);

    ReportDesigner janela(relatorio.layout(), &relatorio);
    janela.resize(1200, 900);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    DesignCanvas *tela = janela.canvas();
    const double escala = tela->scale();
    PageHeaderBand *faixa = janela.model().layout().pageHeader();
    const QPoint borda(int(tela->toCanvas(faixa, QPointF(160, 0)).x()), int(tela->bandTop(faixa) + faixa->height() * escala));
    const QPoint acima(borda.x(), int(tela->bandTop(faixa) + 4 * escala));
    QTest::mousePress(tela, Qt::LeftButton, Qt::NoModifier, borda);
    QMouseEvent arraste(QEvent::MouseMove, acima, tela->mapToGlobal(acima), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tela, &arraste);
    QTest::mouseRelease(tela, Qt::LeftButton, Qt::NoModifier, acima);

    TextMeasurer medidor;
    const QRectF glifos = medidor.textRect(titulo->font(), titulo->geometry(), titulo->text(), int(titulo->alignment()));
    ASSERT_GT(glifos.bottom(), 4.0);   // the case at hand: the glyphs pass 4 mm
    const double altura = faixa->height();
    EXPECT_LT(altura, 14.0);
    EXPECT_NEAR(altura, glifos.bottom(), 1e-6);
    EXPECT_DOUBLE_EQ(altura, janela.model().contentBottom(QStringLiteral("Cabecalho")));

    // The print of the template as edited.
    Report editado(janela.model().layout().clone());
    editado.setPipeline(QStringLiteral("Dados"), &dados);
    const RenderedDocument impresso = editado.render();
    const DrawItem *cabecalhoImpresso = nullptr;
    const DrawItem *linha = nullptr;
    for (const DrawItem &item : impresso.pages.first().items) {
        if (item.text == QStringLiteral("RECEITAS VINCULADAS"))
            cabecalhoImpresso = &item;
        if (item.text == QStringLiteral("PRIMEIRA LINHA"))
            linha = &item;
    }
    ASSERT_NE(cabecalhoImpresso, nullptr);
    ASSERT_NE(linha, nullptr);
    const QPointF margem(impresso.pages.isEmpty() ? 0 : modelo->page().margins.left(), modelo->page().margins.top());
    EXPECT_GE(linha->rect.top() + 1e-6, margem.y() + glifos.bottom());

    // Real pictures at the same scale: the canvas as shown, the page as printed.
    tela->update();
    QApplication::processEvents();
    const QImage naTela = tela->grab().toImage();
    const QImage naPagina = PagePainter::toImage(impresso, 0, qRound(impresso.pageSize.width() * escala));
    const QPointF origemTela = tela->toCanvas(faixa, QPointF(0, 0));
    const QPointF origemPagina = margem * escala;
    // Within the band's width and height only (below it the next band's caption begins).
    auto area = [&](const QPointF &origem) {
        return QRect(int(origem.x() + 15 * escala), int(origem.y()), int(130 * escala), int(altura * escala));
    };
    const QRect t = tinta(naTela, area(origemTela)).translated(-origemTela.toPoint());
    const QRect p = tinta(naPagina, area(origemPagina)).translated(-origemPagina.toPoint());
    ASSERT_FALSE(t.isEmpty());
    ASSERT_FALSE(p.isEmpty());
    EXPECT_NEAR(t.left(), p.left(), 1);
    EXPECT_NEAR(t.right(), p.right(), 1);
    EXPECT_NEAR(t.top(), p.top(), 1);
    EXPECT_NEAR(t.bottom(), p.bottom(), 1);
    // The glyphs reach below the 4 mm the user asked for, on both.
    EXPECT_GT(t.bottom(), 4 * escala);
    EXPECT_GT(p.bottom(), 4 * escala);
}

// The panel names a component for the user and shows its internal name; band captions
// and the panel write millimetres alike.
TEST_F(Designer, DescricaoENomeInternoNoPainel)
{
    const auto modelo = modeloAgrupado();
    ReportDesigner janela(*modelo);
    janela.model().select(QStringLiteral("fldGrupo"));
    EXPECT_EQ(janela.findChild<QLabel *>(QStringLiteral("descricao"))->text(), QStringLiteral("Campo GRUPO"));
    EXPECT_EQ(janela.findChild<QLabel *>(QStringLiteral("nomeInterno"))->text(), QStringLiteral("fldGrupo"));
    janela.model().select(QStringLiteral("lblTotal"));
    EXPECT_EQ(janela.findChild<QLabel *>(QStringLiteral("descricao"))->text(), QStringLiteral("Rótulo \"TOTAL GERAL\""));
    // Fixed captions on the history buttons; what they would do is in the tooltip.
    QAction *desfaz = janela.findChild<QAction *>(QStringLiteral("desfaz"));
    ASSERT_NE(desfaz, nullptr);
    EXPECT_FALSE(desfaz->isEnabled());
    janela.deleteSelected();
    EXPECT_EQ(desfaz->text(), QStringLiteral("Desfazer"));
    EXPECT_TRUE(desfaz->isEnabled());
    EXPECT_TRUE(desfaz->toolTip().startsWith(QStringLiteral("Desfazer: "))) << desfaz->toolTip().toStdString();
}

} // namespace
