/*
 * Shows the quadros as rows of a list and opens the period dialog for the row chosen. A mouse
 * click and the Enter key both end in ListView1Click, which turns the row index into a quadro
 * number, ticks the row and runs a TFrmQuadroGeral modally with the data module and the module
 * factory held here. Only the row index links the rows to the numbers in QuadroDaLinha, so the two
 * must be kept in the same order. The footer leads to the AUDESP page, whose address is read from
 * the configuration once, at construction, and to the follow-up window.
 */
#include "shell/UMenuAnexos.h"

#include "shell/Configuracao.h"
#include "shell/UAcompanhamento.h"
#include "shell/UQuadroGeral.h"
#include "shell/Utilitarios.h"
#include "platform/report/reportfonts.h"
#include "platform/ui/linklabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The AUDESP page of the exercise: a setting of the installation (section "VELSARO",
// key "EnderecoAudesp" of the configuration file), with the court's page as default.
#ifndef VELSARO_ENDERECO_AUDESP
#define VELSARO_ENDERECO_AUDESP "https://www.tce.sp.gov.br/audesp"
#endif

namespace {
QFont fonte(const QString &familia, int pixels)
{
    QFont f(ReportFonts::installedFamily(familia));
    f.setPixelSize(pixels);
    return f;
}
} // namespace

int TFrmMenuAnexos::QuadroDaLinha(int linha)
{
    // The position in this table is the row. Quadro 4 is not in the list, so the number cannot be
    // worked out as row + 1: row 2 gives 3, but row 3 gives 5. An index outside 0 to 3, such as
    // the -1 of an item that is not in the list, gives 0, for which the dialog builds no report
    // module.
    static const int quadros[] = {1, 2, 3, 5};
    return linha >= 0 && linha < 4 ? quadros[linha] : 0;
}

QString TFrmMenuAnexos::EnderecoAudesp()
{
    return LeConfiguracao(QStringLiteral("VELSARO"), QStringLiteral("EnderecoAudesp"), QStringLiteral(VELSARO_ENDERECO_AUDESP));
}

QString TFrmMenuAnexos::TextoLink()
{
    return QStringLiteral("Clique aqui para abrir página de download da Planilha disponibilizada no site da AUDESP "
                          "[Demonstrativo da Saúde - 2024]");
}

