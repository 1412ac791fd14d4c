// Stored layouts: the layout module's default at print time (none, one, several, one that
// no longer loads), the chooser, the footer stamp, files taken over from the data folders,
// and the manager's commands against a real RB_RELATORIOS.
#include "diarioquadros.h"

#include "audit/uDm_Log.h"
#include "data/TFDConnection.h"
#include "diagnostics/caixamensagem.h"
#include "platform/errors.h"
#include "platform/report/report.h"
#include "platform/report/reportserializer.h"
#include "platform/report/singlepageview.h"
#include "platform/report/tabledatasource.h"
#include "reports/ExportaPDF.h"
#include "reports/CamposImpressos.h"
#include "reports/JanelasRelatorio.h"
#include "reports/LayoutsQuadros.h"
#include "reports/LinhasLayout.h"
#include "reports/URelatorio.h"
#include "reports/UdmRelatorios.h"
#include "reports/uDm_QuadroSaude.h"
#include "reports/uRelatorioImp.h"
#include "support/pdftexto.h"
#include "support/temppasta.h"
#include "support/trocatemporaria.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <optional>

#include <functional>
#include <limits>

// Lets a QString be streamed into a failure message. It stays outside the anonymous namespace,
// beside QString itself, so that argument-dependent lookup finds it from inside the gtest
// templates.
inline std::ostream &operator<<(std::ostream &out, const QString &texto) { return out << texto.toStdString(); }

namespace {

// A small report over "Dados": a title label, a field and a page footer.
std::unique_ptr<ReportTemplate> modeloSimples(const QString &titulo = QStringLiteral("RELATÓRIO ORIGINAL"))
{
    auto modelo = std::make_unique<ReportTemplate>();
    modelo->setName(QStringLiteral("Simples"));
    // The name has to match the one SetUp passes to setPipeline; a layout that names a pipeline
    // the report lacks is refused when it is saved from the designer.
    modelo->setMainPipeline(QStringLiteral("Dados"));
    // The title is the mark by which the tests tell layouts apart: tituloDe reads it from a
    // report, and the stored XML is searched for it.
    auto *rotulo = modelo->addPageHeader(QStringLiteral("ppHeaderBand1"), 10).add<LabelComponent>(QStringLiteral("ppTitulo"), 0, 1, 120, 6);
    rotulo->setText(titulo);
    auto *campo = modelo->addDetail(QStringLiteral("ppDetailBand1"), 5).add<FieldComponent>(QStringLiteral("ppDBNome"), 0, 0, 80, 5);
    campo->setField(QStringLiteral("NOME"));
    // The footer starts 6 high with one component. The stamp test measures its changes against
    // these two figures.
    modelo->addPageFooter(QStringLiteral("ppFooterBand1"), 6).add<LineComponent>(QStringLiteral("ppLinha"), 0, 0, 190, 1);
    return modelo;
}

// The XML of the sample layout under a given title, ready to be stored in a row or written to a
// file.
QByteArray xmlSimples(const QString &titulo)
{
    return ReportSerializer::toXml(*modeloSimples(titulo));
}

// Returns an empty string when the layout has no label called ppTitulo, so a comparison with a
// real title fails instead of dereferencing null.
QString tituloDe(const Report &r)
{
    const auto *rotulo = r.componentAs<LabelComponent>(QStringLiteral("ppTitulo"));
    return rotulo ? rotulo->text() : QString();
}

// Runs the layout module against a test database and a temporary folder. The dialogs it would open
// are replaced by hooks that record what was asked and answer from the members below, so a test
// fills in the answers, calls a command, and then checks the records and the rows.
class Layouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        DiarioQuadros::garanteAplicacao();
        QDir().mkpath(pastaRtm());
        QDir().mkpath(pastaAno());
        conexao.defineAcesso(AcessoBanco {banco.path()});
        conexao.open();
        AmbienteRelatorios a;
        // The environment keeps only a pointer to the connection, so conexao has to outlive dm;
        // TearDown and the order of the members both see to that.
        a.Conexao = &conexao;
        a.FiltraDB = [](const QString &, const QString &) { return QString(); };
        a.GetDB = [] { return -1; };
        // The type RTM leads to the RTM folder and any other type to the year's folder. The path
        // ends in a slash, so a file name can be appended directly.
        a.CaminhoBase = [this](const QString &tipo) { return (tipo == QLatin1String("RTM") ? pastaRtm() : pastaAno()) + QLatin1Char('/'); };
        a.VersaoPrograma = [] { return QStringLiteral("1.0.0.1"); };
        a.Usuario = [] { return QStringLiteral("Fulano de Tal"); };
        // Reads the member at each call, so a test can switch the stamp on or off without building
        // dm again.
        a.DataHoraRel = [this] { return dataHoraRel; };
        dm = std::make_unique<TdmRelatorios>(a);
        // Each box is recorded before it is answered. The trocaX calls hand back the hook that was
        // installed before, and TearDown puts it back.
        m_caixa = CaixaMensagem::trocaApresentador([this](const CaixaMensagem::Pedido &p) {
            caixas << p;
            // Queued answers are used first, in order. With none left, a box that offers Sim gets
            // Sim and another gets Ok, so a test that wants a refusal has to queue Nao.
            if (!respostas.isEmpty())
                return respostas.takeFirst();
            return p.botoes.testFlag(CaixaMensagem::Sim) ? CaixaMensagem::Sim : CaixaMensagem::Ok;
        });
        m_escolha = TdmRelatorios::trocaEscolha([this](const QList<LayoutPadrao> &padroes) {
            // Filled only when the module asks for a choice; an empty list afterwards shows that
            // the chooser was not called.
            oferecidos = padroes;
            return escolhido;
        });
        m_pergunta = TFRelatorio::trocaPergunta([this](QWidget *, const QString &titulo, const QString &rotulo, QString &valor) {
            // Records title, label and proposed value joined by slashes, before the value is
            // replaced by the answer.
            perguntas << titulo + QStringLiteral(" / ") + rotulo + QStringLiteral(" / ") + valor;
            // An empty queue plays the user pressing Cancelar, so a test cancels by leaving nomes
            // empty and answers a repeated question by queueing several names.
            if (nomes.isEmpty())
                return false;
            valor = nomes.takeFirst();
            return true;
        });
        m_arquivo = TFRelatorio::trocaEscolheArquivo([this](QWidget *, bool salvar, const QString &filtro, const QString &proposto) {
            // Recorded as mode, filter and proposed name separated by bars. The same
            // arquivoEscolhido is returned for opening and for saving until a test changes it.
            dialogos << QStringLiteral("%1|%2|%3").arg(salvar ? QStringLiteral("salvar") : QStringLiteral("abrir"), filtro, proposto);
            return arquivoEscolhido;
        });
        // The stored rows carry this name in capitals in COMPONENTE, as insereLinha writes it.
        // Under another name the report would not match them.
        relatorio.setName(QStringLiteral("Relatorio"));
        relatorio.setLayout(modeloSimples());
        relatorio.setPipeline(QStringLiteral("Dados"), &dados);
    }
    void TearDown() override
    {
        // The hooks are global to the process and the ones installed by SetUp capture this
        // fixture. Left in place, they would point to a destroyed object when the next test opens
        // a dialog.
        CaixaMensagem::trocaApresentador(std::move(m_caixa));
        TdmRelatorios::trocaEscolha(std::move(m_escolha));
        TFRelatorio::trocaPergunta(std::move(m_pergunta));
        TFRelatorio::trocaEscolheArquivo(std::move(m_arquivo));
        // dm goes before the connection closes, since its environment still points to it.
        dm.reset();
        conexao.close();
    }

    QString pastaRtm() const { return pasta.file(QStringLiteral("RTM")); }
    QString pastaAno() const { return pasta.file(QStringLiteral("ARQ2024")); }

    // A stored row, as the suite would have it.
    void insereLinha(const QString &nome, const QString &padrao, const QByteArray &layout, const QString &form = QStringLiteral("TESTE"),
                     const QString &chaveVeltrana = QStringLiteral("NULL"), int codigo = 7)
    {
        // Doubles the single quotes so the XML can stand inside an SQL literal. Only the layout is
        // treated this way, so the names and forms passed in must hold no quote.
        QByteArray escapado = layout;
        escapado.replace('\'', "''");
        // The first arg fills %1, and the second fills the other five in a single pass, so a
        // percent sign inside the XML is not taken for a marker. CHAVE_VELTRANA is placed without
        // quotes, which lets the default NULL be a real null. MODIFICADO counts days, with the
        // time as a fraction: 45000.5 reads as 15/03/2023 12:00.
        banco.executa(QStringLiteral("INSERT INTO RB_RELATORIOS (PK_RB_RELATORIOS, PASTA, CODIGO, NOME, TIPO, MODIFICADO, LAYOUT, FORMULARIO, "
                                     "PADRAO, COMPONENTE, CHAVE_VELTRANA) VALUES (0, 0, %1, '%2', 1, 45000.5, '%3', '%4', '%5', 'RELATORIO', %6)")
                          .arg(codigo)
                          .arg(nome, QString::fromUtf8(escapado), form, padrao, chaveVeltrana));
    }

    // (NOME, PADRAO) of the stored rows, by name.
    QStringList linhas(const QString &form = QStringLiteral("TESTE")) const
    {
        QStringList r;
        // Each row becomes one string such as Alfa=S, so a whole table state can be compared with
        // a single list.
        for (const QVariantList &l : banco.linhas(
                 QStringLiteral("SELECT NOME, PADRAO FROM RB_RELATORIOS WHERE FORMULARIO = '%1' ORDER BY NOME").arg(form)))
            r << l.value(0).toString() + QLatin1Char('=') + l.value(1).toString();
        return r;
    }

    // The texts of the boxes shown so far, in the order they appeared.
    QStringList textosCaixas() const
    {
        QStringList t;
        for (const auto &c : caixas)
            t << c.texto;
        return t;
    }

    DiarioQuadros diario {false};
    // A reference into diario, which therefore has to be declared first.
    BancoTeste &banco = diario.banco;
    TempPasta pasta;
    TFDConnection conexao;
    std::unique_ptr<TdmRelatorios> dm;
    // Declared before relatorio, which holds its address: members are destroyed in reverse order,
    // so the report goes first.
    TableDataSource dados {QStringList {QStringLiteral("NOME")}};
    Report relatorio;
    QString dataHoraRel;

    QList<CaixaMensagem::Pedido> caixas;
    QList<CaixaMensagem::Botao> respostas;
    QList<LayoutPadrao> oferecidos;
    QString escolhido;
    QStringList perguntas;
    QStringList nomes;
    QStringList dialogos;
    QString arquivoEscolhido;

