#pragma once
// The usage-telemetry client: one per process, created on first use. Each event becomes
// one HTTP GET to the analytics service's collection endpoint, prepared and sent on the
// client's one sending thread; the caller never waits and never hears of a failure.
#include "telemetry/GAAppInfo.h"
#include "telemetry/GAEnvio.h"
#include "telemetry/GAInterfaces.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// What the client is given at creation: the keys of the configuration file's "analytics"
// section (read and written by the caller's means), the entity's city and state, which
// become the defaults of their keys, and the service address.
struct TAmbienteGoogleAnalytics {
    // The key's value, or nothing when the key is missing. May throw.
    std::function<std::optional<QString>(const QString &chave)> LeChave;
    // Writes the key. May throw.
    std::function<void(const QString &chave, const QString &valor)> GravaChave;
    QString Cidade;
    QString Estado;
    // Scheme and host (and port) of the analytics service.
    QString EnderecoServico = QStringLiteral("https://www.google-analytics.com");
};

class TGoogleAnalytics final : public IGoogleAnalytics {
public:
    // The single client: created on the first call (with `ambiente`), afterwards only its
    // measurement id and user id are set.
    static IGoogleAnalytics &New(const QString &AGooglePropertyID, const QString &AUserID,
                                 const TAmbienteGoogleAnalytics &ambiente = {});
    // The single client, or nullptr before the first New.
    static TGoogleAnalytics *Instancia();
    // Releases the single client: requests on their way get up to half a second to
    // finish, the rest are dropped. Runs at the latest when the application object goes.
    static void Libera();

    ~TGoogleAnalytics() override;

    QString GooglePropertyID() const override { return m_dados.GooglePropertyID; }
    IGoogleAnalytics &GooglePropertyID(const QString &Value) override;
    QString ClienteID() const override { return m_dados.ClienteID; }
    IGoogleAnalytics &ClienteID(const QString &Value) override;
    QString UserID() const override { return m_dados.UserID; }
    IGoogleAnalytics &UserID(const QString &Value) override;
    QString SystemPlatform() const override { return m_dados.SystemName; }
    QString ScreenResolution() const override { return m_dados.ScreenResolution; }
    QString URL() const override { return m_dados.URL; }
    IGoogleAnalytics &URL(const QString &Value) override;
    IGoogleAppInfo &AppInfo() override { return m_dados.AppInfo; }

    IGoogleAnalytics &Event(const QString &AAction, const TParametros &AParams) override;
    IGoogleAnalytics &Exception(const QString &ADescription, bool AIsFatal) override;
    IGoogleAnalytics &ScreenView(const QString &AScreenName) override;
    IGoogleAnalytics &PageView(const QString &APage, const QString &ATitle) override;
    IGoogleAnalytics &FirstVisit(const QString &APage, const QString &ATitle) override;
    IGoogleAnalytics &FormOpen(const QString &pFormName) override;
    IGoogleAnalytics &StartSession(const QString &APage, const QString &ATitle) override;
    IGoogleAnalytics &EndSession() override;

    void PrepareParams(TParametros &Params) override;
    void SendRequest(const TParametros &pParams, const TParametros &pBody) override;

    // The rest of the client's state, for whoever needs to look.
    qint64 SessionID() const { return m_dados.SessionID; }
    QString ColorDepth() const { return m_dados.ColorDepth; }
    QString SystemBuild() const { return m_dados.SystemBuild; }
    QString Cidade() const { return m_dados.Cidade; }
    QString Estado() const { return m_dados.Estado; }
    QString Pais() const { return m_dados.Pais; }
    bool PrimeiraVisitaPendente() const { return m_primeiraVisita; }
    qint64 Hits() const { return m_estado->Hits.load(); }
    qint64 UltimoEvento() const { return m_estado->UltimoEvento.load(); }
    // Requests handed over and not finished yet.
    int RequisicoesEmAndamento() const { return m_estado->Registro.emAndamento(); }

    // How long the client waits at exit for requests on their way.
    static constexpr int kCarenciaSaidaMs = 500;

private:
    TGoogleAnalytics(const QString &AGooglePropertyID, const QString &AUserID, const TAmbienteGoogleAnalytics &ambiente);
    // Hands the event to the sending thread; `ultimoEvento` is the last event time after it.
    IGoogleAnalytics &envia(std::unique_ptr<IGAEvento> evento, std::optional<qint64> ultimoEvento = std::nullopt);

    TDadosCliente m_dados;
    bool m_primeiraVisita = true;
    std::unique_ptr<IGoogleAnalyticsFactory> m_fabrica;
    std::unique_ptr<TEstadoEnvio> m_estado;
};
