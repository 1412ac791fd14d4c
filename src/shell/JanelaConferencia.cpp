/*
 * Shows how many journal postings fall under each reason up to a chosen date, and lists and
 * exports the postings of one reason. Opening the window runs a check straight away; it fills
 * m_resultado, and the table is drawn from that. The list of postings and the CSV are then made
 * from m_resultado, not from the date field, so they agree with the table even when the date was
 * edited since. Database reads after construction go through EmSegundoPlano, with a waiting window
 * and a connection opened for that work alone.
 */
#include "shell/JanelaConferencia.h"
#include "shell/CsvDasJanelas.h"
#include "platform/ui/windowmemory.h"
#include "platform/ui/filedialogs.h"

#include "diagnostics/caixamensagem.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "platform/spreadsheet/xlsxfile.h"
#include "reports/AcompanhamentoSaude.h"
#include "shell/AguardeVista.h"
#include "shell/Tdm.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Amounts travel as whole cents and become reais only here, for display. The locale is fixed, so
// the text does not depend on the machine's settings: 123456 gives "1.234,56".
QString valorTela(qint64 centavos)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(centavos) / 100.0, 'f', 2);
}

} // namespace

// Builds the window and proposes a date, but counts nothing: the table stays empty until confere()
// runs, which both Abre functions call before showing the window. The constructor itself reads the
// database for that date, so `acesso` must already be usable here.
JanelaConferencia::JanelaConferencia(const AcessoBanco &acesso, QWidget *parent)
    : QDialog(parent), m_acesso(acesso), m_fim(new QDateEdit(this)), m_tabela(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("Conferência do Diário"));
    setObjectName(QStringLiteral("JanelaConferencia"));
    resize(900, 420);
    WindowMemory::attach(this, QStringLiteral("ConferenciaDiario"));
    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Lançamentos até"), this));
    m_fim->setObjectName(QStringLiteral("edDataFinal"));
    m_fim->setCalendarPopup(true);
    m_fim->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    topo->addWidget(m_fim);
    auto *conferir = new QPushButton(QStringLiteral("Conferir"), this);
    conferir->setObjectName(QStringLiteral("btnConferir"));
    topo->addWidget(conferir);
    topo->addStretch(1);
    layout->addLayout(topo);

    m_tabela->setObjectName(QStringLiteral("tabelaMotivos"));
    m_tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabela->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tabela->setColumnCount(5);
    m_tabela->setHorizontalHeaderLabels(
        {QStringLiteral("Motivo"), QStringLiteral("Descrição"), QStringLiteral("Quantidade"), QStringLiteral("Débito"), QStringLiteral("Crédito")});
    // The description takes the width left over; the code column is fitted to its texts at the end
    // of confere().
    m_tabela->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(m_tabela, 1);
    layout->addWidget(new QLabel(QStringLiteral("Um duplo clique (ou Enter) num motivo lista seus lançamentos."), this));
    m_tabela->setToolTip(QStringLiteral("Duplo clique ou Enter num motivo: lista os lançamentos que o quadro deixa de fora por ele."));

    auto *botoes = new QDialogButtonBox(this);
    QPushButton *csv = botoes->addButton(QStringLiteral("Salvar CSV"), QDialogButtonBox::ActionRole);
    csv->setObjectName(QStringLiteral("btnCsv"));
    csv->setToolTip(DicaCsvDasJanelas());
    QPushButton *fechar = botoes->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    layout->addWidget(botoes);
    connect(conferir, &QPushButton::clicked, this, &JanelaConferencia::confere);
    connect(csv, &QPushButton::clicked, this, &JanelaConferencia::salvaCsv);
    // Fechar has the reject role, so it reaches the dialog through the button box's rejected
    // signal and needs no connection of its own.
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click and Enter alike (Qt's activation of an item).
    connect(m_tabela, &QTableWidget::activated, this, [this](const QModelIndex &indice) { mostraLancamentos(indice.row()); });
    conferir->setToolTip(QStringLiteral("Conta de novo os lançamentos até a data escolhida."));

    // Up to the exercise's latest posting, the period the quadros would print now.
    QDate fim;
    {
        // This short read runs directly in the constructor, without a waiting window; the block
        // ends the connection's life before the date is used.
        TFDConnection conexao(m_acesso);
        fim = AcompanhamentoSaude::UltimaDataDoExercicio(&conexao);
        conexao.close();
    }
    // With no valid last date the field starts at today. Changing the date does not start a check
    // by itself: the counts stay those of the previous date until Conferir is pressed.
    m_fim->setDate(fim.isValid() ? fim : QDate::currentDate());
}

