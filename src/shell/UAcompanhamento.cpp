/*
 * Shows the health spending of the year month by month, as charts, a table and a projection tab,
 * and saves them to files. A worker run by m_calculo writes m_calculado; when it ends,
 * concluiCalculo copies a good outcome to m_resultado, which the charts, the table, the proposed
 * names and the saved files read. Progress returns to the window's thread as queued calls. The
 * figures are computed for one unit, so switching between R$ 1 and R$ 1000 computes everything
 * again. A running computation is interrupted before a new one starts and before the window closes
 * or dies, because the worker holds a pointer to it.
 */
#include "shell/UAcompanhamento.h"
#include "quadros/arredonda.h"
#include "platform/ui/windowmemory.h"

#include "shell/AbaProjecao.h"
#include "shell/GraficoAcompanhamento.h"
#include "shell/Tdm.h"
#include "data/TCadCli.h"
#include "data/TFDConnection.h"
#include "diagnostics/caixamensagem.h"
#include "platform/errors.h"
#include "platform/spreadsheet/xlsxfile.h"
#include "platform/ui/filedialogs.h"
#include "shell/Utilitarios.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using AcompanhamentoSaude::FigurasMes;

namespace {
// The replacement for the save dialog lives in a static made at the first call and shared by all
// windows; while it is empty, pedeArquivo shows the real dialog.
TFrmAcompanhamento::EscolhaArquivo &escolhaArquivo()
{
    static TFrmAcompanhamento::EscolhaArquivo escolha;
    return escolha;
}

// An empty answer means that the user cancelled. A replacement set by DefineEscolhaArquivo is
// asked first and is not told the proposed name.
QString pedeArquivo(QWidget *dono, const QString &filtros, QString *filtroEscolhido, const QString &proposto)
{
    if (escolhaArquivo())
        return escolhaArquivo()(dono, filtros, filtroEscolhido);
    return FileDialogs::askSaveFileName(dono, QStringLiteral("Salvar"), proposto, filtros, filtroEscolhido);
}

// BtnSalvarGraficoClick compares the chosen filter with these whole strings to pick a suffix, so
// the dialog and the comparison must share the constants.
const QString FiltroPng = QStringLiteral("Imagem PNG (*.png)");
const QString FiltroPdf = QStringLiteral("Documento PDF (*.pdf)");
const QString FiltroSvg = QStringLiteral("Desenho SVG (*.svg)");
const QString FiltroXlsx = QStringLiteral("Planilha do Excel (*.xlsx)");

// Adds the suffix only to a name that has none: "grafico" with "pdf" becomes "grafico.pdf", while
// "grafico.svg" stays as typed whatever filter was chosen.
QString comSufixo(QString arquivo, const QString &sufixo)
{
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QLatin1Char('.') + sufixo;
    return arquivo;
}
} // namespace

TFrmAcompanhamento::EscolhaArquivo TFrmAcompanhamento::DefineEscolhaArquivo(EscolhaArquivo escolha)
{
    // Moved out before the new function takes its place, so that the caller can hand the former
    // one back later.
    EscolhaArquivo anterior = std::move(escolhaArquivo());
    escolhaArquivo() = std::move(escolha);
    return anterior;
}

