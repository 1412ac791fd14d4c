// The report designer: its steps on the model (move, resize, add, delete, band heights,
// properties, undo and redo) and the real window driven by mouse and keyboard.
#include "platform/report/reportdesigner.h"
#include "platform/report/reportserializer.h"
#include "reportfixtures.h"

#include <QAction>
#include <QLineEdit>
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
    janela.actionOk()->trigger();
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    const auto resultado = janela.takeResult();
    EXPECT_EQ(static_cast<const LabelComponent *>(resultado->findComponent(nome))->text(), QStringLiteral("SOMA FINAL"));
    Report editado(resultado->clone());
    editado.setPipeline(QStringLiteral("Dados"), &dados);
    EXPECT_TRUE(textos(editado.render().pages.first()).contains(QStringLiteral("SOMA FINAL")));
}

} // namespace
