/*
 * Builds the main window and opens the module's other windows from it. The constructor makes the
 * bars, the menu and the status panels and then lays them out; the first show fills in the title
 * and the status texts, which need the data module. The list of quadros opens inside the
 * multi-document area, while the settings open as modal dialogs. The data module is passed on to
 * the windows that need it and may be null.
 */
#include "shell/PrincipalVelsaro.h"
#include "shell/JanelaAjuda.h"

#include "shell/Configuracao.h"
#include "shell/Tdm.h"
#include "shell/UAcompanhamento.h"
#include "shell/UDefineAssina.h"
#include "shell/UMenuAnexos.h"
#include "shell/JanelaConferencia.h"
#include "shell/Utilitarios.h"
#include "data/TClientDataSet.h"
#include "shell/UParametros.h"
#include "platform/report/reportfonts.h"
#include "platform/ui/focushighlighter.h"
#include "platform/ui/groupbar.h"
#include "platform/ui/picturebox.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

// The exercise year of this build of the module (the executable is "Velsaro" + year).
#ifndef VELSARO_ANO_MODULO
#define VELSARO_ANO_MODULO 2024
#endif

namespace {
// Shared by the top bar, the banner's background and the group bar, so that they join without a
// visible edge.
const QColor kTeal(0x00, 0x7B, 0x7B);

QFont tahoma(double pontos, bool negrito)
{
    QFont f(ReportFonts::installedFamily(QStringLiteral("Tahoma")));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}
} // namespace

// With the year 2024 this gives "Velsaro2024.exe" and then "Velsaro2024". The order matters to
// FormShow, which stops at the first one that exists.
QStringList TFrmPrincipalVelsaro::NomesExecutavel()
{
    const QString nome = QStringLiteral("Velsaro") + QString::number(VELSARO_ANO_MODULO);
    return {nome + QStringLiteral(".exe"), nome};
}

TFrmPrincipalVelsaro::TFrmPrincipalVelsaro(Tdm *dm, QWidget *parent)
    : QMainWindow(parent), mdiArea(new QMdiArea(this)), m_corFoco(new FocusHighlighter(CorVerdeDinheiro(), this)), m_dm(dm)
{
    // Comes first because the window icon and the pictures of the bars are read from
    // :/shell/recursos.
    CarregaRecursosShell();
    setObjectName(QStringLiteral("FrmPrincipalVelsaro"));
    setWindowTitle(CaptionProjeto());
    setWindowIcon(QIcon(QStringLiteral(":/shell/recursos/icone.svg")));
    setFont(tahoma(8, false));   // MS Sans Serif maps to the same stand-in
    // Closing only hides the window; whoever made it deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(0xAB, 0xAB, 0xAB));
    mdiArea->setViewMode(QMdiArea::SubWindowView);

    // These four create the widgets that the header leaves uninitialised. PBase and PMenu must
    // exist before the layouts below take them, and RzGroupBar1 before FormCreate resizes it.
    montaBarraSuperior();
    montaBarraLateral();
    montaMenu();
    montaBarraStatus();

    auto *meio = new QHBoxLayout;
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    meio->addWidget(PMenu);
    // The stretch of 1 gives the document area all the width that the fixed side bar leaves.
    meio->addWidget(mdiArea, 1);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PBase);
    layout->addLayout(meio, 1);
    setCentralWidget(central);

    FormCreate();
    // Added to the present state rather than replacing it, and set before the first show so that
    // the window appears maximised at once.
    setWindowState(windowState() | Qt::WindowMaximized);
}

TFrmPrincipalVelsaro::~TFrmPrincipalVelsaro() = default;

