#pragma once
// The telemetry client as the rest of the program sees it: the client, its application
// info, the events it sends, the commands that carry one event each and the invoker that
// runs those commands on the client's sending thread.
#include "telemetry/GAParametros.h"

#include <QString>
#include <memory>

class IGoogleAppInfo {
public:
    virtual ~IGoogleAppInfo() = default;
    virtual QString AppName() const = 0;
    virtual IGoogleAppInfo &AppName(const QString &Value) = 0;
    virtual QString AppVersion() const = 0;
    virtual IGoogleAppInfo &AppVersion(const QString &Value) = 0;
    virtual QString AppID() const = 0;
    virtual IGoogleAppInfo &AppID(const QString &Value) = 0;
    virtual QString AppInstalerID() const = 0;
    virtual IGoogleAppInfo &AppInstalerID(const QString &Value) = 0;
    virtual QString AppLicense() const = 0;
    virtual IGoogleAppInfo &AppLicense(const QString &Value) = 0;
    virtual QString AppEdition() const = 0;
    virtual IGoogleAppInfo &AppEdition(const QString &Value) = 0;
    // The application's pair of the query ("an": name and version).
    virtual void PrepareParams(TParametros &Params) const = 0;
};

// One event as the factory makes it: its name ("en"), the keys it adds to the query and
// the pairs it sends as "ep." + name. Each event keeps its own copies.
class IGAEvento {
public:
    virtual ~IGAEvento() = default;
    virtual QString Nome() const = 0;
    virtual void PreparaParametros(TParametros &Params) const = 0;
    virtual const TParametros &Corpo() const = 0;
};

class IGoogleAnalyticsFactory {
public:
    virtual ~IGoogleAnalyticsFactory() = default;
    virtual std::unique_ptr<IGAEvento> PageView(const QString &APage, const QString &ATitle) const = 0;
    virtual std::unique_ptr<IGAEvento> FormOpen(const QString &pFormName) const = 0;
    virtual std::unique_ptr<IGAEvento> FirstVisit(const QString &APage, const QString &ATitle) const = 0;
    virtual std::unique_ptr<IGAEvento> ScreenView(const QString &AAppName, const QString &AScreenName) const = 0;
    virtual std::unique_ptr<IGAEvento> Exception(const QString &ADescription, bool AIsFatal) const = 0;
    virtual std::unique_ptr<IGAEvento> Event(const QString &AAction, const TParametros &AParams) const = 0;
    virtual std::unique_ptr<IGAEvento> StartSession(const QString &ACidade, const QString &AEstado, const QString &APais,
                                                    const QString &AAppVersion, const QString &AUserLogin) const = 0;
    virtual std::unique_ptr<IGAEvento> EndSession() const = 0;
};

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute() = 0;
};

class IInvoker {
public:
    virtual ~IInvoker() = default;
    virtual IInvoker &Add(std::unique_ptr<ICommand> Command) = 0;
    // Hands every command added to the sending thread, in their order.
    virtual void Execute() = 0;
};

// Every setter answers the client again, so calls can be chained. The events return at
// once: each is prepared and sent on the client's sending thread, and whatever goes wrong
// there is dropped.
class IGoogleAnalytics {
public:
    virtual ~IGoogleAnalytics() = default;

    virtual QString GooglePropertyID() const = 0;
    virtual IGoogleAnalytics &GooglePropertyID(const QString &Value) = 0;
    virtual QString ClienteID() const = 0;
    virtual IGoogleAnalytics &ClienteID(const QString &Value) = 0;
    virtual QString UserID() const = 0;
    virtual IGoogleAnalytics &UserID(const QString &Value) = 0;
    virtual QString SystemPlatform() const = 0;
    virtual QString ScreenResolution() const = 0;
    virtual QString URL() const = 0;
    virtual IGoogleAnalytics &URL(const QString &Value) = 0;
    virtual IGoogleAppInfo &AppInfo() = 0;

    virtual IGoogleAnalytics &Event(const QString &AAction, const TParametros &AParams) = 0;
    virtual IGoogleAnalytics &Exception(const QString &ADescription, bool AIsFatal) = 0;
    virtual IGoogleAnalytics &ScreenView(const QString &AScreenName) = 0;
    virtual IGoogleAnalytics &PageView(const QString &APage, const QString &ATitle) = 0;
    virtual IGoogleAnalytics &FirstVisit(const QString &APage, const QString &ATitle) = 0;
    virtual IGoogleAnalytics &FormOpen(const QString &pFormName) = 0;
    virtual IGoogleAnalytics &StartSession(const QString &APage, const QString &ATitle) = 0;
    virtual IGoogleAnalytics &EndSession() = 0;

    // The common query pairs of a request; counts the request.
    virtual void PrepareParams(TParametros &Params) = 0;
    // Sends one request and waits for it: meant for the sending threads.
    virtual void SendRequest(const TParametros &pParams, const TParametros &pBody) = 0;
};
