// The telemetry client against a real HTTP collector on 127.0.0.1.
#include "ambiente.h"

#include "platform/errors.h"
#include "telemetry/GAEnvio.h"

#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

// Must equal the default measurement of ClienteDoTeste, since the `tid` check compares the two.
const QString kMedicao = QStringLiteral("G-K4TRW8ZP2M");

// The pairs that follow the common ones ("_ss" closes them).
QList<QPair<QString, QString>> paresDoEvento(const ColetorHttp::Requisicao &r)
{
    // For names ending in _ss, en, dl this returns the pairs en and dl. Without "_ss" indexOf()
    // gives -1, the cut starts at 0 and every pair comes back, which then fails the comparison.
    const QStringList nomes = r.nomes();
    return r.consulta.mid(nomes.indexOf(QStringLiteral("_ss")) + 1);
}

// Covers a full request from PageView() to the decoded query. The order of declaration here and in
// the other tests matters: objects die in reverse, so the client is released before the keys its
// callbacks use, the network check and the collector it sends to.
TEST(GoogleAnalytics, PrimeiraPaginaVistaLevaOsParesComunsNaOrdem)
{
    ColetorHttp coletor;
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco()));

    cliente->PageView(QStringLiteral("TFRelatorio"), QStringLiteral("TFRelatorio"));
    // A fatal assertion, because first() on an empty list is not allowed: when nothing arrives the
    // test must stop here.
    ASSERT_TRUE(coletor.esperaRequisicoes(1));
    const ColetorHttp::Requisicao r = coletor.requisicoes().first();

    EXPECT_EQ(r.metodo, "GET");
    EXPECT_EQ(r.caminho, "/g/collect");
    QStringList esperados {"v", "tid", "cid", "uid", "ul", "sr"};
    // The two system pairs are expected only where Qt knows the name or version, so the list of
    // names holds on any machine running the tests.
    if (!QSysInfo::prettyProductName().isEmpty())
        esperados << "uap";
    if (!QSysInfo::productVersion().isEmpty())
        esperados << "uapv";
    esperados << QStringList {"an", "ds", "geoid", "de", "sd", "gtm", "uaw", "_s", "sid", "sct", "seg", "_ee", "_ss", "en", "dl", "dt"};
    EXPECT_EQ(r.nomes(), esperados);

    EXPECT_EQ(r.valor("v"), "2");
    EXPECT_EQ(r.valor("tid"), kMedicao);
    // The client identifier is ten digits, the first from 1 to 7 and the others from 0 to 8, then
    // a dot and the session's time stamp, as in 4071825360.1700000000. The part after the dot must
    // equal `sid`.
    const QRegularExpressionMatch cid = QRegularExpression(QStringLiteral("^([1-7][0-8]{9})\\.(\\d+)$")).match(r.valor("cid"));
    ASSERT_TRUE(cid.hasMatch()) << r.valor("cid").toStdString();
    EXPECT_EQ(cid.captured(2), r.valor("sid"));
    EXPECT_EQ(r.valor("sid"), QString::number(cliente->SessionID()));
    EXPECT_EQ(r.valor("uid"), "maria");
    EXPECT_EQ(r.valor("ul"), "pt-br");
    // Screen size depends on the platform plugin, so only its form is checked, for example
    // 800x800; the colour depth further down is treated the same way.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+x\\d+$")).match(r.valor("sr")).hasMatch()) << r.valor("sr").toStdString();
    EXPECT_EQ(r.valor("uap"), QSysInfo::prettyProductName());
    EXPECT_EQ(r.valor("uapv"), QSysInfo::productVersion());
    // Name and version are the ones ClienteDoTeste sets, joined by a space.
    EXPECT_EQ(r.valor("an"), "Rizazo 1.0.0.1");
    EXPECT_EQ(r.valor("ds"), "app");
    EXPECT_EQ(r.valor("geoid"), "Campinas,SP,Brasil");
    EXPECT_EQ(r.valor("de"), "UTF-8");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+-bits$")).match(r.valor("sd")).hasMatch()) << r.valor("sd").toStdString();
    EXPECT_EQ(r.valor("gtm"), "2oeb90");
    EXPECT_EQ(r.valor("uaw"), "0");
    EXPECT_EQ(r.valor("_s"), "1");
    EXPECT_EQ(r.valor("sct"), "1");
    EXPECT_EQ(r.valor("seg"), "1");
    EXPECT_EQ(r.valor("_ee"), "1");
    EXPECT_EQ(r.valor("_ss"), "1");
    EXPECT_EQ(r.valor("en"), "page_view");
    EXPECT_EQ(r.valor("dl"), "TFRelatorio");
    EXPECT_EQ(r.valor("dt"), "TFRelatorio");
}