void TFrmPrincipalVelsaro::montaBarraSuperior()
{
    PBase = new QWidget(this);
    PBase->setObjectName(QStringLiteral("PBase"));
    PBase->setFixedHeight(70);
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // bar would not show the teal set below.
    PBase->setAutoFillBackground(true);
    QPalette pal = PBase->palette();
    pal.setColor(QPalette::Window, kTeal);
    PBase->setPalette(pal);

    imgBanner = new PictureBox(PBase);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    imgBanner->setSource(QStringLiteral(":/shell/recursos/banner.svg"));
    imgBanner->setMode(PictureBox::Mode::FitHeightLeft);
    imgBanner->setBackground(kTeal);

    imgLogo = new PictureBox(PBase);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setSource(QStringLiteral(":/shell/recursos/emblema.svg"));
    imgLogo->setFixedWidth(74);

    SpeedButton1 = new QToolButton(PBase);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SpeedButton1->setIcon(QIcon(QStringLiteral(":/shell/recursos/fechar.svg")));
    SpeedButton1->setIconSize(QSize(32, 32));
    SpeedButton1->setFixedSize(44, 44);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setToolTip(QStringLiteral("Fechar"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmPrincipalVelsaro::SpeedButton1Click);

    auto *linha = new QHBoxLayout(PBase);
    linha->setContentsMargins(0, 0, 8, 0);
    linha->setSpacing(0);
    // The banner alone stretches, which keeps the emblem and the close button at the right edge
    // whatever the window's width.
    linha->addWidget(imgBanner, 1);
    linha->addWidget(imgLogo);
    linha->addSpacing(6);
    linha->addWidget(SpeedButton1, 0, Qt::AlignVCenter);
}

void TFrmPrincipalVelsaro::montaBarraLateral()
{
    PMenu = new QWidget(this);
    PMenu->setObjectName(QStringLiteral("PMenu"));
    PMenu->setFixedWidth(127);
    RzGroupBar1 = new GroupBar(PMenu);
    RzGroupBar1->setObjectName(QStringLiteral("RzGroupBar1"));
    RzGroupBar1->setColors(kTeal, QColor(0x00, 0x5C, 0x5C), Qt::white, kTeal);
    const int saude = RzGroupBar1->addGroup(QStringLiteral("Saúde"));
    RzGroupBar1->groupCaption(saude)->setFont(tahoma(9, true));

    // Parented to the group's body, whose layout is made further down and then places it.
    SpeedButton9 = new QToolButton(RzGroupBar1->groupBody(saude));
    SpeedButton9->setObjectName(QStringLiteral("SpeedButton9"));
    SpeedButton9->setText(QStringLiteral("&Demonstrativos"));
    SpeedButton9->setIcon(QIcon(QStringLiteral(":/shell/recursos/demonstrativos.svg")));
    SpeedButton9->setIconSize(QSize(48, 48));
    SpeedButton9->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SpeedButton9->setAutoRaise(true);
    SpeedButton9->setFixedSize(113, 88);
    SpeedButton9->setCursor(Qt::PointingHandCursor);
    SpeedButton9->setFont(tahoma(8, true));
    // Hovering lays a translucent white over the teal and pressing a translucent black (40 of
    // 255), so both effects follow the bar's colour.
    SpeedButton9->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; }"
                                               "QToolButton:hover { background: rgba(255,255,255,40); border-radius: 4px; }"
                                               "QToolButton:pressed { background: rgba(0,0,0,40); }"));
    auto *corpo = new QVBoxLayout(RzGroupBar1->groupBody(saude));
    corpo->setContentsMargins(6, 8, 6, 6);
    corpo->addWidget(SpeedButton9, 0, Qt::AlignHCenter);
    // Takes the free height below the button, which so stays at the top of the group.
    corpo->addStretch(1);
    connect(SpeedButton9, &QToolButton::clicked, this, &TFrmPrincipalVelsaro::SpeedButton9Click);

    auto *layout = new QVBoxLayout(PMenu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RzGroupBar1);
}

