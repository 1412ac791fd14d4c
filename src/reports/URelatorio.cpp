/*
 * Runs the window that manages the stored layouts of one report: it lists the rows of
 * RB_RELATORIOS for a form and component, previews the chosen one and creates, edits, renames,
 * copies, imports, exports or deletes it. An action finds its row in cdsItem by the name selected
 * in the list, changes it there and writes it through salva; m_dm is told only after a save that
 * succeeded. Layouts are loaded into the caller's own Relatorio, which doubles as the work area,
 * while Rel_Original is only read, as the source for new layouts and for the check of omitted
 * fields.
 */
#include "reports/URelatorio.h"
#include "platform/ui/windowmemory.h"
#include "reports/ErroLayout.h"
#include "reports/CamposImpressos.h"

#include "reports/LinhasLayout.h"
#include "reports/ModoEdicao.h"
#include "reports/UdmRelatorios.h"
#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "diagnostics/caixamensagem.h"
#include "platform/dataset/provider.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "platform/report/report.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportserializer.h"
#include "platform/report/singlepageview.h"
#include "platform/ui/captionbar.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/gradientpanel.h"

#include <QPointer>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace {
const QString TituloGerador = QStringLiteral("Gerador de Relatórios");
const QString TituloValidacao = QStringLiteral("Validação");
const QString TituloAtencao = QStringLiteral("Atenção");
const QString TituloGerenciador = QStringLiteral("Gerenciador de Relatórios");
const QString NomeInvalido = QStringLiteral("Nome de Relatório Inválido");
const QString NaoSalvo = QStringLiteral("Você clicou em \"Cancelar\". O Relatório não foi Salvo");

// Holds the replacement for the text prompt, empty until trocaPergunta sets one; being static, it
// serves all windows of the process. The two functions below work the same way.
TFRelatorio::PerguntaTexto &perguntaAtual()
{
    static TFRelatorio::PerguntaTexto f;
    return f;
}
TFRelatorio::EscolheArquivo &escolheArquivoAtual()
{
    static TFRelatorio::EscolheArquivo f;
    return f;
}
TFRelatorio::AbreDesigner &designerAtual()
{
    static TFRelatorio::AbreDesigner f;
    return f;
}

// `valor` is both the proposed text and the answer, and the dialog changes it only on OK, so a
// caller may pass the current name and keep it on a cancel. A replacement set by trocaPergunta
// answers instead, and no dialog is built.
bool pergunta(QWidget *pai, const QString &titulo, const QString &rotulo, QString &valor)
{
    if (perguntaAtual())
        return perguntaAtual()(pai, titulo, rotulo, valor);
    // Wide enough for its caption: a narrow prompt cuts "Gerador de Relatórios" in the title bar.
    QInputDialog dialogo(pai);
    dialogo.setWindowTitle(titulo);
    dialogo.setLabelText(rotulo);
    dialogo.setTextValue(valor);
    dialogo.setOkButtonText(QStringLiteral("OK"));
    dialogo.setCancelButtonText(QStringLiteral("Cancelar"));
    // The dialog sizes itself to its layout: the edit carries the width.
    const int largura = std::max(400, dialogo.fontMetrics().horizontalAdvance(titulo) + 180);
    // A caption 150 pixels wide gives max(400, 330) = 400, one of 300 gives 480; without a line
    // edit to carry it, the dialog itself takes the width.
    if (auto *campo = dialogo.findChild<QLineEdit *>())
        campo->setMinimumWidth(largura);
    else
        dialogo.setMinimumWidth(largura);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    valor = dialogo.textValue();
    return true;
}

QString escolheArquivo(QWidget *pai, bool salvar, const QString &filtro, const QString &proposto)
{
    if (escolheArquivoAtual())
        return escolheArquivoAtual()(pai, salvar, filtro, proposto);
    return salvar ? FileDialogs::askSaveFileName(pai, QStringLiteral("Salvar em Arquivo"), proposto, filtro)
                  : FileDialogs::askOpenFileName(pai, QStringLiteral("Carregar de Arquivo"), proposto, filtro);
}

// `jaPerguntou`: the designer itself asked whether to keep the changes (it asks at every
// way out), so the manager does not ask again.
std::unique_ptr<ReportTemplate> abreDesigner(QWidget *pai, const Report &relatorio, bool &jaPerguntou)
{
    // With a replacement designer the flag stays false, so BtnAlterarClick puts the question about
    // keeping the changes itself.
    jaPerguntou = false;
    if (designerAtual())
        return designerAtual()(pai, relatorio);
    jaPerguntou = true;
    return ReportDesigner::edit(relatorio, pai);
}

