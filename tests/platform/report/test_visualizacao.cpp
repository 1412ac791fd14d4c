// The preview window, offscreen: navigation, zoom, saving and opening again.
#include "platform/report/reportpreview.h"
#include "reportfixtures.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QListWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QTest>

namespace {

// Drives the preview window as a user would and checks the state it reports. Widgets and actions
// are found by object name, and callbacks stand in for the file and print dialogs, so no test
// waits for a person. The fixture's hundred rows fill three pages, enough for a first, a middle
// and a last one. The cell tests at the end do without the fixture: they install an action on the
// report, let the report create its preview, and collect the cells that mouse and keyboard hand to
// that action.
class Visualizacao : public ::testing::Test {
protected:
    void SetUp() override
    {
        garanteAplicacao();
        // VALOR and the number in NOME count from 1 while row indexes count from 0, so "Linha 50"
        // is row 49.
        for (int i = 1; i <= 100; ++i)
            dados.addRow(QVariantList{QStringLiteral("UNICO"), QStringLiteral("Linha %1").arg(i), i});
        report.setPipeline(QStringLiteral("Dados"), &dados);
    }
    TempPasta pasta;
    TableDataSource dados {QStringList{QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("VALOR")}};
    Report report {modeloAgrupado()};
};

// Finds an action by object name. A missing one is recorded as a failure with its name, and null
// is still returned, so a caller that needs the action can stop with its own ASSERT.
QAction *acao(QWidget &janela, const QString &nome)
{
    auto *action = janela.findChild<QAction *>(nome);
    EXPECT_NE(action, nullptr) << nome;
    return action;
}

TEST_F(Visualizacao, AbreMaximizadaComMiniaturasEControlesEmPortugues)
{
    ReportPreview preview(report.render());
    // The window has not been shown yet, so the maximized state must already be set by
    // construction.
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(preview.pageCount(), 3);
    auto *miniaturas = preview.findChild<QListWidget *>(QStringLiteral("miniaturas"));
    ASSERT_NE(miniaturas, nullptr);
    EXPECT_EQ(miniaturas->count(), 3);
    for (const char *nome : {"acaoImprimir", "acaoSalvar", "acaoPrimeira", "acaoAnterior", "acaoProxima", "acaoUltima"})
        ASSERT_NE(acao(preview, QString::fromLatin1(nome)), nullptr);
    EXPECT_EQ(acao(preview, QStringLiteral("acaoPrimeira"))->text(), QStringLiteral("Primeira página"));
    EXPECT_EQ(acao(preview, QStringLiteral("acaoImprimir"))->text(), QStringLiteral("Imprimir"));
    EXPECT_EQ(acao(preview, QStringLiteral("acaoSalvar"))->text(), QStringLiteral("Salvar"));
}

TEST_F(Visualizacao, NavegaEntrePaginas)
{
    ReportPreview preview(report.render());
    preview.show();
    auto *numero = preview.findChild<QSpinBox *>(QStringLiteral("numeroPagina"));
    ASSERT_NE(numero, nullptr);
    // currentPage() counts from 0 and the spin box from 1: after one step forward they read 1 and
    // 2.
    EXPECT_EQ(preview.currentPage(), 0);
    EXPECT_FALSE(acao(preview, QStringLiteral("acaoAnterior"))->isEnabled());
    acao(preview, QStringLiteral("acaoProxima"))->trigger();
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(numero->value(), 2);
    acao(preview, QStringLiteral("acaoUltima"))->trigger();
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_FALSE(acao(preview, QStringLiteral("acaoProxima"))->isEnabled());
    // Triggering a disabled QAction does nothing, so the page stays at 2 instead of running past
    // the end.
    acao(preview, QStringLiteral("acaoProxima"))->trigger();
    EXPECT_EQ(preview.currentPage(), 2);
    // Now the other way round: the box drives the window, and its value 2 means page index 1.
    numero->setValue(2);
    EXPECT_EQ(preview.currentPage(), 1);
    acao(preview, QStringLiteral("acaoPrimeira"))->trigger();
    EXPECT_EQ(preview.currentPage(), 0);
    // Thumbnail rows count from 0 like currentPage(), so row 2 is the third page.
    preview.findChild<QListWidget *>(QStringLiteral("miniaturas"))->setCurrentRow(2);
    EXPECT_EQ(preview.currentPage(), 2);
}

TEST_F(Visualizacao, Zoom)
{
    ReportPreview preview(report.render());
    // The fitted scales depend on the room available, so the window gets a fixed size wider than
    // it is tall before they are compared.
    preview.resize(1200, 900);
    preview.show();
    auto *zoom = preview.findChild<QComboBox *>(QStringLiteral("zoom"));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->itemText(0), QStringLiteral("Página inteira"));
    EXPECT_EQ(zoom->itemText(1), QStringLiteral("Largura da página"));
    preview.setZoom(ReportPreview::ZoomMode::Percent, 100);
    const double cem = preview.scale();
    // The scale is in pixels per millimetre: at 96 dpi, 100 % would be 96 / 25.4, about 3.78.
    EXPECT_NEAR(cem, preview.logicalDpiX() / 25.4, 1e-9);
    preview.setZoom(ReportPreview::ZoomMode::Percent, 200);
    EXPECT_NEAR(preview.scale(), 2 * cem, 1e-9);
    // The combo box has to follow a zoom set from code, just as the mode follows the box in the
    // steps below.
    EXPECT_EQ(zoom->currentText(), QStringLiteral("200 %"));
    zoom->setCurrentIndex(0);
    EXPECT_EQ(preview.zoomMode(), ReportPreview::ZoomMode::FitPage);
    const double inteira = preview.scale();
    zoom->setCurrentIndex(1);
    EXPECT_EQ(preview.zoomMode(), ReportPreview::ZoomMode::FitWidth);
    EXPECT_GT(preview.scale(), inteira); // portrait page: fitting the width is larger
}