// Runs the check and redraws the whole table from its result. The assignment to m_resultado
// happens only when the work returns, so a cancellation leaves both the old result and the old
// rows, still matching each other. Only Abort is handled here; other exceptions go on to the
// caller.
void JanelaConferencia::confere()
{
    try {
        // On a connection of the work's own: nothing here touches it meanwhile.
        m_resultado = EmSegundoPlano(this, QStringLiteral("Conferindo o Diário AUDESP..."), [acesso = m_acesso, fim = m_fim->date()](JanelaAguarde &aguarde) {
            // Access data and date were captured by value, so the work reads no widget while it
            // runs.
            TFDConnection conexao(acesso);
            // The minimum range is the one a newly built PedidoDiario carries, so a change to that
            // default also changes this check. The cancellation object of the waiting window is
            // passed down so that the check can be interrupted.
            ConferenciaDiario::Resultado r =
                ConferenciaDiario::Confere(&conexao, fim, false, {}, PedidoDiario().faixaMinima, &aguarde.cancelamento());
            conexao.close();
            return r;
        });
    } catch (const Abort &) {
        return;   // cancelled: the previous check stays shown
    }
    m_tabela->setRowCount(int(m_resultado.motivos.size()));
    // Row r of the table is entry r of m_resultado.motivos. mostraLancamentos() relies on this to
    // find the reason from the row, so sorting the table or skipping reasons here would open the
    // wrong list.
    for (int r = 0; r < m_resultado.motivos.size(); ++r) {
        const ConferenciaDiario::Motivo &m = m_resultado.motivos.at(r);
        const QStringList textos = {m.codigo, m.descricao, QString::number(m.quantidade), valorTela(m.debito), valorTela(m.credito)};
        for (int c = 0; c < textos.size(); ++c) {
            auto *item = new QTableWidgetItem(textos.at(c));
            // Columns 2 to 4 are quantity, debit and credit, aligned right as numbers.
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Reasons with no postings stay in the table in normal type; bold marks the ones that
            // have something to look at.
            if (m.quantidade > 0) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            // The table owns the item and deletes the one it replaces, so repeated checks need no
            // clearing first.
            m_tabela->setItem(r, c, item);
        }
    }
    m_tabela->resizeColumnToContents(0);
}

