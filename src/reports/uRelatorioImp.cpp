/*
 * Lets the user pick one layout from a list in a modal window. Escolhe builds the window, runs it
 * and reads the name back from the selected row. A click on a row chooses and closes at once,
 * while the button confirms a row already selected. Both go through accept to done, which, like
 * closeEvent, refuses to close while no row is selected.
 */
#include "reports/uRelatorioImp.h"

#include "reports/LinhasLayout.h"
#include "diagnostics/caixamensagem.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFRelatorioImp::TFRelatorioImp(const QList<LayoutPadrao> &padroes, QWidget *parent)
    : TForm(parent), ListView1(new QTreeWidget(this)), BtnConfirmar(new QPushButton(QStringLiteral("&Confirmar"), this))
{
    setObjectName(QStringLiteral("FRelatorioImp"));
    setWindowTitle(QStringLiteral("Selecione o Layout"));
    setModal(true);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Nome do Relatório"), QStringLiteral("Data/Hora")});
    ListView1->setColumnWidth(0, 420);
    ListView1->setColumnWidth(1, 140);
    for (const LayoutPadrao &p : padroes)
        new QTreeWidgetItem(ListView1, {p.nome, LinhasLayout::TextoDataHora(p.modificado)});
    BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListView1);
    layout->addWidget(BtnConfirmar, 0, Qt::AlignRight);
    resize(600, 300);
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { ListView1Click(item); });
    connect(BtnConfirmar, &QPushButton::clicked, this, &TFRelatorioImp::BtnConfirmarClick);
}

TFRelatorioImp::~TFRelatorioImp() = default;

QString TFRelatorioImp::Escolhe(const QList<LayoutPadrao> &padroes)
{
    TFRelatorioImp janela(padroes);
    // The result of exec is not needed: leaving by Escape with a row selected returns that row's
    // name too.
    janela.exec();
    return janela.nomeEscolhido();
}

QString TFRelatorioImp::nomeEscolhido() const
{
    const QTreeWidgetItem *item = ListView1->currentItem();
    // A row can be current without being selected, for instance when the list merely gains focus,
    // so both are required.
    return item && item->isSelected() ? item->text(0) : QString();
}

bool TFRelatorioImp::temEscolha() const
{
    return !nomeEscolhido().isEmpty();
}

void TFRelatorioImp::avisaEscolha()
{
    CaixaMensagem::mostra(this, QStringLiteral("Selecione um layout deseja usar para imprimir!"), QStringLiteral("Atenção"),
                          CaixaMensagem::Icone::Informacao);
}

void TFRelatorioImp::ListView1Click(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // The row is made current and selected before accept, because done asks nomeEscolhido whether
    // there is a choice.
    ListView1->setCurrentItem(item);
    item->setSelected(true);
    accept();
}

void TFRelatorioImp::BtnConfirmarClick()
{
    accept();
}

void TFRelatorioImp::done(int resultado)
{
    // No way out without a layout: Escape and the close box come here too.
    if (!temEscolha()) {
        avisaEscolha();
        return;
    }
    QDialog::done(resultado);
}

void TFRelatorioImp::closeEvent(QCloseEvent *event)
{
    // Checked before the base class, whose closing would reach done and its own check.
    if (!temEscolha()) {
        avisaEscolha();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
