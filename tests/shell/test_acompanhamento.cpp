// The follow-up window over the reference journal: computed off the window's thread with
// progress, chart above the table, the unit switch, the exports, the empty journal, and
// the ways in from the main window's menu and from the list of quadros.
#include "ambiente.h"

#include "platform/errors.h"
#include "shell/GraficoAcompanhamento.h"
#include "shell/PrincipalVelsaro.h"
#include "shell/UAcompanhamento.h"
#include "shell/Tdm.h"
#include "shell/UMenuAnexos.h"
#include "support/bancoteste.h"
#include "support/diariogolden.h"
#include "support/planilhalida.h"
#include "support/temppasta.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QSet>
#include <QTabWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {
// One reference database serves the whole group of tests. It is loaded once, reached through
// s_base, and each test opens a window of its own over its path. The figures expected below depend
// on that journal, so a test that needs other contents, such as the empty journal, makes a
// BancoTeste of its own instead of changing the shared one.
class JanelaAcompanhamento : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_base = new BaseDoTeste;
        carregaDiarioGolden(s_base->banco());
    }
    static void TearDownTestSuite()
    {
        // The pointer is owned here by hand, since a static member outlives each fixture object
        // and nothing else would delete it.
        delete s_base;
        s_base = nullptr;
    }
    // The file chooser is a static hook, so it would survive the test that set it. The one set in
    // SalvaGraficoEPlanilha captures that test's locals by reference, and a later call would reach
    // variables that are gone.
    void TearDown() override { TFrmAcompanhamento::DefineEscolhaArquivo({}); }

    // Computes and waits for the end; answers whether it ended.
    static bool calculaEEspera(TFrmAcompanhamento &janela)
    {
        // The spy exists before Calcula is called, so the end of the calculation cannot slip by
        // unseen. A calculation already running is only awaited, which lets a test call Calcula
        // itself, check the state in between and then come here.
        QSignalSpy fim(&janela, &TFrmAcompanhamento::calculoConcluido);
        if (!janela.calculando())
            janela.Calcula();
        // wait runs an event loop for at most 120,000 ms and answers false if the signal did not
        // come in that time.
        return fim.wait(120000);
    }

    static BaseDoTeste *s_base;
    TempPasta pasta;
};
BaseDoTeste *JanelaAcompanhamento::s_base = nullptr;
} // namespace

