/*
 * Gathers what is known about the session, the system and the configuration once, then turns each
 * event call into a job for the sending thread. The factory makes the event, envia pairs it with a
 * copy of the client's data in a command, and the invoker queues that command. The sending thread
 * then builds the query and sends it. Caller and sending thread share only the TEstadoEnvio
 * object, which holds the last event time and the job registry, so the destructor has to end the
 * thread before that object goes.
 */
#include "telemetry/GoogleAnalytics.h"

#include "platform/errors.h"
#include "telemetry/GAEventos.h"
#include "telemetry/GAInvoker.h"
#include "telemetry/GARede.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QSysInfo>

namespace {
// Empty before the first New and again after Libera, which is when Instancia answers nullptr.
std::unique_ptr<TGoogleAnalytics> &clienteUnico()
{
    static std::unique_ptr<TGoogleAnalytics> cliente;
    return cliente;
}

// Ten digits, the first from 1 to 7 and the others from 0 to 8.
QString digitosCliente()
{
    QRandomGenerator *sorteio = QRandomGenerator::global();
    QString digitos;
    digitos += QChar(u'1' + sorteio->bounded(7));
    for (int i = 0; i < 9; ++i)
        digitos += QChar(u'0' + sorteio->bounded(9));
    return digitos;
}

// A key of the "analytics" section: its value; when missing, the default, written back
// so that later runs keep it; empty when it cannot be read or written.
QString chaveAnalytics(const TAmbienteGoogleAnalytics &ambiente, const QString &chave, const QString &padrao)
{
    try {
        // A key that is present but empty counts as found, so the default does not replace it.
        // With neither function set, the default comes back and nothing is stored.
        if (ambiente.LeChave)
            if (const std::optional<QString> valor = ambiente.LeChave(chave))
                return *valor;
        if (ambiente.GravaChave)
            ambiente.GravaChave(chave, padrao);
        return padrao;
    } catch (...) {
        return {};
    }
}

// The single command of an event: prepares the request on the sending thread and sends it.
class TComandoEvento final : public ICommand {
public:
    // The last event time is taken now, before this event moves it, with the event's own
    // time: whether the request opens a session must not depend on when the sending thread
    // runs it.
    TComandoEvento(std::unique_ptr<IGAEvento> evento, TDadosCliente dados, TEstadoEnvio &estado, qint64 momento)
        : m_evento(std::move(evento)), m_dados(std::move(dados)), m_estado(estado), m_ultimoEvento(estado.UltimoEvento.load()),
          m_momento(momento)
    {
    }
    void Execute() override
    {
        TParametros params;
        GAEnvio::PreparaParametros(m_dados, m_estado, m_ultimoEvento, m_momento, params);
        // The event's pairs go in after the common ones, so a name added by both keeps its place
        // in the query but carries the event's value.
        m_evento->PreparaParametros(params);
        GAEnvio::EnviaRequisicao(m_dados, m_estado, params, m_evento->Corpo());
    }

private:
    std::unique_ptr<IGAEvento> m_evento;
    // Held by value: a UserID() or URL() call made on the client after the event leaves this
    // request as it was, and no lock is needed.
    const TDadosCliente m_dados;
    // Refers to the client's own object, so the command must not run after the client has been
    // destroyed.
    TEstadoEnvio &m_estado;
    const qint64 m_ultimoEvento;
    const qint64 m_momento;
};
} // namespace

IGoogleAnalytics &TGoogleAnalytics::New(const QString &AGooglePropertyID, const QString &AUserID,
                                        const TAmbienteGoogleAnalytics &ambiente)
{
    std::unique_ptr<TGoogleAnalytics> &cliente = clienteUnico();
    if (!cliente) {
        cliente.reset(new TGoogleAnalytics(AGooglePropertyID, AUserID, ambiente));
        // The sending thread must not outlive the application object.
        static bool rotinaFinal = false;
        if (!rotinaFinal) {
            qAddPostRoutine(&TGoogleAnalytics::Libera);
            rotinaFinal = true;
        }
        return *cliente;
    }
    // `ambiente` is not looked at here: the session id, the configuration values and the address
    // of the first call stay.
    cliente->GooglePropertyID(AGooglePropertyID);
    cliente->UserID(AUserID);
    return *cliente;
}

