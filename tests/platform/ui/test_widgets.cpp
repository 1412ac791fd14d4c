// The small widgets: gradient panel, radio group, focus colour, link label, group bar,
// dimming backdrop and picture box.
#include "imprime.h"
#include "platform/ui/captionbar.h"
#include "platform/ui/dimmingbackdrop.h"
#include "platform/ui/focushighlighter.h"
#include "platform/ui/gradientpanel.h"
#include "platform/ui/groupbar.h"
#include "platform/ui/linklabel.h"
#include "platform/ui/picturebox.h"
#include "platform/ui/radiogroup.h"
#include "platform/ui/windowmemory.h"
#include "support/urlsabertas.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(GradientPanel, PintaDoPrimeiroAoSegundoTom)
{
    GradientPanel panel;
    panel.setColors(QColor(0x40, 0x80, 0x80), QColor(0x53, 0xA6, 0xA7));
    panel.resize(200, 49);
    const QImage img = panel.grab().toImage();
    // One pixel in from each side, the blend has moved only about 0.5%: red runs from 64 to 83, so
    // it is off by about 0.1 here, well within the tolerance of 3.
    const QColor esquerda = img.pixelColor(1, 2);
    const QColor direita = img.pixelColor(198, 2);
    EXPECT_NEAR(esquerda.red(), 0x40, 3);
    EXPECT_NEAR(direita.green(), 0xA6, 3);
    EXPECT_NEAR(direita.blue(), 0xA7, 3);
}

TEST(GradientPanel, QuebraDeLinhaDoWindowsViraNovaLinha)
{
    GradientPanel panel;
    panel.setText(QStringLiteral("Linha 1 \r\nLinha 2"));
    // Only the carriage return goes; the space before it stays.
    EXPECT_EQ(panel.text(), QStringLiteral("Linha 1 \nLinha 2"));
}

TEST(CaptionBar, CoresDoCabecalho)
{
    CaptionBar bar(QStringLiteral("Por Período"));
    EXPECT_EQ(bar.backgroundColor(), QColor(0x00, 0x7F, 0x7F));
    EXPECT_EQ(bar.foregroundColor(), QColor(Qt::white));
}

TEST(RadioGroup, AvisaAntesDeMudarEDepois)
{
    RadioGroup grupo;
    grupo.setColumns(2);
    grupo.setItems({QStringLiteral("Trimestre"), QStringLiteral("Quadrimestre")});
    // Selected before the signals are connected, so this first choice does not enter the recorded
    // order.
    grupo.setItemIndex(0);
    QList<QString> ordem;
    QObject::connect(&grupo, &RadioGroup::itemIndexChanging, [&](int de, int para) {
        // Records the index as the group reports it while the signal runs. It must still be the
        // old one, 0, which lets a listener act on the item being left.
        ordem << QStringLiteral("antes %1->%2 (atual %3)").arg(de).arg(para).arg(grupo.itemIndex());
    });
    QObject::connect(&grupo, &RadioGroup::itemIndexChanged, [&](int i) { ordem << QStringLiteral("depois %1").arg(i); });
    grupo.show();
    QTest::mouseClick(grupo.button(1), Qt::LeftButton);
    EXPECT_EQ(grupo.itemIndex(), 1);
    ASSERT_EQ(ordem.size(), 2);
    EXPECT_EQ(ordem[0], QStringLiteral("antes 0->1 (atual 0)"));
    EXPECT_EQ(ordem[1], QStringLiteral("depois 1"));
    // The same item again announces nothing.
    QTest::mouseClick(grupo.button(1), Qt::LeftButton);
    // The count stays at 2: a click on the item already chosen emits neither the signal before nor
    // the one after.
    EXPECT_EQ(ordem.size(), 2);
}

TEST(RadioGroup, DuasColunasLadoALado)
{
    RadioGroup grupo;
    grupo.setColumns(2);
    grupo.setItems({QStringLiteral("R$1"), QStringLiteral("R$1000")});
    grupo.resize(300, 60);
    grupo.show();
    // Lets the pending layout events run; before that the buttons' positions may not be final.
    QCoreApplication::processEvents();
    EXPECT_EQ(grupo.button(0)->y(), grupo.button(1)->y());
    EXPECT_LT(grupo.button(0)->x(), grupo.button(1)->x());
}

