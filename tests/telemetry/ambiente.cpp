/*
 * Sets up what the telemetry tests run on: one application object for the whole test program,
 * configuration keys kept in a map, a replaceable network check and a client released before and
 * after each test. The client receives the keys through two callbacks, so a test can see what was
 * written or make access fail.
 */
#include "ambiente.h"

#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class AmbienteAplicacao : public ::testing::Environment {
public:
    void SetUp() override
    {
        // A platform chosen by whoever runs the tests is respected; the variable must be set
        // before the application is constructed, which is when Qt reads it.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps references to argc and argv, so they are static and outlive this
        // method.
        static int argc = 1;
        static char nome[] = "test_telemetry";
        static char *argv[] = {nome, nullptr};
        m_aplicacao = new QGuiApplication(argc, argv);
    }
    void TearDown() override
    {
        delete m_aplicacao;
        m_aplicacao = nullptr;
    }

private:
    QGuiApplication *m_aplicacao = nullptr;
};

// Registration happens during static initialization, before the tests run; googletest takes
// ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment *const ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteAplicacao);
} // namespace

TAmbienteGoogleAnalytics ChavesEmMemoria::ambiente(const QString &endereco, const QString &cidade, const QString &estado)
{
    TAmbienteGoogleAnalytics a;
    // Both callbacks capture `this`, so the ChavesEmMemoria object must outlive the client that
    // holds them.
    a.LeChave = [this](const QString &chave) -> std::optional<QString> {
        if (falha)
            throw std::runtime_error("arquivo ilegível");
        // An absent key answers nullopt, while a key present with empty text answers that text;
        // the client treats the two differently.
        if (!valores.contains(chave))
            return std::nullopt;
        return valores.value(chave);
    };
    a.GravaChave = [this](const QString &chave, const QString &valor) {
        if (falha)
            throw std::runtime_error("arquivo protegido");
        valores[chave] = valor;
        gravadas << chave;
    };
    a.Cidade = cidade;
    a.Estado = estado;
    a.EnderecoServico = endereco;
    return a;
}

RedeSimulada::RedeSimulada(bool temRede)
{
    m_anterior = VerificacaoRede::substitui([temRede] { return temRede; });
}

RedeSimulada::~RedeSimulada()
{
    // The previous check is put back, so nested objects must end in the reverse order of their
    // creation.
    VerificacaoRede::substitui(std::move(m_anterior));
}

ClienteDoTeste::ClienteDoTeste(const TAmbienteGoogleAnalytics &ambiente, const QString &usuario, const QString &medicao)
{
    // New() reuses an existing client, so any left over is released first; otherwise this test
    // would inherit its counters and session.
    TGoogleAnalytics::Libera();
    TGoogleAnalytics::New(medicao, usuario, ambiente).AppInfo().AppName(QStringLiteral("Rizazo")).AppVersion(QStringLiteral("1.0.0.1"));
}

ClienteDoTeste::~ClienteDoTeste()
{
    TGoogleAnalytics::Libera();
}

bool ClienteDoTeste::esperaEnvios() const
{
    return QTest::qWaitFor([this] { return (*this)->RequisicoesEmAndamento() == 0; }, 20000);
}
