// A server address that takes the connection and never answers: every command gives up
// after the configured wait, once, and says, in Portuguese, which server did not answer.
#include "support/bancoteste.h"
#include "support/comandovelsaro.h"
#include "support/ouvintemudo.h"

#include <gtest/gtest.h>

TEST(ServidorMudo, CadaComandoDesisteNaEsperaENomeiaOServidor)
{
    BancoTeste banco;
    const OuvinteMudo mudo;
    banco.escreveTavuIni(banco.pasta(), {QStringLiteral("Servidor=%1").arg(mudo.servidor()),
                                         QStringLiteral("Diretorio_Servidor=%1/").arg(banco.pasta()), QStringLiteral("[VELSARO]"),
                                         QStringLiteral("EsperaConexao=1")});
    const QString esperado = QStringLiteral("O servidor de banco de dados \"%1\" não respondeu em 1 segundo(s)").arg(mudo.servidor());
    const QStringList comandos[] = {
        {QStringLiteral("publicacoes")},
        {QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("1"), QStringLiteral("--periodo"), QStringLiteral("Q1"),
         QStringLiteral("--csv"), banco.pasta() + QStringLiteral("/q1.csv")},
        {QStringLiteral("manutencao"), QStringLiteral("versao")},
        {QStringLiteral("manutencao"), QStringLiteral("conectados")},
    };
    for (const QStringList &comando : comandos) {
        SCOPED_TRACE(comando.join(QLatin1Char(' ')).toStdString());
        const SaidaVelsaro s = executaVelsaro(QStringList {QStringLiteral("--pasta"), banco.pasta()} + comando, 60000);
        EXPECT_EQ(s.status, 1) << s.saida.toStdString();
        EXPECT_TRUE(s.saida.contains(esperado)) << s.saida.toStdString();
        // One wait: once the server did not answer, nothing else (the audit row) waits for it again.
        EXPECT_EQ(s.saida.count(esperado), 1) << s.saida.toStdString();
    }
}
