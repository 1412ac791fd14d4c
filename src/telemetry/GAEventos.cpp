/*
 * Defines the events as data: each class passes a name and two pair lists to TGAEventoBase and
 * adds no behaviour. PreparaParametros writes the name and the first list to the query, while
 * Corpo returns the second, whose names GAEnvio::EnviaRequisicao prefixes with "ep.". Which list a
 * pair is put in therefore decides the name it has on the wire. The factory returns each event as
 * an IGAEvento that the caller owns.
 */
#include "telemetry/GAEventos.h"

// The arguments are taken by value and moved into the fields, so the event does not depend on the
// caller's lists after construction.
TGAEventoBase::TGAEventoBase(QString ANome, TParametros AConsulta, TParametros ACorpo)
    : FNome(std::move(ANome)), FConsulta(std::move(AConsulta)), FCorpo(std::move(ACorpo))
{
}

// Adds to what Params already holds, with "en" ahead of the event's own query pairs. The body is
// not included; the sender has to fetch it through Corpo.
void TGAEventoBase::PreparaParametros(TParametros &Params) const
{
    Params.Adiciona(QStringLiteral("en"), FNome);
    for (const TParametros::Par &p : FConsulta.Pares())
        Params.Adiciona(p.first, p.second);
}

// Page and title are query pairs, so they go out as plain "dl" and "dt" without the "ep." prefix.
TGAPageView::TGAPageView(const QString &APage, const QString &ATitle)
    : TGAEventoBase(QStringLiteral("page_view"), {{QStringLiteral("dl"), APage}, {QStringLiteral("dt"), ATitle}}, {})
{
}

// Shares the name "page_view" with TGAPageView; on the wire the two differ only in the "dt" pair,
// which is absent here.
TGAFormOpen::TGAFormOpen(const QString &pFormName)
    : TGAEventoBase(QStringLiteral("page_view"), {{QStringLiteral("dl"), pFormName}}, {})
{
}

// Carries the same pairs as TGAPageView, so the name alone tells them apart.
TGAFirstVisit::TGAFirstVisit(const QString &APage, const QString &ATitle)
    : TGAEventoBase(QStringLiteral("first_visit"), {{QStringLiteral("dl"), APage}, {QStringLiteral("dt"), ATitle}}, {})
{
}

// Unlike the page events, both values are body pairs: the query gets only the name, and the screen
// goes out as "ep.screen_name".
TGAScreenView::TGAScreenView(const QString &AAppName, const QString &AScreenName)
    : TGAEventoBase(QStringLiteral("screen_view"), {},
                    {{QStringLiteral("app_name"), AAppName}, {QStringLiteral("screen_name"), AScreenName}})
{
}

// The flag is sent as text, with "-1" for fatal and "0" for not fatal; code that reads these
// events must not expect "1".
TGAException::TGAException(const QString &ADescription, bool AIsFatal)
    : TGAEventoBase(QStringLiteral("error"), {},
                    {{QStringLiteral("description"), ADescription},
                     {QStringLiteral("fatal"), AIsFatal ? QStringLiteral("-1") : QStringLiteral("0")}})
{
}

// The action becomes the value of "en" exactly as given, with no check against the names used by
// the other events.
TGAEvent::TGAEvent(const QString &AAction, const TParametros &AParams) : TGAEventoBase(AAction, {}, AParams)
{
}

// Place, version and login go in the body, so they are sent with this event only as "ep.user_city"
// and so on, apart from the common pairs that every request gets.
TGASessionStart::TGASessionStart(const QString &ACidade, const QString &AEstado, const QString &APais,
                                 const QString &AAppVersion, const QString &AUserLogin)
    : TGAEventoBase(QStringLiteral("session_start"), {},
                    {{QStringLiteral("user_city"), ACidade},
                     {QStringLiteral("user_region"), AEstado},
                     {QStringLiteral("user_country"), APais},
                     {QStringLiteral("app_version"), AAppVersion},
                     {QStringLiteral("user_login"), AUserLogin}})
{
}

// Both lists are empty, so the "en" pair is all this event adds to the common ones.
TGASessionEnd::TGASessionEnd() : TGAEventoBase(QStringLiteral("session_end"), {}, {})
{
}

// The factory holds no state: each call makes a new, independent event, and one factory can serve
// any number of them.
std::unique_ptr<IGAEvento> TGoogleAnalyticsFactory::PageView(const QString &APage, const QString &ATitle) const
{
    return std::make_unique<TGAPageView>(APage, ATitle);
}

std::unique_ptr<IGAEvento> TGoogleAnalyticsFactory::FormOpen(const QString &pFormName) const
{
    return std::make_unique<TGAFormOpen>(pFormName);
}

std::unique_ptr<IGAEvento> TGoogleAnalyticsFactory::FirstVisit(const QString &APage, const QString &ATitle) const
{
    return std::make_unique<TGAFirstVisit>(APage, ATitle);
}

std::unique_ptr<IGAEvento> TGoogleAnalyticsFactory::ScreenView(const QString &AAppName, const QString &AScreenName) const
{
    return std::make_unique<TGAScreenView>(AAppName, AScreenName);
}

std::unique_ptr<IGAEvento> TGoogleAnalyticsFactory::Exception(const QString &ADescription, bool AIsFatal) const
{
    return std::make_unique<TGAException>(ADescription, AIsFatal);
}

// AParams is copied into the event, so the caller may reuse or change its list afterwards.
std::unique_ptr<IGAEvento> TGoogleAnalyticsFactory::Event(const QString &AAction, const TParametros &AParams) const
{
    return std::make_unique<TGAEvent>(AAction, AParams);
}

std::unique_ptr<IGAEvento> TGoogleAnalyticsFactory::StartSession(const QString &ACidade, const QString &AEstado,
                                                                 const QString &APais, const QString &AAppVersion,
                                                                 const QString &AUserLogin) const
{
    return std::make_unique<TGASessionStart>(ACidade, AEstado, APais, AAppVersion, AUserLogin);
}

std::unique_ptr<IGAEvento> TGoogleAnalyticsFactory::EndSession() const
{
    return std::make_unique<TGASessionEnd>();
}
