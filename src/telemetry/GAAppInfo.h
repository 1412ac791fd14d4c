#pragma once
// What the client says about the application: name and version go on the wire, the
// rest is held for whoever asks.
#include "telemetry/GAInterfaces.h"

class TGoogleAppInfo final : public IGoogleAppInfo {
public:
    QString AppName() const override { return FAppName; }
    IGoogleAppInfo &AppName(const QString &Value) override;
    QString AppVersion() const override { return FAppVersion; }
    IGoogleAppInfo &AppVersion(const QString &Value) override;
    QString AppID() const override { return FAppID; }
    IGoogleAppInfo &AppID(const QString &Value) override;
    QString AppInstalerID() const override { return FAppInstalerID; }
    IGoogleAppInfo &AppInstalerID(const QString &Value) override;
    QString AppLicense() const override { return FAppLicense; }
    IGoogleAppInfo &AppLicense(const QString &Value) override;
    QString AppEdition() const override { return FAppEdition; }
    IGoogleAppInfo &AppEdition(const QString &Value) override;
    void PrepareParams(TParametros &Params) const override;

private:
    QString FAppName, FAppVersion, FAppID, FAppInstalerID, FAppLicense, FAppEdition;
};
