// The main window and the list of quadros over a real exercise database.
#include "ambiente.h"

#include "shell/UParametros.h"
#include "shell/Configuracao.h"
#include "shell/JanelaAjuda.h"
#include "shell/PrincipalVelsaro.h"
#include "shell/Tdm.h"
#include "shell/UMenuAnexos.h"
#include "shell/UQuadroGeral.h"
#include "shell/Utilitarios.h"
#include "support/bancoteste.h"
#include "support/urlsabertas.h"
#include "platform/report/reportfonts.h"
#include "platform/ui/gradientpanel.h"
#include "platform/ui/groupbar.h"
#include "platform/ui/linklabel.h"
#include "platform/ui/optionaldateedit.h"
#include "platform/ui/picturebox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Shares one exercise database among the tests of a suite and gives every test a main window of
// its own.
class JanelaPrincipal : public ::testing::Test {
protected:
    // gtest calls this once per suite. ListaDeQuadros inherits it and is a suite by itself, so it
    // builds a second database after the first was deleted, through the same pointer.
    static void SetUpTestSuite() { s_base = new BaseDoTeste; }
    static void TearDownTestSuite()
    {
        delete s_base;
        // Cleared so that the pointer does not dangle between one suite and the next.
        s_base = nullptr;
    }
    void SetUp() override
    {
        // The window works on the data module owned by s_base, so it must go first; it does, as
        // the fixture of the last test is destroyed before TearDownTestSuite.
        janela = std::make_unique<TFrmPrincipalVelsaro>(s_base->dm());
        // Set before any dialog can be opened, so the dialogs reached through this window get
        // recording modules in place of real reports.
        janela->defineFabricaModulo(fabrica.fabrica());
        janela->show();
        // Lets the events caused by show be handled before the test looks at sizes and states.
        QCoreApplication::processEvents();
    }

    // The list of quadros open in the main window, if any.
    TFrmMenuAnexos *listaAberta() const { return janela->findChild<TFrmMenuAnexos *>(); }

    static BaseDoTeste *s_base;
    FabricaGravadora fabrica;
    // Declared after fabrica and therefore destroyed before it, so the factory outlives the window
    // that uses it.
    std::unique_ptr<TFrmPrincipalVelsaro> janela;
};
BaseDoTeste *JanelaPrincipal::s_base = nullptr;