TEST(GoogleAnalytics, CabecalhosDeCadaRequisicao)
{
    ColetorHttp coletor;
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco()));

    cliente->FormOpen(QStringLiteral("TFDefineAssina"));
    ASSERT_TRUE(coletor.esperaRequisicoes(1));
    const ColetorHttp::Requisicao r = coletor.requisicoes().first();
    // Header names are in lower case because the collector stores them so. The authority is the
    // host without its port, and the sec-ch-ua value is built from the application name and
    // version.
    const QList<QPair<QByteArray, QByteArray>> esperados {
        {"authority", "127.0.0.1"},
        {"accept", "*/*"},
        {"accept-language", "pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7"},
        {"content-length", "0"},
        {"sec-ch-ua", "\"Rizazo\";v=\"1.0.0.1\""},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-platform", "\"Windows\""},
        {"sec-fetch-mode", "no-cors"},
        {"sec-fetch-site", "cross-site"},
    };
    // Looks up each expected header on its own, so others added by the HTTP library do not fail
    // the test and their order does not matter.
    for (const auto &[nome, valor] : esperados)
        EXPECT_EQ(r.cabecalho(nome), valor) << nome.constData();
    // FormOpen sends the page location but, unlike PageView, no title.
    EXPECT_EQ(r.nomes().mid(r.nomes().indexOf("_ss") + 1), (QStringList {"en", "dl"}));
}

// The parameter holds the characters that have a meaning in a query, & = ? # + and %, so one left
// unencoded would split or alter the value. The raw query is checked as well as the decoded one,
// because decoding alone would hide a different encoding.
TEST(GoogleAnalytics, ValoresAcentuadosVaoCodificadosEmUtf8)
{
    ColetorHttp coletor;
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco(), QStringLiteral("São José dos Campos"), QStringLiteral("SP")));

    cliente->Event(QStringLiteral("relatório"), TParametros {{QStringLiteral("quadro"), QStringLiteral("Saúde & Educação = 1?#+%")}});
    ASSERT_TRUE(coletor.esperaRequisicoes(1));
    const ColetorHttp::Requisicao r = coletor.requisicoes().first();

    // A space must become %20 rather than a plus sign, and ã its two UTF-8 bytes, %C3%A3. The & on
    // each side shows that the whole value was matched.
    EXPECT_TRUE(r.consultaBruta.contains("&geoid=S%C3%A3o%20Jos%C3%A9%20dos%20Campos%2CSP%2CBrasil&")) << r.consultaBruta.constData();
    EXPECT_TRUE(r.consultaBruta.contains("&en=relat%C3%B3rio&")) << r.consultaBruta.constData();
    // The event's own parameter comes last, so nothing may follow its value.
    EXPECT_TRUE(r.consultaBruta.endsWith("&ep.quadro=Sa%C3%BAde%20%26%20Educa%C3%A7%C3%A3o%20%3D%201%3F%23%2B%25"))
        << r.consultaBruta.constData();
    EXPECT_EQ(r.valor("geoid"), "São José dos Campos,SP,Brasil");
    EXPECT_EQ(r.valor("ep.quadro"), "Saúde & Educação = 1?#+%");
}