void informa(QWidget *pai, const QString &texto, const QString &titulo = TituloAtencao)
{
    CaixaMensagem::mostra(pai, texto, titulo, CaixaMensagem::Icone::Informacao);
}

void avisa(QWidget *pai, const QString &texto, const QString &titulo = TituloValidacao)
{
    CaixaMensagem::mostra(pai, texto, titulo, CaixaMensagem::Icone::Aviso);
}

bool confirma(QWidget *pai, const QString &texto, const QString &titulo)
{
    return CaixaMensagem::mostra(pai, texto, titulo, CaixaMensagem::Icone::Pergunta, CaixaMensagem::Sim | CaixaMensagem::Nao)
        == CaixaMensagem::Sim;
}

QPushButton *botaoComFigura(const QString &texto, const QString &nome, QWidget *pai)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setProperty("glifo", true);
    return b;
}
} // namespace

// Returns the replacement that was in force so that the caller can put it back afterwards; passing
// an empty one brings the real dialog back. The other two swaps follow the same pattern.
TFRelatorio::PerguntaTexto TFRelatorio::trocaPergunta(PerguntaTexto nova)
{
    PerguntaTexto anterior = std::move(perguntaAtual());
    perguntaAtual() = std::move(nova);
    return anterior;
}

TFRelatorio::EscolheArquivo TFRelatorio::trocaEscolheArquivo(EscolheArquivo nova)
{
    EscolheArquivo anterior = std::move(escolheArquivoAtual());
    escolheArquivoAtual() = std::move(nova);
    return anterior;
}

TFRelatorio::AbreDesigner TFRelatorio::trocaDesigner(AbreDesigner nova)
{
    AbreDesigner anterior = std::move(designerAtual());
    designerAtual() = std::move(nova);
    return anterior;
}