TEST_F(JanelaAcompanhamento, GraficoSobreATabelaComProgresso)
{
    CaixasGravadas caixas;
    TFrmAcompanhamento janela(AcessoBanco {s_base->banco().path()});
    janela.show();
    QList<int> valores;
    QObject::connect(janela.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { valores << v; });
    janela.Calcula();
    // No event loop has run since Calcula returned, so these two checks see the state during the
    // calculation: marked as running, with nothing to export yet.
    EXPECT_TRUE(janela.calculando());
    EXPECT_FALSE(janela.BtnSalvarGrafico->isEnabled());
    ASSERT_TRUE(calculaEEspera(janela));
    EXPECT_FALSE(janela.calculando());
    EXPECT_TRUE(caixas.pedidos.isEmpty());
    // The progress bar moved while the window went on handling its events.
    EXPECT_FALSE(valores.isEmpty());
    EXPECT_FALSE(janela.ProgressBar1->isVisible());

    // Rows count from zero, so row 2 is March, the third of the five months. It closes a quarter
    // and is set in bold, while row 1 closes none and stays plain.
    ASSERT_EQ(janela.resultado().meses.size(), 5);
    ASSERT_EQ(janela.Tabela->rowCount(), 5);
    EXPECT_EQ(janela.Tabela->item(2, 0)->text(), QStringLiteral("mar/2024"));
    EXPECT_EQ(janela.Tabela->item(2, 1)->text(), QStringLiteral("1º trimestre"));
    EXPECT_TRUE(janela.Tabela->item(2, 0)->font().bold());
    EXPECT_FALSE(janela.Tabela->item(1, 0)->font().bold());
    // 72,300.70 of base in March, R$ 1.
    EXPECT_EQ(janela.Tabela->item(2, 2)->text(), QStringLiteral("72.300,70"));
    EXPECT_EQ(janela.Tabela->item(2, 9)->text(), QStringLiteral("45,64 %"));

    // The main chart: percentages against the minimum; the amounts in a chart of their own.
    QChart *grafico = janela.Grafico->chart();
    ASSERT_NE(grafico, nullptr);
    QStringList nomes;
    for (QAbstractSeries *s : grafico->series())
        nomes << s->name();
    for (const char *nome : {"% empenhada", "% liquidada", "% paga", "Mínimo constitucional (15%)", "Fim de trimestre", "Fim de quadrimestre"})
        EXPECT_TRUE(nomes.contains(QString::fromUtf8(nome))) << nome;
    // The base stays off the percentage chart: an axis reaching 72,300.70 would flatten a line at
    // 15.
    EXPECT_FALSE(nomes.contains(QStringLiteral("Base (arrecadação)")));
    for (QAbstractSeries *s : grafico->series()) {
        if (s->name() == QStringLiteral("Mínimo constitucional (15%)")) {
            // The cast relies on the minimum being drawn as a line series. The names checked above
            // prove that the series exists, so this loop cannot pass by finding nothing.
            EXPECT_DOUBLE_EQ(static_cast<QLineSeries *>(s)->at(0).y(), 15.0);
        }
    }
    QChart *quantias = janela.GraficoValores->chart();
    ASSERT_NE(quantias, nullptr);
    QStringList nomesValores;
    for (QAbstractSeries *s : quantias->series())
        nomesValores << s->name();
    for (const char *nome : {"Base (arrecadação)", "Mínimo (15% da base)", "Empenhada", "Liquidada", "Paga"})
        EXPECT_TRUE(nomesValores.contains(QString::fromUtf8(nome))) << nome;
    EXPECT_EQ(janela.Abas->currentWidget(), janela.Grafico);

    // Every measure has its own legend mark and dash: none is told apart by colour alone.
    for (QChart *g : {grafico, quantias}) {
        // Sets drop duplicates, so the number of shapes equals the number of measures only when no
        // two share one. Dashes are held to less: five amounts need five shapes, but three
        // different dashes are enough.
        QSet<int> formas;
        QSet<int> tracos;
        int medidas = 0;
        for (QLegendMarker *m : g->legend()->markers()) {
            // Hidden marks and those that take their shape from the series do not count as
            // measures. What remains is cast to a line series below, so a measure drawn as another
            // kind of series would break that cast.
            if (!m->isVisible() || m->shape() == QLegend::MarkerShapeFromSeries)
                continue;
            ++medidas;
            formas.insert(int(m->shape()));
            tracos.insert(int(static_cast<QLineSeries *>(m->series())->pen().style()));
        }
        // Without this floor a legend with no measures would pass the next check as 0 equal to 0.
        EXPECT_GE(medidas, 3);
        EXPECT_EQ(formas.size(), medidas);
        EXPECT_GE(tracos.size(), 3);
    }
    EXPECT_TRUE(GraficoAcompanhamento::TextoPonto(janela.resultado(), 2).contains(QStringLiteral("fim do 1º trimestre")));
    EXPECT_TRUE(janela.BtnSalvarGrafico->isEnabled());
    EXPECT_TRUE(janela.BtnSalvarPlanilha->isEnabled());
}

TEST_F(JanelaAcompanhamento, UnidadeMilRecalcula)
{
    TFrmAcompanhamento janela(AcessoBanco {s_base->banco().path()});
    ASSERT_TRUE(calculaEEspera(janela));
    // A new spy is made after the first calculation has ended, so it can only report the one
    // started by the change of unit.
    QSignalSpy fim(&janela, &TFrmAcompanhamento::calculoConcluido);
    // Ticking the button starts the calculation by itself; the test never calls Calcula for it.
    janela.rbUnidade1000->setChecked(true);
    EXPECT_TRUE(janela.calculando());
    ASSERT_TRUE(fim.wait(120000));
    EXPECT_EQ(janela.resultado().divisor, 1000);
    // 72,300.70 divided by 1000 is 72.3007, shown with two decimals as 72,30.
    EXPECT_EQ(janela.Tabela->item(2, 2)->text(), QStringLiteral("72,30"));
}