// The location joins city, state and country without dropping empty parts, so the position of each
// stays fixed: an empty city gives ",SP,Brasil", not "SP,Brasil".
TEST(GoogleAnalytics, CidadeVaziaDeixaAVirgulaNoInicio)
{
    ColetorHttp coletor;
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco(), QString(), QStringLiteral("SP")));

    cliente->PageView(QStringLiteral("TFRelatorio"), QStringLiteral("TFRelatorio"));
    ASSERT_TRUE(coletor.esperaRequisicoes(1));
    EXPECT_EQ(coletor.requisicoes().first().valor("geoid"), ",SP,Brasil");
}

struct CasoUsuario {
    const char *usuario;
    bool envia;
};
void PrintTo(const CasoUsuario &c, std::ostream *os)
{
    *os << '"' << c.usuario << '"';
}
class UsuarioDoEnvio : public ::testing::TestWithParam<CasoUsuario> {};

TEST_P(UsuarioDoEnvio, MasterOuVazioNuncaEnvia)
{
    ColetorHttp coletor;
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco()), QString::fromUtf8(GetParam().usuario));

    cliente->PageView(QStringLiteral("TFRelatorio"), QStringLiteral("TFRelatorio"));
    // Waiting for the client rather than the collector works for both kinds of case: when nothing
    // is sent there would be no request to wait for.
    ASSERT_TRUE(cliente.esperaEnvios());
    QCoreApplication::processEvents();
    EXPECT_EQ(coletor.conexoesRecebidas(), GetParam().envia ? 1 : 0);
}

// The name is compared trimmed, whole and with its case: "  MASTER " sends nothing, while "master"
// and "MASTERS" are ordinary users. A name made only of spaces counts as empty.
INSTANTIATE_TEST_SUITE_P(Casos, UsuarioDoEnvio,
                         ::testing::Values(CasoUsuario {"MASTER", false}, CasoUsuario {"  MASTER ", false},
                                           CasoUsuario {"", false}, CasoUsuario {"   ", false},
                                           CasoUsuario {"master", true}, CasoUsuario {"MASTERS", true}));

TEST(GoogleAnalytics, SemInternetNadaSai)
{
    ColetorHttp coletor;
    // The collector is reachable, so the simulated check alone is what stops the request.
    RedeSimulada rede(false);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco()));

    cliente->PageView(QStringLiteral("TFRelatorio"), QStringLiteral("TFRelatorio"));
    ASSERT_TRUE(cliente.esperaEnvios());
    QCoreApplication::processEvents();
    EXPECT_EQ(coletor.conexoesRecebidas(), 0);
}

// Shows that sending is asynchronous: the collector accepts the request and stays silent, yet
// PageView() must return and leave it counted as in progress.
TEST(GoogleAnalytics, ColetorQueNaoRespondeNaoSeguraQuemEnviou)
{
    ColetorHttp coletor(ColetorHttp::Resposta::Nunca);
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco()));

    cliente->PageView(QStringLiteral("TFRelatorio"), QStringLiteral("TFRelatorio"));
    // The call has returned; the request is on its way and stays open.
    ASSERT_TRUE(coletor.esperaRequisicoes(1));
    EXPECT_EQ(cliente->RequisicoesEmAndamento(), 1);
    EXPECT_EQ(coletor.conexoesAbertas(), 1);

    // At exit the unanswered request is dropped after the grace.
    TGoogleAnalytics::Libera();
    // The collector never closes first in this mode, so a closed connection proves that the
    // release dropped the request. The client's destructor calls Libera() again, which must be
    // harmless with no client left.
    EXPECT_TRUE(coletor.esperaConexoesFechadas());
}

namespace {
// Kept outside the test because a Qt message handler is a plain function pointer and cannot
// capture a local list.
QStringList avisos;
void guardaAviso(QtMsgType, const QMessageLogContext &, const QString &texto)
{
    avisos << texto;
}
} // namespace