TEST_F(Visualizacao, SalvaPdfPorPadraoEArquivoProprioQueAbreDeNovo)
{
    ReportPreview preview(report.render(), {QStringLiteral("TAVU"), QStringLiteral("Veltrana"), QString()});
    QString filtroProposto;
    // The filter pointer arrives holding the window's proposal, which is recorded before the
    // answer is given. One callback serves both saving and opening, told apart by the flag.
    preview.setFileChooser([&](QWidget *, bool salvar, const QString &, QString *filtro) {
        filtroProposto = *filtro;
        // The name has no extension on purpose; the file is expected as "copia.pdf", so the suffix
        // must come from the PDF filter.
        return salvar ? pasta.file(QStringLiteral("copia")) : QString();
    });
    acao(preview, QStringLiteral("acaoSalvar"))->trigger();
    EXPECT_EQ(filtroProposto, ReportPreview::pdfFilter());
    const QString pdf = pasta.file(QStringLiteral("copia.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(PdfTexto::paginas(pdf), 3);
    EXPECT_EQ(PdfTexto::info(pdf).value(QStringLiteral("Author")), QStringLiteral("Veltrana"));

    // The same call takes the engine's own format when the name ends in .vrp, and that is the
    // format the preview can open again.
    const QString arquivo = pasta.file(QStringLiteral("copia.vrp"));
    preview.saveToFile(arquivo);
    // Starting from an empty document shows that the three pages counted later came from the
    // opened file.
    ReportPreview outra(RenderedDocument{});
    EXPECT_EQ(outra.pageCount(), 0);
    // This chooser answers only a request to open and gives no name for saving.
    outra.setFileChooser([&](QWidget *, bool salvar, const QString &, QString *) { return salvar ? QString() : arquivo; });
    acao(outra, QStringLiteral("acaoAbrir"))->trigger();
    EXPECT_EQ(outra.pageCount(), 3);
    EXPECT_EQ(textos(outra.document().pages[2]), textos(preview.document().pages[2]));
}

TEST_F(Visualizacao, ImprimirUsaODialogoDeImpressao)
{
    ReportPreview preview(report.render());
    int chamadas = 0;
    // By the time the dialog is asked for, it must have the preview as its parent and a printer
    // already turned to the page's orientation. Returning false then ends the matter without a
    // print job.
    preview.printer().setPrinterChooser([&](QPrinter &printer, QWidget *pai) {
        ++chamadas;
        EXPECT_EQ(pai, &preview);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
        return false;
    });
    acao(preview, QStringLiteral("acaoImprimir"))->trigger();
    EXPECT_EQ(chamadas, 1);
}

} // namespace

namespace {
// A double-click on a printed field hands its pipeline, row and field to the action the
// report installed; anywhere else it does nothing.
TEST(VisualizacaoCelula, DuploCliqueEntregaACelulaDoCampo)
{
    garanteAplicacao();
    TableDataSource dados{QStringList{QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("VALOR")}};
    for (int i = 1; i <= 100; ++i)
        dados.addRow(QVariantList{QStringLiteral("UNICO"), QStringLiteral("Linha %1").arg(i), i});
    Report report{modeloAgrupado()};
    report.setPipeline(QStringLiteral("Dados"), &dados);
    QList<DataCellRef> recebidas;
    // Installed before createPreview(), so the window is created with the action already in place.
    // The callback only appends, so the list shows both how many cells were delivered and which
    // ones.
    report.setPreviewCellAction({QStringLiteral("De onde vem este valor?"), [&](const DataCellRef &cell, QWidget *) { recebidas << cell; }});
    const std::unique_ptr<ReportPreview> preview = report.createPreview();
    preview->show();

    // Row 50 (index 49) lies past the first page: find its NOME on whichever page.
    int pagina = -1;
    QRectF onde;
    // The outer loop ends once a page has matched; pagina stays at -1 if none does.
    for (int p = 0; p < preview->pageCount() && pagina < 0; ++p)
        for (const DrawItem &item : preview->document().pages.at(p).items)
            if (item.text == QStringLiteral("Linha 50")) {
                pagina = p;
                onde = item.rect;
            }
    // Above 0 rather than at least 0: the row must be found, and on a later page, so that the
    // click also tests page switching.
    ASSERT_GT(pagina, 0);
    // The page must be shown first, because cellAt() receives only a point and can answer only for
    // the page on view.
    preview->setCurrentPage(pagina);
    QWidget *vista = preview->pageView();
    const QPoint centro = preview->viewRect(onde).center().toPoint();
    // The lookup is checked on its own before the click, so a failure tells a wrong cell from an
    // undelivered event.
    EXPECT_EQ(preview->cellAt(centro), (DataCellRef{QStringLiteral("Dados"), QStringLiteral("NOME"), 49}));
    QTest::mouseDClick(vista, Qt::LeftButton, Qt::NoModifier, centro);
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas.first(), (DataCellRef{QStringLiteral("Dados"), QStringLiteral("NOME"), 49}));

    // The page's grey margin holds no field.
    QTest::mouseDClick(vista, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(recebidas.size(), 1);
}
} // namespace

namespace {
// The same from the keyboard: the arrows choose a printed value, Enter opens it, and
// Shift+F10 or the menu key opens its context menu.
TEST(VisualizacaoCelula, TecladoEscolheOValorEAbreComEnterOuMenu)
{
    garanteAplicacao();
    TableDataSource dados{QStringList{QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("VALOR")}};
    for (int i = 1; i <= 3; ++i)
        dados.addRow(QVariantList{QStringLiteral("UNICO"), QStringLiteral("Linha %1").arg(i), i});
    Report report{modeloAgrupado()};
    report.setPipeline(QStringLiteral("Dados"), &dados);
    QList<DataCellRef> recebidas;
    report.setPreviewCellAction({QStringLiteral("De onde vem este valor?"), [&](const DataCellRef &cell, QWidget *) { recebidas << cell; }});
    const std::unique_ptr<ReportPreview> preview = report.createPreview();
    preview->show();
    // Key presses and popups need a window that is really on screen, so the test waits for it
    // before giving focus to the page view.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    QWidget *vista = preview->pageView();
    vista->setFocus();
    ASSERT_EQ(vista->focusPolicy(), Qt::StrongFocus);
    // Nothing is chosen yet, so the first arrow must land on a value of row 0.
    QTest::keyClick(vista, Qt::Key_Down);
    QTest::keyClick(vista, Qt::Key_Return);
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas.last().row, 0);
    QTest::keyClick(vista, Qt::Key_Down);
    // Key_Enter is the keypad key and Key_Return the main one; both have to open the value.
    QTest::keyClick(vista, Qt::Key_Enter);
    ASSERT_EQ(recebidas.size(), 2);
    // The next value down may be another field of the same row or one of the following row,
    // depending on the template, so both are accepted.
    EXPECT_TRUE(recebidas.last().row == 0 || recebidas.last().row == 1);
    // Kept for comparison: opening the menu must act on this same value and not move the choice.
    const DataCellRef escolhida = recebidas.last();

    for (const bool teclaMenu : {false, true}) {
        SCOPED_TRACE(teclaMenu);
        QString oferecido;
        // The timer is set before the menu is asked for, because the call that opens the menu does
        // not return until it closes. The callback runs meanwhile, reads the first entry and
        // chooses it.
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            // value(0) gives null for an empty menu, which then shows up as an empty text and not
            // as a crash.
            oferecido = menu->actions().value(0) ? menu->actions().value(0)->text() : QString();
            menu->setActiveAction(menu->actions().value(0));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        if (teclaMenu) {
            // The point (1, 1) is only a corner of the view. A menu asked for by keyboard has to
            // use the chosen value, not whatever lies under that position.
            QContextMenuEvent evento(QContextMenuEvent::Keyboard, QPoint(1, 1), vista->mapToGlobal(QPoint(1, 1)));
            QApplication::sendEvent(vista, &evento);
        } else {
            QTest::keyClick(vista, Qt::Key_F10, Qt::ShiftModifier);
        }
        EXPECT_EQ(oferecido, QStringLiteral("De onde vem este valor?"));
        EXPECT_EQ(recebidas.last(), escolhida);
    }
    // Two cells from Enter plus one from each menu round. Without this count, a menu that
    // delivered nothing would pass the comparison above, since the last cell would still be the
    // old one.
    EXPECT_EQ(recebidas.size(), 4);
}
} // namespace
