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
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString valorTela(double valor)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 2);
}
} // namespace

void JanelaOrigem::preencheLinhas(int de, int ate)
{
    for (int r = de; r < ate; ++r) {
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
}

void JanelaOrigem::preencheDesde(int de)
{
    const int ate = std::min(int(m_resultado.lancamentos.size()), de + kLinhasPorVez);
    preencheLinhas(de, ate);
    if (ate < m_resultado.lancamentos.size())
        QTimer::singleShot(0, this, [this, ate] { preencheDesde(ate); });
}

JanelaOrigem::JanelaOrigem(ResultadoOrigem resultado, QWidget *parent)
    : QDialog(parent), m_resultado(std::move(resultado)), m_tabela(new QTableWidget(this))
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
    if (!m_resultado.descricaoLinha.isEmpty()) {
        auto *linha = new QLabel(m_resultado.descricaoLinha, this);
        linha->setObjectName(QStringLiteral("lblLinha"));
        linha->setWordWrap(true);
        layout->addWidget(linha);
    }

    m_tabela->setObjectName(QStringLiteral("tabelaLancamentos"));
    m_tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabela->setColumnCount(int(m_resultado.colunas.size()));
    QStringList cabecalhos;
    for (const QString &coluna : m_resultado.colunas)
        cabecalhos << LegendasQuadros::Lancamento(coluna).titulo;
    m_tabela->setHorizontalHeaderLabels(cabecalhos);
    m_tabela->setRowCount(int(m_resultado.lancamentos.size()));
    // The first rows at once (the columns fit what the header measures, its first thousand
    // rows); a long list goes on filling in slices while the window is already shown.
    const int primeiras = std::min(int(m_resultado.lancamentos.size()), kLinhasPorVez);
    preencheLinhas(0, primeiras);
    if (primeiras < m_resultado.lancamentos.size())
        QTimer::singleShot(0, this, [this, primeiras] { preencheDesde(primeiras); });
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
    const QString titulo = QStringLiteral("De onde vem este valor?");
    if (!pedido.semOrigem.isEmpty()) {
        CaixaMensagem::mostra(dono, pedido.semOrigem, titulo, CaixaMensagem::Icone::Informacao);
        return;
    }
    ResultadoOrigem resultado;
    try {
        resultado = EmSegundoPlano(dono, QStringLiteral("Procurando os lançamentos do valor..."), [&pedido](JanelaAguarde &aguarde) {
            PedidoOrigem comEspera = pedido;
            comEspera.progresso = [&aguarde](int feitos, int total) { aguarde.progresso(feitos, total); };
            comEspera.cancelamento = &aguarde.cancelamento();
            return OrigemQuadro::Calcula(comEspera);
        });
    } catch (const CelulaSemOrigem &e) {
        CaixaMensagem::mostra(dono, e.textoNoQuadro(), titulo, CaixaMensagem::Icone::Informacao);
        return;
    } catch (const DiarioAlterado &e) {
        // Posted since the print: the list would not make the figure shown.
        CaixaMensagem::mostra(dono, e.message(), titulo, CaixaMensagem::Icone::Aviso);
        return;
    }
    JanelaOrigem janela(std::move(resultado), dono);
    janela.exec();
}