// Three requests are left open so that the release has several to abandon at once; none of them
// may cause a Qt message.
TEST(GoogleAnalytics, SaidaComRequisicoesSemRespostaNaoEscreveNada)
{
    ColetorHttp coletor(ColetorHttp::Resposta::Nunca);
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco()));

    for (int i = 0; i < 3; ++i)
        cliente->PageView(QStringLiteral("TFRelatorio"), QStringLiteral("TFRelatorio"));
    ASSERT_TRUE(coletor.esperaRequisicoes(3));
    EXPECT_EQ(cliente->RequisicoesEmAndamento(), 3);

    avisos.clear();
    // The handler is in place only around Libera(), so just the messages of the release are
    // collected, and the previous one is back before any check can fail.
    const QtMessageHandler anterior = qInstallMessageHandler(guardaAviso);
    TGoogleAnalytics::Libera();
    qInstallMessageHandler(anterior);
    EXPECT_EQ(avisos, QStringList());
    EXPECT_TRUE(coletor.esperaConexoesFechadas());
}

// No wait stands between the page view and the release, nor between the release and the count. The
// request must therefore have reached the collector by the time Libera() returns.
TEST(GoogleAnalytics, RequisicaoEntregueLogoAntesDaSaidaAindaChega)
{
    ColetorHttp coletor;
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco()));

    cliente->PageView(QStringLiteral("TFRelatorio"), QStringLiteral("TFRelatorio"));
    TGoogleAnalytics::Libera();
    EXPECT_EQ(coletor.requisicoes().size(), 1);
}

struct CasoFalha {
    const char *nome;
    ColetorHttp::Resposta resposta;
    bool recusa;
};
void PrintTo(const CasoFalha &c, std::ostream *os)
{
    *os << c.nome;
}
class FalhaDoColetor : public ::testing::TestWithParam<CasoFalha> {};

// Neither an error answer nor a refused connection may reach the caller as an exception. The
// second page view checks that the client still works after the first one.
TEST_P(FalhaDoColetor, ErroNoEnvioEDescartadoEmSilencio)
{
    ColetorHttp coletor(GetParam().resposta);
    QString endereco = coletor.endereco();
    if (GetParam().recusa) {
        // A port where nobody listens.
        QTcpServer livre;
        // Port 0 lets the system pick a free port. The server closes when this block ends, so the
        // address built from it then refuses connections.
        ASSERT_TRUE(livre.listen(QHostAddress::LocalHost, 0));
        endereco = QStringLiteral("http://127.0.0.1:%1").arg(livre.serverPort());
    }
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(endereco));

    EXPECT_NO_THROW(cliente->PageView(QStringLiteral("TFRelatorio"), QStringLiteral("TFRelatorio")));
    EXPECT_NO_THROW(cliente->PageView(QStringLiteral("TFRelatorioImp"), QStringLiteral("TFRelatorioImp")));
    // A failed request also has to leave the count of those in progress, or this wait would run to
    // its limit.
    EXPECT_TRUE(cliente.esperaEnvios());
    // Hits are counted when events are handed over, whether or not they are delivered.
    EXPECT_EQ(cliente->Hits(), 2);
}

// In the refused case the collector's answer mode plays no part, since the client is given the
// other address.
INSTANTIATE_TEST_SUITE_P(Casos, FalhaDoColetor,
                         ::testing::Values(CasoFalha {"erro500", ColetorHttp::Resposta::Erro, false},
                                           CasoFalha {"recusa", ColetorHttp::Resposta::Imediata, true}));

// The address points at the live collector but has a path, which makes it invalid as a service
// address. The client keeps an empty URL and drops the event without an exception.
TEST(GoogleAnalytics, EnderecoMalformadoNaoEnviaNada)
{
    ColetorHttp coletor;
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco() + QStringLiteral("/outro/caminho")));

    EXPECT_EQ(cliente->URL(), QString());
    cliente->PageView(QStringLiteral("TFRelatorio"), QStringLiteral("TFRelatorio"));
    ASSERT_TRUE(cliente.esperaEnvios());
    QCoreApplication::processEvents();
    EXPECT_EQ(coletor.conexoesRecebidas(), 0);
}