TEST_F(JanelaPrincipal, BarrasMenuEStatus)
{
    // The window state is a set of flags, so the maximized bit is tested by itself.
    EXPECT_TRUE(janela->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(janela->PBase->height(), 70);
    EXPECT_EQ(janela->PBase->palette().color(QPalette::Window), QColor(0x00, 0x7B, 0x7B));
    EXPECT_EQ(janela->imgLogo->width(), 74);
    EXPECT_TRUE(janela->SpeedButton1->autoRaise());
    EXPECT_EQ(janela->PMenu->width(), 127);
    ASSERT_EQ(janela->RzGroupBar1->groupCount(), 1);
    EXPECT_EQ(janela->RzGroupBar1->groupCaption(0)->text(), QStringLiteral("Saúde"));
    EXPECT_EQ(janela->SpeedButton9->text(), QStringLiteral("&Demonstrativos"));
    EXPECT_EQ(janela->SpeedButton9->size(), QSize(113, 88));
    EXPECT_EQ(janela->SpeedButton9->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_TRUE(janela->SpeedButton9->font().bold());
    // The expected family is what installedFamily answers for "Tahoma", not the bare name, so the
    // check follows the font choice made for the machine.
    EXPECT_EQ(janela->SpeedButton9->font().family(), ReportFonts::installedFamily(QStringLiteral("Tahoma")));
    EXPECT_EQ(janela->SpeedButton9->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(janela->RzGroupBar1->groupCaption(0)->font().bold());
    EXPECT_EQ(janela->font().family(), ReportFonts::installedFamily(QStringLiteral("MS Sans Serif")));
    EXPECT_EQ(janela->font().pointSize(), 8);

    const QList<QAction *> menus = janela->menuBar()->actions();
    // Fatal, because the next lines index menus[0] to menus[2].
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("     &Configurações e Parâmetros    "));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("     Acom&panhamento    "));
    // Help: the guide on F1 and the About box.
    EXPECT_EQ(menus[2]->text(), QStringLiteral("     Aj&uda    "));
    ASSERT_TRUE(janela->AcGuia && janela->AcSobre);
    // Compared with Qt's standard help key instead of a literal F1, as Qt defines that key per
    // platform.
    EXPECT_EQ(janela->AcGuia->shortcut(), QKeySequence(QKeySequence::HelpContents));
    // Every item of every menu has its letter for the keyboard.
    for (QAction *menu : menus) {
        EXPECT_TRUE(menu->text().contains(QLatin1Char('&'))) << menu->text().toStdString();
        for (QAction *item : menu->menu()->actions())
            EXPECT_TRUE(item->text().contains(QLatin1Char('&'))) << item->text().toStdString();
    }
    // Both submenus are indexed right after their size check, so the sizes are asserted, not
    // merely expected.
    ASSERT_EQ(janela->mnAcompanhamento->actions().size(), 2);
    EXPECT_EQ(janela->mnAcompanhamento->actions()[0]->text(), QStringLiteral("     &Acompanhamento da Aplicação em Saúde"));
    EXPECT_EQ(janela->mnAcompanhamento->actions()[1]->text(), QStringLiteral("     &Conferência do Diário"));
    EXPECT_TRUE(janela->AcAcompanhamento->isEnabled());
    const QList<QAction *> itens = janela->mnConfiguracoes->actions();
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens[0]->text(), QStringLiteral("     Configuração para o &Quadro 2    "));
    EXPECT_TRUE(itens[0]->isEnabled());
    EXPECT_EQ(itens[1]->text(), QStringLiteral("     Configurar &Assinaturas"));
    EXPECT_TRUE(itens[1]->isEnabled());

    // This is the caption used while there is no Velsaro2024.exe in the program folder;
    // CaptionComADataDoExecutavelQuandoEleExiste covers the other one.
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Módulo de Saúde - {PCASP}"));
    EXPECT_EQ(janela->StatusBar1[1]->text(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_EQ(janela->StatusBar1[2]->text(), QStringLiteral("Usuário: Maria da Silva"));
    EXPECT_EQ(janela->StatusBar1[3]->text(), QStringLiteral("Versão: ") + VersaoPrograma());
    // Showing the window also sets this process-wide suffix, which the period dialog later appends
    // to a module's legend.
    EXPECT_EQ(VersaoPlanilha(), QStringLiteral(" - Planilha Saúde - Versão 2024"));
}

TEST_F(JanelaPrincipal, CaptionComADataDoExecutavelQuandoEleExiste)
{
    // The caption depends on this file being present; the two bytes written to it only make it a
    // non-empty file.
    QFile exe(PastaExecutavel() + QStringLiteral("Velsaro2024.exe"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write("MZ");
    exe.close();
    // A second window is needed because the fixture's own was already shown before the executable
    // existed.
    TFrmPrincipalVelsaro outra(s_base->dm());
    outra.show();
    // Only the start and the end are compared, since the date between them is that of a file
    // written just now.
    EXPECT_TRUE(outra.windowTitle().startsWith(QStringLiteral("Módulo Saúde - {PCASP} - Atualizado dia ")));
    EXPECT_TRUE(outra.windowTitle().endsWith(QStringLiteral(" - Versão : ") + VersaoPrograma()));
    // Left in place, the file could change the caption that BarrasMenuEStatus expects.
    QFile::remove(exe.fileName());
}

TEST_F(JanelaPrincipal, DemonstrativosAbreUmaListaNovaACadaClique)
{
    QTest::mouseClick(janela->SpeedButton9, Qt::LeftButton);
    ASSERT_EQ(janela->mdiArea->subWindowList().size(), 1);
    QMdiSubWindow *sub = janela->mdiArea->subWindowList().first();
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_TRUE(sub->windowFlags() & Qt::FramelessWindowHint);
    // A QPointer turns null when its object is deleted, which is how the test later sees that the
    // first list is gone and not just hidden.
    QPointer<TFrmMenuAnexos> primeira = listaAberta();
    ASSERT_FALSE(primeira.isNull());
    // Marks a row so that a reused list would give itself away: the new one must show all four
    // rows unchecked.
    primeira->ListView1->topLevelItem(2)->setCheckState(0, Qt::Checked);

    QTest::mouseClick(janela->SpeedButton9, Qt::LeftButton);
    // No event loop runs here, and processEvents alone would not carry out deleteLater, so the
    // pending deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(primeira.isNull());
    ASSERT_EQ(janela->mdiArea->subWindowList().size(), 1);
    TFrmMenuAnexos *nova = listaAberta();
    ASSERT_NE(nova, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(nova->ListView1->topLevelItem(i)->checkState(0), Qt::Unchecked);
}

TEST_F(JanelaPrincipal, FecharFechaPrimeiroOFilhoDepoisOPrograma)
{
    // Only this window may count as the program's last one.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != janela.get() && w->isVisible())
            w->hide();
    // Created before the clicks, so the count checked at the end covers both of them.
    QSignalSpy ultima(qApp, &QGuiApplication::lastWindowClosed);
    QTest::mouseClick(janela->SpeedButton9, Qt::LeftButton);
    ASSERT_EQ(janela->mdiArea->subWindowList().size(), 1);
    // With a list open, the button closes just that child; the main window must still be visible
    // after this click.
    QTest::mouseClick(janela->SpeedButton1, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela->mdiArea->subWindowList().isEmpty());
    EXPECT_EQ(listaAberta(), nullptr);
    EXPECT_TRUE(janela->isVisible());
    // Now the program's loop must end by itself when the button closes the main window.
    QTimer::singleShot(0, janela.get(), [this] { QTest::mouseClick(janela->SpeedButton1, Qt::LeftButton); });
    QTimer::singleShot(5000, qApp, &QCoreApplication::quit);   // never hang the suite
    // Returns when the last window closes, or after 5 seconds at the latest. In the second case
    // the checks below fail, as the window is still visible and the signal was not emitted.
    qApp->exec();
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(ultima.count(), 1);
}

TEST_F(JanelaPrincipal, CorDeFocoVerdeDinheiroNosControlesDeEntrada)
{
    auto *d = new TFrmQuadroGeral(s_base->dm(), janela.get());
    d->defineQuadro(1);
    d->show();
    d->activateWindow();
    // Focus has effect only in the active window, so the colour check has to wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->evDataFim->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(d->evDataFim->lineEdit()->palette().color(QPalette::Base), CorVerdeDinheiro());
    // The start date must not be green: the colour belongs to the control with the focus, not to
    // date fields in general.
    EXPECT_NE(d->evDataIni->lineEdit()->palette().color(QPalette::Base), CorVerdeDinheiro());
    d->close();
}

TEST_F(JanelaPrincipal, MenuAbreOsParametrosDoQuadro2)
{
    QString titulo;
    // Has to be arranged before trigger, which does not return until the dialog is closed.
    QuandoModal([&](QWidget *modal) {
        titulo = modal->windowTitle();
        auto *parametros = qobject_cast<TfrmParamentros *>(modal);
        // ASSERT_NE returns from the function it stands in, so the callback must return void.
        ASSERT_NE(parametros, nullptr);
        parametros->btnSair->click();
    });
    janela->ConfiguraoparaoQuadro21->trigger();
    EXPECT_EQ(titulo, QStringLiteral("Parâmetros"));
    // Nothing was chosen in the dialog, yet "O" is stored, and the empty default shows that it was
    // really written.
    EXPECT_EQ(LeConfiguracao(QStringLiteral("QUILBERA"), QStringLiteral("QUADRO2"), QString()), QStringLiteral("O"));
}

// Gives the list tests a suite name and a database of their own, with the main window's fixture
// unchanged.
class ListaDeQuadros : public JanelaPrincipal {};

TEST_F(ListaDeQuadros, ColunasLinhasFontesEIcones)
{
    QTest::mouseClick(janela->SpeedButton9, Qt::LeftButton);
    TFrmMenuAnexos *lista = listaAberta();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->windowTitle(), QStringLiteral("Relação de Quadros do Ensino"));
    QTreeWidget *lv = lista->ListView1;
    ASSERT_EQ(lv->columnCount(), 3);
    EXPECT_EQ(lv->headerItem()->text(0), QStringLiteral("Nº"));
    EXPECT_EQ(lv->headerItem()->text(1), QStringLiteral("QUADRO"));
    EXPECT_EQ(lv->headerItem()->text(2), QStringLiteral("DEMONSTRATIVO"));
    EXPECT_EQ(lv->columnWidth(0), 60);
    EXPECT_EQ(lv->columnWidth(1), 90);
    EXPECT_EQ(lv->columnWidth(2), 520);
    EXPECT_EQ(lv->font().pixelSize(), 12);
    EXPECT_EQ(lv->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(lv->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The numbering jumps from 03 to 05, so the fourth row is QUADRO 5. The texts hold accented
    // UTF-8 and are converted with fromUtf8 when compared.
    const char *linhas[4][3] = {{"01", "QUADRO 1", "RECEITAS DE IMPOSTOS"},
                                {"02", "QUADRO 2", "RECEITAS VINCULADAS"},
                                {"03", "QUADRO 3", "DESPESAS ORÇAMENTÁRIAS"},
                                {"05", "QUADRO 5", "RESUMO DA APLICAÇÃO EM SAÚDE - RECURSOS PRÓPRIOS"}};
    ASSERT_EQ(lv->topLevelItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QTreeWidgetItem *item = lv->topLevelItem(i);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(item->text(c), QString::fromUtf8(linhas[i][c]));
        EXPECT_EQ(item->checkState(0), Qt::Unchecked);
        EXPECT_FALSE(item->icon(0).isNull());
    }
    EXPECT_EQ(lista->spHelp->size(), QSize(41, 41));
    EXPECT_EQ(lista->lblLink->text(), QStringLiteral("Clique aqui para abrir página de download da Planilha disponibilizada no site da AUDESP [Demonstrativo da Saúde - 2024]"));
    EXPECT_TRUE(lista->lblLink->font().underline());
    EXPECT_EQ(lista->lblLink->font().pixelSize(), 12);
    EXPECT_EQ(lista->lblLink->font().family(), ReportFonts::installedFamily(QStringLiteral("Tahoma")));
    EXPECT_EQ(lista->lblLink->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(lv->font().family(), ReportFonts::installedFamily(QStringLiteral("Bookman Old Style")));
    EXPECT_EQ(lv->palette().color(QPalette::Base), QColor(Qt::white));
    // An item view shows its rows in the viewport, so the cursor over them is the viewport's and
    // not the list's.
    EXPECT_EQ(lv->viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(lista->lblLink->url(), QUrl(TFrmMenuAnexos::EnderecoAudesp()));
}

TEST_F(ListaDeQuadros, AjudaAbreOEnderecoComoOLink)
{
    // Must exist before the clicks, as it collects the addresses they open.
    UrlsAbertas urls;
    // A reference, not a copy, so it also shows the addresses added after this line.
    const QList<QUrl> &abertos = urls.lista;
    QTest::mouseClick(janela->SpeedButton9, Qt::LeftButton);
    TFrmMenuAnexos *lista = listaAberta();
    QTest::mouseClick(lista->spHelp, Qt::LeftButton);
    QTest::mouseClick(lista->lblLink, Qt::LeftButton);
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(abertos[0], QUrl(TFrmMenuAnexos::EnderecoAudesp()));
    // The button and the link must open the same address; comparing the two entries states that
    // directly.
    EXPECT_EQ(abertos[1], abertos[0]);
}

TEST_F(ListaDeQuadros, CliqueEmCadaLinhaAbreODialogoDoQuadro)
{
    QTest::mouseClick(janela->SpeedButton9, Qt::LeftButton);
    TFrmMenuAnexos *lista = listaAberta();
    ASSERT_NE(lista, nullptr);
    // Row index to quadro number: row 3 gives 5, so a dialog opened with index + 1 would fail on
    // the last row.
    const int quadros[4] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i) {
        QString titulo;
        int quadro = 0;
        int moduloDe = 0;
        // The click below blocks in the modal dialog, so everything to be checked is copied out
        // here while the dialog is still alive.
        QuandoModal([&](QWidget *modal) {
            auto *d = qobject_cast<TFrmQuadroGeral *>(modal);
            ASSERT_NE(d, nullptr);
            titulo = d->windowTitle();
            quadro = d->quadro();
            // 0 stands for "no module" and matches none of the expected numbers.
            moduloDe = d->moduloQuadro() ? d->moduloQuadro()->numeroQuadro() : 0;
            QTest::mouseClick(d->btncancel, Qt::LeftButton);
        });
        QTreeWidgetItem *item = lista->ListView1->topLevelItem(i);
        const QRect r = lista->ListView1->visualItemRect(item);
        // The row's rectangle spans all columns. With widths 60, 90 and 520 its centre is near x =
        // 335 and the click lands near 435, in the third column, well away from the check box in
        // the first. Mouse positions are relative to the viewport.
        QTest::mouseClick(lista->ListView1->viewport(), Qt::LeftButton, {}, QPoint(r.center().x() + 100, r.center().y()));
        EXPECT_EQ(titulo, QStringLiteral("QUADRO %1").arg(quadros[i]));
        EXPECT_EQ(quadro, quadros[i]);
        EXPECT_EQ(moduloDe, quadros[i]);
        // Opening a row's dialog also checks the row, even though the dialog was left through
        // "Sair" without printing.
        EXPECT_EQ(item->checkState(0), Qt::Checked);
    }
    // The dialogs freed themselves and their modules.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ModuloGravador::vivos.isEmpty());
    // One module for each of the four dialogs: none was created twice, and none was shared between
    // quadros.
    EXPECT_EQ(ModuloGravador::criados, 4);
}

// The list from the keyboard: it starts on its first row, the arrows move along it, and
// Enter opens the row's dialog as a click does.
TEST_F(ListaDeQuadros, EnterNaLinhaAbreODialogoDoQuadro)
{
    QTest::mouseClick(janela->SpeedButton9, Qt::LeftButton);
    TFrmMenuAnexos *lista = listaAberta();
    ASSERT_NE(lista, nullptr);
    QTreeWidget *lv = lista->ListView1;
    lv->setFocus();
    EXPECT_EQ(lv->currentItem(), lv->topLevelItem(0));
    const int quadros[4] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i) {
        // Row 0 is already current when the list opens, so the first pass sends no arrow.
        if (i > 0)
            QTest::keyClick(lv, Qt::Key_Down);
        int quadro = 0;
        QuandoModal([&](QWidget *modal) {
            auto *d = qobject_cast<TFrmQuadroGeral *>(modal);
            ASSERT_NE(d, nullptr);
            quadro = d->quadro();
            // Closes the dialog and ends the modal run, without which the key press below would
            // not return.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // Qt has separate codes for the main key and the keypad one: rows 0 and 2 use Return, rows
        // 1 and 3 use Enter.
        QTest::keyClick(lv, i % 2 ? Qt::Key_Enter : Qt::Key_Return);
        EXPECT_EQ(quadro, quadros[i]);
        EXPECT_EQ(lv->topLevelItem(i)->checkState(0), Qt::Checked);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ModuloGravador::vivos.isEmpty());
}

} // namespace

// The About box names the version, Qt and Firebird, the configuration and database in
// use and the support contact of the configuration.
TEST(JanelaAjuda, SobreDizVersaoBibliotecasConfiguracaoBancoESuporte)
{
    // The path is just text to be shown; no such database is opened for it.
    const QString t = JanelaAjuda::TextoSobre(QStringLiteral("/dados/SAUDE2024.FDB"));
    // qVersion gives the Qt version loaded at run time, which may differ from the one compiled
    // against.
    for (const QString &trecho : {VersaoPrograma(), QString::fromLatin1(qVersion()), QStringLiteral("Firebird (cliente)"),
                                  QStringLiteral("/dados/SAUDE2024.FDB"), QStringLiteral("Tavu.ini"), QStringLiteral("Suporte")})
        EXPECT_TRUE(t.contains(trecho)) << trecho.toStdString() << "\n" << t.toStdString();
    EXPECT_TRUE(JanelaAjuda::TextoGuia().contains(QStringLiteral("De onde vem um valor")));
}