// While another unit is computed the former figures are greyed and out of reach.
TEST_F(JanelaAcompanhamento, TrocarUnidadeAcinzentaOGraficoAnterior)
{
    TFrmAcompanhamento janela(AcessoBanco {s_base->banco().path()});
    ASSERT_TRUE(calculaEEspera(janela));
    EXPECT_FALSE(janela.acinzentado());
    QSignalSpy fim(&janela, &TFrmAcompanhamento::calculoConcluido);
    janela.rbUnidade1000->setChecked(true);
    // Checked before any event is handled: the greying must happen in the change of unit itself,
    // or the old figures would stand for a moment under the new unit.
    EXPECT_TRUE(janela.acinzentado());
    EXPECT_TRUE(janela.lblSituacao->text().contains(QStringLiteral("R$ 1000")));
    ASSERT_TRUE(fim.wait(120000));
    EXPECT_FALSE(janela.acinzentado());
    EXPECT_TRUE(janela.GraficoValores->chart()->title().contains(QStringLiteral("R$ 1000")));
}

TEST(NomeAcompanhamento, ArquivoPropostoTemMesesUnidadeEEntidade)
{
    // A result filled by hand is enough, as the name is built by a static method without window or
    // database. The only month given ends on 31 May 2024, and the name still starts at "jan".
    AcompanhamentoSaude::Resultado r;
    r.divisor = 1000;
    AcompanhamentoSaude::FigurasMes f;
    f.fim = QDate(2024, 5, 31);
    r.meses << f;
    EXPECT_EQ(TFrmAcompanhamento::NomeArquivoProposto(r, 1000, QStringLiteral("PREFEITURA MUNICIPAL DE TESTE")),
              QStringLiteral("Acompanhamento Saúde - jan a mai 2024 - R$ 1000 - PREFEITURA MUNICIPAL DE TESTE"));
}