struct CasoEndereco {
    const char *endereco;
    const char *coleta;
};
void PrintTo(const CasoEndereco &c, std::ostream *os)
{
    *os << '"' << c.endereco << '"';
}
class EnderecoDoServico : public ::testing::TestWithParam<CasoEndereco> {};

// Tests the address rule on its own, without a client or a network; an empty result means the
// address was rejected.
TEST_P(EnderecoDoServico, SoEsquemaHostEPorta)
{
    EXPECT_EQ(GAEnvio::EnderecoColeta(QString::fromUtf8(GetParam().endereco)), QString::fromUtf8(GetParam().coleta));
}

// Surrounding spaces and a final slash are tolerated, the scheme is put in lower case and an
// explicit port is kept, even 80. Rejected are a missing or foreign scheme, a missing host, a
// path, user data, a query, a fragment and a port that is not a number.
INSTANTIATE_TEST_SUITE_P(
    Casos, EnderecoDoServico,
    ::testing::Values(CasoEndereco {"https://www.google-analytics.com", "https://www.google-analytics.com/g/collect"},
                      CasoEndereco {" https://www.google-analytics.com/ ", "https://www.google-analytics.com/g/collect"},
                      CasoEndereco {"http://127.0.0.1:8089", "http://127.0.0.1:8089/g/collect"},
                      CasoEndereco {"HTTP://localhost:80", "http://localhost:80/g/collect"},
                      CasoEndereco {"", ""}, CasoEndereco {"www.google-analytics.com", ""},
                      CasoEndereco {"ftp://127.0.0.1", ""}, CasoEndereco {"http://", ""},
                      CasoEndereco {"http://127.0.0.1:8089/g/collect", ""}, CasoEndereco {"http://u:s@127.0.0.1", ""},
                      CasoEndereco {"http://127.0.0.1?x=1", ""}, CasoEndereco {"http://127.0.0.1#x", ""},
                      CasoEndereco {"http://127.0.0.1:porta", ""}));

// A measurement made only of spaces counts as missing. It is accepted when the client is created;
// the error comes with the first event, on the caller's thread.
TEST(GoogleAnalytics, MedicaoEmBrancoLevantaOErroAntesDeEnviar)
{
    ColetorHttp coletor;
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco()), QStringLiteral("maria"), QStringLiteral("   "));

    try {
        cliente->PageView(QStringLiteral("TFRelatorio"), QStringLiteral("TFRelatorio"));
        // Reached only when nothing was thrown. FAIL() leaves the test by returning, so the
        // handler below does not see it.
        FAIL() << "esperava o erro da medição em branco";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Google Property ID \"TID\" não informado!"));
    }
    EXPECT_EQ(cliente->RequisicoesEmAndamento(), 0);
    // The error must come before any state changes: no request is counted and the time of the last
    // event stays at zero.
    EXPECT_EQ(cliente->UltimoEvento(), 0);
    EXPECT_EQ(coletor.conexoesRecebidas(), 0);
}

// Sends a burst of page views and checks the numbers they carry in `seg`, which must run from 1 to
// 24.
TEST(GoogleAnalytics, ContadorDeHitsNaoPerdeNemRepeteNumeros)
{
    ColetorHttp coletor;
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco()));

    constexpr int n = 24;
    for (int i = 0; i < n; ++i)
        cliente->PageView(QStringLiteral("TFRelatorio"), QStringLiteral("TFRelatorio"));
    ASSERT_TRUE(coletor.esperaRequisicoes(n));
    // Sets are used because the arrival order is not relied on. They still reveal a repeated
    // number: if 24 requests carried 7 twice, one of the other numbers would be absent and the
    // sets would differ.
    QSet<QString> segs;
    for (const ColetorHttp::Requisicao &r : coletor.requisicoes())
        segs << r.valor("seg");
    QSet<QString> esperados;
    for (int i = 1; i <= n; ++i)
        esperados << QString::number(i);
    EXPECT_EQ(segs, esperados);
    EXPECT_EQ(cliente->Hits(), n);
}

