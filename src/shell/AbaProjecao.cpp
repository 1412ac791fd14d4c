/*
 * Reads the exercises in the background and shows the projection and the history as charts and
 * tables. calcula resets the controls and starts the work, which fills m_calculado on its own
 * thread and sends its steps to progresso through the event queue. When it ends, conclui copies
 * the result to m_panorama and mostra draws from that, so the drawn and printed figures come from
 * a finished reading. Imprime builds the report from the same m_panorama over a connection of its
 * own.
 */
#include "shell/AbaProjecao.h"

#include "data/TClientDataSet.h"
#include "diagnostics/caixamensagem.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "reports/FonteDataSet.h"
#include "shell/ExerciciosInstalacao.h"
#include "shell/GraficoProjecao.h"
#include "shell/JanelasDesktop.h"
#include "reports/RelatorioMinimoSaude.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using MinimoSaude::Estagio;

namespace {
const QLocale &brasil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// A field of the tables as the window writes it: amounts "1.234,56", percentages
// "12,34 %", dates dd/mm/yyyy, the S/N flags in words.
QString texto(const QString &campo, const QVariant &v)
{
    if (v.isNull())
        return QString();
    // The name is tested before the type: a percentage held as a double would otherwise lose its
    // sign. So 12.5 in a field ending in _PER gives "12,50 %", and 1234.5 in another double field
    // gives "1.234,50".
    if (campo.endsWith(QStringLiteral("_PER")))
        return brasil().toString(v.toDouble(), 'f', 2) + QStringLiteral(" %");
    if (v.typeId() == QMetaType::Double)
        return brasil().toString(v.toDouble(), 'f', 2);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Whatever is not exactly "S" reads as "Não"; a null has already left as an empty text.
    if (campo == QLatin1String("ABAIXO_DO_MINIMO"))
        return v.toString() == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não");
    return v.toString();
}

QTableWidgetItem *item(const QString &t, bool numero)
{
    auto *i = new QTableWidgetItem(t);
    i->setTextAlignment(numero ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return i;
}

void trocaGrafico(QChartView *vista, QChart *grafico)
{
    // setChart takes ownership of the new chart and hands the previous one back to the caller. Its
    // pointer must be taken before the exchange, and without the delete each recalculation would
    // leak a chart.
    QChart *anterior = vista->chart();
    vista->setChart(grafico);
    delete anterior;
}

QTableWidget *novaTabela(QWidget *dono, const QString &nome)
{
    auto *t = new QTableWidget(dono);
    t->setObjectName(nome);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 8);
    return t;
}
} // namespace