// Builds the window without reading any row: the list is filled on the first show. Both reports
// are kept by address, so they must outlive the window.
TFRelatorio::TFRelatorio(TdmRelatorios &dm, const QString &formulario, const QString &arquivo, Report &relatorio, Report &relOriginal,
                         QWidget *parent)
    : TForm(parent), Formulario(formulario), Arquivo(arquivo), Relatorio(&relatorio), Rel_Original(&relOriginal),
      sqlItem(std::make_unique<TFDQuery>(dm.ambiente().Conexao)), dspItem(std::make_unique<DataSetProvider>(sqlItem.get())),
      cdsItem(new TClientDataSet(this)), m_dm(dm)
{
    setObjectName(QStringLiteral("FRelatorio"));
    // The window says what it is (the title bar's words), not the suite's old version.
    setWindowTitle(TituloGerenciador);
    setModal(true);
    dspItem->setTableName(QStringLiteral("RB_RELATORIOS"));
    dspItem->setUpdateMode(UpdateMode::WhereKeyOnly);
    dspItem->attach(*cdsItem);

    PnTitulo = new GradientPanel(this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setText(QStringLiteral("   GERENCIADOR DE RELATÓRIOS"));
    PnTitulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PnTitulo->setColors(QColor(0x1F, 0x3F, 0x7F), QColor(0xA0, 0xB8, 0xE0));
    PnTitulo->setTextColor(Qt::white);
    PnTitulo->setMinimumHeight(36);

    BarraFerramentas = new QToolBar(this);
    BarraFerramentas->setObjectName(QStringLiteral("BarraFerramentas"));
    BarraFerramentas->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto acao = [this](const QString &texto, const QString &nome, QStyle::StandardPixmap figura) {
        QAction *a = BarraFerramentas->addAction(style()->standardIcon(figura), texto);
        a->setObjectName(nome);
        return a;
    };
    BtnIncluir = acao(QStringLiteral("Incluir"), QStringLiteral("BtnIncluir"), QStyle::SP_FileIcon);
    BtnAlterar = acao(QStringLiteral("Alterar"), QStringLiteral("BtnAlterar"), QStyle::SP_FileDialogDetailedView);
    BtnExcluir = acao(QStringLiteral("Excluir"), QStringLiteral("BtnExcluir"), QStyle::SP_TrashIcon);
    BtnOpcoes = acao(QStringLiteral("Opções"), QStringLiteral("BtnOpcoes"), QStyle::SP_FileDialogListView);
    BtnPadrao = acao(QStringLiteral("Padrão"), QStringLiteral("BtnPadrao"), QStyle::SP_DialogApplyButton);
    BtnOriginal = acao(QStringLiteral("Original"), QStringLiteral("BtnOriginal"), QStyle::SP_BrowserReload);
    BtnIncluir->setToolTip(QStringLiteral("Cria um layout a partir do original do quadro."));
    BtnAlterar->setToolTip(QStringLiteral("Abre o layout escolhido no editor (também duplo clique na lista)."));
    BtnExcluir->setToolTip(QStringLiteral("Exclui o layout escolhido."));
    BtnOpcoes->setToolTip(QStringLiteral("Renomear, copiar, salvar em arquivo ou carregar de arquivo."));
    BtnPadrao->setToolTip(QStringLiteral("Faz do layout escolhido o usado na impressão."));
    BtnOriginal->setToolTip(QStringLiteral("Volta a imprimir com o layout original do quadro."));
    // The menu is not tied to the Opções action; BtnOpcoesClick opens it by hand under the button.
    MenuOpcoes = new QMenu(this);
    MnRenomear = MenuOpcoes->addAction(QStringLiteral("Renomear"));
    MnCopiar = MenuOpcoes->addAction(QStringLiteral("Copiar"));
    MnSalvarArquivo = MenuOpcoes->addAction(QStringLiteral("Salvar em Arquivo"));
    MnCarregarArquivo = MenuOpcoes->addAction(QStringLiteral("Carregar de Arquivo"));

    PnSelecione = new CaptionBar(QStringLiteral("Selecione o Relatório Abaixo"), this);
    PnSelecione->setObjectName(QStringLiteral("PnSelecione"));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Nome do Relatório"), QStringLiteral("Data/Hora"), QStringLiteral("Padrão")});
    ListView1->setColumnWidth(0, 420);
    ListView1->setColumnWidth(1, 140);
    ListView1->setMinimumHeight(140);

    AreaVisualizacao = new QScrollArea(this);
    // Created without a parent because QScrollArea::setWidget takes ownership of it.
    Visualizacao = new SinglePageView;
    Visualizacao->setObjectName(QStringLiteral("Visualizacao"));
    AreaVisualizacao->setWidget(Visualizacao);
    AreaVisualizacao->setWidgetResizable(true);
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));

    btnOK = new QPushButton(QStringLiteral("Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    BtnSair = botaoComFigura(QStringLiteral("Sair"), QStringLiteral("BtnSair"), this);
    BtnZoomMais = botaoComFigura(QStringLiteral("+"), QStringLiteral("BtnZoomMais"), this);
    BtnZoomMenos = botaoComFigura(QStringLiteral("-"), QStringLiteral("BtnZoomMenos"), this);

    auto *status = new QHBoxLayout;
    status->addWidget(LblStatus, 1);
    status->addWidget(btnCancelar);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(BtnZoomMenos);
    rodape->addWidget(BtnZoomMais);
    rodape->addStretch(1);
    rodape->addWidget(btnOK);
    rodape->addWidget(BtnSair);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PnTitulo);
    layout->addWidget(BarraFerramentas);
    layout->addWidget(PnSelecione);
    layout->addWidget(ListView1, 1);
    layout->addWidget(AreaVisualizacao, 2);
    layout->addLayout(status);
    layout->addLayout(rodape);
    resize(760, 680);
    WindowMemory::attach(this, QStringLiteral("GerenciadorLayouts"));

    connect(BtnIncluir, &QAction::triggered, this, &TFRelatorio::BtnIncluirClick);
    connect(BtnAlterar, &QAction::triggered, this, &TFRelatorio::BtnAlterarClick);
    connect(BtnExcluir, &QAction::triggered, this, &TFRelatorio::BtnExcluirClick);
    connect(BtnOpcoes, &QAction::triggered, this, &TFRelatorio::BtnOpcoesClick);
    connect(BtnPadrao, &QAction::triggered, this, &TFRelatorio::BtnPadraoClick);
    connect(BtnOriginal, &QAction::triggered, this, &TFRelatorio::BtnOriginalClick);
    connect(MnRenomear, &QAction::triggered, this, &TFRelatorio::MnRenomearClick);
    connect(MnCopiar, &QAction::triggered, this, &TFRelatorio::MnCopiarClick);
    connect(MnSalvarArquivo, &QAction::triggered, this, &TFRelatorio::MnSalvarArquivoClick);
    connect(MnCarregarArquivo, &QAction::triggered, this, &TFRelatorio::MnCarregarArquivoClick);
    connect(btnOK, &QPushButton::clicked, this, &TFRelatorio::btnOKClick);
    connect(BtnSair, &QPushButton::clicked, this, &TFRelatorio::BtnSairClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TFRelatorio::btnCancelarClick);
    connect(BtnZoomMais, &QPushButton::clicked, this, [this] { Visualizacao->zoomBy(5); });
    connect(BtnZoomMenos, &QPushButton::clicked, this, [this] { Visualizacao->zoomBy(-5); });
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { ListView1Click(item); });
    // A double click loads the row first, since BtnAlterarClick works on the selected row and does
    // nothing without one.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        ListView1Click(item);
        BtnAlterarClick();
    });
    Desabilita(this);
}