TEST(GoogleAnalytics, IdentificadorDoClienteDezDigitosPontoEMarcaDeTempo)
{
    ChavesEmMemoria chaves;
    const QRegularExpression forma(QStringLiteral("^[1-7][0-8]{9}\\.(\\d+)$"));
    // The digits vary between clients, so the form is checked on 40 of them; each turn of the loop
    // releases its client before the next is made.
    for (int i = 0; i < 40; ++i) {
        ClienteDoTeste cliente(chaves.ambiente(QString()));
        const QRegularExpressionMatch m = forma.match(cliente->ClienteID());
        ASSERT_TRUE(m.hasMatch()) << cliente->ClienteID().toStdString();
        EXPECT_EQ(m.captured(1).toLongLong(), cliente->SessionID());
    }
    // The time stamp is the local wall clock read as UTC.
    const QDateTime agora = QDateTime::currentDateTime();
    // At 14:00 in a zone three hours behind UTC the stamp is that of 14:00 UTC, 10800 seconds less
    // than the real epoch time. One second of tolerance covers a tick between the two readings of
    // the clock.
    EXPECT_LE(std::abs(GAEnvio::MarcaTempo() - QDateTime(agora.date(), agora.time(), Qt::UTC).toSecsSinceEpoch()), 1);
}

// One kind of event: the call that sends it and the exact pairs expected after the common ones, in
// order.
struct CasoEvento {
    const char *nome;
    std::function<void(IGoogleAnalytics &)> envia;
    QList<QPair<QString, QString>> pares;
};
void PrintTo(const CasoEvento &c, std::ostream *os)
{
    *os << c.nome;
}
class EventoDoCliente : public ::testing::TestWithParam<CasoEvento> {};

TEST_P(EventoDoCliente, ParesDoEventoDepoisDosComuns)
{
    ColetorHttp coletor;
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    // A stored "N" means no first visit is pending, so StartSession sends a single request. With
    // the key absent it would also send first_visit, and the first request received might be that
    // one.
    chaves.valores["first_open"] = "N";
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco()));

    GetParam().envia(*cliente);
    ASSERT_TRUE(coletor.esperaRequisicoes(1));
    EXPECT_EQ(paresDoEvento(coletor.requisicoes().first()), GetParam().pares);
}

using P = QPair<QString, QString>;
// Parameters of an event carry the "ep." prefix, while page location and title do not. A true
// fatal flag is sent as -1 and a false one as 0. The session start takes its city, region and
// country from the keys and its login from the user name.
INSTANTIATE_TEST_SUITE_P(
    Tipos, EventoDoCliente,
    ::testing::Values(
        CasoEvento {"PageView", [](IGoogleAnalytics &c) { c.PageView("pagina", "titulo"); },
                    {P("en", "page_view"), P("dl", "pagina"), P("dt", "titulo")}},
        CasoEvento {"FormOpen", [](IGoogleAnalytics &c) { c.FormOpen("TFRelatorio"); }, {P("en", "page_view"), P("dl", "TFRelatorio")}},
        CasoEvento {"FirstVisit", [](IGoogleAnalytics &c) { c.FirstVisit("p", "t"); },
                    {P("en", "first_visit"), P("dl", "p"), P("dt", "t")}},
        CasoEvento {"ScreenView", [](IGoogleAnalytics &c) { c.ScreenView("Quadros"); },
                    {P("en", "screen_view"), P("ep.app_name", "Rizazo"), P("ep.screen_name", "Quadros")}},
        CasoEvento {"ExceptionFatal", [](IGoogleAnalytics &c) { c.Exception("falhou", true); },
                    {P("en", "error"), P("ep.description", "falhou"), P("ep.fatal", "-1")}},
        CasoEvento {"Exception", [](IGoogleAnalytics &c) { c.Exception("falhou", false); },
                    {P("en", "error"), P("ep.description", "falhou"), P("ep.fatal", "0")}},
        CasoEvento {"Event",
                    [](IGoogleAnalytics &c) {
                        // Adding "b" again replaces its value where it stands, so the request
                        // carries b=3 before a=2 and no second b.
                        TParametros p {{"b", "1"}, {"a", "2"}};
                        p.Adiciona("b", "3");
                        c.Event("impressao", p);
                    },
                    {P("en", "impressao"), P("ep.b", "3"), P("ep.a", "2")}},
        CasoEvento {"StartSessionSemPrimeiraVisita",
                    [](IGoogleAnalytics &c) { c.StartSession("p", "t"); },
                    {P("en", "session_start"), P("ep.user_city", "Campinas"), P("ep.user_region", "SP"),
                     P("ep.user_country", "Brasil"), P("ep.app_version", "1.0.0.1"), P("ep.user_login", "maria")}},
        CasoEvento {"EndSession", [](IGoogleAnalytics &c) { c.EndSession(); }, {P("en", "session_end")}}));

