#pragma once
// What the telemetry tests share: an offscreen application, the "analytics" keys held in
// memory, and a client made for one test and released after it.
#include "support/coletorhttp.h"
#include "telemetry/GARede.h"
#include "telemetry/GoogleAnalytics.h"

#include <QMap>
#include <QString>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// The section "analytics" of a configuration file, in memory.
struct ChavesEmMemoria {
    QMap<QString, QString> valores;
    QStringList gravadas;
    bool falha = false;

    TAmbienteGoogleAnalytics ambiente(const QString &endereco, const QString &cidade = QStringLiteral("Campinas"),
                                      const QString &estado = QStringLiteral("SP"));
};

// Network check answering `temRede` while alive.
class RedeSimulada {
public:
    explicit RedeSimulada(bool temRede);
    ~RedeSimulada();

private:
    VerificacaoRede::Verificacao m_anterior;
};

// The single client, made fresh for one test and released at its end.
class ClienteDoTeste {
public:
    ClienteDoTeste(const TAmbienteGoogleAnalytics &ambiente, const QString &usuario = QStringLiteral("maria"),
                   const QString &medicao = QStringLiteral("G-K4TRW8ZP2M"));
    ~ClienteDoTeste();
    TGoogleAnalytics &operator*() const { return *TGoogleAnalytics::Instancia(); }
    TGoogleAnalytics *operator->() const { return TGoogleAnalytics::Instancia(); }
    // Processes events until every request of the client has finished.
    bool esperaEnvios() const;
};