TGoogleAnalytics *TGoogleAnalytics::Instancia()
{
    return clienteUnico().get();
}

void TGoogleAnalytics::Libera()
{
    // Emptying the holder first makes Instancia answer nullptr while the destructor waits for
    // requests.
    std::unique_ptr<TGoogleAnalytics> cliente = std::move(clienteUnico());
    cliente.reset();
}

TGoogleAnalytics::TGoogleAnalytics(const QString &AGooglePropertyID, const QString &AUserID,
                                   const TAmbienteGoogleAnalytics &ambiente)
    : m_fabrica(std::make_unique<TGoogleAnalyticsFactory>()), m_estado(std::make_unique<TEstadoEnvio>())
{
    m_dados.GooglePropertyID = AGooglePropertyID;
    m_dados.UserID = AUserID;

    // The same time stamp serves as session id and as the tail of the client id: digits 4071825360
    // and stamp 1234 give "4071825360.1234".
    m_dados.SessionID = GAEnvio::MarcaTempo();
    m_dados.ClienteID = digitosCliente() + QLatin1Char('.') + QString::number(m_dados.SessionID);

    m_dados.SystemName = QSysInfo::prettyProductName();
    m_dados.SystemBuild = QSysInfo::productVersion();
    // primaryScreen needs a GUI application; in a console program the resolution and colour depth
    // are left unset.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (const QScreen *tela = QGuiApplication::primaryScreen()) {
            // geometry() is in device-independent pixels: 1280x720 at a ratio of 1.5 is reported
            // as "1920x1080".
            const QSize pixels = tela->geometry().size() * tela->devicePixelRatio();
            m_dados.ScreenResolution = QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height());
            m_dados.ColorDepth = QString::number(tela->depth()) + QStringLiteral("-bits");
        }

    m_dados.Cidade = chaveAnalytics(ambiente, QStringLiteral("cidade"), ambiente.Cidade);
    m_dados.Estado = chaveAnalytics(ambiente, QStringLiteral("estado"), ambiente.Estado);
    m_dados.Pais = chaveAnalytics(ambiente, QStringLiteral("pais"), QStringLiteral("Brasil"));
    // Present: a first visit is pending when it says "S". Missing: written as "N", and this
    // run is the first visit. Unreadable: pending.
    try {
        std::optional<QString> primeira;
        if (ambiente.LeChave)
            primeira = ambiente.LeChave(QStringLiteral("first_open"));
        if (primeira) {
            m_primeiraVisita = *primeira == QLatin1String("S");
        } else {
            // Set before the write, so a first visit stays pending even if GravaChave throws. When
            // the write succeeds, the next run reads "N" and none is pending.
            m_primeiraVisita = true;
            if (ambiente.GravaChave)
                ambiente.GravaChave(QStringLiteral("first_open"), QStringLiteral("N"));
        }
    } catch (...) {
        m_primeiraVisita = true;
    }

    m_dados.URL = GAEnvio::EnderecoColeta(ambiente.EnderecoServico);
    VerificacaoRede::prepara();
}

TGoogleAnalytics::~TGoogleAnalytics()
{
    // Queued commands refer to *m_estado, and members are destroyed only after this body, so the
    // thread has to be finished here.
    m_estado->Registro.encerra(kCarenciaSaidaMs);
}

IGoogleAnalytics &TGoogleAnalytics::GooglePropertyID(const QString &Value)
{
    m_dados.GooglePropertyID = Value;
    return *this;
}