// The list keeps first-insertion order: v=2, en=x, then v=3 overwrites the first entry, giving
// v=3, en=x. AdicionaNaoVazio with an empty value adds nothing, so `uid` is absent from the URL as
// well.
TEST(GoogleAnalytics, ParametrosSubstituemNoLugar)
{
    TParametros p;
    p.Adiciona("v", "2");
    p.Adiciona("en", "x");
    p.Adiciona("v", "3");
    p.AdicionaNaoVazio("uid", QString());
    EXPECT_EQ(p.Pares(), (QList<TParametros::Par> {{"v", "3"}, {"en", "x"}}));
    EXPECT_EQ(GAEnvio::MontaURL("http://127.0.0.1:8080/g/collect", p), "http://127.0.0.1:8080/g/collect?v=3&en=x");
}

// The time is set as soon as an event is handed over, without waiting for its delivery, and
// EndSession clears it although it sends an event itself.
TEST(GoogleAnalytics, UltimoEventoMarcadoNoEnvioEZeradoNoFimDaSessao)
{
    ColetorHttp coletor;
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco()));

    EXPECT_EQ(cliente->UltimoEvento(), 0);
    cliente->PageView("p", "t");
    EXPECT_GT(cliente->UltimoEvento(), 0);
    cliente->EndSession();
    EXPECT_EQ(cliente->UltimoEvento(), 0);
    // Both the page view and the session end must arrive, so clearing the time does not cancel a
    // request.
    ASSERT_TRUE(coletor.esperaRequisicoes(2));
}

// The first StartSession sends first_visit and session_start and clears the pending flag; the
// second sends session_start alone, which makes three requests.
TEST(GoogleAnalytics, InicioDeSessaoComPrimeiraVisitaPendente)
{
    ColetorHttp coletor;
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(coletor.endereco()));
    ASSERT_TRUE(cliente->PrimeiraVisitaPendente());

    cliente->StartSession("TFRelatorio", "Relatório");
    EXPECT_FALSE(cliente->PrimeiraVisitaPendente());
    cliente->StartSession("TFRelatorio", "Relatório");
    ASSERT_TRUE(coletor.esperaRequisicoes(3));
    ASSERT_TRUE(cliente.esperaEnvios());
    QStringList nomes;
    for (const ColetorHttp::Requisicao &r : coletor.requisicoes())
        nomes << r.valor("en");
    // Sorted so that the check depends on which events arrived and not on their order.
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList {"first_visit", "session_start", "session_start"}));
    // The session start carries no page, so the page and title given to StartSession are visible
    // only in the first_visit request.
    for (const ColetorHttp::Requisicao &r : coletor.requisicoes())
        if (r.valor("en") == "first_visit") {
            EXPECT_EQ(r.valor("dl"), "TFRelatorio");
            EXPECT_EQ(r.valor("dt"), "Relatório");
        }
}

} // namespace