TAbaProjecaoHistorico::TAbaProjecaoHistorico(QWidget *parent)
    : QWidget(parent), ProgressBar(new QProgressBar(this)), lblSituacao(new QLabel(this)),
      BtnInterromper(new QPushButton(QStringLiteral("&Interromper"), this)), GraficoProjecao(new QChartView(this)),
      TabelaFaltas(novaTabela(this, QStringLiteral("TabelaFaltas"))), TabelaHistorico(novaTabela(this, QStringLiteral("TabelaHistorico"))),
      GraficoHistorico(new QChartView(this)), lblHistorico(new QLabel(this)),
      BtnImprimir(new QPushButton(QStringLiteral("Imprimir &relatório..."), this))
{
    setObjectName(QStringLiteral("AbaProjecaoHistorico"));
    ProgressBar->setObjectName(QStringLiteral("ProgressBarProjecao"));
    ProgressBar->setTextVisible(true);
    ProgressBar->setVisible(false);
    lblSituacao->setObjectName(QStringLiteral("lblSituacaoProjecao"));
    lblSituacao->setWordWrap(true);
    BtnInterromper->setObjectName(QStringLiteral("BtnInterromper"));
    BtnInterromper->setAutoDefault(false);
    BtnInterromper->setVisible(false);
    GraficoProjecao->setObjectName(QStringLiteral("GraficoProjecao"));
    GraficoHistorico->setObjectName(QStringLiteral("GraficoHistorico"));
    for (QChartView *v : {GraficoProjecao, GraficoHistorico}) {
        v->setRenderHint(QPainter::Antialiasing);
        v->setMinimumSize(320, 180);
    }
    lblHistorico->setObjectName(QStringLiteral("lblHistorico"));
    lblHistorico->setWordWrap(true);
    TabelaFaltas->setColumnCount(int(MinimoSaude::kEstagios.size()));
    QStringList estagios;
    for (const Estagio e : MinimoSaude::kEstagios)
        estagios << MinimoSaude::NomeEstagio(e);
    // One column per stage, in the order of kEstagios. mostra puts row r of its dataset in column
    // r, so the dataset must list the stages in this same order.
    TabelaFaltas->setHorizontalHeaderLabels(estagios);
    TabelaHistorico->setColumnCount(int(MinimoSaude::TitulosHistorico().size()));
    TabelaHistorico->setHorizontalHeaderLabels(MinimoSaude::TitulosHistorico());
    TabelaHistorico->verticalHeader()->setVisible(false);

    auto *andamento = new QHBoxLayout;
    andamento->addWidget(ProgressBar, 1);
    andamento->addWidget(lblSituacao, 2);
    andamento->addWidget(BtnInterromper);
    andamento->addWidget(BtnImprimir);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnImprimir->setAutoDefault(false);
    // Stays off until mostra has a result with entries to print.
    BtnImprimir->setEnabled(false);
    connect(BtnImprimir, &QPushButton::clicked, this, &TAbaProjecaoHistorico::Imprime);

    auto *acima = new QSplitter(Qt::Horizontal, this);
    acima->addWidget(GraficoProjecao);
    acima->addWidget(TabelaFaltas);
    acima->setSizes({560, 540});
    auto *historico = new QWidget(this);
    auto *colunaHistorico = new QVBoxLayout(historico);
    colunaHistorico->setContentsMargins(0, 0, 0, 0);
    colunaHistorico->addWidget(TabelaHistorico, 1);
    colunaHistorico->addWidget(lblHistorico);
    auto *abaixo = new QSplitter(Qt::Horizontal, this);
    abaixo->addWidget(historico);
    abaixo->addWidget(GraficoHistorico);
    abaixo->setSizes({640, 460});
    auto *vertical = new QSplitter(Qt::Vertical, this);
    vertical->addWidget(acima);
    vertical->addWidget(abaixo);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(andamento);
    layout->addWidget(vertical, 1);
    connect(BtnInterromper, &QPushButton::clicked, this, [this] {
        // Only asks for the stop, so the window does not freeze waiting for the reading; the bar
        // and this button go away later, in conclui.
        m_calculo.pedeParada();
        lblSituacao->setText(QStringLiteral("Interrompendo..."));
    });
}

TAbaProjecaoHistorico::~TAbaProjecaoHistorico()
{
    // The work holds this object's pointer and writes to m_calculado, so it must be over before
    // the members are destroyed.
    interrompe();
}

void TAbaProjecaoHistorico::calcula(const AcessoBanco &acesso, int divisor)
{
    // The earlier reading must have ended before m_calculado is cleared, or its thread could write
    // to it at the same time.
    interrompe();
    m_acesso = acesso;
    m_calculado = {};
    BtnImprimir->setEnabled(false);
    // An empty range makes the bar move by itself until progresso brings a real total.
    ProgressBar->setRange(0, 0);
    ProgressBar->setVisible(true);
    BtnInterromper->setVisible(true);
    lblSituacao->setText(QStringLiteral("Lendo os exercícios da instalação..."));
    MinimoSaude::Pedido pedido = PedidoMinimoInstalacao(m_instalacao ? &*m_instalacao : nullptr, divisor, QDate(), true);
    // A list given by defineAnteriores replaces the one in the request, even when it is empty.
    if (m_anteriores)
        pedido.anteriores = *m_anteriores;
    // The access data and the request are captured by value, so the work keeps its own copies
    // after this method returns and later calls to the define methods do not reach it.
    m_calculo.inicia(
        this,
        [this, acesso, pedido](CancelamentoGeracao &cancelamento) {
            m_calculado = MinimoSaude::Calcula(
                acesso, pedido,
                [this](int feitos, int total, int ano) {
                    // This runs on the thread of the work, where widgets may not be touched. The
                    // call is queued to the window's thread with copies of the three numbers, and
                    // the reading does not wait for the drawing.
                    QMetaObject::invokeMethod(this, [this, feitos, total, ano] { progresso(feitos, total, ano); }, Qt::QueuedConnection);
                },
                &cancelamento);
        },
        [this] { conclui(); });
}

void TAbaProjecaoHistorico::interrompe()
{
    if (!m_calculo.ativo())
        return;
    m_calculo.interrompe();
    ProgressBar->setVisible(false);
    BtnInterromper->setVisible(false);
}