TEST(FocusHighlighter, PintaOControleComFocoEDevolveACor)
{
    const QColor verde(0xC0, 0xDC, 0xC0);
    QWidget janela;
    auto *layout = new QVBoxLayout(&janela);
    auto *a = new QLineEdit(&janela);
    auto *b = new QComboBox(&janela);
    auto *c = new QLineEdit(&janela);
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addWidget(c);
    // Taken before the highlighter exists and before any control has focus, so it is the colour
    // that must come back later.
    const QColor original = a->palette().color(QPalette::Base);
    // It is given only the colour and no list of controls, and it lives until the end of the test,
    // through all the focus changes.
    FocusHighlighter realce(verde);
    janela.show();
    janela.activateWindow();
    // Keyboard focus takes effect only in the active window, so without this wait the setFocus
    // calls below could change no colour yet.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    a->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(a->palette().color(QPalette::Base), verde);
    c->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(a->palette().color(QPalette::Base), original);
    EXPECT_EQ(c->palette().color(QPalette::Base), verde);
    // c has the focus here and a has lost it; equal fonts show that the highlight touches the
    // colour alone.
    EXPECT_EQ(c->font(), a->font());
    b->setFocus();
    QCoreApplication::processEvents();
    // For the combo box the highlight is looked for in the Button role, not in Base as for the
    // line edits.
    EXPECT_EQ(b->palette().color(QPalette::Button), verde);
    EXPECT_EQ(c->palette().color(QPalette::Base), original);
}

TEST(FocusHighlighter, SoControlesDeEntrada)
{
    QLineEdit edit;
    QComboBox combo;
    QToolButton botao;
    EXPECT_TRUE(FocusHighlighter::isInputWidget(&edit));
    EXPECT_TRUE(FocusHighlighter::isInputWidget(&combo));
    EXPECT_FALSE(FocusHighlighter::isInputWidget(&botao));
    // A null pointer is a valid argument and counts as no input widget.
    EXPECT_FALSE(FocusHighlighter::isInputWidget(nullptr));
}