namespace {

// Hands two page views, "a" and "b", over within one second (tried again when the clock
// turns between them) and answers the `_ss` each request carried, by page; `antes` runs
// before each try. Empty when the requests did not all arrive.
QMap<QString, QString> sessaoDeDoisEventos(ColetorHttp &coletor, ChavesEmMemoria &chaves, const std::function<void()> &antes = {})
{
    // Index of the first request of the current try. The collector keeps the requests of earlier
    // tries, so results are read from here on.
    qsizetype primeira = 0;
    for (;;) {
        if (antes)
            antes();
        primeira = coletor.requisicoes().size();
        // A new client for each try starts without a previous event; reusing one would let an
        // abandoned try decide whether "a" opens a session.
        ClienteDoTeste cliente(chaves.ambiente(coletor.endereco()));
        const qint64 inicio = GAEnvio::MarcaTempo();
        cliente->PageView("a", "a");
        cliente->PageView("b", "b");
        const qint64 fim = GAEnvio::MarcaTempo();
        // Waits even when the try will be repeated, so that late requests of an abandoned try
        // cannot mix with those of the next one.
        if (!cliente.esperaEnvios() || !coletor.esperaRequisicoes(int(primeira) + 2))
            return {};
        // Equal stamps before and after the two calls prove that both events were handed over in
        // the same second; otherwise "b" could rightly open a session of its own.
        if (inicio == fim)
            break;
    }
    QMap<QString, QString> ssPorPagina;
    const QList<ColetorHttp::Requisicao> recebidas = coletor.requisicoes();
    // Keyed by page because "b" may be received before "a".
    for (qsizetype i = primeira; i < recebidas.size(); ++i)
        ssPorPagina[recebidas[i].valor("dl")] = recebidas[i].valor("_ss");
    return ssPorPagina;
}

// Within one second "a" must carry 1 and "b" 0.
TEST(GoogleAnalytics, SoOPrimeiroEventoDoSegundoAbreSessao)
{
    ColetorHttp coletor;
    RedeSimulada rede(true);
    ChavesEmMemoria chaves;

    const QMap<QString, QString> ss = sessaoDeDoisEventos(coletor, chaves);
    EXPECT_EQ(ss.value("a"), "1");
    EXPECT_EQ(ss.value("b"), "0");
}

// Whether a request opens a session is decided by when its event was handed over, not by
// when the sending thread gets to it: here the sending thread is held for more than a second
// at the first request, so the second event's request is made in a later second than its
// event.
TEST(GoogleAnalytics, ASessaoSeDecideQuandoOEventoEEntregueNaoQuandoSai)
{
    ColetorHttp coletor;
    ChavesEmMemoria chaves;
    // Atomic because the test's thread arms it and the sending thread reads and clears it. It is
    // declared before `rede`, whose callback refers to it, and so outlives that object.
    std::atomic<bool> segura{true};
    struct RedeQueDemora {
        VerificacaoRede::Verificacao anterior;
        explicit RedeQueDemora(std::atomic<bool> &segura)
            : anterior(VerificacaoRede::substitui([&segura] {
                  // exchange() answers the old value and clears it in one step, so only the first
                  // check after arming sleeps. 1100 ms is enough to pass into a later second
                  // wherever in the second the wait began.
                  if (segura.exchange(false))
                      QThread::msleep(1100);
                  return true;
              }))
        {
        }
        ~RedeQueDemora() { VerificacaoRede::substitui(std::move(anterior)); }
    } rede(segura);

    // Armed again before each try, since a try repeated because of the clock would otherwise run
    // without the delay and prove nothing.
    const QMap<QString, QString> ss = sessaoDeDoisEventos(coletor, chaves, [&segura] { segura = true; });
    EXPECT_EQ(ss.value("a"), "1");
    EXPECT_EQ(ss.value("b"), "0");
}

} // namespace
