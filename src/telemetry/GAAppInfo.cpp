/*
 * Holds the application's details behind setters that return the object itself as the interface,
 * so that calls can be chained. PrepareParams joins name and version into one "an" pair; the other
 * four fields add nothing to the request.
 */
#include "telemetry/GAAppInfo.h"

IGoogleAppInfo &TGoogleAppInfo::AppName(const QString &Value)
{
    FAppName = Value;
    return *this;
}

IGoogleAppInfo &TGoogleAppInfo::AppVersion(const QString &Value)
{
    FAppVersion = Value;
    return *this;
}

IGoogleAppInfo &TGoogleAppInfo::AppID(const QString &Value)
{
    FAppID = Value;
    return *this;
}

IGoogleAppInfo &TGoogleAppInfo::AppInstalerID(const QString &Value)
{
    FAppInstalerID = Value;
    return *this;
}

IGoogleAppInfo &TGoogleAppInfo::AppLicense(const QString &Value)
{
    FAppLicense = Value;
    return *this;
}

IGoogleAppInfo &TGoogleAppInfo::AppEdition(const QString &Value)
{
    FAppEdition = Value;
    return *this;
}

// The blank is always put between the two: "App" and "2" give "App 2".
void TGoogleAppInfo::PrepareParams(TParametros &Params) const
{
    // Left out, like every empty pair, when there is neither name nor version.
    if (!FAppName.isEmpty() || !FAppVersion.isEmpty())
        Params.Adiciona(QStringLiteral("an"), FAppName + QLatin1Char(' ') + FAppVersion);
}