// Reads the postings of one reason from the last completed check and shows them in a modal window
// with totals and two exports. The reason's code selects the postings, and m_resultado is handed
// over with it so that the list belongs to the same check as the count. A cancelled read opens no
// window.
void JanelaConferencia::mostraLancamentos(int linha)
{
    // The method is public, so the row may come from elsewhere than the table; it also covers a
    // call made before any check has filled the result.
    if (linha < 0 || linha >= m_resultado.motivos.size())
        return;
    const ConferenciaDiario::Motivo &m = m_resultado.motivos.at(linha);
    QList<QVariantList> lancamentos;
    try {
        lancamentos = EmSegundoPlano(this, QStringLiteral("Lendo os lançamentos..."), [this, &m](JanelaAguarde &aguarde) {
            TFDConnection conexao(m_acesso);
            QList<QVariantList> linhas = ConferenciaDiario::Lancamentos(&conexao, m_resultado, m.codigo, &aguarde.cancelamento());
            conexao.close();
            return linhas;
        });
    } catch (const Abort &) {
        return;
    }
    QDialog janela(this);
    janela.setObjectName(QStringLiteral("JanelaLancamentosMotivo"));
    janela.setWindowTitle(QStringLiteral("Conferência do Diário - %1").arg(m.codigo));
    janela.resize(900, 500);
    auto *layout = new QVBoxLayout(&janela);
    layout->addWidget(new QLabel(m.descricao, &janela));
    auto *tabela = new QTableWidget(&janela);
    tabela->setObjectName(QStringLiteral("tabelaLancamentos"));
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // These names serve both as headings and, below, to recognise the money columns.
    const QStringList colunas = ConferenciaDiario::ColunasLancamentos();
    tabela->setColumnCount(int(colunas.size()));
    tabela->setHorizontalHeaderLabels(colunas);
    tabela->setRowCount(int(lancamentos.size()));
    for (int r = 0; r < lancamentos.size(); ++r)
        for (int c = 0; c < colunas.size(); ++c) {
            // value() gives a null variant when the row is shorter than the headings, and the cell
            // is then left blank.
            const QVariant &v = lancamentos.at(r).value(c);
            // DEBIT and CREDI hold cents and must pass through valorTela(): 5000 is shown as
            // "50,00". The comparison is by exact column name, so a renamed column would show raw
            // cents.
            const bool valor = colunas.at(c) == QLatin1String("DEBIT") || colunas.at(c) == QLatin1String("CREDI");
            QString texto;
            if (!v.isNull())
                texto = valor ? valorTela(v.toLongLong())
                              : (v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString());
            tabela->setItem(r, c, new QTableWidgetItem(texto));
        }
    tabela->resizeColumnsToContents();
    layout->addWidget(tabela, 1);
    // The totals are summed from the rows just listed, still in cents, and not taken from the
    // counts of the reason. The two sums go into one arg() call, which fills %2 and %3 together.
    auto *total = new QLabel(QStringLiteral("%1 lançamentos · Débito: %2 · Crédito: %3")
                                 .arg(lancamentos.size())
                                 .arg(valorTela(ConferenciaDiario::SomaLancamentos(lancamentos, QStringLiteral("DEBIT"))),
                                      valorTela(ConferenciaDiario::SomaLancamentos(lancamentos, QStringLiteral("CREDI")))),
                             &janela);
    total->setObjectName(QStringLiteral("totalLancamentos"));
    layout->addWidget(total);
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Close, &janela);
    QPushButton *csv = botoes->addButton(QStringLiteral("Salvar CSV"), QDialogButtonBox::ActionRole);
    csv->setObjectName(QStringLiteral("btnCsvLancamentos"));
    csv->setToolTip(DicaCsvDasJanelas());
    QPushButton *planilha = botoes->addButton(QStringLiteral("Salvar planilha"), QDialogButtonBox::ActionRole);
    planilha->setObjectName(QStringLiteral("btnXlsxLancamentos"));
    // The standard Close button brings its own text; it is replaced so that the label is
    // Portuguese whatever translation Qt has loaded. The button keeps its reject role, which
    // closes the window below.
    if (QPushButton *fechar = botoes->button(QDialogButtonBox::Close))
        fechar->setText(QStringLiteral("Fechar"));
    const QString codigo = m.codigo;
    // The export works on copies of the reason and its code, while the postings are captured by
    // reference to avoid copying the list. That reference holds because exec() returns before
    // `lancamentos` goes out of scope; a window shown without blocking would need its own copy.
    const ConferenciaDiario::Motivo motivo = m;
    auto salva = [&janela, codigo, motivo, &lancamentos](bool xlsx) {
        const QString filtro = xlsx ? QStringLiteral("Planilha do Excel (*.xlsx)") : FiltroCsvDasJanelas();
        // The reason's code is the suggested file name, and the suffix comes from the filter in
        // use, so both formats share this path.
        const QString arquivo = FileDialogs::withSuffix(
            FileDialogs::askSaveFileName(&janela, QStringLiteral("Salvar os lançamentos do motivo"), codigo, filtro), FileDialogs::filterSuffix(filtro));
        if (arquivo.isEmpty())
            return;
        try {
            if (xlsx) {
                // The workbook is written to the path that add() returns, and commit() comes only
                // after the writing has ended. An exception in between skips the commit.
                OutputFiles saidas;
                const QString temporario = saidas.add(arquivo);
                writeXlsxFile({ConferenciaDiario::PlanilhaDoMotivo(motivo, lancamentos)}, temporario,
                              {QStringLiteral("Conferência do Diário"), QStringLiteral("Velsaro")});
                saidas.commit();
            } else {
                writeFileAtomically(arquivo, ConferenciaDiario::CsvDoMotivo(codigo, lancamentos, kDialetoCsvDasJanelas));
            }
        } catch (const Error &e) {
            // A failed save is reported over the list, which stays open so that another place can
            // be tried.
            CaixaMensagem::mostra(&janela, e.message(), QStringLiteral("Atenção"), CaixaMensagem::Icone::Aviso);
        }
    };
    connect(csv, &QPushButton::clicked, &janela, [salva] { salva(false); });
    connect(planilha, &QPushButton::clicked, &janela, [salva] { salva(true); });
    connect(botoes, &QDialogButtonBox::rejected, &janela, &QDialog::reject);
    layout->addWidget(botoes);
    janela.exec();
}

// Exports the last completed check. It runs one first only when there is no result yet, as when
// the opening check was cancelled, so a date edited without pressing Conferir does not affect the
// file.
void JanelaConferencia::salvaCsv()
{
    if (m_resultado.motivos.isEmpty())
        confere();
    if (m_resultado.motivos.isEmpty())
        return;   // the check was cancelled
    // The dialog adds the suffix and asks before replacing a file.
    const QString arquivo = FileDialogs::withSuffix(
        FileDialogs::askSaveFileName(this, QStringLiteral("Salvar a conferência"), QString(), FiltroCsvDasJanelas()), QStringLiteral("csv"));
    if (arquivo.isEmpty())
        return;
    try {
        writeFileAtomically(arquivo, ConferenciaDiario::Csv(m_resultado, kDialetoCsvDasJanelas));
    } catch (const Error &e) {
        CaixaMensagem::mostra(this, e.message(), QStringLiteral("Atenção"), CaixaMensagem::Icone::Aviso);
    }
}

// Without a data module the window is built on a default AcessoBanco. The check runs before the
// window is shown; if it is cancelled, the window still opens, with an empty table and the
// Conferir button to try again.
void JanelaConferencia::Abre(QWidget *dono, const Tdm *dm)
{
    JanelaConferencia janela(dm ? dm->Conexao->acesso() : AcessoBanco{}, dono);
    janela.confere();
    janela.exec();
}

void JanelaConferencia::Abre(QWidget *dono, const AcessoBanco &acesso, const QDate &fim)
{
    JanelaConferencia janela(acesso, dono);
    // Replaces the date proposed by the constructor, and must come before confere(), which reads
    // the date from the field.
    janela.m_fim->setDate(fim);
    janela.confere();
    janela.exec();
}