IGoogleAnalytics &TGoogleAnalytics::ClienteID(const QString &Value)
{
    m_dados.ClienteID = Value;
    return *this;
}

IGoogleAnalytics &TGoogleAnalytics::UserID(const QString &Value)
{
    m_dados.UserID = Value;
    return *this;
}

IGoogleAnalytics &TGoogleAnalytics::URL(const QString &Value)
{
    m_dados.URL = Value;
    return *this;
}

IGoogleAnalytics &TGoogleAnalytics::envia(std::unique_ptr<IGAEvento> evento, std::optional<qint64> ultimoEvento)
{
    // An id made only of spaces counts as missing. This error is thrown to the caller, before
    // anything is queued or the last event time moves.
    if (m_dados.GooglePropertyID.trimmed().isEmpty())
        throw Error(QStringLiteral("Google Property ID \"TID\" não informado!"));
    TGoogleAnalyticsInvoker invoker(m_estado->Registro);
    const qint64 momento = GAEnvio::MarcaTempo();
    invoker.Add(std::make_unique<TComandoEvento>(std::move(evento), m_dados, *m_estado, momento));
    invoker.Execute();
    // Moved only after the command has captured the old value. With a last event at 100 and this
    // one at 130, this request works with 100 and 130, and the next one starts from 130. An
    // explicit `ultimoEvento` takes the place of 130.
    m_estado->UltimoEvento = ultimoEvento.value_or(momento);
    return *this;
}

IGoogleAnalytics &TGoogleAnalytics::Event(const QString &AAction, const TParametros &AParams)
{
    return envia(m_fabrica->Event(AAction, AParams));
}

IGoogleAnalytics &TGoogleAnalytics::Exception(const QString &ADescription, bool AIsFatal)
{
    return envia(m_fabrica->Exception(ADescription, AIsFatal));
}

IGoogleAnalytics &TGoogleAnalytics::ScreenView(const QString &AScreenName)
{
    return envia(m_fabrica->ScreenView(m_dados.AppInfo.AppName(), AScreenName));
}

IGoogleAnalytics &TGoogleAnalytics::PageView(const QString &APage, const QString &ATitle)
{
    return envia(m_fabrica->PageView(APage, ATitle));
}

IGoogleAnalytics &TGoogleAnalytics::FirstVisit(const QString &APage, const QString &ATitle)
{
    return envia(m_fabrica->FirstVisit(APage, ATitle));
}

IGoogleAnalytics &TGoogleAnalytics::FormOpen(const QString &pFormName)
{
    return envia(m_fabrica->FormOpen(pFormName));
}

IGoogleAnalytics &TGoogleAnalytics::StartSession(const QString &APage, const QString &ATitle)
{
    envia(m_fabrica->StartSession(m_dados.Cidade, m_dados.Estado, m_dados.Pais, m_dados.AppInfo.AppVersion(), m_dados.UserID));
    if (m_primeiraVisita) {
        FirstVisit(APage, ATitle);
        // Reached only if both sends were accepted: when the property id is missing, envia throws
        // and the first visit stays pending.
        m_primeiraVisita = false;
    }
    return *this;
}

IGoogleAnalytics &TGoogleAnalytics::EndSession()
{
    // Leaves 0 as the last event time instead of this event's own, and the next command captures
    // that 0.
    return envia(m_fabrica->EndSession(), 0);
}

void TGoogleAnalytics::PrepareParams(TParametros &Params)
{
    // Runs on the calling thread and takes the last event time as it is now, unlike queued events,
    // which captured theirs when created.
    GAEnvio::PreparaParametros(m_dados, *m_estado, m_estado->UltimoEvento.load(), GAEnvio::MarcaTempo(), Params);
}

void TGoogleAnalytics::SendRequest(const TParametros &pParams, const TParametros &pBody)
{
    GAEnvio::EnviaRequisicao(m_dados, *m_estado, pParams, pBody);
}