TEST(LinkLabel, CliqueAbreOEndereco)
{
    UrlsAbertas urls;
    // A reference to the live list, so it also shows the addresses added after this line.
    const QList<QUrl> &abertos = urls.lista;
    LinkLabel rotulo(QStringLiteral("Clique aqui"));
    rotulo.setUrl(QUrl(QStringLiteral("https://example.org/planilha")));
    rotulo.resize(200, 20);
    rotulo.show();
    EXPECT_TRUE(rotulo.font().underline());
    EXPECT_EQ(rotulo.palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(rotulo.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&rotulo, Qt::LeftButton);
    rotulo.openLink();
    // One entry comes from the mouse click and one from the direct openLink call; both ways must
    // open the address.
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(abertos[0], QUrl(QStringLiteral("https://example.org/planilha")));
}

TEST(GroupBar, UmGrupoAbertoDeCadaVez)
{
    GroupBar barra;
    const int a = barra.addGroup(QStringLiteral("Saúde"));
    const int b = barra.addGroup(QStringLiteral("Outro"));
    barra.show();
    // The first group added is open without any click.
    EXPECT_EQ(barra.openGroupIndex(), a);
    // isVisible is true only when the ancestors are shown too, which is why the bar is shown
    // before these checks.
    EXPECT_TRUE(barra.groupBody(a)->isVisible());
    EXPECT_FALSE(barra.groupBody(b)->isVisible());
    QTest::mouseClick(barra.groupCaption(b), Qt::LeftButton);
    EXPECT_EQ(barra.openGroupIndex(), b);
    // Opening b must also close a, as at most one body shows at a time.
    EXPECT_FALSE(barra.groupBody(a)->isVisible());
    EXPECT_TRUE(barra.groupBody(b)->isVisible());
}

TEST(DimmingBackdrop, CobreAAreaDeTrabalhoEscuroETranslucido)
{
    DimmingBackdrop fundo;
    EXPECT_TRUE(fundo.windowFlags() & Qt::FramelessWindowHint);
    // The opacity is 200 steps out of 255, about 0.78.
    EXPECT_DOUBLE_EQ(fundo.windowOpacity(), 200.0 / 255.0);
    EXPECT_EQ(fundo.palette().color(QPalette::Window), QColor(0x53, 0x53, 0x53));
    fundo.setTimer(10, DimmingBackdrop::TimerStart::OnShow);
    int disparos = 0;
    QObject::connect(&fundo, &DimmingBackdrop::timerFired, [&] {
        ++disparos;
        // Ends the exec below from inside its event loop.
        fundo.accept();
    });
    QTimer::singleShot(5000, &fundo, [&] { fundo.reject(); });   // never hang the suite
    // Accepted can come only from the timer's handler; the 5-second fallback rejects, so a timer
    // that never fires makes the test fail instead of hang.
    EXPECT_EQ(fundo.exec(), int(QDialog::Accepted));
    EXPECT_EQ(disparos, 1);
    EXPECT_EQ(fundo.geometry(), DimmingBackdrop::coverArea(QGuiApplication::primaryScreen()));
}

TEST(DimmingBackdrop, TimerNaAtivacao)
{
    DimmingBackdrop fundo;
    fundo.setTimer(10, DimmingBackdrop::TimerStart::OnActivate);
    int disparos = 0;
    QObject::connect(&fundo, &DimmingBackdrop::timerFired, [&] {
        ++disparos;
        // 7 is neither Rejected (0) nor Accepted (1), so exec can return it only through this
        // handler.
        fundo.done(7);
    });
    QTimer::singleShot(5000, &fundo, [&] { fundo.reject(); });
    EXPECT_EQ(fundo.exec(), 7);
    EXPECT_EQ(disparos, 1);
}

TEST(DimmingBackdrop, AltF4EngolidoQuandoPedido)
{
    DimmingBackdrop fundo;
    fundo.setSwallowAltF4(true);
    // Shown with show rather than exec, so the test keeps control and can send the keys itself.
    fundo.show();
    QTest::keyClick(&fundo, Qt::Key_F4, Qt::AltModifier);
    // QDialog closes on Escape by default, so the window must hold back this key as well as Alt+F4
    // to stay visible.
    QTest::keyClick(&fundo, Qt::Key_Escape);
    EXPECT_TRUE(fundo.isVisible());
}

TEST(PictureBox, DesenhaSvgNoTamanhoDoControle)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("quadrado.svg"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10' fill='#ff0000'/></svg>");
    f.close();
    PictureBox caixa;
    ASSERT_TRUE(caixa.setSource(caminho));
    caixa.setMode(PictureBox::Mode::Stretch);
    // The picture is square and the box is twice as wide as high. Scaled with its proportions kept
    // and centred, it would cover only x from 10 to 29, so red at (38, 18) shows that it was
    // stretched to the full width.
    caixa.resize(40, 20);
    const QImage img = caixa.grab().toImage();
    EXPECT_EQ(img.pixelColor(38, 18), QColor(Qt::red));
    // A failed load also drops the picture shown before, as the next check confirms.
    EXPECT_FALSE(caixa.setSource(dir.filePath(QStringLiteral("nada.svg"))));
    EXPECT_TRUE(caixa.isNull());
}

} // namespace

// A window's size and position come back the next time a window of the same name is shown.
TEST(MemoriaDeJanela, TamanhoEPosicaoVoltamNaProximaAbertura)
{
    // Removes what an earlier run of this test in the same process may have stored under this
    // name.
    QSettings().remove(QStringLiteral("Janelas/Teste"));
    QRect guardada;
    {
        QWidget janela;
        WindowMemory::attach(&janela, QStringLiteral("Teste"));
        janela.resize(400, 300);
        janela.show();
        // Moved and resized after show, so what has to be remembered is the later geometry, not
        // the 400 by 300 it opened with.
        janela.setGeometry(60, 70, 520, 330);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        // Read back from the window instead of reusing the numbers above, since the platform may
        // adjust what was asked.
        guardada = janela.geometry();
        janela.hide();
    }
    QWidget outra;
    WindowMemory::attach(&outra, QStringLiteral("Teste"));
    // A size unlike the stored one, set after attach: the remembered geometry must win over it
    // once the window is shown.
    outra.resize(200, 100);
    outra.show();
    EXPECT_EQ(outra.size(), guardada.size());
    EXPECT_EQ(outra.geometry().topLeft(), guardada.topLeft());
    QWidget nova;
    WindowMemory::attach(&nova, QStringLiteral("OutraJanela"));
    nova.resize(200, 100);
    nova.show();
    // A name with nothing stored keeps the size the window was given, so the memory of "Teste"
    // does not leak into other windows.
    EXPECT_EQ(nova.size(), QSize(200, 100));
}