// The letter after each "&" is the access key: Alt+C, Alt+P and Alt+U open the three menus. A new
// entry needs a letter still free among its neighbours. The blanks in the captions are only
// padding.
void TFrmPrincipalVelsaro::montaMenu()
{
    mnConfiguracoes = menuBar()->addMenu(QStringLiteral("     &Configurações e Parâmetros    "));
    mnConfiguracoes->setObjectName(QStringLiteral("mnConfiguracoes"));
    ConfiguraoparaoQuadro21 = mnConfiguracoes->addAction(QStringLiteral("     Configuração para o &Quadro 2    "));
    ConfiguraoparaoQuadro21->setObjectName(QStringLiteral("ConfiguraoparaoQuadro21"));
    connect(ConfiguraoparaoQuadro21, &QAction::triggered, this, &TFrmPrincipalVelsaro::ConfiguraoparaoQuadro21Click);
    AcDefineAssina = mnConfiguracoes->addAction(QStringLiteral("     Configurar &Assinaturas"));
    AcDefineAssina->setObjectName(QStringLiteral("AcDefineAssina"));
    connect(AcDefineAssina, &QAction::triggered, this, &TFrmPrincipalVelsaro::AcDefineAssinaExecute);

    mnAcompanhamento = menuBar()->addMenu(QStringLiteral("     Acom&panhamento    "));
    mnAcompanhamento->setObjectName(QStringLiteral("mnAcompanhamento"));
    AcAcompanhamento = mnAcompanhamento->addAction(QStringLiteral("     &Acompanhamento da Aplicação em Saúde"));
    AcAcompanhamento->setObjectName(QStringLiteral("AcAcompanhamento"));
    connect(AcAcompanhamento, &QAction::triggered, this, &TFrmPrincipalVelsaro::AcAcompanhamentoExecute);
    AcConferencia = mnAcompanhamento->addAction(QStringLiteral("     &Conferência do Diário"));
    AcConferencia->setObjectName(QStringLiteral("AcConferencia"));
    connect(AcConferencia, &QAction::triggered, this, &TFrmPrincipalVelsaro::AcConferenciaExecute);
    ConfiguraoparaoQuadro21->setToolTip(QStringLiteral("De onde o Quadro 2 tira a previsão: orçamento ou cronograma de arrecadação."));
    AcDefineAssina->setToolTip(QStringLiteral("Quem assina os quadros de cada entidade: nome, cargo e CPF."));
    AcAcompanhamento->setToolTip(QStringLiteral("A aplicação em saúde mês a mês contra o mínimo de 15 %."));
    AcConferencia->setToolTip(QStringLiteral("Os lançamentos do Diário que os quadros deixam de fora, por motivo."));

    mnAjuda = menuBar()->addMenu(QStringLiteral("     Aj&uda    "));
    mnAjuda->setObjectName(QStringLiteral("mnAjuda"));
    AcGuia = mnAjuda->addAction(QStringLiteral("     &Guia do programa"));
    AcGuia->setObjectName(QStringLiteral("AcGuia"));
    AcGuia->setShortcut(QKeySequence::HelpContents);
    // With this context the key works whichever window of the application is active, not just this
    // one.
    AcGuia->setShortcutContext(Qt::ApplicationShortcut);
    connect(AcGuia, &QAction::triggered, this, [this] { JanelaAjuda::MostraGuia(this); });
    AcSobre = mnAjuda->addAction(QStringLiteral("     &Sobre o Módulo de Saúde"));
    AcSobre->setObjectName(QStringLiteral("AcSobre"));
    // The build text is read when the action is triggered, so defineCompilacao may be called after
    // the window is constructed.
    connect(AcSobre, &QAction::triggered, this, [this] { JanelaAjuda::MostraSobre(this, m_dm, m_compilacao); });
    // F1 reaches the guide from the main window's own area too (the menu bar's shortcut
    // needs the action in a widget of the window).
    addAction(AcGuia);
}

void TFrmPrincipalVelsaro::AcAcompanhamentoExecute()
{
    TFrmAcompanhamento::Abre(this, m_dm);
}

void TFrmPrincipalVelsaro::AcConferenciaExecute()
{
    JanelaConferencia::Abre(this, m_dm);
}

