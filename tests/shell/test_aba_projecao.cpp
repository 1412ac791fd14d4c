// The follow-up window's tab "Projeção e histórico" offscreen at 1366×768: its tables hold
// the figures of `velsaro minimo` and `velsaro historico`, the chart shows the projected
// months with the method, and the years that could not be read are listed with why.
#include "ambiente.h"

#include "shell/AbaProjecao.h"
#include "shell/Configuracao.h"
#include "platform/db/firebirdclient.h"
#include "platform/report/report.h"
#include "reports/JanelasRelatorio.h"
#include "shell/UAcompanhamento.h"
#include "support/bancoteste.h"
#include "support/comandovelsaro.h"
#include "support/csvlido.h"
#include "support/diariogolden.h"
#include "support/instalacaodemo.h"
#include "support/pdftexto.h"
#include "support/temppasta.h"
#include "support/trocatemporaria.h"

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {
QString campo(const QList<QStringList> &csv, int i, const QString &nome)
{
    const int coluna = int(csv.first().indexOf(nome));
    return coluna < 0 || i + 1 >= csv.size() ? QStringLiteral("<sem %1>").arg(nome) : csv[i + 1].value(coluna);
}

// A cell of the window back to the CSV's way of writing numbers ("1.234,56 %" -> "1234.56").
QString comoCsv(const QTableWidgetItem *item)
{
    if (!item)
        return QStringLiteral("<vazia>");
    QString t = item->text();
    t.remove(QStringLiteral(" %")).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

// Keeps the report it is asked to show as a PDF instead of opening the preview.
class JanelasGravadas : public JanelasRelatorio {
public:
    explicit JanelasGravadas(QString pdf) : m_pdf(std::move(pdf)) {}
    void aviso(const QString &) override {}
    std::unique_ptr<Espera> aguarde() override { return std::make_unique<Espera>(); }
    void mostra(Report &relatorio) override
    {
        relatorio.exportPdf(m_pdf);
        ++mostrados;
    }
    int mostrados = 0;

private:
    QString m_pdf;
};
} // namespace

TEST(AbaProjecao, TabelasIguaisAosComandosEAnosNaoLidos)
{
    CaixasGravadas caixas;
    BancoTeste banco;
    carregaDiarioGolden(banco);
    TempPasta pasta;
    banco.escreveTavuIni(pasta.path());
    // The commands first: the embedded file is then free for the window's readings.
    const SaidaVelsaro minimo = executaVelsaro({QStringLiteral("--pasta"), pasta.path(), QStringLiteral("minimo")});
    ASSERT_EQ(minimo.status, 0) << minimo.saida.toStdString();
    const SaidaVelsaro historico = executaVelsaro({QStringLiteral("--pasta"), pasta.path(), QStringLiteral("historico")});
    ASSERT_EQ(historico.status, 0) << historico.saida.toStdString();
    // Two previous exercises: one whose file is missing, one that is no database.
    QFile lixo(pasta.file(QStringLiteral("TAVU2023.FDB")));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write(QByteArray(8192, 'x'));
    lixo.close();
    // And one older that opens but holds no journal.
    const QString vazio = pasta.file(QStringLiteral("TAVU2021.FDB"));
    createDatabase(vazio, UsuarioPadraoSuite, SenhaPadraoSuite, QStringLiteral("WIN1252"), 8192, false);
    MinimoSaude::ExercicioAnterior semDiario, ausente, quebrado;
    semDiario.ano = 2021;
    semDiario.acesso.banco = vazio;
    ausente.ano = 2022;
    ausente.ausencia = QStringLiteral("o banco de dados não foi encontrado");
    quebrado.ano = 2023;
    quebrado.acesso.banco = lixo.fileName();

    TFrmAcompanhamento janela(AcessoBanco {banco.path()});
    janela.resize(1366, 768);
    janela.AbaProjecao->defineAnteriores({semDiario, ausente, quebrado});
    janela.show();
    QSignalSpy fim(janela.AbaProjecao, &TAbaProjecaoHistorico::calculoConcluido);
    QSignalSpy fimMeses(&janela, &TFrmAcompanhamento::calculoConcluido);
    janela.Calcula();
    // Both readings end, in either order (the tabs are out of reach until the months are in).
    ASSERT_TRUE(fim.count() > 0 || fim.wait(120000));
    ASSERT_TRUE(fimMeses.count() > 0 || fimMeses.wait(120000));
    janela.Abas->setCurrentWidget(janela.AbaProjecao);
    EXPECT_EQ(janela.Abas->tabText(janela.Abas->currentIndex()), QStringLiteral("Projeção e histórico"));
    EXPECT_TRUE(caixas.pedidos.isEmpty());
    EXPECT_FALSE(janela.AbaProjecao->calculando());

    // The amounts still to apply: a column per stage, a row per figure of `velsaro minimo`.
    const QList<QStringList> faltas = leCsv(minimo.saida);
    const QTableWidget *t = janela.AbaProjecao->TabelaFaltas;
    ASSERT_EQ(t->columnCount(), 3);
    const QStringList figuras {"MINIMO_EXERCICIO", "MINIMO_ATE_PERIODO", "APLICADO", "FALTA_EXERCICIO", "FALTA_ATE_PERIODO",
                               "PROJECAO_BASE", "PROJECAO_APLICADO", "PROJECAO_PER", "PROJECAO_FALTA"};
    ASSERT_EQ(t->rowCount(), figuras.size());
    for (int estagio = 0; estagio < 3; ++estagio)
        for (int l = 0; l < figuras.size(); ++l)
            EXPECT_EQ(comoCsv(t->item(l, estagio)), campo(faltas, estagio, figuras[l])) << figuras[l].toStdString() << " " << estagio;
    EXPECT_EQ(campo(faltas, 0, QStringLiteral("METODO")), QStringLiteral("MEDIA"));

    // The history: the two years that could not be read, with why, then the current one
    // as `velsaro historico` gives it.
    const QList<QStringList> h = leCsv(historico.saida);
    ASSERT_EQ(h.size(), 2);
    const QTableWidget *th = janela.AbaProjecao->TabelaHistorico;
    ASSERT_EQ(th->rowCount(), 4);
    EXPECT_EQ(th->item(0, 0)->text(), QStringLiteral("2021"));
    EXPECT_EQ(th->item(0, 14)->text(), QStringLiteral("o banco de dados não tem o Diário AUDESP (tabela CONDIA_TCE)"));
    EXPECT_EQ(th->item(1, 14)->text(), QStringLiteral("o banco de dados não foi encontrado"));
    EXPECT_TRUE(th->item(2, 14)->text().startsWith(QStringLiteral("o banco de dados não abriu"))) << th->item(2, 14)->text().toStdString();
    EXPECT_TRUE(th->item(2, 2)->text().isEmpty());
    for (int c = 2; c < 13; ++c)
        EXPECT_EQ(comoCsv(th->item(3, c)), h[1][c]) << h[0][c].toStdString();
    EXPECT_EQ(th->item(3, 13)->text(), h[1][13] == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não"));

    // The chart: each stage's months, then its projected ones with the method in the legend.
    QStringList nomes;
    for (QAbstractSeries *s : janela.AbaProjecao->GraficoProjecao->chart()->series())
        nomes << s->name();
    EXPECT_TRUE(nomes.contains(QStringLiteral("% empenhada"))) << nomes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(nomes.contains(QStringLiteral("% empenhada (estimativa pela média dos meses até agora)"))) << nomes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(nomes.contains(QStringLiteral("Mínimo (15%)")));
    EXPECT_TRUE(nomes.contains(QStringLiteral("Estimado: média dos meses")));
    EXPECT_NE(janela.AbaProjecao->GraficoHistorico->chart(), nullptr);
    EXPECT_TRUE(janela.AbaProjecao->lblSituacao->text().contains(QStringLiteral("estimativa"))) << janela.AbaProjecao->lblSituacao->text().toStdString();
    // The printed report: one page with the heading, the amounts still to apply and the history.
    JanelasGravadas janelas(pasta.file(QStringLiteral("relatorio.pdf")));
    janela.AbaProjecao->defineJanelas(&janelas);
    ASSERT_TRUE(janela.AbaProjecao->BtnImprimir->isEnabled());
    janela.AbaProjecao->BtnImprimir->click();
    ASSERT_EQ(janelas.mostrados, 1);
    EXPECT_TRUE(caixas.pedidos.isEmpty());
    EXPECT_EQ(PdfTexto::paginas(pasta.file(QStringLiteral("relatorio.pdf"))), 1);
    const QString impresso = PdfTexto::texto(pasta.file(QStringLiteral("relatorio.pdf")));
    for (const QString &trecho : {QStringLiteral("Acompanhamento da Aplicação Mínima em Saúde"), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"),
                                  QStringLiteral("QUANTO FALTA APLICAR"), QStringLiteral("HISTÓRICO DOS EXERCÍCIOS"), QStringLiteral("média dos meses")})
        EXPECT_TRUE(impresso.contains(trecho)) << trecho.toStdString() << "\n" << impresso.toStdString();
    EXPECT_TRUE(impresso.contains(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(campo(faltas, 0, QStringLiteral("APLICADO")).toDouble(), 'f', 2)));

    // Everything fits the screen's width: no widget of the tab wider than the window.
    EXPECT_LE(janela.AbaProjecao->minimumSizeHint().width(), 1366);
    EXPECT_LE(janela.minimumSizeHint().height(), 768);
}

// Given the installation as it was resolved (as start-up hands it on), the tab reads every
// earlier exercise it holds, oldest first, the same years `velsaro historico` lists.
TEST(AbaProjecao, ExerciciosDaInstalacaoResolvida)
{
    CaixasGravadas caixas;
    const InstalacaoDemo demo;
    ASSERT_EQ(demo.criacao().status, 0) << demo.criacao().saida.toStdString();
    const SaidaVelsaro historico = demo.velsaro({QStringLiteral("historico")});
    ASSERT_EQ(historico.status, 0) << historico.saida.toStdString();
    const QList<QStringList> csv = leCsv(historico.saida);
    Instalacao instalacao;
    {
        const DefinicaoTemporaria pastaExecutavel(&DefinePastaExecutavel, demo.pasta(), QString());
        instalacao = ResolveInstalacao();
    }
    TFrmAcompanhamento janela(AcessoSuite(instalacao.banco));
    janela.AbaProjecao->defineInstalacao(instalacao);
    QSignalSpy fim(janela.AbaProjecao, &TAbaProjecaoHistorico::calculoConcluido);
    QSignalSpy fimMeses(&janela, &TFrmAcompanhamento::calculoConcluido);
    janela.Calcula();
    ASSERT_TRUE(fim.count() > 0 || fim.wait(120000));
    ASSERT_TRUE(fimMeses.count() > 0 || fimMeses.wait(120000));
    EXPECT_TRUE(caixas.pedidos.isEmpty());
    const MinimoSaude::Panorama &p = janela.AbaProjecao->panorama();
    QStringList anos, esperados;
    for (const MinimoSaude::LinhaHistorico &l : p.historico)
        anos << QString::number(l.exercicio);
    for (int i = 0; i + 1 < csv.size(); ++i)
        esperados << campo(csv, i, QStringLiteral("EXERCICIO"));
    EXPECT_EQ(anos, (QStringList {"2020", "2021", "2022", "2023", "2024"}));
    EXPECT_EQ(anos, esperados);
    EXPECT_EQ(p.projecao.codigoMetodo(), QStringLiteral("SAZONAL 2023"));
}