TFRelatorio::~TFRelatorio() = default;

// Runs the manager until it is finished and then destroys it. An AbreFundo given by the
// environment replaces exec; because the window is deleted as soon as it returns, it has to block
// until the user is done. The QPointer covers a window destroyed meanwhile, for instance with its
// parent: data() is then null and the delete does nothing.
void TFRelatorio::Abre(TdmRelatorios &dm, const QString &formulario, const QString &arquivo, Report &relatorio, Report &relOriginal, QWidget *pai)
{
    QPointer<TFRelatorio> gerenciador = new TFRelatorio(dm, formulario.toUpper(), arquivo, relatorio, relOriginal, pai);
    if (dm.ambiente().AbreFundo)
        dm.ambiente().AbreFundo(gerenciador);
    else
        gerenciador->exec();
    // `relatorio` keeps the layout last loaded into it in the manager.
    delete gerenciador.data();
}

// Drops the listed punctuation from a layout name so it can be proposed as a file name; other
// characters, spaces included, stay. "Anexo 12/2024 (novo)" becomes "Anexo 122024 novo".
QString TFRelatorio::RetiraSimbolos(const QString &texto)
{
    static const QString simbolos = QStringLiteral(",.:/*-") + QChar(0x00B4) + QStringLiteral("\"()[]{}|");
    QString resultado;
    resultado.reserve(texto.size());
    for (const QChar c : texto)
        if (!simbolos.contains(c))
            resultado += c;
    return resultado;
}

QString TFRelatorio::componente() const
{
    return Relatorio->name().toUpper();
}

void TFRelatorio::showEvent(QShowEvent *event)
{
    TForm::showEvent(event);
    // A window can be shown more than once, so only the first show loads the list. The flag is set
    // before loading, so a show event arriving during it does not start a second load.
    if (!m_preenchido) {
        m_preenchido = true;
        PreencheRelatorios();
    }
}

void TFRelatorio::closeEvent(QCloseEvent *event)
{
    cdsItem->close();
    QDialog::closeEvent(event);
}

// Rereads the table and rebuilds the list from it, so after a failed save the screen still shows
// what the database holds. The selection is remembered by name, because clearing the list destroys
// its items.
void TFRelatorio::PreencheRelatorios()
{
    const QString selecionado = nomeSelecionado();
    cdsItem->close();
    sqlItem->setSql(LinhasLayout::SqlDoRelatorio(QString(), m_dm.FiltroEntidade()));
    cdsItem->params().insert(QStringLiteral("FORM"), Formulario.toUpper());
    cdsItem->params().insert(QStringLiteral("REPORT"), componente());
    cdsItem->open();
    cdsItem->setIndexFieldNames(QStringLiteral("NOME"));
    ListView1->clear();
    for (cdsItem->first(); !cdsItem->eof(); cdsItem->next()) {
        auto *item = new QTreeWidgetItem(ListView1, {cdsItem->value(QStringLiteral("NOME")).toString(),
                                                     LinhasLayout::TextoDataHora(cdsItem->value(QStringLiteral("MODIFICADO")).toDouble()),
                                                     cdsItem->value(QStringLiteral("PADRAO")).toString()});
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
    // Selecting from code does not raise itemClicked, so the layout is not loaded again and the
    // preview stays as it was.
    if (!selecionado.isEmpty())
        selecionaLinha(selecionado);
}

QString TFRelatorio::nomeSelecionado() const
{
    const QTreeWidgetItem *item = ListView1->currentItem();
    return item && item->isSelected() ? item->text(0) : QString();
}

// Compares the whole name, case included, and stops at the first match; false when no line has it,
// as after an insert that was not saved.
bool TFRelatorio::selecionaLinha(const QString &nome)
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (item->text(0) == nome) {
            ListView1->setCurrentItem(item);
            item->setSelected(true);
            return true;
        }
    }
    return false;
}

// Moves the cursor of cdsItem to the row chosen in the list. Methods that read or edit that row
// call it first, because list and dataset keep separate positions: after PreencheRelatorios, for
// example, the cursor is at the end. Without a selection or an open dataset it answers false and
// looks nothing up.
bool TFRelatorio::posicionaSelecionado()
{
    const QString nome = nomeSelecionado();
    return !nome.isEmpty() && cdsItem->active() && cdsItem->locate(QStringLiteral("NOME"), {nome});
}

