#pragma once
// The kinds of event the client sends, one small class each, and the factory that makes
// them.
#include "telemetry/GAInterfaces.h"

// The common ground: a name, the further query keys and the body pairs, all copied in.
class TGAEventoBase : public IGAEvento {
public:
    QString Nome() const override { return FNome; }
    void PreparaParametros(TParametros &Params) const override;
    const TParametros &Corpo() const override { return FCorpo; }

protected:
    TGAEventoBase(QString ANome, TParametros AConsulta, TParametros ACorpo);

private:
    QString FNome;
    TParametros FConsulta;
    TParametros FCorpo;
};

// "page_view" with page and title.
class TGAPageView final : public TGAEventoBase {
public:
    TGAPageView(const QString &APage, const QString &ATitle);
};

// "page_view" with the form's name as page.
class TGAFormOpen final : public TGAEventoBase {
public:
    explicit TGAFormOpen(const QString &pFormName);
};

class TGAFirstVisit final : public TGAEventoBase {
public:
    TGAFirstVisit(const QString &APage, const QString &ATitle);
};

class TGAScreenView final : public TGAEventoBase {
public:
    TGAScreenView(const QString &AAppName, const QString &AScreenName);
};

// "error", fatal or not.
class TGAException final : public TGAEventoBase {
public:
    TGAException(const QString &ADescription, bool AIsFatal);
};

// A custom event: the action is the event name, the parameters go in the body in order.
class TGAEvent final : public TGAEventoBase {
public:
    TGAEvent(const QString &AAction, const TParametros &AParams);
};

class TGASessionStart final : public TGAEventoBase {
public:
    TGASessionStart(const QString &ACidade, const QString &AEstado, const QString &APais, const QString &AAppVersion,
                    const QString &AUserLogin);
};

class TGASessionEnd final : public TGAEventoBase {
public:
    TGASessionEnd();
};

class TGoogleAnalyticsFactory final : public IGoogleAnalyticsFactory {
public:
    std::unique_ptr<IGAEvento> PageView(const QString &APage, const QString &ATitle) const override;
    std::unique_ptr<IGAEvento> FormOpen(const QString &pFormName) const override;
    std::unique_ptr<IGAEvento> FirstVisit(const QString &APage, const QString &ATitle) const override;
    std::unique_ptr<IGAEvento> ScreenView(const QString &AAppName, const QString &AScreenName) const override;
    std::unique_ptr<IGAEvento> Exception(const QString &ADescription, bool AIsFatal) const override;
    std::unique_ptr<IGAEvento> Event(const QString &AAction, const TParametros &AParams) const override;
    std::unique_ptr<IGAEvento> StartSession(const QString &ACidade, const QString &AEstado, const QString &APais,
                                            const QString &AAppVersion, const QString &AUserLogin) const override;
    std::unique_ptr<IGAEvento> EndSession() const override;
};
