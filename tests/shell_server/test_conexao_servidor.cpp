// The connect rule against a real Firebird server on 127.0.0.1 (started by test.sh).
#include "shell/Configuracao.h"
#include "shell/Tdm.h"
#include "support/bancoteste.h"

#include "data/TCadCli.h"
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QString servidor()
{
    // Empty when the variable is unset, which SetUp turns into a skip. Otherwise the text goes
    // unchanged into the Servidor key and is expected before the colon of the database string.
    return qEnvironmentVariable("VELSARO_SERVIDOR_TESTE");
}

class ServidorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (servidor().isEmpty())
            GTEST_SKIP() << "sem servidor Firebird de teste (VELSARO_SERVIDOR_TESTE)";
    }
    // The executable folder outlives the fixture, so it is reset here to keep the next test from
    // reading this one's Tavu.ini. It also runs after a skip.
    void TearDown() override { DefinePastaExecutavel(QString()); }

    // The installation: the server and the workstation see the same folder here.
    void configura(const QString &servidorIni, const QStringList &extras = {})
    {
        QFile f(banco.pasta() + QStringLiteral("/Tavu.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first arg fills %1 with the year; the two-value arg then fills %2 and %3 in one
        // pass, so a percent sign in the server text is not taken for a placeholder.
        QString texto = QStringLiteral("[TAVU]\nAno=%1\nServidor=%2\nSO_Servidor=LINUX\nCaminho_Base_Dados=%3/\nDiretorio_Servidor=%3/\n")
                            .arg(banco.ano())
                            .arg(servidorIni, banco.pasta());
        // Extras land after the [TAVU] keys, so a list may open a section of its own, as [VELSARO]
        // does for the password test.
        for (const QString &e : extras)
            texto += e + QLatin1Char('\n');
        f.write(texto.toUtf8());
        f.close();
        DefinePastaExecutavel(banco.pasta());
    }
    BancoTeste banco;
};
} // namespace

TEST_F(ServidorTest, ConectaPeloServidor)
{
    configura(servidor());
    const QString arquivo = NomeArquivoBase(QString::number(banco.ano()));
    EXPECT_TRUE(TestaConexao(arquivo, QStringLiteral("D")));
    std::unique_ptr<Tdm> dm(Tdm::Cria(ContextoUsuario{QStringLiteral("7"), QStringLiteral("MARIA"), QStringLiteral("maria"), QString()}));
    // Expected form is server:folder/ARQ2024/file. The year is fixed in this literal, so the test
    // holds only while banco.ano() is 2024.
    EXPECT_EQ(dm->Conexao->params().database, servidor() + QLatin1Char(':') + banco.pasta() + QStringLiteral("/ARQ2024/") + arquivo);
    EXPECT_TRUE(dm->Conexao->isConnected());
    EXPECT_EQ(dm->CADCLI->CLNT1(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_EQ(dm->getTAVU_Usuario(), QStringLiteral("MARIA"));
    // The connection really goes through the server: the engine reports a remote protocol.
    TFDQuery q(dm->Conexao);
    // Firebird leaves this column NULL for an embedded attachment; CURRENT_CONNECTION narrows the
    // result to this connection's own row.
    q.setSql(QStringLiteral("SELECT MON$REMOTE_PROTOCOL AS P FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    q.open();
    EXPECT_FALSE(q.asString(QStringLiteral("P")).trimmed().isEmpty());
}

TEST_F(ServidorTest, SenhaErradaEncerraComAMensagem)
{
    configura(servidor(), {QStringLiteral("[VELSARO]"), QStringLiteral("SenhaBanco=errada")});
    EXPECT_FALSE(TestaConexao(NomeArquivoBase(QStringLiteral("2024")), QStringLiteral("D")));
    try {
        // Only FimDoPrograma is caught, so another exception type also fails the test.
        std::unique_ptr<Tdm> dm(Tdm::Cria(ContextoUsuario{}));
        FAIL() << "conectou com senha errada";
    } catch (const FimDoPrograma &fim) {
        EXPECT_TRUE(fim.mensagem().startsWith(QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r")));
        EXPECT_TRUE(fim.mensagem().contains(QStringLiteral("usuário ou senha"))) << fim.mensagem().toStdString();
    }
}

TEST_F(ServidorTest, ServidorQueNaoRespondeEAnoErrado)
{
    configura(QStringLiteral("127.0.0.1/3099"));
    EXPECT_FALSE(TestaConexao(NomeArquivoBase(QStringLiteral("2024")), QStringLiteral("D")));
    // WriteOnly truncates the old Tavu.ini, so port 3099 is gone and the last check fails on the
    // year alone.
    configura(servidor(), {});
    QFile f(banco.pasta() + QStringLiteral("/Tavu.ini"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("\n");
    f.close();
    EXPECT_FALSE(TestaConexao(NomeArquivoBase(QStringLiteral("2023")), QStringLiteral("D")));
}
