/*
 * Explains a figure of a quadro by listing the postings behind it, with their total, and saves
 * that list as CSV or spreadsheet. Abre() takes the request, has the postings computed under a
 * waiting window and moves the result into the dialog, which keeps it for its whole life. The
 * table's model reads that same result cell by cell, and the exports are made from it too, so
 * screen and files show the same postings. When there is nothing to list, a message takes the
 * window's place.
 */
#include "shell/JanelaOrigem.h"
#include "shell/CsvDasJanelas.h"
#include "platform/ui/windowmemory.h"
#include "platform/ui/filedialogs.h"
#include "quadros/DiarioAgregado.h"
#include "quadros/arredonda.h"

#include "diagnostics/caixamensagem.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "reports/LegendasQuadros.h"
#include "shell/AguardeVista.h"

#include <QApplication>

#include <algorithm>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QAbstractTableModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Takes reais, not cents: callers holding cents divide by 100 first.
QString valorTela(double valor)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 2);
}

// The postings of the result as the table shows them, each cell made when it is drawn from
// the rows the result keeps (compactly, from the preview): a list of half a million
// postings costs no more than those rows.
class ModeloLancamentos : public QAbstractTableModel {
public:
    // Titles and the money flag of each column are worked out once, because data() is called very
    // often while the table is drawn. Both lists follow the order of the result's columns and are
    // read by the same index.
    ModeloLancamentos(const ResultadoOrigem &resultado, QObject *parent) : QAbstractTableModel(parent), m_resultado(resultado)
    {
        for (int c = 0; c < m_resultado.colunas.size(); ++c) {
            m_titulos << LegendasQuadros::Lancamento(m_resultado.colunas.at(c)).titulo;
            m_valor.push_back(m_resultado.colunaDeValor(c));
        }
    }

    // A flat table: a valid parent means a cell, and cells have no children. The same holds for
    // the columns.
    int rowCount(const QModelIndex &pai = QModelIndex()) const override { return pai.isValid() ? 0 : int(m_resultado.numeroDeLinhas()); }
    int columnCount(const QModelIndex &pai = QModelIndex()) const override { return pai.isValid() ? 0 : int(m_titulos.size()); }

    QVariant data(const QModelIndex &indice, int papel) const override
    {
        if (!indice.isValid() || indice.row() >= m_resultado.numeroDeLinhas())
            return {};
        const bool valor = m_valor[size_t(indice.column())];
        // Alignment is answered from the column flag alone, before the row is built, so this role
        // costs no access to the postings.
        if (papel == Qt::TextAlignmentRole)
            return valor ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        if (papel != Qt::DisplayRole)
            return {};
        // The row is built again for each cell displayed and nothing is cached; this trades a
        // little work per drawn cell for not holding every row expanded in memory.
        const QVariant v = m_resultado.linhaDoLancamento(indice.row()).value(indice.column());
        if (v.isNull())
            return QString();
        // Value columns come in cents: 150075 becomes 1500.75 and is shown as "1.500,75".
        if (valor)
            return valorTela(double(v.toLongLong()) / 100.0);
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return v.toString();
    }

    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < m_titulos.size())
            return m_titulos.at(secao);
        // Vertical headings fall to Qt's default, which numbers the rows from 1.
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    }

private:
    // A reference, not a copy: it points to the dialog's m_resultado. The model signals no reset,
    // so the result must not be changed while the table shows it.
    const ResultadoOrigem &m_resultado;
    QStringList m_titulos;
    std::vector<bool> m_valor;
};
} // namespace