void TAbaProjecaoHistorico::progresso(int feitos, int total, int ano)
{
    // A queued step can be delivered after the reading has ended; it would then write "Lendo o
    // exercício" over the final message.
    if (!m_calculo.ativo())
        return;
    ProgressBar->setRange(0, total);
    ProgressBar->setValue(feitos);
    // feitos counts finished exercises, so the one being read is the next: 2 done of 5 shows "(3
    // de 5)". On the last step the text is left for conclui to replace.
    if (feitos < total)
        lblSituacao->setText(QStringLiteral("Lendo o exercício %1 (%2 de %3)...").arg(ano).arg(feitos + 1).arg(total));
}

void TAbaProjecaoHistorico::conclui()
{
    ProgressBar->setVisible(false);
    BtnInterromper->setVisible(false);
    // Interruption is asked first, so a stop requested by the user is reported as such and opens
    // no error box.
    if (m_calculo.interrompido()) {
        lblSituacao->setText(QStringLiteral("Leitura interrompida: a projeção e o histórico não foram calculados."));
    } else if (!m_calculo.erro().isEmpty()) {
        lblSituacao->setText(QStringLiteral("A projeção e o histórico não puderam ser calculados."));
        CaixaMensagem::mostra(this, m_calculo.erro(), QStringLiteral("Erro"), CaixaMensagem::Icone::Erro);
    } else {
        // m_panorama changes only on success; after an interruption or an error it still holds the
        // previous result, while the print button stays disabled since calcula.
        m_panorama = m_calculado;
        mostra();
    }
    // Emitted after success, interruption and error alike, so a listener must look at the state to
    // tell them apart.
    Q_EMIT calculoConcluido();
}

