#include "shell/JanelaOrigem.h"
#include "shell/CsvDasJanelas.h"
#include "platform/ui/windowmemory.h"
#include "platform/ui/filedialogs.h"
#include "quadros/arredonda.h"

#include "diagnostics/caixamensagem.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString valorTela(double valor)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 2);
}
} // namespace

JanelaOrigem::JanelaOrigem(ResultadoOrigem resultado, QWidget *parent)
    : QDialog(parent), m_resultado(std::move(resultado)), m_tabela(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("De onde vem este valor?"));
    setObjectName(QStringLiteral("JanelaOrigem"));
    resize(1000, 600);
    WindowMemory::attach(this, QStringLiteral("OrigemDoValor"));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(OrigemQuadro::Descricao(m_resultado), this);
    titulo->setObjectName(QStringLiteral("lblCelula"));
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    layout->addWidget(titulo);
    if (!m_resultado.descricaoLinha.isEmpty())
        layout->addWidget(new QLabel(m_resultado.descricaoLinha, this));

    m_tabela->setObjectName(QStringLiteral("tabelaLancamentos"));
    m_tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabela->setColumnCount(int(m_resultado.colunas.size()));
    m_tabela->setHorizontalHeaderLabels(m_resultado.colunas);
    m_tabela->setRowCount(int(m_resultado.lancamentos.size()));
    for (int r = 0; r < m_resultado.lancamentos.size(); ++r) {
        const QVariantList &linha = m_resultado.lancamentos.at(r);
        for (int c = 0; c < linha.size(); ++c) {
            const QVariant &v = linha.at(c);
            QString texto;
            if (v.isNull())
                texto = QString();
            else if (m_resultado.colunaDeValor(c))
                texto = valorTela(double(v.toLongLong()) / 100.0);
            else if (v.typeId() == QMetaType::QDate)
                texto = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else
                texto = v.toString();
            auto *item = new QTableWidgetItem(texto);
            if (m_resultado.colunaDeValor(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_tabela->setItem(r, c, item);
        }
    }
    m_tabela->horizontalHeader()->setStretchLastSection(true);
    m_tabela->resizeColumnsToContents();
    layout->addWidget(m_tabela, 1);

    QString total = QStringLiteral("%1 lançamento(s). Total: %2").arg(m_resultado.lancamentos.size()).arg(valorTela(m_resultado.total()));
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

void JanelaOrigem::salvaCsv(const QString &arquivo) const
{
    writeFileAtomically(arquivo, OrigemQuadro::Csv(m_resultado, kDialetoCsvDasJanelas));
}

void JanelaOrigem::salvaPlanilha(const QString &arquivo) const
{
    OutputFiles saidas;
    const QString temporario = saidas.add(arquivo);
    writeXlsxFile({OrigemQuadro::Planilha(m_resultado)}, temporario, {QStringLiteral("De onde vem este valor"), QStringLiteral("Velsaro")});
    saidas.commit();
}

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

void JanelaOrigem::Abre(const PedidoOrigem &pedido, QWidget *dono)
{
    ResultadoOrigem resultado;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restaura {
            ~Restaura() { QApplication::restoreOverrideCursor(); }
        } restaura;
        resultado = OrigemQuadro::Calcula(pedido);
    } catch (const CelulaSemOrigem &e) {
        CaixaMensagem::mostra(dono, e.message(), QStringLiteral("De onde vem este valor?"), CaixaMensagem::Icone::Informacao);
        return;
    }
    JanelaOrigem janela(std::move(resultado), dono);
    janela.exec();
}
