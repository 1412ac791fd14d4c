// Page views of the program's windows through the program's telemetry client, with the
// settings and keys of a real Tavu.ini and a real HTTP collector on 127.0.0.1.
#include "ambiente.h"

#include "shell/ClienteTelemetria.h"
#include "shell/Configuracao.h"
#include "shell/Fundo.h"
#include "data/TForm.h"
#include "support/bancoteste.h"
#include "support/coletorhttp.h"
#include "telemetry/GARede.h"
#include "telemetry/GoogleAnalytics.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Shows windows and checks the page views that reach a local HTTP collector, down to the
// parameters of each request. The fixture gives each test a new collector and no existing client,
// while the database and the settings file are shared by the whole suite, so a changed setting
// lasts until it is written back. The client comes into being when a window that counts is shown
// or when ClienteTelemetria is called. The last tests cover a collector that never answers and the
// keys kept in Tavu.ini.
class TFRelatorio : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};

// On the list of classes that send no page view.
class TForm1 : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};

// Reads raw bytes without text translation, so CR LF survives for the comparisons. A file that
// cannot be opened gives an empty array.
QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file with exactly these bytes. A failed ASSERT leaves only this helper, not
// the test that called it.
void grava(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A Tavu.ini of a real installation, the collector in the settings, the network up, the
// window class linked to the client; everything undone at the end.
class TelemetriaDoPrograma : public ::testing::Test {
protected:
    explicit TelemetriaDoPrograma(ColetorHttp::Resposta resposta = ColetorHttp::Resposta::Imediata)
        : coletor(resposta), rede(VerificacaoRede::substitui([] { return true; }))
    {
        // Drops a client left by an earlier test, since some tests expect that none exists yet.
        TGoogleAnalytics::Libera();
        // The collector is new in each test, so its address has to be written again before a
        // client is configured.
        GravaConfiguracao(QStringLiteral("VELSARO"), QStringLiteral("EnderecoTelemetria"), coletor.endereco());
        LigaTelemetria(base->dm());
    }
    ~TelemetriaDoPrograma() override
    {
        // Telemetry ends first, while the collector still exists: members are destroyed only after
        // this body has run.
        EncerraTelemetria();
        VerificacaoRede::substitui(std::move(rede));
    }

    static BaseDoTeste *base;
    static void SetUpTestSuite() { base = new BaseDoTeste; }
    static void TearDownTestSuite()
    {
        delete base;
        // The derived fixture uses the same pointer and creates the base again for its own suite.
        base = nullptr;
    }

    ColetorHttp coletor;
    VerificacaoRede::Verificacao rede;
};
BaseDoTeste *TelemetriaDoPrograma::base = nullptr;

TEST_F(TelemetriaDoPrograma, PrimeiraJanelaMostradaEnviaPaginaVistaComSegUm)
{
    TFRelatorio janela;
    janela.show();
    // Must be an ASSERT: first() on an empty list is not valid.
    ASSERT_TRUE(coletor.esperaRequisicoes(1));
    const ColetorHttp::Requisicao r = coletor.requisicoes().first();
    EXPECT_EQ(r.valor("seg"), "1");
    EXPECT_EQ(r.valor("en"), "page_view");
    EXPECT_EQ(r.valor("dl"), "TFRelatorio");
    EXPECT_EQ(r.valor("dt"), "TFRelatorio");
    EXPECT_EQ(r.valor("uid"), "maria");
    EXPECT_EQ(r.valor("tid"), "G-K4TRW8ZP2M");
    EXPECT_EQ(r.valor("an"), QStringLiteral("Rizazo ") + VersaoPrograma());
    EXPECT_EQ(r.cabecalho("sec-ch-ua"), (QStringLiteral("\"Rizazo\";v=\"") + VersaoPrograma() + QStringLiteral("\"")).toUtf8());
    // City, state and country are joined by commas in one value.
    EXPECT_EQ(r.valor("geoid"), "TESTE,SP,Brasil");
}

TEST_F(TelemetriaDoPrograma, JanelaExcluidaNaoEnvia)
{
    {
        TForm1 excluida;
        excluida.show();
        TFrmFundo3 fundo;
        fundo.show();
        fundo.hide();
    }
    // Nothing was even created for them.
    EXPECT_EQ(TGoogleAnalytics::Instancia(), nullptr);

    TFRelatorio janela;
    janela.show();
    ASSERT_TRUE(coletor.esperaRequisicoes(1));
    // Waits until no request is in flight before counting, so that a late one from an excluded
    // window would still show up in the total.
    ASSERT_TRUE(QTest::qWaitFor([] { return TGoogleAnalytics::Instancia()->RequisicoesEmAndamento() == 0; }, 20000));
    ASSERT_EQ(coletor.requisicoes().size(), 1);
    EXPECT_EQ(coletor.requisicoes().first().valor("dl"), "TFRelatorio");
    // Still 1, as for a first window, so the excluded windows did not affect the value.
    EXPECT_EQ(coletor.requisicoes().first().valor("seg"), "1");
}

TEST_F(TelemetriaDoPrograma, DesligadaNadaECriadoNadaSai)
{
    GravaConfiguracao(QStringLiteral("VELSARO"), QStringLiteral("Telemetria"), QStringLiteral("N"));
    TFRelatorio janela;
    janela.show();
    EXPECT_EQ(ClienteTelemetria(base->dm()), nullptr);
    EXPECT_EQ(TGoogleAnalytics::Instancia(), nullptr);
    // Lets pending network events be delivered, so the zero below is not merely a connection still
    // waiting in the queue.
    QCoreApplication::processEvents();
    EXPECT_EQ(coletor.conexoesRecebidas(), 0);
    // The settings file outlives this test, and the next ones would find telemetry off. The checks
    // above are EXPECT, so a failure there does not skip this line.
    GravaConfiguracao(QStringLiteral("VELSARO"), QStringLiteral("Telemetria"), QStringLiteral("S"));
}

TEST_F(TelemetriaDoPrograma, ClienteConfiguradoACadaChamada)
{
    IGoogleAnalytics *cliente = ClienteTelemetria(base->dm());
    ASSERT_NE(cliente, nullptr);
    // A second call returns the same object rather than a new client.
    EXPECT_EQ(ClienteTelemetria(base->dm()), cliente);
    EXPECT_EQ(cliente->AppInfo().AppName(), "Rizazo");
    EXPECT_EQ(cliente->AppInfo().AppVersion(), VersaoPrograma());
    EXPECT_EQ(cliente->UserID(), "maria");
    // The setting holds only the base address; the client adds the path.
    EXPECT_EQ(cliente->URL(), coletor.endereco() + QStringLiteral("/g/collect"));
    EXPECT_EQ(cliente->GooglePropertyID(), "G-K4TRW8ZP2M");
}

// The same fixture with a collector that accepts requests but never replies, so they stay open for
// as long as a test needs.
class ColetorMudo : public TelemetriaDoPrograma {
protected:
    ColetorMudo() : TelemetriaDoPrograma(ColetorHttp::Resposta::Nunca) {}
};

TEST_F(ColetorMudo, ShowRetornaComARequisicaoAindaAberta)
{
    TFRelatorio janela;
    janela.show();
    EXPECT_TRUE(janela.isVisible());
    // show() has returned while the collector has not answered, and never will.
    ASSERT_TRUE(coletor.esperaRequisicoes(1));
    EXPECT_EQ(coletor.conexoesAbertas(), 1);
    EXPECT_EQ(TGoogleAnalytics::Instancia()->RequisicoesEmAndamento(), 1);

    // A second window does not wait for the first request either.
    TFRelatorio outra;
    outra.show();
    ASSERT_TRUE(coletor.esperaRequisicoes(2));
    EXPECT_EQ(TGoogleAnalytics::Instancia()->RequisicoesEmAndamento(), 2);

    // Ending telemetry must close both unanswered connections. The fixture's destructor calls it
    // again, so a second call has to be harmless.
    EncerraTelemetria();
    EXPECT_TRUE(coletor.esperaConexoesFechadas());
}

TEST_F(TelemetriaDoPrograma, PrimeiraAberturaGravadaComoNEORestoDoArquivoIntacto)
{
    // The collector's address is given again so that the new file points at this test's collector.
    // No analytics key is among the lines, which makes this a first visit.
    const QString ini = base->banco().escreveTavuIni(
        base->banco().pasta(), {QStringLiteral("[VELSARO]"), QStringLiteral("EnderecoTelemetria=") + coletor.endereco(),
                                QStringLiteral("[QUILBERA]"), QStringLiteral("QUADRO2=1")});
    ASSERT_EQ(ini, CaminhoTavuIni());
    const QByteArray original = conteudo(ini);

    ASSERT_NE(ClienteTelemetria(base->dm()), nullptr);
    // The visit is still pending in memory although the file already says N, so only the next
    // start sees it as done.
    EXPECT_TRUE(TGoogleAnalytics::Instancia()->PrimeiraVisitaPendente());
    EXPECT_EQ(LeConfiguracao("analytics", "first_open", QString()), "N");
    EXPECT_EQ(LeConfiguracao("analytics", "cidade", QString()), "TESTE");
    EXPECT_EQ(LeConfiguracao("analytics", "estado", QString()), "SP");
    EXPECT_EQ(LeConfiguracao("analytics", "pais", QString()), "Brasil");

    // Every other line is there, byte for byte, in its order, with its CR LF.
    const QByteArray depois = conteudo(ini);
    // A doubled CR would mean that line endings were translated twice on writing.
    EXPECT_FALSE(depois.contains("\r\r"));
    EXPECT_EQ(depois.count('\n'), depois.count("\r\n"));
    QList<QByteArray> restantes;
    bool naAnalytics = false;
    // Collects the lines outside [analytics]. The flag changes before the line is tested, so that
    // header is left out too. Splitting at LF keeps the CR in each line: "QUADRO2=1\r" must match
    // whole. Blank lines are skipped here and in the original, so an added separator does not
    // count.
    for (const QByteArray &linha : depois.split('\n')) {
        const QByteArray t = linha.trimmed();
        if (t.startsWith('['))
            naAnalytics = t == "[analytics]";
        if (!naAnalytics && !t.isEmpty())
            restantes << linha;
    }
    QList<QByteArray> antes;
    for (const QByteArray &linha : original.split('\n'))
        if (!linha.trimmed().isEmpty())
            antes << linha;
    EXPECT_EQ(restantes, antes);

    // The next start finds the keys and writes nothing.
    TGoogleAnalytics::Libera();
    ASSERT_NE(ClienteTelemetria(base->dm()), nullptr);
    EXPECT_FALSE(TGoogleAnalytics::Instancia()->PrimeiraVisitaPendente());
    EXPECT_EQ(conteudo(ini), depois);

    // Without the key, the start after counts as a first visit again and writes it back.
    QByteArray semChave = depois;
    semChave.replace("first_open=N\r\n", "");
    // Guards the step above: replace does nothing when the text is absent, and the test would then
    // prove nothing.
    ASSERT_NE(semChave, depois);
    grava(ini, semChave);
    TGoogleAnalytics::Libera();
    ASSERT_NE(ClienteTelemetria(base->dm()), nullptr);
    EXPECT_TRUE(TGoogleAnalytics::Instancia()->PrimeiraVisitaPendente());
    EXPECT_EQ(LeConfiguracao("analytics", "first_open", QString()), "N");
}

} // namespace

#include "test_telemetria.moc"