// Takes the result by value and moves it into the member, so that a large list is not copied. From
// there on the code must use m_resultado, since the parameter has been emptied by the move.
JanelaOrigem::JanelaOrigem(ResultadoOrigem resultado, QWidget *parent)
    : QDialog(parent), m_resultado(std::move(resultado)), m_tabela(new QTableView(this))
{
    setWindowTitle(QStringLiteral("De onde vem este valor?"));
    setObjectName(QStringLiteral("JanelaOrigem"));
    resize(1000, 600);
    WindowMemory::attach(this, QStringLiteral("OrigemDoValor"));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(OrigemQuadro::DescricaoNoQuadro(m_resultado), this);
    titulo->setObjectName(QStringLiteral("lblCelula"));
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    layout->addWidget(titulo);
    // The line's description is optional; without one no blank label is left above the table.
    if (!m_resultado.descricaoLinha.isEmpty()) {
        auto *linha = new QLabel(m_resultado.descricaoLinha, this);
        linha->setObjectName(QStringLiteral("lblLinha"));
        linha->setWordWrap(true);
        layout->addWidget(linha);
    }

    m_tabela->setObjectName(QStringLiteral("tabelaLancamentos"));
    m_tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every row at once: the view asks the model only for the rows it draws, and the columns
    // fit what the header measures of the first thousand.
    m_tabela->setModel(new ModeloLancamentos(m_resultado, m_tabela));
    // Fixed rows all keep the header's default height, so they are not measured by content, which
    // matters with very long lists.
    m_tabela->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tabela->horizontalHeader()->setStretchLastSection(true);
    m_tabela->resizeColumnsToContents();
    layout->addWidget(m_tabela, 1);

    // total() is already in reais and goes to valorTela() as it is, unlike the cells of the model,
    // which come in cents.
    QString total = QStringLiteral("%1 lançamento(s). Total: %2").arg(m_resultado.numeroDeLinhas()).arg(valorTela(m_resultado.total()));
    // A quadro printed in thousands shows a figure that differs from the sum of the postings. Both
    // are given, with the note on rounding, so that the reader can relate them: the total stays in
    // full reais, and valorQuadro is the figure as the quadro has it.
    if (m_resultado.divisor == 1000)
        total += QStringLiteral("   (no quadro, em R$ 1000: %1; %2)").arg(valorTela(m_resultado.valorQuadro), NotaArredondamentoMil());
    auto *lblTotal = new QLabel(total, this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setFont(negrito);
    layout->addWidget(lblTotal);

    auto *botoes = new QDialogButtonBox(this);
    QPushButton *csv = botoes->addButton(QStringLiteral("Salvar CSV"), QDialogButtonBox::ActionRole);
    csv->setObjectName(QStringLiteral("btnCsv"));
    csv->setToolTip(DicaCsvDasJanelas());
    QPushButton *xlsx = botoes->addButton(QStringLiteral("Salvar planilha"), QDialogButtonBox::ActionRole);
    xlsx->setObjectName(QStringLiteral("btnPlanilha"));
    QPushButton *fechar = botoes->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    connect(csv, &QPushButton::clicked, this, [this] { exporta(false); });
    connect(xlsx, &QPushButton::clicked, this, [this] { exporta(true); });
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(botoes);
}

// Lets a write error go up to the caller; exporta() is what turns it into a message.
void JanelaOrigem::salvaCsv(const QString &arquivo) const
{
    writeFileAtomically(arquivo, OrigemQuadro::Csv(m_resultado, kDialetoCsvDasJanelas));
}

void JanelaOrigem::salvaPlanilha(const QString &arquivo) const
{
    // The sheet goes first to the path given by add(), and commit() follows only if writing
    // succeeded.
    OutputFiles saidas;
    const QString temporario = saidas.add(arquivo);
    writeXlsxFile({OrigemQuadro::Planilha(m_resultado)}, temporario, {QStringLiteral("De onde vem este valor"), QStringLiteral("Velsaro")});
    saidas.commit();
}

// Common path of both buttons: the format picks the filter, the filter gives the suffix, and an
// empty name ends it without writing. An Error from either save is shown and the window stays
// open.
void JanelaOrigem::exporta(bool planilha)
{
    const QString filtro = planilha ? QStringLiteral("Planilha do Excel (*.xlsx)") : FiltroCsvDasJanelas();
    // The dialog adds the suffix and asks before replacing a file.
    const QString arquivo = FileDialogs::withSuffix(FileDialogs::askSaveFileName(this, QStringLiteral("Salvar os lançamentos"), QString(), filtro),
                                                    FileDialogs::filterSuffix(filtro));
    if (arquivo.isEmpty())
        return;
    try {
        planilha ? salvaPlanilha(arquivo) : salvaCsv(arquivo);
    } catch (const Error &e) {
        CaixaMensagem::mostra(this, e.message(), QStringLiteral("Atenção"), CaixaMensagem::Icone::Aviso);
    }
}

// Decides between a message and the window. A request that already carries its reason for having
// no origin is answered at once, without any search. Otherwise the search may end in two expected
// ways, a cell without postings or a journal changed since the print, each with its own message.
// Other exceptions are not handled here.
void JanelaOrigem::Abre(const PedidoOrigem &pedido, QWidget *dono)
{
    const QString titulo = QStringLiteral("De onde vem este valor?");
    if (!pedido.semOrigem.isEmpty()) {
        CaixaMensagem::mostra(dono, pedido.semOrigem, titulo, CaixaMensagem::Icone::Informacao);
        return;
    }
    ResultadoOrigem resultado;
    try {
        resultado = EmSegundoPlano(dono, QStringLiteral("Procurando os lançamentos do valor..."), [&pedido](JanelaAguarde &aguarde) {
            // The request is const and knows nothing of the waiting window, so a copy receives the
            // progress callback and the cancellation pointer. Both refer to `aguarde`, so the copy
            // must not be kept beyond this work.
            PedidoOrigem comEspera = pedido;
            comEspera.progresso = [&aguarde](int feitos, int total) { aguarde.progresso(feitos, total); };
            comEspera.cancelamento = &aguarde.cancelamento();
            // The compact form of the result is asked for here; the model then expands one posting
            // at a time through linhaDoLancamento().
            return OrigemQuadro::CalculaCompacta(comEspera);
        });
    } catch (const CelulaSemOrigem &e) {
        CaixaMensagem::mostra(dono, e.textoNoQuadro(), titulo, CaixaMensagem::Icone::Informacao);
        return;
    } catch (const DiarioAlterado &e) {
        // Posted since the print: the list would not make the figure shown.
        CaixaMensagem::mostra(dono, e.message(), titulo, CaixaMensagem::Icone::Aviso);
        return;
    }
    // Reached only with a computed result. exec() blocks, so the dialog can live on the stack.
    JanelaOrigem janela(std::move(resultado), dono);
    janela.exec();
}