private:
    // The hooks found at SetUp, kept only to be put back by TearDown.
    CaixaMensagem::Apresentador m_caixa;
    TdmRelatorios::EscolhaLayout m_escolha;
    TFRelatorio::PerguntaTexto m_pergunta;
    TFRelatorio::EscolheArquivo m_arquivo;
};

// A stored layout written or removed is audited through the log the layout module was
// given in its environment, and not at all without one.
TEST_F(Layouts, AlteracaoDeLayoutVaiAoLogDoAmbiente)
{
    // The form and component are passed separately and logged as one name joined by a dot.
    // CONTAINING finds the text anywhere in the entry.
    const QString conta = QStringLiteral("SELECT COUNT(*) FROM LOG_DB WHERE LOG CONTAINING 'LAYOUT INCLUIDO: TESTE.RELATORIO'");
    dm->LayoutAlterado(QStringLiteral("INCLUIDO"), QStringLiteral("TESTE"), QStringLiteral("RELATORIO"), QStringLiteral("A"));
    // dm has no Log in its environment, so the count stays at zero. This also makes the later
    // count of 1 the work of the second module alone.
    EXPECT_EQ(banco.valor(conta).toLongLong(), 0);

    TdmNewLog log;
    log.setConexaoProjeto(&conexao);
    // A copy of the environment: setting Log on it leaves dm without a log, and a second module is
    // built from it.
    AmbienteRelatorios comLog = dm->ambiente();
    comLog.Log = &log;
    TdmRelatorios auditado(comLog);
    auditado.LayoutAlterado(QStringLiteral("INCLUIDO"), QStringLiteral("TESTE"), QStringLiteral("RELATORIO"), QStringLiteral("A"));
    EXPECT_EQ(banco.valor(conta).toLongLong(), 1);
}

// ---- the default at print time ---------------------------------------------------

TEST_F(Layouts, SemPadraoOLayoutProprioFica)
{
    // A row for the right form and component that is not marked S. It must neither load nor be
    // offered.
    insereLinha(QStringLiteral("Não padrão"), QStringLiteral("N"), xmlSimples(QStringLiteral("OUTRO")));
    dm->CarregarLayoutPadrao({&relatorio}, QStringLiteral("teste"), relatorio);
    EXPECT_FALSE(dm->bCarregouLayoutPadrao);
    EXPECT_EQ(tituloDe(relatorio), QStringLiteral("RELATÓRIO ORIGINAL"));
    EXPECT_TRUE(oferecidos.isEmpty());
}

TEST_F(Layouts, UmPadraoCarregaSemPerguntar)
{
    insereLinha(QStringLiteral("Meu"), QStringLiteral("S"), xmlSimples(QStringLiteral("MEU LAYOUT")));
    // A second default, but for another form. It must not count, or the module would have two
    // candidates and ask for a choice.
    insereLinha(QStringLiteral("Outro relatório"), QStringLiteral("S"), xmlSimples(QStringLiteral("DE OUTRO")), QStringLiteral("OUTRO"));
    // The form is passed in small letters and the row holds TESTE, so the match must not depend on
    // the caller's case.
    dm->CarregarLayoutPadrao({&relatorio}, QStringLiteral("teste"), relatorio);
    EXPECT_TRUE(dm->bCarregouLayoutPadrao);
    EXPECT_EQ(tituloDe(relatorio), QStringLiteral("MEU LAYOUT"));
    EXPECT_TRUE(oferecidos.isEmpty());
    EXPECT_TRUE(caixas.isEmpty());
}

TEST_F(Layouts, DoisPadroesOEscolhidoCarrega)
{
    // Inserted in reverse order of name, so the order checked below cannot come from the order of
    // insertion.
    insereLinha(QStringLiteral("Zeta"), QStringLiteral("S"), xmlSimples(QStringLiteral("ZETA")));
    insereLinha(QStringLiteral("Alfa"), QStringLiteral("S"), xmlSimples(QStringLiteral("ALFA")));
    // The chooser answers with a name, and the module loads the row that bears it: here the second
    // one offered, so taking the first by habit would fail.
    escolhido = QStringLiteral("Zeta");
    dm->CarregarLayoutPadrao({&relatorio}, QStringLiteral("TESTE"), relatorio);
    ASSERT_EQ(oferecidos.size(), 2);
    EXPECT_EQ(oferecidos.at(0).nome, QStringLiteral("Alfa"));   // in name order
    EXPECT_EQ(oferecidos.at(1).nome, QStringLiteral("Zeta"));
    EXPECT_EQ(LinhasLayout::TextoDataHora(oferecidos.at(0).modificado), QStringLiteral("15/03/2023 12:00"));
    EXPECT_EQ(tituloDe(relatorio), QStringLiteral("ZETA"));
}

