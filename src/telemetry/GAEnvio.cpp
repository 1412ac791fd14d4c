/*
 * Builds one telemetry request and hands it to the sending thread. PreparaParametros fills the
 * common query pairs; EnviaRequisicao then checks whether anything may be sent, adds the body
 * pairs to a copy of the query, lets MontaURL encode it and sets the headers from Cabecalhos. It
 * does not call PreparaParametros itself, so the caller runs that first on the list it passes in.
 * Of the shared TEstadoEnvio, Hits is raised here, while the last event time arrives as an
 * argument.
 */
#include "telemetry/GAEnvio.h"

#include "telemetry/GARede.h"

#include <QDateTime>
#include <QNetworkRequest>
#include <QUrl>

namespace GAEnvio {

namespace {
// A request that gets no answer is given up after this long; it never holds anyone up.
constexpr int kLimiteRequisicaoMs = 15000;
} // namespace

// The local date and time are relabelled as UTC, not converted: at 10:00 in a UTC-3 zone the
// result stands for 10:00 UTC, three hours behind the real epoch time. Compare it only with other
// values from this function.
qint64 MarcaTempo()
{
    const QDateTime agora = QDateTime::currentDateTime();
    return QDateTime(agora.date(), agora.time(), Qt::UTC).toSecsSinceEpoch();
}

QString EnderecoColeta(const QString &enderecoServico)
{
    QUrl endereco(enderecoServico.trimmed(), QUrl::StrictMode);
    const QString esquema = endereco.scheme().toLower();
    if (!endereco.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https"))
        || endereco.host().isEmpty() || !endereco.userInfo().isEmpty() || endereco.hasQuery() || endereco.hasFragment()
        || (endereco.path() != QString() && endereco.path() != QLatin1String("/")))
        return {};
    endereco.setPath(QString::fromLatin1(kCaminhoColeta));
    return endereco.toString(QUrl::FullyEncoded);
}

// The comparison is case-sensitive after trimming: " MASTER " is refused, "master" is not.
bool UsuarioEnvia(const QString &userId)
{
    const QString usuario = userId.trimmed();
    return !usuario.isEmpty() && usuario != QLatin1String("MASTER");
}

void PreparaParametros(const TDadosCliente &dados, TEstadoEnvio &estado, qint64 ultimoEvento, qint64 momento, TParametros &Params)
{
    // fetch_add returns the old value, so the first request gets 1 and no two threads get the same
    // number. The count rises even when EnviaRequisicao later drops the request.
    const qint64 hit = estado.Hits.fetch_add(1) + 1;

    Params.AdicionaNaoVazio(QStringLiteral("v"), QStringLiteral("2"));
    Params.AdicionaNaoVazio(QStringLiteral("tid"), dados.GooglePropertyID);
    Params.AdicionaNaoVazio(QStringLiteral("cid"), dados.ClienteID);
    Params.AdicionaNaoVazio(QStringLiteral("uid"), dados.UserID);
    Params.AdicionaNaoVazio(QStringLiteral("ul"), QStringLiteral("pt-br"));
    Params.AdicionaNaoVazio(QStringLiteral("sr"), dados.ScreenResolution);
    Params.AdicionaNaoVazio(QStringLiteral("uap"), dados.SystemName);
    Params.AdicionaNaoVazio(QStringLiteral("uapv"), dados.SystemBuild);
    dados.AppInfo.PrepareParams(Params);
    Params.AdicionaNaoVazio(QStringLiteral("ds"), QStringLiteral("app"));
    Params.AdicionaNaoVazio(QStringLiteral("geoid"), dados.Cidade + QLatin1Char(',') + dados.Estado + QLatin1Char(',') + dados.Pais);
    Params.AdicionaNaoVazio(QStringLiteral("de"), QStringLiteral("UTF-8"));
    Params.AdicionaNaoVazio(QStringLiteral("sd"), dados.ColorDepth);
    Params.AdicionaNaoVazio(QStringLiteral("gtm"), QStringLiteral("2oeb90"));
    Params.AdicionaNaoVazio(QStringLiteral("uaw"), QStringLiteral("0"));
    Params.AdicionaNaoVazio(QStringLiteral("_s"), QStringLiteral("1"));
    Params.AdicionaNaoVazio(QStringLiteral("sid"), QString::number(dados.SessionID));
    Params.AdicionaNaoVazio(QStringLiteral("sct"), QStringLiteral("1"));
    Params.AdicionaNaoVazio(QStringLiteral("seg"), QString::number(hit));
    Params.AdicionaNaoVazio(QStringLiteral("_ee"), QStringLiteral("1"));
    // With 100 as the last event and 101 as the moment this is "1"; with 100 for both it is "0".
    // Both values were taken at hand-over, so a delay in the sending thread does not change the
    // outcome.
    Params.AdicionaNaoVazio(QStringLiteral("_ss"), ultimoEvento < momento ? QStringLiteral("1") : QStringLiteral("0"));
}

// The address must not have a query of its own, since the first pair is always introduced by "?".
// A pair dt = "A&B" becomes "?dt=A%26B", so a value cannot be mistaken for a separator. Without
// pairs the address stays as it is.
QByteArray MontaURL(const QString &url, const TParametros &params)
{
    QByteArray texto = QUrl(url).toEncoded();
    char separador = '?';
    for (const TParametros::Par &p : params.Pares()) {
        texto += separador;
        texto += QUrl::toPercentEncoding(p.first);
        texto += '=';
        texto += QUrl::toPercentEncoding(p.second);
        separador = '&';
    }
    return texto;
}

// The authority is the host alone, without a port. Name "App" and version "2" give the sec-ch-ua
// value "App";v="2", with the quotes as part of the header.
QList<QPair<QByteArray, QByteArray>> Cabecalhos(const TDadosCliente &dados)
{
    const QByteArray aspas("\"");
    return {
        {"authority", QUrl(dados.URL).host().toUtf8()},
        {"accept", "*/*"},
        {"accept-language", "pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7"},
        {"content-length", "0"},
        {"sec-ch-ua", aspas + dados.AppInfo.AppName().toUtf8() + aspas + ";v=" + aspas + dados.AppInfo.AppVersion().toUtf8() + aspas},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-platform", "\"Windows\""},
        {"sec-fetch-mode", "no-cors"},
        {"sec-fetch-site", "cross-site"},
    };
}