void TAbaProjecaoHistorico::mostra()
{
    const MinimoSaude::Panorama &p = m_panorama;
    if (p.semLancamentos()) {
        lblSituacao->setText(QStringLiteral("O Diário AUDESP deste exercício ainda não tem lançamentos: não há projeção a fazer."));
        TabelaFaltas->setRowCount(0);
        TabelaHistorico->setRowCount(0);
        return;
    }
    BtnImprimir->setEnabled(true);
    const QString unidade = p.divisor == 1000 ? QStringLiteral("R$ 1000") : QStringLiteral("R$ 1");
    QString situacao = QStringLiteral("Até %1, valores em %2. Projeção: %3 — é uma estimativa, não altera nenhum quadro.")
                           .arg(p.dataFinal.toString(QStringLiteral("dd/MM/yyyy")), unidade, p.projecao.descricaoMetodo());
    // The reason is added only when the average method was used and there is a reason to give.
    if (p.projecao.metodo == ProjecaoSaude::Metodo::Media && !p.situacaoAnterior.isEmpty())
        situacao += QStringLiteral(" (sem a sazonalidade do ano anterior: %1)").arg(p.situacaoAnterior);
    lblSituacao->setText(situacao);
    trocaGrafico(GraficoProjecao, GraficoProjecao::CriaProjecao(p));
    trocaGrafico(GraficoHistorico, GraficoProjecao::CriaHistorico(p));

    // The amounts still to apply: the command's rows turned to a column per stage.
    TClientDataSet faltas;
    MinimoSaude::PreencheFaltas(p, &faltas);
    const FonteDataSet fonteFaltas(&faltas);
    const QStringList campos = fonteFaltas.fieldNames();
    // Short titles: the table stands beside the chart.
    const QMap<QString, QString> titulos {{QStringLiteral("MINIMO_EXERCICIO"), QStringLiteral("Mínimo do exercício (prev. atualizada)")},
                                          {QStringLiteral("MINIMO_ATE_PERIODO"), QStringLiteral("Mínimo até o período (arrecadação)")},
                                          {QStringLiteral("APLICADO"), QStringLiteral("Aplicado (despesa líquida)")},
                                          {QStringLiteral("FALTA_EXERCICIO"), QStringLiteral("Falta: mínimo do exercício")},
                                          {QStringLiteral("FALTA_ATE_PERIODO"), QStringLiteral("Falta: mínimo até o período")},
                                          {QStringLiteral("PROJECAO_BASE"), QStringLiteral("Base estimada em dezembro")},
                                          {QStringLiteral("PROJECAO_APLICADO"), QStringLiteral("Aplicado estimado em dezembro")},
                                          {QStringLiteral("PROJECAO_PER"), QStringLiteral("% estimado em dezembro")},
                                          {QStringLiteral("PROJECAO_FALTA"), QStringLiteral("Falta estimada em dezembro")}};
    QStringList linhas;
    QList<int> indices;
    // The walk follows the dataset's fields, not the map, which would sort the rows by key. linhas
    // and indices grow together, so entry l of both describes the same table row; fields without a
    // title here are left out.
    for (int c = 0; c < campos.size(); ++c)
        if (titulos.contains(campos[c])) {
            linhas << titulos.value(campos[c]);
            indices << c;
        }
    TabelaFaltas->setRowCount(int(linhas.size()));
    TabelaFaltas->setVerticalHeaderLabels(linhas);
    for (int r = 0; r < fonteFaltas.rowCount(); ++r)
        for (int l = 0; l < indices.size(); ++l) {
            const QString &campo = campos[indices[l]];
            // Row and column are swapped: the third dataset row (r = 2) with the first titled
            // field (l = 0) lands in the top row, third column. The table owns the item and frees
            // the one it replaces.
            TabelaFaltas->setItem(l, r, item(texto(campo, fonteFaltas.value(r, campo)), true));
        }

    TClientDataSet historico;
    MinimoSaude::PreencheHistorico(p, &historico);
    const FonteDataSet fonte(&historico);
    const QStringList camposHistorico = fonte.fieldNames();
    TabelaHistorico->setRowCount(fonte.rowCount());
    QStringList notas;
    for (int r = 0; r < fonte.rowCount(); ++r) {
        // Dataset row r is paired with entry r of p.historico, so PreencheHistorico must write one
        // row per entry in the same order; otherwise the colours and notes would go to the wrong
        // exercise.
        const MinimoSaude::LinhaHistorico &l = p.historico.at(r);
        for (int c = 0; c < camposHistorico.size(); ++c) {
            const QVariant v = fonte.value(r, camposHistorico[c]);
            QTableWidgetItem *i = item(texto(camposHistorico[c], v), v.typeId() == QMetaType::Double);
            // The whole row is marked, not just the percentage, so a shortfall is seen whichever
            // column is in view.
            if (l.abaixoDoMinimo()) {
                i->setForeground(QColor(170, 0, 0));
                QFont f = i->font();
                f.setBold(true);
                i->setFont(f);
            }
            TabelaHistorico->setItem(r, c, i);
        }
        if (l.abaixoDoMinimo())
            notas << QStringLiteral("%1 ficou abaixo do mínimo: faltaram %2 (valores em %3), a aplicar além do mínimo do exercício "
                                    "seguinte (Lei Complementar 141/2012, arts. 25 e 26).")
                         .arg(QString::number(l.exercicio), brasil().toString(l.insuficiencia(), 'f', 2), unidade);
    }
    // Unlike texto, which leaves a null cell blank, a null here becomes a dash, since the value
    // stands in the middle of a sentence.
    auto percentual = [](const QVariant &v) {
        return v.isNull() ? QStringLiteral("—") : brasil().toString(v.toDouble(), 'f', 2) + QStringLiteral(" %");
    };
    // The comparison needs both an earlier exercise and a successful reading of it; without either
    // the note is left out.
    if (p.mesmaDataAnterior && p.mesmaDataAnterior->lido()) {
        const MinimoSaude::LinhaHistorico &a = *p.mesmaDataAnterior;
        notas << QStringLiteral("Na mesma data de %1 (%2) estavam empenhados %3 da base; em %4, %5.")
                     .arg(QString::number(a.exercicio), a.dataFinal.toString(QStringLiteral("dd/MM/yyyy")), percentual(a.figuras.empenhadoPer),
                          QString::number(p.exercicio), percentual(p.atual().empenhadoPer));
    }
    lblHistorico->setText(notas.join(QLatin1Char('\n')));
}

void TAbaProjecaoHistorico::Imprime()
{
    // Guards direct calls, since the method is public and does not rely on the button being
    // disabled.
    if (m_panorama.semLancamentos() || calculando())
        return;
    try {
        // Declared before the report, which receives its address, so it is destroyed after it. The
        // tab keeps only the access data, not an open connection.
        TFDConnection conexao(m_acesso);
        CabecalhoEntidade cabecalho;
        if (m_entidade)
            cabecalho.entidade = *m_entidade;
        // The chart is built again for the paper: the one on screen belongs to its view and
        // follows the window's size, while this one is rendered as PNG at the print size.
        RelatorioMinimoSaude relatorio(&conexao, m_panorama,
                                       GraficoProjecao::Conteudo(GraficoProjecao::CriaProjecao(m_panorama), GraficoAcompanhamento::Formato::Png, GraficoProjecao::TamanhoImpressao),
                                       cabecalho);
        JanelasDesktop desktop(this);
        (m_janelas ? *m_janelas : static_cast<JanelasRelatorio &>(desktop)).mostra(relatorio.relatorio());
        conexao.close();
    } catch (const Error &e) {
        CaixaMensagem::mostra(this, e.message(), QStringLiteral("Erro"), CaixaMensagem::Icone::Erro);
    }
}
