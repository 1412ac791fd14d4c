// Quadro 1 prints running at the same time through a Firebird server: each refreshes the
// numeric revenue codes before it generates, and none may fail because another one is
// doing the same.
#include "support/bancoteste.h"
#include "support/diariogolden.h"
#include "support/temppasta.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
QString servidor()
{
    return qEnvironmentVariable("VELSARO_SERVIDOR_TESTE");
}

const QString kCodigosCertos = QStringLiteral(
    "UPDATE RECTAB SET CODRENUMERO = CAST(SUBSTRING(REPLACE(REPLACE(REPLACE(REPLACE(CODRE, '.', ''), '-', ''), ' ', ''), '/', '') "
    "FROM 1 FOR 13) AS VARCHAR(13))");
const QString kCodigosErrados = QStringLiteral(
    "SELECT COUNT(*) FROM RECTAB WHERE CODRENUMERO IS DISTINCT FROM "
    "CAST(SUBSTRING(REPLACE(REPLACE(REPLACE(REPLACE(CODRE, '.', ''), '-', ''), ' ', ''), '/', '') FROM 1 FOR 13) AS VARCHAR(13))");

class ImpressoesConcorrentes : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (servidor().isEmpty())
            GTEST_SKIP() << "sem servidor Firebird de teste (VELSARO_SERVIDOR_TESTE)";
        carregaDiarioGolden(banco);
        QFile ini(banco.pasta() + QStringLiteral("/Tavu.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[TAVU]\r\nAno=%1\r\nServidor=%2\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%3/\r\nDiretorio_Servidor=%3/\r\n")
                      .arg(banco.ano())
                      .arg(servidor(), banco.pasta())
                      .toUtf8());
    }

    // A connection of the test's own through the server (the server holds the file).
    std::unique_ptr<DbConnection> conexao()
    {
        auto c = std::make_unique<DbConnection>();
        c->params().database = servidor() + QLatin1Char(':') + banco.path();
        c->params().user = BancoTeste::usuario();
        c->params().password = BancoTeste::senha();
        c->params().charset = QStringLiteral("WIN1252");
        c->open();
        return c;
    }

    std::unique_ptr<QProcess> imprime(const QString &pastaCsv)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(VELSARO_BINARY), {QStringLiteral("--pasta"), banco.pasta(), QStringLiteral("gerar"), QStringLiteral("--quadro"),
                                                 QStringLiteral("1"), QStringLiteral("--inicio"), QStringLiteral("01/01/2024"), QStringLiteral("--fim"),
                                                 QStringLiteral("30/04/2024"), QStringLiteral("--csv"), pastaCsv});
        return p;
    }

    // Statements of other attachments that are running the revenue-code refresh now.
    int atualizacoesEmCurso(DbConnection &monitor)
    {
        DbQuery q(&monitor);
        q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                "AND MON$SQL_TEXT CONTAINING 'UPDATE RECTAB'"));
        q.open();
        const int n = q.asInteger(QStringLiteral("N"));
        q.close();
        return n;
    }

    BancoTeste banco;
    TempPasta saida;
};
} // namespace

// Three prints wait on the rows another print is refreshing; when it commits, each meets
// the conflict, runs its refresh once more and generates.
TEST_F(ImpressoesConcorrentes, TresImpressoesEsperamOutraEConcluem)
{
    banco.executa(QStringLiteral("UPDATE RECTAB SET CODRENUMERO = NULL"));
    auto outra = conexao();
    outra->startTransaction();
    outra->execute(kCodigosCertos);

    std::vector<std::unique_ptr<QProcess>> impressoes;
    for (int i = 0; i < 3; ++i)
        impressoes.push_back(imprime(saida.file(QStringLiteral("q%1").arg(i))));
    auto monitor = conexao();
    // Until all three are waiting on the rows the open transaction holds.
    int esperando = 0;
    for (int volta = 0; volta < 600 && esperando < 3; ++volta) {
        monitor->close();
        monitor->open();
        esperando = atualizacoesEmCurso(*monitor);
        bool algumaTerminou = false;
        for (const auto &p : impressoes)
            algumaTerminou = algumaTerminou || p->state() == QProcess::NotRunning;
        if (algumaTerminou)
            break;
        QThread::msleep(100);
    }
    EXPECT_EQ(esperando, 3);
    outra->commit();

    for (const auto &p : impressoes) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    monitor->close();
    outra->close();
    EXPECT_EQ(banco.valor(kCodigosErrados).toInt(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(QFile::exists(saida.file(QStringLiteral("q%1/cdsQ1.csv").arg(i))));
}

// Once the codes are right a print writes no row of RECTAB, so a user holding a revenue
// row in an open transaction does not stop it.
TEST_F(ImpressoesConcorrentes, CodigosCertosNaoTravamAImpressao)
{
    banco.executa(kCodigosCertos);
    auto outra = conexao();
    outra->startTransaction();
    outra->execute(QStringLiteral("UPDATE RECTAB SET NOMRE = 'IPTU - EM EDIÇÃO' WHERE CODRE = '1112.50.01.00.00'"));
    auto p = imprime(saida.file(QStringLiteral("q")));
    const bool terminou = p->waitForFinished(120000);
    outra->rollback();
    outra->close();
    ASSERT_TRUE(terminou);
    EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
}