void EnviaRequisicao(const TDadosCliente &dados, TEstadoEnvio &estado, const TParametros &pParams, const TParametros &pBody)
{
    // The cheap tests on user and address come first, so the network is checked only for a request
    // that could be sent. The caller is not told when one of them stops it.
    if (!UsuarioEnvia(dados.UserID) || dados.URL.isEmpty() || !VerificacaoRede::temInternet())
        return;

    // Body pairs travel in the query too, after the common ones and marked by a prefix: "app_name"
    // becomes "ep.app_name". Working on a copy leaves the caller's list as it was.
    TParametros consulta = pParams;
    for (const TParametros::Par &p : pBody.Pares())
        consulta.Adiciona(QStringLiteral("ep.") + p.first, p.second);
    // The text is already percent-encoded, so it is parsed as encoded; otherwise the escapes made
    // by MontaURL could be read differently.
    const QUrl url = QUrl::fromEncoded(MontaURL(dados.URL, consulta), QUrl::StrictMode);
    if (!url.isValid())
        return;

    QNetworkRequest pedido(url);
    for (const auto &[nome, valor] : Cabecalhos(dados))
        pedido.setRawHeader(nome, valor);
    pedido.setTransferTimeout(kLimiteRequisicaoMs);
    estado.Registro.envia(pedido);
}

} // namespace GAEnvio