TEST_F(JanelaAcompanhamento, SalvaGraficoEPlanilha)
{
    TFrmAcompanhamento janela(AcessoBanco {s_base->banco().path()});
    janela.defineEntidade(s_base->dm()->entidade());
    ASSERT_TRUE(calculaEEspera(janela));
    CaixasGravadas caixas;
    QString arquivo;
    QString filtroPedido;
    // Takes the place of the file dialog. arquivo is captured by reference, so each step below
    // sets the next answer by assigning to it. filtroPedido stays empty, which leaves the filter
    // proposed by the window as it is.
    TFrmAcompanhamento::DefineEscolhaArquivo([&](QWidget *, const QString &filtros, QString *escolhido) {
        if (escolhido)
            *escolhido = filtroPedido.isEmpty() ? *escolhido : filtroPedido;
        EXPECT_FALSE(filtros.isEmpty());
        return arquivo;
    });
    // The name has no extension, so the window must add .png itself. An image that failed to load
    // has size 0 by 0, so the size check also proves that the file was written.
    arquivo = pasta.file(QStringLiteral("grafico"));
    janela.BtnSalvarGrafico->click();
    EXPECT_EQ(QImage(arquivo + QStringLiteral(".png")).size(), GraficoAcompanhamento::TamanhoPadrao);

    arquivo = pasta.file(QStringLiteral("grafico.pdf"));
    janela.BtnSalvarGrafico->click();
    QFile pdf(arquivo);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));

    arquivo = pasta.file(QStringLiteral("tabela.xlsx"));
    janela.BtnSalvarPlanilha->click();
    const PlanilhaLida lida = LePlanilha(arquivo);
    ASSERT_TRUE(lida.ok) << lida.erro.toStdString();
    const FolhaLida &f = lida.folhas.value(0);
    EXPECT_EQ(f.celula(0, 0).valor.toString(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    // The row is looked up by its date, so heading lines may move without breaking the test. The
    // check that follows keeps a negative row from being used as an index.
    const int marco = f.linhaComData(QDate(2024, 3, 1));
    ASSERT_GE(marco, 0);
    // The cell holds the number itself, not the formatted text that the window's table shows.
    EXPECT_DOUBLE_EQ(f.celula(marco, 2).valor.toDouble(), 72300.70);
    // No message so far, so the two counted below come from the two failed exports.
    EXPECT_TRUE(caixas.pedidos.isEmpty());

    // A target that cannot be written: a clear message and no file.
    arquivo = pasta.file(QStringLiteral("nao/existe/tabela.xlsx"));
    janela.BtnSalvarPlanilha->click();
    arquivo = pasta.file(QStringLiteral("nao/existe/grafico.png"));
    janela.BtnSalvarGrafico->click();
    ASSERT_EQ(caixas.pedidos.size(), 2);
    for (const auto &p : caixas.pedidos) {
        EXPECT_EQ(p.titulo, QStringLiteral("Erro"));
        EXPECT_TRUE(p.texto.contains(QStringLiteral("não existe"))) << p.texto.toStdString();
    }
    // Neither export may create the missing folder on its way to failing.
    EXPECT_FALSE(QFile::exists(pasta.file(QStringLiteral("nao"))));
}

TEST_F(JanelaAcompanhamento, GraficoEmImagemDoTamanhoPedido)
{
    TFrmAcompanhamento janela(AcessoBanco {s_base->banco().path()});
    ASSERT_TRUE(calculaEEspera(janela));
    for (const QSize tamanho : {QSize(800, 500), QSize(1920, 1080)}) {
        const QString arquivo = pasta.file(QStringLiteral("g%1.png").arg(tamanho.width()));
        // Salva draws from the result and not from the chart on screen, so the window is never
        // shown and its size has no say.
        GraficoAcompanhamento::Salva(janela.resultado(), arquivo, tamanho);
        const QImage imagem(arquivo);
        EXPECT_EQ(imagem.size(), tamanho);
        // Something is drawn: not every pixel is white.
        bool desenhado = false;
        // Looks at one pixel in seven each way and stops at the first that is not white.
        for (int y = 0; y < imagem.height() && !desenhado; y += 7)
            for (int x = 0; x < imagem.width() && !desenhado; x += 7)
                desenhado = imagem.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_TRUE(desenhado);
    }
}

TEST_F(JanelaAcompanhamento, DiarioSemLancamentosDizIssoEmVezDoGrafico)
{
    BancoTeste vazio;
    TFrmAcompanhamento janela(AcessoBanco {vazio.path()});
    // The window has to be shown: a child of a hidden window answers false to isVisible, whatever
    // its own state.
    janela.show();
    ASSERT_TRUE(calculaEEspera(janela));
    EXPECT_TRUE(janela.lblSemLancamentos->isVisible());
    EXPECT_FALSE(janela.Grafico->isVisible());
    EXPECT_TRUE(janela.lblSemLancamentos->text().contains(QStringLiteral("ainda não tem lançamentos")));
    EXPECT_FALSE(janela.BtnSalvarGrafico->isEnabled());
    EXPECT_FALSE(janela.BtnSalvarPlanilha->isEnabled());
}

TEST_F(JanelaAcompanhamento, FecharDuranteOCalculoInterrompe)
{
    auto janela = std::make_unique<TFrmAcompanhamento>(AcessoBanco {s_base->banco().path()});
    janela->show();
    janela->Calcula();
    janela->BtnFechar->click();
    // The calculation must have stopped by the time the click returns, because the window is
    // destroyed right after, which must not leave work behind that still uses it.
    EXPECT_FALSE(janela->calculando());
    EXPECT_FALSE(janela->isVisible());
    janela.reset();
}

TEST_F(JanelaAcompanhamento, AbertaPeloMenuEPelaListaDeQuadros)
{
    // Both ways in must open the same window. The handler also closes it, as the call that opened
    // it would otherwise not return.
    auto fecha = [](QWidget *modal) {
        EXPECT_NE(qobject_cast<TFrmAcompanhamento *>(modal), nullptr);
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Acompanhamento da Aplicação em Saúde"));
        modal->close();
    };
    TFrmPrincipalVelsaro principal(s_base->dm());
    // Set up before the trigger, since once the modal window is open this test's next line does
    // not run until it closes.
    QuandoModal(fecha);
    principal.AcAcompanhamento->trigger();

    TFrmMenuAnexos lista(s_base->dm());
    QuandoModal(fecha);
    lista.BtnAcompanhamento->click();
}