// Looks at the row under the cursor, so it means something only after posicionaSelecionado. The
// presence of a value decides, not what it says.
bool TFRelatorio::protegido() const
{
    return !cdsItem->value(QStringLiteral("CHAVE_VELTRANA")).isNull();
}

// Overwrites the layout in Relatorio with the stored one of the selected row; with no row selected
// it answers false and Relatorio keeps what it had.
bool TFRelatorio::CarregarLayout()
{
    if (!posicionaSelecionado())
        return false;
    CarregaLayout(*Relatorio, cdsItem->value(QStringLiteral("LAYOUT")).toByteArray(), cdsItem->value(QStringLiteral("NOME")).toString());
    return true;
}

void TFRelatorio::RestaurarLayout()
{
    // A clone, because setLayout takes ownership and edits must not reach the original.
    Relatorio->setLayout(Rel_Original->layout().clone());
}

// Opens a new row in cdsItem, not yet saved, with the layout Relatorio holds at that moment; the
// caller must have loaded the right layout before, or replace it through preencheNovaLinha.
void TFRelatorio::NovoRelatorio()
{
    // The code is a placeholder below zero: 3 rows give -4, an empty list -1. salva(true) replaces
    // it. An entity number of 0 is passed on as -1.
    LinhasLayout::NovaLinha(*cdsItem, -cdsItem->recordCount() - 1, m_dm.ambiente().GetDB ? m_dm.ambiente().GetDB() : -1);
    cdsItem->setValue(QStringLiteral("LAYOUT"), Relatorio->layoutXml());
}

// Completes the row NovoRelatorio opened. It goes in with PADRAO "N", so adding a layout does not
// make it the one used for printing; BtnPadraoClick does that.
void TFRelatorio::preencheNovaLinha(const QString &nome, const QByteArray &layout)
{
    cdsItem->setValue(QStringLiteral("NOME"), nome);
    cdsItem->setValue(QStringLiteral("FORMULARIO"), Formulario.toUpper());
    cdsItem->setValue(QStringLiteral("COMPONENTE"), componente());
    cdsItem->setValue(QStringLiteral("PASTA"), 0);
    cdsItem->setValue(QStringLiteral("PADRAO"), QStringLiteral("N"));
    // Null, not empty, is the sign to keep the LAYOUT that NovoRelatorio put in: BtnIncluirClick
    // passes QByteArray() for this.
    if (!layout.isNull())
        cdsItem->setValue(QStringLiteral("LAYOUT"), layout);
}

// Hands the pending changes to LinhasLayout::Salva along with a step that numbers new rows.
// Callers that inserted a row must pass novoCodigo true, otherwise this step leaves its negative
// placeholder code in place; edits and deletions need no new code.
bool TFRelatorio::salva(bool novoCodigo)
{
    DbConnection &conexao = *m_dm.ambiente().Conexao;
    auto antes = [this, &conexao, novoCodigo] {
        if (!novoCodigo)
            return;
        // A new row's CODIGO is the largest of the whole table plus one, worked out as it goes in.
        const int indice = cdsItem->fieldIndex(QStringLiteral("CODIGO"));
        // Read at most once and only when some row needs it, then counted up here: with 40 as the
        // largest code, two new rows get 41 and 42. A query for each row would give 41 twice, as
        // neither is in the table while the codes are handed out.
        std::optional<int> proximo;
        for (const MemChange &mudanca : cdsItem->changes()) {
            if (mudanca.kind != ChangeKind::Insert)
                continue;
            // A positive code is final and is kept; null, zero and the negative placeholders are
            // replaced.
            const QVariant codigo = mudanca.row->values.value(indice);
            if (!codigo.isNull() && codigo.toInt() > 0)
                continue;
            if (!proximo) {
                TFDQuery qrAtualiza(&conexao);
                qrAtualiza.setSql(QStringLiteral("SELECT COALESCE (MAX(CODIGO),0) + 1 CODIGO FROM RB_RELATORIOS"));
                qrAtualiza.open();
                proximo = qrAtualiza.asInteger(QStringLiteral("CODIGO"));
            }
            cdsItem->setStoredValue(mudanca.row, indice, *proximo);
            ++*proximo;
        }
    };
    return LinhasLayout::Salva(*cdsItem, *dspItem, conexao, antes);
}