TEST_F(Layouts, PadraoQueNaoCarregaAvisaEOLayoutProprioImprime)
{
    insereLinha(QStringLiteral("Quebrado"), QStringLiteral("S"), QByteArray("isto não é um layout"));
    // The row is a default but its text is no layout. The call must not throw: it warns with the
    // layout's name and the reason, leaves the flag false, and the report keeps its own layout so
    // that it can still print.
    dm->CarregarLayoutPadrao({&relatorio}, QStringLiteral("TESTE"), relatorio);
    EXPECT_FALSE(dm->bCarregouLayoutPadrao);
    EXPECT_EQ(tituloDe(relatorio), QStringLiteral("RELATÓRIO ORIGINAL"));
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_TRUE(caixas.first().texto.contains(QStringLiteral("\"Quebrado\""))) << caixas.first().texto;
    EXPECT_TRUE(caixas.first().texto.contains(QStringLiteral("não é um layout de relatório válido"))) << caixas.first().texto;
}

TEST_F(Layouts, PadraoSemOComponenteDoManipuladorAvisaEOLayoutProprioImprime)
{
    // Names a component that every layout loaded into this report must contain. The stored one is
    // well formed and fails on this rule alone.
    relatorio.setRequiredNames({QStringLiteral("ppTitulo")});
    auto semTitulo = modeloSimples(QStringLiteral("SEM"));
    semTitulo->pageHeader()->remove(QStringLiteral("ppTitulo"));
    insereLinha(QStringLiteral("Sem título"), QStringLiteral("S"), ReportSerializer::toXml(*semTitulo));
    dm->CarregarLayoutPadrao({&relatorio}, QStringLiteral("TESTE"), relatorio);
    EXPECT_FALSE(dm->bCarregouLayoutPadrao);
    // The title would read as an empty string if the stored layout had been taken, since that
    // layout has no ppTitulo.
    EXPECT_EQ(tituloDe(relatorio), QStringLiteral("RELATÓRIO ORIGINAL"));
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_TRUE(caixas.first().texto.contains(QStringLiteral("\"ppTitulo\""))) << caixas.first().texto;
}

TEST_F(Layouts, EscolhaInsisteNumaSelecao)
{
    // The second date shows the conversion: 45001.25 is one day after 45000, and a quarter of a
    // day is 06:00, so the list must read 16/03/2023 06:00.
    TFRelatorioImp janela({{QStringLiteral("Alfa"), 45000.0}, {QStringLiteral("Beta"), 45001.25}});
    EXPECT_EQ(janela.ListView1->headerItem()->text(0), QStringLiteral("Nome do Relatório"));
    EXPECT_EQ(janela.ListView1->headerItem()->text(1), QStringLiteral("Data/Hora"));
    EXPECT_EQ(janela.ListView1->columnWidth(0), 420);
    EXPECT_EQ(janela.ListView1->columnWidth(1), 140);
    EXPECT_EQ(janela.ListView1->topLevelItem(1)->text(1), QStringLiteral("16/03/2023 06:00"));
    janela.show();
    // Closing, rejecting and confirming are tried in turn with no row selected. Each gives one
    // notice and leaves the window open, which makes three boxes in all.
    janela.close();
    janela.reject();
    janela.BtnConfirmarClick();
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(caixas.size(), 3);
    for (const auto &c : caixas) {
        EXPECT_EQ(c.texto, QStringLiteral("Selecione um layout deseja usar para imprimir!"));
        EXPECT_EQ(c.titulo, QStringLiteral("Atenção"));
        EXPECT_EQ(c.icone, CaixaMensagem::Icone::Informacao);
    }
    // One click on a row is enough: it selects the layout and accepts the dialog, with no need of
    // the confirm button. The click goes to the viewport because the item's rectangle is in
    // viewport coordinates.
    const QRect linha = janela.ListView1->visualItemRect(janela.ListView1->topLevelItem(1));
    QTest::mouseClick(janela.ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, linha.center());
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_EQ(janela.nomeEscolhido(), QStringLiteral("Beta"));
}

