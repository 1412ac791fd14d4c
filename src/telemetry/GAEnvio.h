#pragma once
// The wire side of the client: the common query pairs, the address of one request with
// its percent-encoding, the headers, and the request itself, made on the client's one
// sending thread.
#include "telemetry/GAAppInfo.h"
#include "telemetry/GAParametros.h"
#include "telemetry/RegistroEnvios.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>

// What a request needs of the client, copied when an event is handed over, so that the
// sending thread reads values that nobody changes under it.
struct TDadosCliente {
    QString GooglePropertyID;
    QString ClienteID;
    qint64 SessionID = 0;
    QString UserID;
    QString ScreenResolution;
    QString ColorDepth;
    QString SystemName;
    QString SystemBuild;
    QString Cidade, Estado, Pais;
    QString URL;
    TGoogleAppInfo AppInfo;
};

// Shared by the client and its sending thread: the two counters, read and written
// atomically from any thread, and the thread itself.
struct TEstadoEnvio {
    std::atomic<qint64> Hits {0};
    std::atomic<qint64> UltimoEvento {0};
    RegistroEnvios Registro;
};

namespace GAEnvio {

// The collection endpoint's path under the service address.
inline constexpr char kCaminhoColeta[] = "/g/collect";

// The computer's wall-clock time read as if it were UTC, in whole seconds since 1970.
qint64 MarcaTempo();

// The collection URL for a service address (scheme, host and optional port, as
// "https://host" or "http://127.0.0.1:8080"); empty when the address is not of that form.
QString EnderecoColeta(const QString &enderecoServico);

// False for a user id that must never cause a request: empty or "MASTER" once trimmed.
bool UsuarioEnvia(const QString &userId);

// The common pairs, in their order; counts this request. `ultimoEvento` is the last event
// time as it was when this event was handed over, `momento` the time it was handed over
// (MarcaTempo): the request opens a session when the event falls in a later second.
void PreparaParametros(const TDadosCliente &dados, TEstadoEnvio &estado, qint64 ultimoEvento, qint64 momento, TParametros &Params);

// The collection URL, "?" and the pairs joined by "&", every name and value
// percent-encoded (UTF-8) so that only the separators stay as they are.
QByteArray MontaURL(const QString &url, const TParametros &params);

// The headers every request carries, in order.
QList<QPair<QByteArray, QByteArray>> Cabecalhos(const TDadosCliente &dados);

// Hands one request to the client's sending thread and returns at once; nothing happens
// without a network or with a user that must not be counted; every failure is dropped.
void EnviaRequisicao(const TDadosCliente &dados, TEstadoEnvio &estado, const TParametros &pParams, const TParametros &pBody);

} // namespace GAEnvio