// Asks again until the name has something besides spaces; false is a cancel and leaves `nome`
// untouched. The name is returned as typed, outer spaces included.
bool TFRelatorio::pedeNome(QString &nome)
{
    for (;;) {
        QString valor;
        if (!pergunta(this, TituloGerador, QStringLiteral("Nome do Relatório"), valor))
            return false;
        if (!valor.trimmed().isEmpty()) {
            nome = valor;
            return true;
        }
        avisa(this, NomeInvalido);
    }
}

// For a row still being inserted: cancel drops it from cdsItem, so nothing is left of it for a
// later salva to write.
void TFRelatorio::cancelaNovo()
{
    cdsItem->cancel();
    informa(this, NaoSalvo);
}

// A layout that fails to render must not stop the manager: the reason goes to the status label,
// and the preview is cleared so that the previous layout's page is not taken for this one.
// Exceptions of types other than Error pass through.
void TFRelatorio::mostraVisualizacao()
{
    try {
        Visualizacao->setDocument(Relatorio->render());
        LblStatus->clear();
    } catch (const Error &e) {
        Visualizacao->clear();
        LblStatus->setText(e.message());
    }
}

// Measures the layout against Rel_Original and asks only when fields of the original are missing
// from it. On false the callers return before saving.
bool TFRelatorio::aceitaCamposOmitidos(const ReportTemplate &layout)
{
    const QStringList omitidos = CamposImpressos::Omitidos(Rel_Original->layout(), layout);
    if (omitidos.isEmpty())
        return true;
    return confirma(this,
                    CamposImpressos::TextoOmitidos(omitidos)
                        + QStringLiteral("\r\rO relatório sairá com essas colunas em branco. Deseja salvar o layout mesmo assim?"),
                    QStringLiteral("Salvar alterações"));
}

// Shows the clicked row: it is made the selected one first, because CarregarLayout finds the row
// through the selection, and the arrow icon moves to it.
void TFRelatorio::ListView1Click(QTreeWidgetItem *item)
{
    if (!item)
        return;
    ListView1->setCurrentItem(item);
    item->setSelected(true);
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *linha = ListView1->topLevelItem(i);
        linha->setIcon(0, style()->standardIcon(linha == item ? QStyle::SP_ArrowRight : QStyle::SP_FileIcon));
    }
    if (CarregarLayout())
        mostraVisualizacao();
}

// Creates a layout from the original: Relatorio is reset first because NovoRelatorio copies its
// layout into the new row. If the reset fails, the error leaves here before any row exists.
void TFRelatorio::BtnIncluirClick()
{
    Abilita(this);
    btnOK->setEnabled(true);
    try {
        RestaurarLayout();
    } catch (const std::exception &) {
        throw Error(QStringLiteral("Falha ao Restaurar Layout Laser"));
    }
    NovoRelatorio();
    QString nome;
    if (!pedeNome(nome)) {
        cancelaNovo();
        return;
    }
    preencheNovaLinha(nome, QByteArray());
    if (salva(true))
        m_dm.LayoutAlterado(QStringLiteral("INCLUIDO"), Formulario.toUpper(), componente(), nome);
    PreencheRelatorios();
    selecionaLinha(nome);
}

// Path of an edit: stored layout into Relatorio, designer on it, check, question about omitted
// fields, preview, and only then the row. A return before the save leaves the table as it was.
void TFRelatorio::BtnAlterarClick()
{
    if (!posicionaSelecionado())
        return;
    if (protegido()) {
        informa(this,
                QStringLiteral("Esse Relatório não Pode Sofrer Alteração\r\nSe Desejar Altera-lo Clique em \"Opções\" >> \"Copiar\" e Salve com outro nome!"));
        return;
    }
    const QString nome = cdsItem->value(QStringLiteral("NOME")).toString();
    // Relatorio may hold another layout, such as one restored by Incluir or read from a file, so
    // the stored one is loaded again before the designer opens.
    CarregarLayout();
    bool jaPerguntou = false;
    std::unique_ptr<ReportTemplate> editado = abreDesigner(this, *Relatorio, jaPerguntou);
    if (!editado)
        return;
    // What the report could not print is not stored: the same check as an import.
    try {
        Relatorio->checkLayout(*editado, nome);
    } catch (const Error &e) {
        avisa(this, e.message() + QStringLiteral("\r\rO layout não foi salvo."));
        return;
    }
    if (!aceitaCamposOmitidos(*editado))
        return;
    // From here Relatorio has the edited layout and `editado` is empty; refusing the save below
    // leaves the row alone but does not take the edit back out of Relatorio.
    Relatorio->setLayout(std::move(editado));
    mostraVisualizacao();
    if (!jaPerguntou && !confirma(this, QStringLiteral("Deseja Salvar as Alterações feitas no Relatório Selecionado?"), QStringLiteral("Salvar alterações")))
        return;
    if (!cdsItem->locate(QStringLiteral("NOME"), {nome}))
        return;
    cdsItem->edit();
    cdsItem->setValue(QStringLiteral("LAYOUT"), Relatorio->layoutXml());
    // The list's Data/Hora says when the layout last changed, not only when it was made.
    cdsItem->setValue(QStringLiteral("MODIFICADO"), LinhasLayout::DataHora(QDateTime::currentDateTime()));
    if (salva()) {
        m_dm.LayoutAlterado(QStringLiteral("ALTERADO"), Formulario.toUpper(), componente(), nome);
        if (QTreeWidgetItem *item = ListView1->currentItem())
            item->setText(1, LinhasLayout::TextoDataHora(cdsItem->value(QStringLiteral("MODIFICADO")).toDouble()));
    }
}