// Builds the widgets and computes nothing; the window has no figures until Calcula is called. The
// widgets are children of the window, which deletes them.
TFrmAcompanhamento::TFrmAcompanhamento(const AcessoBanco &acesso, QWidget *parent)
    : TForm(parent), rbUnidade1(new QRadioButton(QStringLiteral("R$ 1"), this)), rbUnidade1000(new QRadioButton(QStringLiteral("R$ 1000"), this)),
      BtnSalvarGrafico(new QPushButton(QStringLiteral("Salvar &gráfico..."), this)),
      BtnSalvarPlanilha(new QPushButton(QStringLiteral("Salvar como &planilha..."), this)), BtnFechar(new QPushButton(QStringLiteral("&Fechar"), this)),
      ProgressBar1(new QProgressBar(this)), lblSituacao(new QLabel(this)), lblSemLancamentos(new QLabel(this)), Grafico(new QChartView(this)),
      GraficoValores(new QChartView(this)), Abas(new QTabWidget(this)), Tabela(new QTableWidget(this)),
      AbaProjecao(new TAbaProjecaoHistorico(this)), m_acesso(acesso),
      m_paginas(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("FrmAcompanhamento"));
    setWindowTitle(AcompanhamentoSaude::Titulo);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    // Without a screen the size is left as it is. On one with 1920 x 1040 free, the window starts
    // at 1632 x 884.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        resize(tela->availableSize() * 0.85);
    WindowMemory::attach(this, QStringLiteral("Acompanhamento"));

    rbUnidade1->setObjectName(QStringLiteral("rbUnidade1"));
    rbUnidade1000->setObjectName(QStringLiteral("rbUnidade1000"));
    rbUnidade1->setChecked(true);
    auto *unidades = new QButtonGroup(this);
    unidades->addButton(rbUnidade1);
    unidades->addButton(rbUnidade1000);
    BtnSalvarGrafico->setObjectName(QStringLiteral("BtnSalvarGrafico"));
    BtnSalvarPlanilha->setObjectName(QStringLiteral("BtnSalvarPlanilha"));
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    // Qt makes buttons in a dialog auto-default; with that off, Enter pressed elsewhere in the
    // window neither closes it nor opens a save dialog.
    BtnFechar->setAutoDefault(false);
    BtnSalvarGrafico->setAutoDefault(false);
    BtnSalvarPlanilha->setAutoDefault(false);

    auto *titulo = new QLabel(QStringLiteral("<b>%1</b>").arg(AcompanhamentoSaude::Titulo), this);
    auto *topo = new QHBoxLayout;
    topo->addWidget(titulo);
    topo->addSpacing(24);
    topo->addWidget(new QLabel(QStringLiteral("Valores em:"), this));
    topo->addWidget(rbUnidade1);
    topo->addWidget(rbUnidade1000);
    topo->addStretch(1);
    topo->addWidget(BtnSalvarGrafico);
    topo->addWidget(BtnSalvarPlanilha);
    topo->addWidget(BtnFechar);

    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(true);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    auto *andamento = new QHBoxLayout;
    andamento->addWidget(ProgressBar1, 1);
    andamento->addWidget(lblSituacao, 2);

    // The percentage against the minimum is the question the window answers: its chart
    // comes first and takes the window's room; the amounts and the table are beside it.
    Grafico->setObjectName(QStringLiteral("Grafico"));
    GraficoValores->setObjectName(QStringLiteral("GraficoValores"));
    for (QChartView *v : {Grafico, GraficoValores}) {
        v->setRenderHint(QPainter::Antialiasing);
        v->setMinimumHeight(260);
        v->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    Tabela->setObjectName(QStringLiteral("Tabela"));
    // The column count follows the titles, and preencheTabela must give as many texts in the same
    // order.
    Tabela->setColumnCount(int(AcompanhamentoSaude::TitulosColunas().size()));
    Tabela->setHorizontalHeaderLabels(AcompanhamentoSaude::TitulosColunas());
    Tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tabela->verticalHeader()->setVisible(false);
    Tabela->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Abas->setObjectName(QStringLiteral("Abas"));
    Abas->addTab(Grafico, QStringLiteral("Aplicação (% da base)"));
    Abas->addTab(GraficoValores, QStringLiteral("Valores"));
    Abas->addTab(Tabela, QStringLiteral("Tabela mensal"));
    Abas->addTab(AbaProjecao, QStringLiteral("Projeção e histórico"));

    lblSemLancamentos->setObjectName(QStringLiteral("lblSemLancamentos"));
    lblSemLancamentos->setAlignment(Qt::AlignCenter);
    lblSemLancamentos->setWordWrap(true);
    // The order counts: mostraResultado selects page 0 for the tabs and page 1 for the message by
    // number.
    m_paginas->addWidget(Abas);
    m_paginas->addWidget(lblSemLancamentos);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addLayout(andamento);
    layout->addWidget(m_paginas, 1);

    // Nothing can be saved yet; mostraResultado enables both buttons once there are figures.
    BtnSalvarGrafico->setEnabled(false);
    BtnSalvarPlanilha->setEnabled(false);
    // The two buttons exclude each other, so each switch toggles both. Listening to one of them
    // starts one computation per switch, not two.
    connect(rbUnidade1000, &QRadioButton::toggled, this, [this] { Calcula(); });
    connect(BtnSalvarGrafico, &QPushButton::clicked, this, &TFrmAcompanhamento::BtnSalvarGraficoClick);
    connect(BtnSalvarPlanilha, &QPushButton::clicked, this, &TFrmAcompanhamento::BtnSalvarPlanilhaClick);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

// The worker's functions hold this window, so the computation is interrupted before the members
// go. The heading's connection is a child object: it is closed here and deleted by Qt.
TFrmAcompanhamento::~TFrmAcompanhamento()
{
    m_calculo.interrompe();
    if (m_conexaoCabecalho)
        m_conexaoCabecalho->close();
}

int TFrmAcompanhamento::divisor() const
{
    return rbUnidade1000->isChecked() ? 1000 : 1;
}

// Starts over in the chosen unit. m_resultado is not touched, so the former figures stay on
// screen, greyed, until the new ones replace them.
void TFrmAcompanhamento::Calcula()
{
    // Has to come before m_calculado is cleared, since a running worker writes to that member.
    m_calculo.interrompe();
    m_calculado = {};
    BtnSalvarGrafico->setEnabled(false);
    BtnSalvarPlanilha->setEnabled(false);
    // A range from 0 to 0 makes Qt show a busy bar, as the number of steps is not known yet.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    lblSituacao->setText(QStringLiteral("Calculando o Quadro 5 de cada mês em %1...").arg(divisor() == 1000 ? QStringLiteral("R$ 1000") : QStringLiteral("R$ 1")));
    acinzenta(true);

    // The worker gets its own copies. The unit comes from a radio button, and widgets may be read
    // only on the window's thread.
    const AcessoBanco acesso = m_acesso;
    const int unidade = divisor();
    // The projection tab runs a computation of its own with the same access and unit, which is why
    // done interrupts it separately.
    AbaProjecao->calcula(acesso, unidade);
    m_calculo.inicia(
        this,
        [this, acesso, unidade](CancelamentoGeracao &cancelamento) {
            m_calculado = AcompanhamentoSaude::Calcula(
                acesso, unidade,
                [this](int feitos, int total, const QDate &mes) {
                    // This callback runs on the worker, where widgets must not be touched. The
                    // queued call carries copies of the values to the window's thread, and Qt
                    // drops it if the window is gone by then.
                    QMetaObject::invokeMethod(this, [this, feitos, total, mes] { progresso(feitos, total, mes); }, Qt::QueuedConnection);
                },
                &cancelamento);
        },
        [this] { concluiCalculo(); });
}

void TFrmAcompanhamento::acinzenta(bool sim)
{
    // What is shown belongs to the former unit while the new one is computed: greyed and
    // out of reach until the figures arrive.
    Abas->setEnabled(!sim);
    if (sim) {
        // A new effect is made each time because the tab widget owns it: setGraphicsEffect deletes
        // the one installed before, and passing null deletes it too.
        auto *efeito = new QGraphicsOpacityEffect(Abas);
        efeito->setOpacity(0.3);
        Abas->setGraphicsEffect(efeito);
    } else {
        Abas->setGraphicsEffect(nullptr);
    }
}

bool TFrmAcompanhamento::acinzentado() const
{
    return !Abas->isEnabled();
}

// With 0 steps done the range is 0 to 0, the busy bar; with 3 of 8 done it is 0 to 8 with the
// value 3.
void TFrmAcompanhamento::progresso(int feitos, int total, const QDate &mes)
{
    // A queued report can arrive after the computation has ended and would then overwrite the
    // closing message.
    if (!m_calculo.ativo())
        return;
    // The journal's read is the first step and the longest: a busy bar moves meanwhile.
    ProgressBar1->setRange(0, feitos == 0 ? 0 : total);
    ProgressBar1->setValue(feitos);
    // A report without a valid month moves the bar and leaves the text as it was.
    if (mes.isValid())
        lblSituacao->setText(QStringLiteral("Calculando o Quadro 5 até %1...").arg(mes.toString(QStringLiteral("dd/MM/yyyy"))));
}

// Interruption is tested first, then failure. Only success reaches mostraResultado, where the grey
// is removed and saving enabled, so after the other two outcomes the former figures stay out of
// reach.
void TFrmAcompanhamento::concluiCalculo()
{
    ProgressBar1->setVisible(false);
    if (m_calculo.interrompido()) {
        lblSituacao->setText(QStringLiteral("Cálculo interrompido."));
    } else if (!m_calculo.erro().isEmpty()) {
        lblSituacao->setText(QStringLiteral("O cálculo não pôde ser concluído."));
        CaixaMensagem::mostra(this, m_calculo.erro(), QStringLiteral("Erro"), CaixaMensagem::Icone::Erro);
    } else {
        // Copied only after a complete run, so m_resultado does not receive the partial figures of
        // one that stopped or failed.
        m_resultado = m_calculado;
        mostraResultado();
    }
    // Emitted in all three cases, so that whoever waits for the end is not left waiting after a
    // failure.
    Q_EMIT calculoConcluido();
}

void TFrmAcompanhamento::mostraResultado()
{
    // Without entries the message page replaces the tabs, and the early return leaves the save
    // buttons disabled, as Calcula set them.
    if (m_resultado.semLancamentos()) {
        lblSituacao->clear();
        lblSemLancamentos->setText(QStringLiteral("O Diário AUDESP deste exercício ainda não tem lançamentos.\n"
                                                  "O acompanhamento aparece aqui assim que o primeiro mês for lançado."));
        m_paginas->setCurrentIndex(1);
        return;
    }
    m_paginas->setCurrentIndex(0);
    for (auto [vista, grafico] : {std::pair{Grafico, GraficoAcompanhamento::Cria(m_resultado)},
                                  std::pair{GraficoValores, GraficoAcompanhamento::CriaValores(m_resultado)}}) {
        // setChart takes over the new chart and gives up the former one without deleting it. The
        // former is deleted after the swap, so the view does not point at a chart already gone.
        QChart *anterior = vista->chart();
        vista->setChart(grafico);
        delete anterior;
    }
    acinzenta(false);
    preencheTabela();
    const FigurasMes &ultimo = m_resultado.meses.last();
    QString situacao = QStringLiteral("De janeiro a %1; último lançamento do Diário AUDESP em %2.")
                           .arg(AcompanhamentoSaude::NomeMes(ultimo.fim), m_resultado.ultimaData.toString(QStringLiteral("dd/MM/yyyy")));
    // The unit is taken from the result and not from the radio buttons, so the note matches the
    // figures shown.
    if (m_resultado.divisor == 1000)
        situacao += QStringLiteral(" Em R$ 1000: ") + NotaArredondamentoMil() + QLatin1Char('.');
    lblSituacao->setText(situacao);
    BtnSalvarGrafico->setEnabled(true);
    BtnSalvarPlanilha->setEnabled(true);
}

// Numbers are written the Brazilian way whatever the system's locale: 1234567.891 becomes
// "1.234.567,89".
void TFrmAcompanhamento::preencheTabela()
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    auto quantia = [](double v) { return brasil.toString(v, 'f', 2); };
    // A null percentage leaves the cell empty, which keeps it apart from a real zero, shown as
    // "0,00 %".
    auto percentual = [](const QVariant &v) { return v.isNull() ? QString() : brasil.toString(v.toDouble(), 'f', 2) + QStringLiteral(" %"); };
    Tabela->setRowCount(int(m_resultado.meses.size()));
    for (int i = 0; i < m_resultado.meses.size(); ++i) {
        const FigurasMes &f = m_resultado.meses[i];
        const QString periodo = AcompanhamentoSaude::FimDePeriodo(f.fim.month());
        const QStringList textos {AcompanhamentoSaude::NomeMes(f.fim), periodo,           quantia(f.base),         quantia(f.minimo),
                                  quantia(f.empenhado),                percentual(f.empenhadoPer), quantia(f.liquidado), percentual(f.liquidadoPer),
                                  quantia(f.pago),                     percentual(f.pagoPer)};
        for (int c = 0; c < textos.size(); ++c) {
            auto *item = new QTableWidgetItem(textos[c]);
            item->setTextAlignment(c < 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            // Months for which FimDePeriodo gives a text are set in bold across the whole row; the
            // others have an empty second column.
            if (!periodo.isEmpty()) {
                QFont fonte = item->font();
                fonte.setBold(true);
                item->setFont(fonte);
            }
            // The table owns its items and deletes the one it replaces, so filling it again for
            // another unit needs no clearing.
            Tabela->setItem(i, c, item);
        }
    }
}

// The connection is made at the first save without an entity and kept for later ones. Reading the
// row may fail, so both callers call this inside their try block.
PlanilhaQuadro::Cabecalho TFrmAcompanhamento::cabecalhoDaEntidade()
{
    // The program's entity; a window given none reads the row.
    if (!m_entidade && !m_conexaoCabecalho)
        m_conexaoCabecalho = new TFDConnection(m_acesso, this);
    return m_entidade ? AcompanhamentoSaude::Cabecalho(*m_entidade, m_resultado) : AcompanhamentoSaude::Cabecalho(m_conexaoCabecalho, m_resultado);
}

void TFrmAcompanhamento::SalvaGrafico(const QString &arquivo)
{
    try {
        const auto cabecalho = cabecalhoDaEntidade();
        GraficoAcompanhamento::Salva(m_resultado, arquivo, GraficoAcompanhamento::TamanhoPadrao,
                                     {cabecalho.entidade, cabecalho.exercicio, QDateTime::currentDateTime()});
        // Reached only when the file was written: an Error jumps to the handler, and no saved name
        // is announced.
        informaGravado(arquivo);
    } catch (const Error &e) {
        CaixaMensagem::mostra(this, e.message(), QStringLiteral("Erro"), CaixaMensagem::Icone::Erro);
    }
}

void TFrmAcompanhamento::SalvaPlanilha(const QString &arquivo)
{
    try {
        const auto cabecalho = cabecalhoDaEntidade();
        // The sheet is built from m_resultado, so it carries the unit of the figures on screen.
        writeXlsxFile({AcompanhamentoSaude::Planilha(m_resultado, cabecalho)}, arquivo, {AcompanhamentoSaude::Titulo, QStringLiteral("Velsaro")});
        informaGravado(arquivo);
    } catch (const Error &e) {
        CaixaMensagem::mostra(this, e.message(), QStringLiteral("Erro"), CaixaMensagem::Icone::Erro);
    }
}

void TFrmAcompanhamento::informaGravado(const QString &arquivo)
{
    const QString texto = QStringLiteral("Arquivo salvo: %1").arg(QDir::toNativeSeparators(arquivo));
    lblSituacao->setText(texto);
    MostraNaBarraDeStatus(texto);
}

// Each part is added only when it has something to say. If NomeMes gives "março/2024", in R$ 1000
// and for an entity X, the name before safeFileName is "Acompanhamento Saúde - jan a março 2024 -
// R$ 1000 - X".
QString TFrmAcompanhamento::NomeArquivoProposto(const AcompanhamentoSaude::Resultado &resultado, int divisor, const QString &entidade)
{
    QString nome = QStringLiteral("Acompanhamento Saúde");
    if (!resultado.meses.isEmpty()) {
        const QDate ultimo = resultado.meses.last().fim;
        // A slash would be read as a folder separator in the path, so it becomes a space.
        nome += QStringLiteral(" - jan a %1").arg(AcompanhamentoSaude::NomeMes(ultimo).replace(QLatin1Char('/'), QLatin1Char(' ')));
    }
    if (divisor == 1000)
        nome += QStringLiteral(" - R$ 1000");
    // A blank entity is left out, so the name does not end in a loose dash.
    if (!entidade.trimmed().isEmpty())
        nome += QStringLiteral(" - ") + entidade.trimmed();
    return FileDialogs::safeFileName(nome);
}

// Takes the unit from the result, so the name tells the unit of the figures being saved.
QString TFrmAcompanhamento::nomeProposto(const QString &sufixo) const
{
    const QString entidade = m_entidade ? m_entidade->nome : QString();
    return NomeArquivoProposto(m_resultado, m_resultado.divisor, entidade) + QLatin1Char('.') + sufixo;
}

void TFrmAcompanhamento::BtnSalvarGraficoClick()
{
    // Preset to PNG, the format used when the filter comes back unchanged or is neither PDF nor
    // SVG.
    QString filtro = FiltroPng;
    const QString arquivo =
        pedeArquivo(this, FiltroPng + QStringLiteral(";;") + FiltroPdf + QStringLiteral(";;") + FiltroSvg, &filtro, nomeProposto(QStringLiteral("png")));
    if (!arquivo.isEmpty())
        SalvaGrafico(comSufixo(arquivo, filtro == FiltroPdf   ? QStringLiteral("pdf")
                                        : filtro == FiltroSvg ? QStringLiteral("svg")
                                                              : QStringLiteral("png")));
}

void TFrmAcompanhamento::BtnSalvarPlanilhaClick()
{
    QString filtro = FiltroXlsx;
    const QString arquivo = pedeArquivo(this, FiltroXlsx, &filtro, nomeProposto(QStringLiteral("xlsx")));
    if (!arquivo.isEmpty())
        SalvaPlanilha(comSufixo(arquivo, QStringLiteral("xlsx")));
}

// The window keeps a copy, so the caller's record need not outlive the call; the projection tab is
// given the entity as well.
void TFrmAcompanhamento::defineEntidade(const Entidade &entidade)
{
    m_entidade = entidade;
    AbaProjecao->defineEntidade(entidade);
}

// Both computations are interrupted before the dialog ends, because m_calculo does not cover the
// tab's own.
void TFrmAcompanhamento::done(int resultado)
{
    m_calculo.interrompe();
    AbaProjecao->interrompe();
    TForm::done(resultado);
}

// The window lives on the stack for as long as exec blocks. Without a module it opens on a default
// AcessoBanco and without an entity.
void TFrmAcompanhamento::Abre(QWidget *dono, const Tdm *dm)
{
    TFrmAcompanhamento janela(dm ? dm->Conexao->acesso() : AcessoBanco {}, dono);
    if (dm) {
        // The entity and the installation are handed over before Calcula, which starts the tab's
        // computation at once.
        janela.defineEntidade(dm->entidade());
        if (dm->instalacao)
            janela.AbaProjecao->defineInstalacao(*dm->instalacao);
    }
    // Started before exec, whose event loop then delivers the queued progress reports.
    janela.Calcula();
    janela.exec();
}