void TFrmPrincipalVelsaro::montaBarraStatus()
{
    // Minimum widths in pixels. Only the second panel, which shows the entity's name, also
    // stretches with the window.
    const int larguras[4] = {120, 420, 260, 200};
    for (int i = 0; i < 4; ++i) {
        StatusBar1[i] = new QLabel(this);
        // Object names count from 1 while the array counts from 0: StatusBar1[1] is
        // "StatusPainel2".
        StatusBar1[i]->setObjectName(QStringLiteral("StatusPainel%1").arg(i + 1));
        StatusBar1[i]->setMinimumWidth(larguras[i]);
        StatusBar1[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar()->addWidget(StatusBar1[i], i == 1 ? 1 : 0);
    }
}

void TFrmPrincipalVelsaro::FormCreate()
{
    // The group bar lays out its group when its width changes.
    RzGroupBar1->setFixedWidth(125);
    // Ends at the same 127 as PMenu. The step through 125 guarantees a real change of width, since
    // setting a width it already has would trigger no layout.
    RzGroupBar1->setFixedWidth(127);
}

void TFrmPrincipalVelsaro::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Together with m_mostrada this runs FormShow once in the window's life, even if it
    // is hidden and shown again.
    if (!event->spontaneous() && !m_mostrada) {
        m_mostrada = true;
        FormShow();
    }
}

// Fills in what depends on the installed executable and on the database. Without a data module the
// entity and user panels stay empty, and the version is still shown.
void TFrmPrincipalVelsaro::FormShow()
{
    for (const QString &nome : NomesExecutavel()) {
        const QFileInfo exe(PastaExecutavel() + nome);
        if (exe.exists()) {
            // The date is the executable's last modification, in the locale's short format. If
            // neither name is found in the folder, the title from CaptionProjeto stays.
            setWindowTitle(QStringLiteral("Módulo Saúde - {PCASP} - Atualizado dia ")
                           + QLocale().toString(exe.lastModified(), QLocale::ShortFormat) + QStringLiteral(" - Versão : ")
                           + VersaoPrograma());
            break;
        }
    }
    QString exercicio;
    if (Tdm *dm = m_dm) {
        // Closed first so that the open reads the entity's row afresh, even if the data set was
        // already open.
        dm->cdsCliente->close();
        dm->cdsCliente->open();
        StatusBar1[1]->setText(dm->cdsCliente->value(QStringLiteral("CLNT1")).toString());
        exercicio = dm->cdsCliente->value(QStringLiteral("MEXER")).toString().trimmed();
        StatusBar1[2]->setText(QStringLiteral("Usuário: ") + dm->getTAVU_Usuario());
    }
    StatusBar1[3]->setText(QStringLiteral("Versão: ") + VersaoPrograma());
    // Must come after the block above, which reads the year from MEXER; without a module the year
    // passed on is empty.
    DefineVersaoPlanilha(TextoVersaoPlanilha(exercicio));
}

void TFrmPrincipalVelsaro::SpeedButton9Click()
{
    // Closes the document on display first, so the new list takes its place instead of piling up
    // over it.
    if (QMdiSubWindow *ativa = mdiArea->currentSubWindow(); ativa && ativa->isVisible())
        ativa->close();
    auto *lista = new TFrmMenuAnexos(m_dm);
    // Handed over before the list is shown, so that period dialogs opened from it already use this
    // factory.
    lista->defineFabricaModulo(m_fabrica);
    // Painting is held back until the new window is maximised and active, which hides the
    // intermediate sizes. Every path out must switch it on again, or the window stops repainting.
    setUpdatesEnabled(false);
    QMdiSubWindow *sub = mdiArea->addSubWindow(lista, Qt::SubWindow | Qt::FramelessWindowHint);
    // The subwindow owns the list, so closing it frees both.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(lista->windowTitle());
    sub->showMaximized();
    mdiArea->setActiveSubWindow(sub);
    setUpdatesEnabled(true);
}

// One button with two uses: it closes the visible document if there is one, and only a click with
// none open closes the main window.
void TFrmPrincipalVelsaro::SpeedButton1Click()
{
    if (QMdiSubWindow *ativa = mdiArea->currentSubWindow(); ativa && ativa->isVisible()) {
        ativa->close();
        return;
    }
    close();
}

void TFrmPrincipalVelsaro::ConfiguraoparaoQuadro21Click()
{
    // Lives on the stack and is destroyed when the modal exec returns.
    TfrmParamentros dialogo(this);
    dialogo.exec();
}

void TFrmPrincipalVelsaro::AcDefineAssinaExecute()
{
    // Modal, freed when it closes.
    if (!m_dm)
        return;
    // Takes the module by reference, hence the return above when there is none.
    TFDefineAssina dialogo(*m_dm, this);
    dialogo.exec();
}