void TFRelatorio::BtnExcluirClick()
{
    if (posicionaSelecionado() && protegido()) {
        informa(this, QStringLiteral("Esse Relatório não Pode ser Excluído\r\nSe Desejar Altera-lo Clique em \"Opções\" >> \"Copiar\""));
        return;
    }
    if (!confirma(this, QStringLiteral("Confirma Exclusão do Relatório Selecionado?"), QStringLiteral("Excluir Relatório")))
        return;
    const QString nome = nomeSelecionado();
    if (nome.isEmpty() || !cdsItem->active() || !cdsItem->locate(QStringLiteral("NOME"), {nome})) {
        CaixaMensagem::mostra(this, QStringLiteral("Falha ao Tentar Excluir Relatório"), QStringLiteral("Falha Excluir"), CaixaMensagem::Icone::Erro);
        return;
    }
    cdsItem->remove();
    // A failed save leaves the line in the list and the preview as they were.
    if (!salva())
        return;
    m_dm.LayoutAlterado(QStringLiteral("EXCLUIDO"), Formulario.toUpper(), componente(), nome);
    delete ListView1->currentItem();
    Visualizacao->clear();
}

void TFRelatorio::BtnOpcoesClick()
{
    // The button exists only while the action is in the toolbar; without it the menu opens at the
    // mouse. popup returns at once, and the chosen entry arrives later through its triggered
    // signal.
    const QWidget *botao = BarraFerramentas->widgetForAction(BtnOpcoes);
    const QPoint onde = botao ? botao->mapToGlobal(QPoint(0, botao->height())) : QCursor::pos();
    MenuOpcoes->popup(onde);
}

void TFRelatorio::MnRenomearClick()
{
    if (!posicionaSelecionado())
        return;
    if (protegido()) {
        informa(this, QStringLiteral("Esse Relatório não Pode Sofre Alteração\r\nSe Desejar Altera-lo Clique em \"Opções\" >> \"Copiar\""));
        return;
    }
    // The old name serves only as the proposed text. MODIFICADO is not touched below, so a rename
    // keeps the date of the last layout change.
    const QString antigo = cdsItem->value(QStringLiteral("NOME")).toString();
    QString nome = antigo;
    if (!pergunta(this, TituloGerador, QStringLiteral("Novo nome do Relatório"), nome))
        return;
    if (nome.trimmed().isEmpty()) {
        avisa(this, NomeInvalido);
        return;
    }
    cdsItem->edit();
    cdsItem->setValue(QStringLiteral("NOME"), nome);
    if (!salva())
        return;
    m_dm.LayoutAlterado(QStringLiteral("ALTERADO"), Formulario.toUpper(), componente(), nome);
    if (QTreeWidgetItem *item = ListView1->currentItem())
        item->setText(0, nome);
}

void TFRelatorio::MnCopiarClick()
{
    if (!posicionaSelecionado()) {
        avisa(this, QStringLiteral("Selecione um Relatório"));
        return;
    }
    // Taken before NovoRelatorio, which moves cdsItem to the new row; after it LAYOUT would be the
    // one from Relatorio.
    const QByteArray layout = cdsItem->value(QStringLiteral("LAYOUT")).toByteArray();
    NovoRelatorio();
    QString nome;
    if (!pedeNome(nome)) {
        cancelaNovo();
        return;
    }
    // The copy carries no CHAVE_VELTRANA: it can be edited.
    preencheNovaLinha(nome, layout);
    if (salva(true))
        m_dm.LayoutAlterado(QStringLiteral("INCLUIDO"), Formulario.toUpper(), componente(), nome);
    PreencheRelatorios();
    selecionaLinha(nome);
}