TEST_F(Layouts, CarimboNoRodapeQuandoDataHoraRel)
{
    banco.executa(QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (15400)"));
    // With N the footer keeps its height of 6 and its single line, which gives the starting point
    // for the second half of the test.
    dataHoraRel = QStringLiteral("N");
    dm->CarregarLayoutPadrao({&relatorio}, QStringLiteral("TESTE"), relatorio);
    EXPECT_DOUBLE_EQ(relatorio.layout().pageFooter()->height(), 6);
    EXPECT_EQ(relatorio.layout().pageFooter()->components().size(), 1u);

    dataHoraRel = QStringLiteral("S");
    // The stamp is put on every report in the list, not only on the one passed last, whose default
    // layout is looked up. A second report shows the difference.
    Report segundo(modeloSimples());
    segundo.setPipeline(QStringLiteral("Dados"), &dados);
    dm->CarregarLayoutPadrao({&relatorio, &segundo}, QStringLiteral("TESTE"), relatorio);
    for (Report *r : {&relatorio, &segundo}) {
        PageFooterBand *rodape = r->layout().pageFooter();
        // The footer grows from 6 to 10, and the three labels are placed at heights 7 and 10,
        // below the original line.
        EXPECT_DOUBLE_EQ(rodape->height(), 10);
        const auto *sistema = r->componentAs<LabelComponent>(QStringLiteral("ppCarimboSistema"));
        const auto *dataHora = r->componentAs<LabelComponent>(QStringLiteral("ppCarimboDataHora"));
        const auto *usuario = r->componentAs<LabelComponent>(QStringLiteral("ppCarimboUsuario"));
        // Stops before the labels are dereferenced, since componentAs gives null when a name is
        // missing or is of another type.
        ASSERT_TRUE(sistema && dataHora && usuario);
        EXPECT_TRUE(sistema->text().startsWith(QStringLiteral("Veltrana S/C Ltda. Software - ("))) << sistema->text();
        EXPECT_TRUE(sistema->text().endsWith(QStringLiteral(" - 1.0.0.1 - 15343)"))) << sistema->text();
        EXPECT_EQ(sistema->font().family, QStringLiteral("Roman 20cpi"));
        EXPECT_DOUBLE_EQ(sistema->font().size, 8);
        EXPECT_EQ(sistema->geometry().topLeft(), QPointF(20, 7));
        EXPECT_DOUBLE_EQ(dataHora->font().size, 7);
        EXPECT_EQ(dataHora->geometry().topLeft(), QPointF(20, 10));
        // The moment of stamping cannot be known beforehand, so only its format is checked, by
        // parsing the text back.
        EXPECT_TRUE(QDateTime::fromString(dataHora->text(), QStringLiteral("dd/MM/yyyy HH:mm")).isValid()) << dataHora->text();
        EXPECT_EQ(usuario->text(), QStringLiteral("Usuário: Fulano de Tal"));
        EXPECT_DOUBLE_EQ(usuario->font().size, 6);
        EXPECT_EQ(usuario->geometry().topLeft(), QPointF(140, 10));
    }
    // And it prints.
    TempPasta saida;
    relatorio.exportPdf(saida.file(QStringLiteral("carimbo.pdf")));
    const QString t = PdfTexto::texto(saida.file(QStringLiteral("carimbo.pdf")));
    EXPECT_TRUE(t.contains(QStringLiteral("Usuário: Fulano de Tal"))) << t;
    EXPECT_TRUE(t.contains(QStringLiteral("Veltrana S/C Ltda. Software"))) << t;
}

// ---- files taken over from the data folders ---------------------------------------

TEST_F(Layouts, ImportaDasDuasPastas)
{
    // An ASSERT inside a lambda returns from the lambda with no value, so it must return void. The
    // QFile closes on leaving, which puts the bytes on disk before the import reads them.
    auto escreve = [](const QString &caminho, const QByteArray &bytes) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    insereLinha(QStringLiteral("Antigo"), QStringLiteral("S"), xmlSimples(QStringLiteral("ANTIGO")));
    // The same file name in both folders, with different titles, shows that both are taken and in
    // which order: the RTM folder first, then the year's.
    escreve(pastaRtm() + QStringLiteral("/QUADRO.RTM"), xmlSimples(QStringLiteral("DA PASTA RTM")));
    escreve(pastaAno() + QStringLiteral("/QUADRO.RTM"), xmlSimples(QStringLiteral("DA PASTA DO ANO")));
    dm->ImportarArquivoLayout(QStringLiteral("teste"), QStringLiteral("QUADRO.RTM"), relatorio);

    const QList<QVariantList> novas = banco.linhas(QStringLiteral(
        "SELECT NOME, PADRAO, CODIGO, TIPO, PASTA, COMPONENTE, PK_RB_RELATORIOS, LAYOUT FROM RB_RELATORIOS WHERE NOME = 'QUADRO.RTM' ORDER BY PK_RB_RELATORIOS"));
    // Two rows under one name: importing does not overwrite a row that already bears the file's
    // name. The key order tells the first import from the second.
    ASSERT_EQ(novas.size(), 2);
    EXPECT_EQ(novas.at(0).value(1).toString(), QStringLiteral("N"));   // the second import reset the first
    EXPECT_EQ(novas.at(1).value(1).toString(), QStringLiteral("S"));
    for (const QVariantList &l : novas) {
        // An imported row gets CODIGO 0, whereas one created in the manager takes the next free
        // number.
        EXPECT_EQ(l.value(2).toInt(), 0);
        EXPECT_EQ(l.value(3).toInt(), 1);
        EXPECT_EQ(l.value(4).toInt(), 0);
        EXPECT_EQ(l.value(5).toString(), QStringLiteral("RELATORIO"));
        EXPECT_GT(l.value(6).toLongLong(), 0);
    }
    EXPECT_TRUE(novas.at(1).value(7).toByteArray().contains("DA PASTA DO ANO"));
    // Only the last import remains a default. The row that was a default before is reset as well,
    // although it has another name.
    EXPECT_EQ(linhas(), QStringList({QStringLiteral("Antigo=N"), QStringLiteral("QUADRO.RTM=N"), QStringLiteral("QUADRO.RTM=S")}));
    for (const QString &p : {pastaRtm(), pastaAno()}) {
        // The file is renamed instead of deleted, so its content is kept and the next call no
        // longer finds it under the name it looks for.
        EXPECT_FALSE(QFile::exists(p + QStringLiteral("/QUADRO.RTM")));
        EXPECT_TRUE(QFile::exists(p + QStringLiteral("/_IMPORTADO_QUADRO.RTM")));
    }
    // Nothing left to take over: a second call does nothing.
    dm->ImportarArquivoLayout(QStringLiteral("teste"), QStringLiteral("QUADRO.RTM"), relatorio);
    EXPECT_EQ(linhas().size(), 3);
}

TEST_F(Layouts, ArquivoQueNaoEhLayoutNaoEntra)
{
    QFile f(pastaRtm() + QStringLiteral("/RUIM.RTM"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("qualquer coisa");
    // Closed before the import, so that the text is written out by the time the module reads the
    // file.
    f.close();
    insereLinha(QStringLiteral("Antigo"), QStringLiteral("S"), xmlSimples(QStringLiteral("ANTIGO")));
    // Here the failure is thrown to the caller, unlike a stored default that does not load, which
    // only gives a warning. Nothing may have changed by then: the earlier default is still S and
    // the file keeps its name, so the import can be tried again.
    EXPECT_THROW(dm->ImportarArquivoLayout(QStringLiteral("TESTE"), QStringLiteral("RUIM.RTM"), relatorio), Error);
    EXPECT_EQ(linhas(), QStringList({QStringLiteral("Antigo=S")}));
    EXPECT_TRUE(QFile::exists(pastaRtm() + QStringLiteral("/RUIM.RTM")));
}

// ---- the manager -------------------------------------------------------------------

class Gerenciador : public Layouts {
protected:
    // The base goes first, since it creates the application, the database and the dm that the
    // window needs. The built-in layout gets a title of its own, so a test can tell whether it or
    // the layout now in relatorio was stored.
    void SetUp() override
    {
        Layouts::SetUp();
        original.setName(QStringLiteral("Relatorio"));
        original.setLayout(modeloSimples(QStringLiteral("LAYOUT EMBUTIDO")));
    }
    std::unique_ptr<TFRelatorio> abre()
    {
        // The window receives dm and both reports by reference. The tests keep it in a local
        // variable, so it is gone before TearDown destroys dm.
        auto janela = std::make_unique<TFRelatorio>(*dm, QStringLiteral("teste"), QString(), relatorio, original);
        janela->show();
        return janela;
    }
    Report original;
};

TEST_F(Gerenciador, JanelaListaOsLayoutsDoRelatorio)
{
    insereLinha(QStringLiteral("Beta"), QStringLiteral("S"), xmlSimples(QStringLiteral("BETA")));
    insereLinha(QStringLiteral("Alfa"), QStringLiteral("N"), xmlSimples(QStringLiteral("ALFA")));
    insereLinha(QStringLiteral("De outro"), QStringLiteral("S"), xmlSimples(QStringLiteral("X")), QStringLiteral("OUTRO"));
    auto j = abre();
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Gerenciador de Relatórios"));
    EXPECT_EQ(j->Formulario, QStringLiteral("teste"));
    EXPECT_EQ(j->ListView1->headerItem()->text(2), QStringLiteral("Padrão"));
    // Two of the three rows: the one stored for another form is left out, and the rest come in
    // order of name, Alfa before Beta.
    ASSERT_EQ(j->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(j->ListView1->topLevelItem(0)->text(0), QStringLiteral("Alfa"));
    EXPECT_EQ(j->ListView1->topLevelItem(1)->text(2), QStringLiteral("S"));
    EXPECT_EQ(j->ListView1->topLevelItem(0)->text(1), QStringLiteral("15/03/2023 12:00"));
    // Browse mode: "Ok" and the preview's "Cancelar" are off.
    EXPECT_FALSE(j->btnOK->isEnabled());
    EXPECT_FALSE(j->btnCancelar->isEnabled());
    EXPECT_TRUE(j->BtnSair->isEnabled());
    // A click loads the layout into the report and previews it.
    QTest::mouseClick(j->ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, j->ListView1->visualItemRect(j->ListView1->topLevelItem(1)).center());
    EXPECT_EQ(tituloDe(relatorio), QStringLiteral("BETA"));
    EXPECT_TRUE(j->Visualizacao->hasPage());
    // The steps are checked relative to the initial zoom, whatever it is: a start at 100 would go
    // to 105, then back to 100 and down to 95.
    const int zoom = j->Visualizacao->zoomPercent();
    j->BtnZoomMais->click();
    EXPECT_EQ(j->Visualizacao->zoomPercent(), zoom + 5);
    j->BtnZoomMenos->click();
    j->BtnZoomMenos->click();
    EXPECT_EQ(j->Visualizacao->zoomPercent(), zoom - 5);
    j->btnCancelarClick();
    EXPECT_EQ(j->LblStatus->text(), QStringLiteral("Visualização Cancelada"));
    EXPECT_FALSE(j->Visualizacao->hasPage());
}

TEST_F(Gerenciador, IncluirInsisteNoNomeEGravaOLayoutEmbutido)
{
    insereLinha(QStringLiteral("Existente"), QStringLiteral("N"), xmlSimples(QStringLiteral("X")), QStringLiteral("TESTE"), QStringLiteral("NULL"), 41);
    auto j = abre();
    // The blank name is refused with a warning and the question comes again, so two questions and
    // one box are expected before the second name is accepted.
    nomes = QStringList {QStringLiteral("   "), QStringLiteral("Meu layout")};
    j->BtnIncluirClick();
    EXPECT_EQ(perguntas.size(), 2);
    EXPECT_EQ(perguntas.first(), QStringLiteral("Gerador de Relatórios / Nome do Relatório / "));
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas.first().texto, QStringLiteral("Nome de Relatório Inválido"));
    EXPECT_EQ(caixas.first().titulo, QStringLiteral("Validação"));
    EXPECT_EQ(caixas.first().icone, CaixaMensagem::Icone::Aviso);
    const QList<QVariantList> l = banco.linhas(
        QStringLiteral("SELECT CODIGO, PADRAO, FORMULARIO, COMPONENTE, TIPO, PASTA, LAYOUT FROM RB_RELATORIOS WHERE NOME = 'Meu layout'"));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l.first().value(0).toInt(), 42);   // the largest CODIGO plus one
    EXPECT_EQ(l.first().value(1).toString(), QStringLiteral("N"));
    EXPECT_EQ(l.first().value(2).toString(), QStringLiteral("TESTE"));
    EXPECT_EQ(l.first().value(3).toString(), QStringLiteral("RELATORIO"));
    EXPECT_EQ(l.first().value(4).toInt(), 1);
    // The stored XML comes from original, the built-in layout, and not from relatorio, whose title
    // is different.
    EXPECT_TRUE(l.first().value(6).toByteArray().contains("LAYOUT EMBUTIDO"));
    EXPECT_EQ(j->ListView1->topLevelItemCount(), 2);
    EXPECT_TRUE(j->btnOK->isEnabled());   // edit mode
}

TEST_F(Gerenciador, IncluirCanceladoNaoGravaNada)
{
    auto j = abre();
    // No name is queued, so the question is cancelled at once. The user is told that nothing was
    // saved, and neither the table nor the list gains a row.
    j->BtnIncluirClick();
    EXPECT_TRUE(linhas().isEmpty());
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas.first().texto, QStringLiteral("Você clicou em \"Cancelar\". O Relatório não foi Salvo"));
    EXPECT_EQ(caixas.first().titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(j->ListView1->topLevelItemCount(), 0);
}

TEST_F(Gerenciador, ProtegidoNaoSeAlteraRenomeiaNemExcluiMasSeCopia)
{
    // A row with a value in CHAVE_VELTRANA is protected; the other rows of this file leave it
    // null.
    insereLinha(QStringLiteral("Da Veltrana"), QStringLiteral("N"), xmlSimples(QStringLiteral("VELTRANA")), QStringLiteral("TESTE"), QStringLiteral("3"));
    auto j = abre();
    ASSERT_TRUE(j->selecionaLinha(QStringLiteral("Da Veltrana")));
    bool designerAberto = false;
    // The optional lets the designer hook be removed before the end of the test, as soon as the
    // commands that could open it have run.
    std::optional<TrocaTemporaria<TFRelatorio::AbreDesigner>> designer;
    designer.emplace(&TFRelatorio::trocaDesigner, [&](QWidget *, const Report &) {
        designerAberto = true;
        return std::unique_ptr<ReportTemplate>();
    });
    j->BtnAlterarClick();
    j->MnRenomearClick();
    j->BtnExcluirClick();
    designer.reset();
    EXPECT_FALSE(designerAberto);
    // The order of the texts follows the order of the commands: alter, rename, delete. Comparing
    // the whole list also proves that no confirmation was asked in between.
    EXPECT_EQ(textosCaixas(),
              QStringList({QStringLiteral("Esse Relatório não Pode Sofrer Alteração\r\nSe Desejar Altera-lo Clique em \"Opções\" >> \"Copiar\" e Salve com outro nome!"),
                           QStringLiteral("Esse Relatório não Pode Sofre Alteração\r\nSe Desejar Altera-lo Clique em \"Opções\" >> \"Copiar\""),
                           QStringLiteral("Esse Relatório não Pode ser Excluído\r\nSe Desejar Altera-lo Clique em \"Opções\" >> \"Copiar\"")}));
    // The rename was refused before asking for a new name.
    EXPECT_TRUE(perguntas.isEmpty());

    nomes = QStringList {QStringLiteral("Minha cópia")};
    j->MnCopiarClick();
    EXPECT_EQ(linhas(), QStringList({QStringLiteral("Da Veltrana=N"), QStringLiteral("Minha cópia=N")}));
    const QList<QVariantList> copia =
        banco.linhas(QStringLiteral("SELECT CHAVE_VELTRANA, LAYOUT FROM RB_RELATORIOS WHERE NOME = 'Minha cópia'"));
    ASSERT_EQ(copia.size(), 1);
    // The copy does not inherit the key, so it is an ordinary layout that can be changed, while
    // its XML is that of the protected row.
    EXPECT_TRUE(copia.first().value(0).isNull());
    EXPECT_TRUE(copia.first().value(1).toByteArray().contains("VELTRANA"));
}

TEST_F(Gerenciador, AlterarNoDesignerPerguntaESalva)
{
    insereLinha(QStringLiteral("Editável"), QStringLiteral("N"), xmlSimples(QStringLiteral("ANTES")));
    auto j = abre();
    ASSERT_TRUE(j->selecionaLinha(QStringLiteral("Editável")));
    QString recebido;
    std::optional<TrocaTemporaria<TFRelatorio::AbreDesigner>> anterior;
    // Stands in for the designer: it notes the title of the report it is given and returns a new
    // layout as the user's work. The title must be that of the selected row, which shows that the
    // row was loaded first.
    anterior.emplace(&TFRelatorio::trocaDesigner, [&](QWidget *, const Report &r) {
        recebido = tituloDe(r);
        return modeloSimples(QStringLiteral("DEPOIS"));
    });
    respostas = {CaixaMensagem::Sim};
    j->BtnAlterarClick();
    anterior.reset();
    EXPECT_EQ(recebido, QStringLiteral("ANTES"));
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas.first().texto, QStringLiteral("Deseja Salvar as Alterações feitas no Relatório Selecionado?"));
    EXPECT_EQ(caixas.first().titulo, QStringLiteral("Salvar alterações"));
    EXPECT_EQ(caixas.first().botoes, CaixaMensagem::Sim | CaixaMensagem::Nao);
    EXPECT_TRUE(banco.valor(QStringLiteral("SELECT LAYOUT FROM RB_RELATORIOS WHERE NOME = 'Editável'")).toByteArray().contains("DEPOIS"));
    // Saving changes the report in memory as well as the row, so the next print or preview uses
    // the new layout.
    EXPECT_EQ(tituloDe(relatorio), QStringLiteral("DEPOIS"));
    // Data/Hora is the last change's, in the row and in the list.
    const QDateTime mudou = LinhasLayout::DeDataHora(banco.valor(QStringLiteral("SELECT MODIFICADO FROM RB_RELATORIOS WHERE NOME = 'Editável'")).toDouble());
    // The row was stored with a date in 2023, so a time within the last two minutes can only come
    // from this save.
    EXPECT_GT(mudou, QDateTime::currentDateTime().addSecs(-120));
    ASSERT_TRUE(j->ListView1->currentItem());
    EXPECT_EQ(j->ListView1->currentItem()->text(1), mudou.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}

// What the designer hands back is checked as an import is: a layout the report could not
// print (a measure no page holds, a pipeline it does not have) is refused with its reason
// and not stored.
TEST_F(Gerenciador, AlterarParaLayoutQueNaoImprimeNaoSalvaEDizPorque)
{
    insereLinha(QStringLiteral("Editável"), QStringLiteral("N"), xmlSimples(QStringLiteral("ANTES")));
    auto j = abre();
    // Each case spoils one thing in a good layout and gives the words the refusal must contain: an
    // infinite width, a negative top, a band far too high and an unknown pipeline.
    const struct {
        std::function<void(ReportTemplate &)> estraga;
        const char *trecho;
    } casos[] = {
        {[](ReportTemplate &t) { t.findComponent(QStringLiteral("ppTitulo"))->setWidth(std::numeric_limits<double>::infinity()); },
         "\"ppTitulo\", o atributo width"},
        {[](ReportTemplate &t) { t.findComponent(QStringLiteral("ppLinha"))->setTop(-4); }, "atributo top"},
        {[](ReportTemplate &t) { t.detail()->setHeight(1e30); }, "faixa \"ppDetailBand1\", o atributo height"},
        {[](ReportTemplate &t) { t.setMainPipeline(QStringLiteral("Desconhecida")); }, "fonte de dados \"Desconhecida\""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.trecho);
        // Emptied for each case, because exactly one box is expected per round.
        caixas.clear();
        ASSERT_TRUE(j->selecionaLinha(QStringLiteral("Editável")));
        std::optional<TrocaTemporaria<TFRelatorio::AbreDesigner>> anterior;
        anterior.emplace(&TFRelatorio::trocaDesigner, [&](QWidget *, const Report &) {
            auto modelo = modeloSimples(QStringLiteral("DEPOIS"));
            c.estraga(*modelo);
            return modelo;
        });
        // Sim is queued so that a question about saving would be accepted. The single box checked
        // below is the refusal itself, so the layout is rejected before that question is reached.
        respostas = {CaixaMensagem::Sim};
        j->BtnAlterarClick();
        anterior.reset();
        ASSERT_EQ(caixas.size(), 1);
        EXPECT_TRUE(caixas.first().texto.contains(QString::fromUtf8(c.trecho))) << caixas.first().texto.toStdString();
        EXPECT_TRUE(caixas.first().texto.contains(QStringLiteral("não foi salvo"))) << caixas.first().texto.toStdString();
        // The row still has its first content, which also lets the next case start from the same
        // state.
        EXPECT_TRUE(banco.valor(QStringLiteral("SELECT LAYOUT FROM RB_RELATORIOS WHERE NOME = 'Editável'")).toByteArray().contains("ANTES"));
    }
}

// A layout that drops an amount the built-in one prints is not saved without the user's
// word, and the question names the amount as the column calls it.
TEST_F(Gerenciador, AlterarParaLayoutSemUmValorPerguntaNomeandoOCampo)
{
    // The sample layout plus a field for EMPENHADO. It is used both as the built-in layout and as
    // the stored row, so the field is lost only through what the designer returns.
    auto comValor = [] {
        auto modelo = modeloSimples(QStringLiteral("COM VALOR"));
        auto *valor = modelo->detail()->add<FieldComponent>(QStringLiteral("ppDBEmpenhado"), 90, 0, 30, 5);
        valor->setField(QStringLiteral("EMPENHADO"));
        valor->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
        return modelo;
    };
    original.setLayout(comValor());
    insereLinha(QStringLiteral("Editável"), QStringLiteral("N"), ReportSerializer::toXml(*comValor()));
    auto j = abre();
    // Nao has to come first: it leaves the row as it was, while after Sim the row would already
    // hold the layout without the amount.
    for (const auto resposta : {CaixaMensagem::Nao, CaixaMensagem::Sim}) {
        caixas.clear();
        ASSERT_TRUE(j->selecionaLinha(QStringLiteral("Editável")));
        std::optional<TrocaTemporaria<TFRelatorio::AbreDesigner>> anterior;
        anterior.emplace(&TFRelatorio::trocaDesigner, [](QWidget *, const Report &) { return modeloSimples(QStringLiteral("SEM VALOR")); });
        // The first answer goes to the warning about the omitted amount, the second to the
        // question about saving, which must be accepted for the row to change.
        respostas = {resposta, CaixaMensagem::Sim};
        j->BtnAlterarClick();
        anterior.reset();
        ASSERT_FALSE(caixas.isEmpty());
        EXPECT_TRUE(caixas.first().texto.startsWith(QStringLiteral("O layout deixa de imprimir: Despesa Empenhada (EMPENHADO)."))) << caixas.first().texto;
        EXPECT_EQ(caixas.first().botoes, CaixaMensagem::Sim | CaixaMensagem::Nao);
        const QByteArray guardado = banco.valor(QStringLiteral("SELECT LAYOUT FROM RB_RELATORIOS WHERE NOME = 'Editável'")).toByteArray();
        // One check for both rounds: the new layout is in the row exactly when the first answer
        // was Sim.
        EXPECT_EQ(guardado.contains("SEM VALOR"), resposta == CaixaMensagem::Sim);
    }
}

// The quadros' own layouts: each amount column dropped is named, one that is only moved is not.
TEST(CamposImpressos, OmitidosDoLayoutDoQuadro)
{
    Report original;
    original.loadLayoutXml(LayoutsQuadros::Modelo(3));
    // Works on a copy, so the original remains as the reference for each comparison.
    auto novo = original.layout().clone();
    EXPECT_TRUE(CamposImpressos::Omitidos(original.layout(), *novo).isEmpty());
    ReportComponent *empenhado = novo->detail()->findComponent(QStringLiteral("ppDBEMPENHADO"));
    ASSERT_TRUE(empenhado);
    // Moving a field changes the layout but not what is printed, so the list of omissions stays
    // empty.
    empenhado->setLeft(empenhado->left() + 1);
    EXPECT_TRUE(CamposImpressos::Omitidos(original.layout(), *novo).isEmpty());
    // The sums of the column still print; its rows would not.
    ASSERT_TRUE(novo->detail()->remove(QStringLiteral("ppDBEMPENHADO")));
    EXPECT_EQ(CamposImpressos::Omitidos(original.layout(), *novo), QStringList {QStringLiteral("Despesa Empenhada (EMPENHADO)")});
    EXPECT_EQ(CamposImpressos::TextoOmitidos(CamposImpressos::Omitidos(original.layout(), *novo)),
              QStringLiteral("O layout deixa de imprimir: Despesa Empenhada (EMPENHADO)."));
    // No omission gives no text at all, not a sentence with an empty list.
    EXPECT_TRUE(CamposImpressos::TextoOmitidos({}).isEmpty());
}

TEST_F(Gerenciador, AlterarSemSalvarDeixaOBanco)
{
    insereLinha(QStringLiteral("Editável"), QStringLiteral("N"), xmlSimples(QStringLiteral("ANTES")));
    auto j = abre();
    ASSERT_TRUE(j->selecionaLinha(QStringLiteral("Editável")));
    std::optional<TrocaTemporaria<TFRelatorio::AbreDesigner>> anterior;
    anterior.emplace(&TFRelatorio::trocaDesigner, [](QWidget *, const Report &) { return modeloSimples(QStringLiteral("DEPOIS")); });
    // The refusal has to be queued: the default answer of the presenter would be Sim, and the
    // layout would be saved.
    respostas = {CaixaMensagem::Nao};
    j->BtnAlterarClick();
    anterior.reset();
    EXPECT_TRUE(banco.valor(QStringLiteral("SELECT LAYOUT FROM RB_RELATORIOS WHERE NOME = 'Editável'")).toByteArray().contains("ANTES"));
}

TEST_F(Gerenciador, ExcluirRenomearPadraoEOriginal)
{
    insereLinha(QStringLiteral("A"), QStringLiteral("S"), xmlSimples(QStringLiteral("A")));
    insereLinha(QStringLiteral("B"), QStringLiteral("N"), xmlSimples(QStringLiteral("B")));
    insereLinha(QStringLiteral("C"), QStringLiteral("N"), xmlSimples(QStringLiteral("C")));
    auto j = abre();

    // "Padrão" on a second layout keeps the first a default too.
    ASSERT_TRUE(j->selecionaLinha(QStringLiteral("B")));
    // Marking a default does not clear the others, unlike an import. Several defaults are allowed,
    // and the choice among them is made at print time.
    j->BtnPadraoClick();
    EXPECT_EQ(linhas(), QStringList({QStringLiteral("A=S"), QStringLiteral("B=S"), QStringLiteral("C=N")}));

    ASSERT_TRUE(j->selecionaLinha(QStringLiteral("C")));
    nomes = QStringList {QStringLiteral("C renomeado")};
    j->MnRenomearClick();
    EXPECT_EQ(perguntas.last(), QStringLiteral("Gerador de Relatórios / Novo nome do Relatório / C"));
    // The renamed row is still the current one, which the following commands rely on.
    EXPECT_EQ(j->ListView1->currentItem()->text(0), QStringLiteral("C renomeado"));
    // The blank name is refused, so the row keeps its name and its selection, and the deletion
    // below acts on it.
    nomes = QStringList {QStringLiteral("  ")};
    j->MnRenomearClick();
    EXPECT_EQ(caixas.last().texto, QStringLiteral("Nome de Relatório Inválido"));

    respostas = {CaixaMensagem::Sim};
    j->BtnExcluirClick();
    EXPECT_EQ(caixas.last().texto, QStringLiteral("Confirma Exclusão do Relatório Selecionado?"));
    EXPECT_EQ(caixas.last().titulo, QStringLiteral("Excluir Relatório"));
    EXPECT_EQ(linhas(), QStringList({QStringLiteral("A=S"), QStringLiteral("B=S")}));
    EXPECT_EQ(j->ListView1->topLevelItemCount(), 2);

    respostas = {CaixaMensagem::Sim};
    // Returning to the original clears the mark on each default of this report but deletes no row,
    // so the layouts can be chosen again later.
    j->BtnOriginalClick();
    EXPECT_EQ(linhas(), QStringList({QStringLiteral("A=N"), QStringLiteral("B=N")}));
    // Two boxes come in succession, the question and then the notice of success. Only the first
    // uses the queued answer; the notice gets Ok from the presenter.
    EXPECT_EQ(caixas.at(caixas.size() - 2).texto, QStringLiteral("Tem certeza que deseja voltar o Layout Original ?"));
    EXPECT_EQ(caixas.last().texto, QStringLiteral("Layout Padrão Restaurado Com Sucesso! será Necessário Fechar a Tela Anterior..."));
}

TEST_F(Gerenciador, SalvarECarregarDeArquivo)
{
    insereLinha(QStringLiteral("Receita: 1/2 (2024)"), QStringLiteral("N"), xmlSimples(QStringLiteral("RECEITA")));
    auto j = abre();
    // Nothing is selected yet, so the command stops with a warning. The selection is made
    // afterwards and the same command then runs.
    j->MnSalvarArquivoClick();
    EXPECT_EQ(caixas.last().texto, QStringLiteral("Selecione um Relatório"));
    ASSERT_TRUE(j->selecionaLinha(QStringLiteral("Receita: 1/2 (2024)")));
    arquivoEscolhido = pasta.file(QStringLiteral("saida.RTM"));
    j->MnSalvarArquivoClick();
    // The proposed file name is the layout's name without its symbols: the colon, slash and
    // parentheses go, and 1/2 becomes 12.
    EXPECT_EQ(dialogos.last(), QStringLiteral("salvar|Veltrana Relatorio (*.RTM)|Receita 12 2024.RTM"));
    ASSERT_TRUE(QFile::exists(arquivoEscolhido));

    // Loaded back under another name, it prints the same.
    nomes = QStringList {QStringLiteral("Da cópia em arquivo")};
    j->MnCarregarArquivoClick();
    EXPECT_TRUE(dialogos.last().startsWith(QStringLiteral("abrir|Veltrana Relatórios (RTM,EMP)")));
    EXPECT_EQ(linhas().size(), 2);
    Report relido;
    // The stored XML is read into a fresh report, so the title checked next can only come from the
    // row that was loaded from the file.
    relido.loadLayoutXml(banco.valor(QStringLiteral("SELECT LAYOUT FROM RB_RELATORIOS WHERE NOME = 'Da cópia em arquivo'")).toByteArray());
    EXPECT_EQ(tituloDe(relido), QStringLiteral("RECEITA"));

    // A file that is not a layout: the engine's error, and no row.
    QFile ruim(pasta.file(QStringLiteral("ruim.RTM")));
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
    ruim.write("<nada/>");
    ruim.close();
    arquivoEscolhido = ruim.fileName();
    nomes = QStringList {QStringLiteral("Ruim")};
    // The name is given and the file is found, and it is the content that fails. The error leaves
    // the command, and the count of rows shows that nothing was written before it.
    EXPECT_THROW(j->MnCarregarArquivoClick(), Error);
    EXPECT_EQ(linhas().size(), 2);

    // Cancel on the name.
    j->MnCarregarArquivoClick();
    // The name Ruim was used up by the previous attempt, so this time the question is cancelled.
    // The bad file is still the chosen one and yet nothing is thrown, so the name is settled
    // before the content is judged.
    EXPECT_EQ(caixas.last().texto, QStringLiteral("Você clicou em \"Cancelar\". O Relatório não foi Salvo"));
    EXPECT_EQ(linhas().size(), 2);
}

TEST_F(Gerenciador, GravacaoRecusadaDesfazEMantemALista)
{
    insereLinha(QStringLiteral("Único"), QStringLiteral("N"), xmlSimples(QStringLiteral("U")));
    auto j = abre();
    // NOME holds 60 characters: the database refuses a longer one.
    nomes = QStringList {QString(70, u'x')};
    j->BtnIncluirClick();
    // The failed insert leaves neither a row nor an entry in the list, which must go on showing
    // what the table holds.
    EXPECT_EQ(linhas(), QStringList({QStringLiteral("Único=N")}));
    EXPECT_EQ(j->ListView1->topLevelItemCount(), 1);
    EXPECT_FALSE(caixas.isEmpty());   // the database's words, through TrataErroBanco
    // Counts the whole table, so a row stored by mistake under another form would be noticed too.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM RB_RELATORIOS")).toInt(), 1);
}

struct CasoSimbolos {
    const char *entrada;
    const char *saida;
};

// Each pair of input and expected output runs as a test of its own, so one failure does not hide
// the others.
class RetiraSimbolos : public ::testing::TestWithParam<CasoSimbolos> {};

TEST_P(RetiraSimbolos, Tabela)
{
    // The literals contain accented letters and an acute accent, so they are decoded as UTF-8 on
    // both sides.
    EXPECT_EQ(TFRelatorio::RetiraSimbolos(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().saida));
}

// Symbols are removed, not replaced: a hyphen between two spaces leaves both spaces, so the last
// case has a double space before 2024. Accented letters, the underscore, the number sign, the
// apostrophe and the tilde are kept, and an empty name stays empty.
INSTANTIATE_TEST_SUITE_P(Casos, RetiraSimbolos,
                         ::testing::Values(CasoSimbolos {"Receita: 1/2 (2024)", "Receita 12 2024"}, CasoSimbolos {",.:/*-´\"()[]{}|", ""},
                                           CasoSimbolos {"Ação_Saúde #1 ' ~ ç", "Ação_Saúde #1 ' ~ ç"}, CasoSimbolos {"a.b,c|d{e}", "abcde"},
                                           CasoSimbolos {"", ""}, CasoSimbolos {"[Anexo] V - 2024*", "Anexo V  2024"}));

// ---- the quadro modules print the stored default ---------------------------------

class QuadroComLayoutGravado : public Layouts {
protected:
    // Windows that print the report into a PDF instead of the preview.
    class JanelasPdf : public JanelasRelatorio {
    public:
        // Takes the path where the report is to be written; the test reads the text back from that
        // file.
        explicit JanelasPdf(QString pdf) : m_pdf(std::move(pdf)) {}
        void aviso(const QString &) override {}
        std::unique_ptr<Espera> aguarde() override { return std::make_unique<Espera>(); }
        // Called where the preview would open. The report is exported at once, so the printing
        // needs no window and no user.
        void mostra(Report &relatorio) override { ExportaPDF(relatorio, QStringLiteral("PDF"), m_pdf); }

    private:
        QString m_pdf;
    };

    // Prints quadro 1 as the application would, with the stored layouts supplied by dm, and
    // returns the text of the PDF. Each call writes to the same file, so the text is always that
    // of the latest print.
    QString imprimeQuadro1()
    {
        const QString pdf = pasta.file(QStringLiteral("q1.pdf"));
        JanelasPdf janelas(pdf);
        std::unique_ptr<ModuloQuadro> m = CriaModuloQuadro(1, nullptr, AcessoBanco {banco.path()});
        m->defineJanelas(&janelas);
        m->defineRelatorios(dm.get());
        m->Imprime(PeriodoDoTrimestre(), true);
        // The module is released before the file is read, while the windows object it points to
        // still exists.
        m.reset();
        return PdfTexto::texto(pdf);
    }
    // Builds the module only to take its built-in layout, changes the title and returns the XML.
    // No data is read here, so the database path is a mere placeholder.
    QByteArray quadro1ComTitulo(const QString &titulo)
    {
        TdmQuadroSaude1 m(nullptr, AcessoBanco {QStringLiteral("/nao/usado.fdb")});
        m.Relatorio->componentAs<LabelComponent>(QStringLiteral("ppTitulo"))->setText(titulo);
        return m.Relatorio->layoutXml();
    }
};

TEST_F(QuadroComLayoutGravado, PadraoGravadoImprimeEOriginalVolta)
{
    // The title, and the version caption of the footer.
    EXPECT_EQ(imprimeQuadro1().count(QStringLiteral("Receitas de Impostos")), 2);
    TdmQuadroSaude1 modelo(nullptr, AcessoBanco {QStringLiteral("/nao/usado.fdb")});
    // Stores the layout and marks it as the default in one call. The form is passed in mixed case
    // and the row is found in capitals.
    ASSERT_TRUE(dm->GravaComoPadrao(QStringLiteral("TdmQuadroSaude1"), *modelo.Relatorio, QStringLiteral("q1.RTM"),
                                    quadro1ComTitulo(QStringLiteral("Impostos do Município"))));
    EXPECT_EQ(linhas(QStringLiteral("TDMQUADROSAUDE1")), QStringList({QStringLiteral("q1.RTM=S")}));
    const QString comPadrao = imprimeQuadro1();
    EXPECT_TRUE(comPadrao.contains(QStringLiteral("Impostos do Município"))) << comPadrao;
    // The remaining occurrence is the footer caption, so only the title came from the changed
    // layout.
    EXPECT_EQ(comPadrao.count(QStringLiteral("Receitas de Impostos")), 1);

    ASSERT_TRUE(dm->LimpaPadroes(QStringLiteral("TdmQuadroSaude1"), QStringLiteral("Relatorio")));
    // The row is kept and only loses its mark, which is enough for the next print to use the
    // built-in layout.
    EXPECT_EQ(linhas(QStringLiteral("TDMQUADROSAUDE1")), QStringList({QStringLiteral("q1.RTM=N")}));
    EXPECT_EQ(imprimeQuadro1().count(QStringLiteral("Receitas de Impostos")), 2);
}

TEST_F(QuadroComLayoutGravado, PadraoSemComponenteDoManipuladorImprimeOEmbutido)
{
    TdmQuadroSaude1 m(nullptr, AcessoBanco {QStringLiteral("/nao/usado.fdb")});
    // Removes a component that the module requires. The XML remains a readable layout, so the
    // refusal has to come from the check of required names.
    m.Relatorio->layout().detail()->remove(QStringLiteral("ppDBTitulo"));
    insereLinha(QStringLiteral("Sem título"), QStringLiteral("S"), m.Relatorio->layoutXml(), QStringLiteral("TDMQUADROSAUDE1"));
    const QString t = imprimeQuadro1();
    EXPECT_TRUE(t.contains(QStringLiteral("Receitas de Impostos"))) << t;
    // The report is printed all the same, with a single warning that names both the layout and the
    // missing component.
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_TRUE(caixas.first().texto.contains(QStringLiteral("\"Sem título\""))) << caixas.first().texto;
    EXPECT_TRUE(caixas.first().texto.contains(QStringLiteral("ppDBTitulo"))) << caixas.first().texto;
}

// Saved to a layout file and loaded back, each quadro's layout prints the same page.
TEST(LayoutsEmbutidos, IdaEVoltaPeloArquivoImprimeAMesmaPagina)
{
    DiarioQuadros diario;
    for (int quadro : {1, 2, 3, 5}) {
        std::unique_ptr<ModuloQuadro> m = CriaModuloQuadro(quadro, nullptr, AcessoBanco {diario.banco.path()});
        // The cast checks nothing at run time, so a quadro may be added to the list only if its
        // module derives from ModuloQuadroBase.
        auto *base = static_cast<ModuloQuadroBase *>(m.get());
        ASSERT_TRUE(base->GeraDados(QDate(2024, 3, 31)));
        // Imprime is not called here, so the period text and the preparation are done by hand,
        // after the data are generated and before the first rendering.
        base->ppPeriodo = ModuloQuadroBase::TextoPeriodo(InicioTrimestre, FimTrimestre);
        base->preparaRelatorio();
        const RenderedDocument antes = base->Relatorio->render();
        TempPasta p;
        const QString arquivo = p.file(QStringLiteral("layout.RTM"));
        base->Relatorio->saveLayoutFile(arquivo);
        // An empty layout takes the place of the old one, so the second rendering can only come
        // from what the file restored.
        base->Relatorio->setLayout(std::make_unique<ReportTemplate>());
        base->Relatorio->loadLayoutFile(arquivo);
        const RenderedDocument depois = base->Relatorio->render();
        // Both counts are asserted, not merely expected, because the loops below index the second
        // document with the limits of the first.
        ASSERT_EQ(depois.pageCount(), antes.pageCount()) << "quadro " << quadro;
        for (int pagina = 0; pagina < antes.pageCount(); ++pagina) {
            const auto &a = antes.pages.at(pagina).items;
            const auto &d = depois.pages.at(pagina).items;
            ASSERT_EQ(d.size(), a.size()) << "quadro " << quadro;
            for (int i = 0; i < a.size(); ++i) {
                // Items are compared by position, so a change in drawing order fails as well as a
                // change of text, place or font.
                EXPECT_EQ(d.at(i).text, a.at(i).text);
                EXPECT_EQ(d.at(i).rect, a.at(i).rect) << d.at(i).text;
                EXPECT_EQ(d.at(i).font, a.at(i).font) << d.at(i).text;
            }
        }
    }
}

} // namespace
