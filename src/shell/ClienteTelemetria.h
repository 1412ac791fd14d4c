#pragma once
// The program's usage-telemetry client and its link to the window class. The client is
// switched off entirely by "Telemetria=N" in section VELSARO of Tavu.ini; the service
// address and the measurement id are settings of the same section.
#include <QString>
#include <optional>

class IGoogleAnalytics;
class Tdm;

// The single telemetry client: created on the first call (with the city and state of the
// entity of `dm`), and on every call given the application's name and version and the
// user's login (of `dm`; none without the module). nullptr while telemetry is off.
IGoogleAnalytics *ClienteTelemetria(const Tdm *dm);

// Start-up: from now on every window of the program's class sends its page view, for the
// entity and user of `dm` (the main data module; may be null).
void LigaTelemetria(const Tdm *dm);
// Exit: requests on their way get a short grace, then the client goes.
void EncerraTelemetria();

// The keys of section "analytics", the only part of Tavu.ini the client writes: the
// value, or nothing when the key is missing.
std::optional<QString> LeChaveAnalytics(const QString &chave);
void GravaChaveAnalytics(const QString &chave, const QString &valor);

// The settings, with their defaults.
bool TelemetriaLigada();
QString EnderecoTelemetria();
QString MedicaoTelemetria();