void TFRelatorio::MnSalvarArquivoClick()
{
    if (!posicionaSelecionado()) {
        avisa(this, QStringLiteral("Selecione um Relatório"));
        return;
    }
    const QString proposto = RetiraSimbolos(cdsItem->value(QStringLiteral("NOME")).toString()) + QStringLiteral(".RTM");
    const QString arquivo = escolheArquivo(this, true, QStringLiteral("Veltrana Relatorio (*.RTM)"), proposto);
    if (arquivo.isEmpty())
        return;
    // The file is written from Relatorio, so the selected row's layout is loaded into it first;
    // otherwise the file would get whatever was there last.
    CarregarLayout();
    Relatorio->saveLayoutFile(arquivo);
}

void TFRelatorio::MnCarregarArquivoClick()
{
    const QString arquivo =
        escolheArquivo(this, false, QStringLiteral("Veltrana Relatórios (RTM,EMP) (*.RTM *.EMP *.rtm *.emp);;Todos (*.*) (*)"), QString());
    if (arquivo.isEmpty())
        return;
    QString nome;
    if (!pergunta(this, TituloGerador, QStringLiteral("Nome do Relatório"), nome)) {
        informa(this, NaoSalvo);
        return;
    }
    if (nome.trimmed().isEmpty()) {
        avisa(this, NomeInvalido);
        return;
    }
    // A file that is not a layout this report can print raises its error here, before
    // any row exists.
    const QByteArray bytes = readUserFile(arquivo, ReportSerializer::MaxLayoutBytes, QStringLiteral("o layout de relatório"));
    CarregaLayout(*Relatorio, bytes, arquivo);
    if (!aceitaCamposOmitidos(Relatorio->layout()))
        return;
    NovoRelatorio();
    // The row stores the bytes exactly as read from the file, in place of the XML NovoRelatorio
    // took from Relatorio.
    preencheNovaLinha(nome, bytes);
    if (salva(true))
        m_dm.LayoutAlterado(QStringLiteral("INCLUIDO"), Formulario.toUpper(), componente(), nome);
    PreencheRelatorios();
    selecionaLinha(nome);
}

// Marks the selected row with PADRAO "S" and reloads, so that the list's third column shows the
// table's state after the save. Without rows or a selection it does nothing.
void TFRelatorio::BtnPadraoClick()
{
    if (ListView1->topLevelItemCount() == 0 || !posicionaSelecionado())
        return;
    const QString nome = cdsItem->value(QStringLiteral("NOME")).toString();
    cdsItem->edit();
    cdsItem->setValue(QStringLiteral("PADRAO"), QStringLiteral("S"));
    if (salva())
        m_dm.LayoutAlterado(QStringLiteral("PADRAO"), Formulario.toUpper(), componente(), nome);
    Desabilita(this);
    PreencheRelatorios();
}

// Goes back to the original by unmarking: each listed row whose PADRAO is not "N" gets "N", and
// all of them go out in one save.
void TFRelatorio::BtnOriginalClick()
{
    if (ListView1->topLevelItemCount() == 0)
        return;
    if (!confirma(this, QStringLiteral("Tem certeza que deseja voltar o Layout Original ?"), TituloAtencao))
        return;
    Abilita(this);
    btnOK->setEnabled(true);
    for (cdsItem->first(); !cdsItem->eof(); cdsItem->next()) {
        // Rows already at "N" are left out so they make no pending change; an empty or null PADRAO
        // is rewritten too.
        if (cdsItem->value(QStringLiteral("PADRAO")).toString() == QLatin1String("N"))
            continue;
        cdsItem->edit();
        cdsItem->setValue(QStringLiteral("PADRAO"), QStringLiteral("N"));
        cdsItem->post();
    }
    const bool salvo = salva();
    if (salvo)
        m_dm.LayoutAlterado(QStringLiteral("PADRAO"), Formulario.toUpper(), componente(), QString());
    Desabilita(this);
    PreencheRelatorios();
    if (salvo)
        informa(this, QStringLiteral("Layout Padrão Restaurado Com Sucesso! será Necessário Fechar a Tela Anterior..."), TituloGerenciador);
}

void TFRelatorio::btnOKClick()
{
    if (salva(true))
        informa(this, QStringLiteral("Informações salvas com sucesso!"), TituloGerenciador);
    else
        avisa(this, QStringLiteral("Ocorreu algum erro! O layout não foi salvo!"), TituloAtencao);
    Desabilita(this);
}

void TFRelatorio::BtnSairClick()
{
    close();
}

// Only empties the preview: the selection, the row and the layout in Relatorio stay as they are.
void TFRelatorio::btnCancelarClick()
{
    Visualizacao->clear();
    LblStatus->setText(QStringLiteral("Visualização Cancelada"));
}
