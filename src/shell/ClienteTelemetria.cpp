#include "shell/ClienteTelemetria.h"

#include "shell/Configuracao.h"
#include "data/TCadCli.h"
#include "data/TForm.h"
#include "shell/Tdm.h"
#include "telemetry/GARede.h"
#include "telemetry/GoogleAnalytics.h"

#include <QPointer>
#include <QTimer>

namespace {
const QString kSecaoVelsaro = QStringLiteral("VELSARO");
const QString kSecaoAnalytics = QStringLiteral("analytics");
const QString kNomeAplicacao = QStringLiteral("Rizazo");
const QString kMedicaoPadrao = QStringLiteral("G-K4TRW8ZP2M");
const QString kEnderecoPadrao = QStringLiteral("https://www.google-analytics.com");

TAmbienteGoogleAnalytics ambienteCliente(const Tdm *dm)
{
    TAmbienteGoogleAnalytics ambiente;
    ambiente.LeChave = &LeChaveAnalytics;
    ambiente.GravaChave = &GravaChaveAnalytics;
    ambiente.EnderecoServico = EnderecoTelemetria();
    if (dm && dm->CADCLI) {
        ambiente.Cidade = dm->CADCLI->CIDADE();
        ambiente.Estado = dm->CADCLI->Estado();
    }
    return ambiente;
}
} // namespace

bool TelemetriaLigada()
{
    return LeConfiguracao(kSecaoVelsaro, QStringLiteral("Telemetria"), QStringLiteral("S")).trimmed().toUpper()
        != QLatin1String("N");
}

QString EnderecoTelemetria()
{
    const QString endereco = LeConfiguracao(kSecaoVelsaro, QStringLiteral("EnderecoTelemetria"), kEnderecoPadrao).trimmed();
    return endereco.isEmpty() ? kEnderecoPadrao : endereco;
}

QString MedicaoTelemetria()
{
    // A blank setting means the program's own id: the client refuses to send without one.
    const QString medicao = LeConfiguracao(kSecaoVelsaro, QStringLiteral("MedicaoTelemetria"), kMedicaoPadrao).trimmed();
    return medicao.isEmpty() ? kMedicaoPadrao : medicao;
}

std::optional<QString> LeChaveAnalytics(const QString &chave)
{
    // A value no configuration file can hold tells a missing key from an empty one.
    const QString ausente(QChar(0));
    const QString valor = LeConfiguracao(kSecaoAnalytics, chave, ausente);
    if (valor == ausente)
        return std::nullopt;
    return valor;
}

void GravaChaveAnalytics(const QString &chave, const QString &valor)
{
    GravaConfiguracao(kSecaoAnalytics, chave, valor);
}

IGoogleAnalytics *ClienteTelemetria(const Tdm *dm)
{
    if (!TelemetriaLigada())
        return nullptr;
    IGoogleAnalytics *cliente = TGoogleAnalytics::Instancia();
    if (!cliente)
        cliente = &TGoogleAnalytics::New(MedicaoTelemetria(), QString(), ambienteCliente(dm));
    cliente->AppInfo().AppName(kNomeAplicacao).AppVersion(VersaoPrograma());
    try {
        cliente->UserID(dm ? dm->loginUsuario() : QString());
    } catch (...) {
        cliente->UserID(QString());
    }
    return cliente;
}

void LigaTelemetria(const Tdm *modulo)
{
    // Loading the system's network information takes about a tenth of a second: it is done
    // once the main window is up and idle, not when the first window opens.
    if (TelemetriaLigada())
        QTimer::singleShot(0, [] { VerificacaoRede::prepara(); });
    // The module may go before the link does (EncerraTelemetria undoes it).
    const QPointer<const Tdm> dm(modulo);
    TForm::DefineEnvioPaginaVista([dm](const QString &pagina, const QString &titulo) {
        if (IGoogleAnalytics *cliente = ClienteTelemetria(dm.data()))
            cliente->PageView(pagina, titulo);
    });
}

void EncerraTelemetria()
{
    TForm::DefineEnvioPaginaVista({});
    TGoogleAnalytics::Libera();
}