TFrmMenuAnexos::TFrmMenuAnexos(Tdm *dm, QWidget *parent)
    : QWidget(parent), ListView1(new QTreeWidget(this)), spHelp(new QToolButton(this)),
      BtnAcompanhamento(new QPushButton(QStringLiteral("Acompanhamento da Aplicação em Saúde"), this)), lblLink(new LinkLabel(TextoLink(), this))
{
    m_dm = dm;
    // Runs before the rows and the help button ask for their icons under :/shell/recursos.
    CarregaRecursosShell();
    setObjectName(QStringLiteral("FrmMenuAnexos"));
    setWindowTitle(QStringLiteral("Relação de Quadros do Ensino"));
    // FormClose: the list is freed when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);

    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setToolTip(QStringLiteral("Clique num quadro para escolher o período e imprimir."));
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels({QStringLiteral("Nº"), QStringLiteral("QUADRO"), QStringLiteral("DEMONSTRATIVO")});
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAllColumnsShowFocus(true);
    // The cursor goes on the viewport, the child widget that is under the mouse when it is over
    // the rows.
    ListView1->viewport()->setCursor(Qt::PointingHandCursor);
    ListView1->setFont(fonte(QStringLiteral("Bookman Old Style"), 12));
    ListView1->setIconSize(QSize(16, 16));
    QPalette pal = ListView1->palette();
    pal.setColor(QPalette::Base, Qt::white);
    ListView1->setPalette(pal);
    // A tree's header stretches its last column by default, which would override the width of 520
    // set below.
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsMovable(false);
    ListView1->setColumnWidth(0, 60);
    ListView1->setColumnWidth(1, 90);
    ListView1->setColumnWidth(2, 520);

    // A row added, removed or moved here needs the same change in the table and the limit of
    // QuadroDaLinha. The texts are for display and are not read back.
    adicionaLinha(QStringLiteral("01"), QStringLiteral("QUADRO 1"), QStringLiteral("RECEITAS DE IMPOSTOS"));
    adicionaLinha(QStringLiteral("02"), QStringLiteral("QUADRO 2"), QStringLiteral("RECEITAS VINCULADAS"));
    adicionaLinha(QStringLiteral("03"), QStringLiteral("QUADRO 3"), QStringLiteral("DESPESAS ORÇAMENTÁRIAS"));
    adicionaLinha(QStringLiteral("05"), QStringLiteral("QUADRO 5"), QStringLiteral("RESUMO DA APLICAÇÃO EM SAÚDE - RECURSOS PRÓPRIOS"));

    spHelp->setObjectName(QStringLiteral("spHelp"));
    spHelp->setAutoRaise(true);
    spHelp->setFixedSize(41, 41);
    spHelp->setIcon(QIcon(QStringLiteral(":/shell/recursos/ajuda.svg")));
    spHelp->setIconSize(QSize(32, 32));
    spHelp->setToolButtonStyle(Qt::ToolButtonIconOnly);
    spHelp->setCursor(Qt::PointingHandCursor);
    spHelp->setToolTip(QStringLiteral("Página da AUDESP"));

    lblLink->setObjectName(QStringLiteral("lblLink"));
    lblLink->setFont([] {
        QFont f = fonte(QStringLiteral("Tahoma"), 12);
        f.setUnderline(true);
        return f;
    }());
    lblLink->setUrl(QUrl(EnderecoAudesp()));
    lblLink->setWordWrap(true);   // a narrow window must not cut the address text off

    auto *barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("pnRodape"));
    barra->setFixedHeight(48);
    auto *linhaBarra = new QHBoxLayout(barra);
    linhaBarra->setContentsMargins(4, 3, 4, 3);
    linhaBarra->addWidget(spHelp);
    linhaBarra->addWidget(lblLink, 1);
    BtnAcompanhamento->setObjectName(QStringLiteral("BtnAcompanhamento"));
    BtnAcompanhamento->setCursor(Qt::PointingHandCursor);
    linhaBarra->addWidget(BtnAcompanhamento);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView1, 1);
    layout->addWidget(barra);

    // The lambda drops the item and column of the signal, because ListView1Click works from the
    // current item and so serves the keyboard too.
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { ListView1Click(); });
    // Enter on a row opens it as a click does; the list starts on its first row with the focus.
    ListView1->installEventFilter(this);
    // Has to follow the adicionaLinha calls: before them there is no first item to make current.
    ListView1->setCurrentItem(ListView1->topLevelItem(0));
    setFocusProxy(ListView1);
    connect(spHelp, &QToolButton::clicked, this, &TFrmMenuAnexos::spHelpClick);
    connect(BtnAcompanhamento, &QPushButton::clicked, this, [this] { TFrmAcompanhamento::Abre(this, m_dm); });
}

TFrmMenuAnexos::~TFrmMenuAnexos() = default;

void TFrmMenuAnexos::adicionaLinha(const QString &numero, const QString &quadro, const QString &demonstrativo)
{
    // Passing the tree as parent appends the item at the end and gives the tree ownership of it.
    auto *item = new QTreeWidgetItem(ListView1, {numero, quadro, demonstrativo});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setIcon(0, QIcon(QStringLiteral(":/shell/recursos/quadro.svg")));
}

void TFrmMenuAnexos::ListView1Click()
{
    QTreeWidgetItem *item = ListView1->currentItem();
    // Ctrl+click can deselect a row that stays the current one, so both conditions are checked
    // before a dialog is opened.
    if (!item || !item->isSelected())
        return;
    const int linha = ListView1->indexOfTopLevelItem(item);
    item->setCheckState(0, Qt::Checked);
    // The quadro number and the factory must be set before exec, since showing the dialog runs
    // FormShow, which builds the report module from them. The pointer must not be used after exec
    // returns.
    auto *dialogo = new TFrmQuadroGeral(m_dm, this);
    dialogo->defineQuadro(QuadroDaLinha(linha));
    dialogo->defineFabricaModulo(m_fabrica);
    dialogo->exec();   // frees itself when closed
}

bool TFrmMenuAnexos::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the numeric keypad. Returning true
        // keeps the tree from handling the same key press again.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            ListView1Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmMenuAnexos::spHelpClick()
{
    // Opens whatever address the label was given at construction, so the button and the link lead
    // to the same page.
    lblLink->openLink();
}
