// Publications of the same quadro and period through a Firebird server at the same time:
// one row of TAB_TRANSP_WEB whatever the race, other programs' rows untouched, and a
// publication that meets a row another session holds waits a bounded time, says what
// is locked, and ends cleanly on a signal.
#include "support/instalacaodemo.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "diagnostics/caixamensagem.h"
#include "reports/PublicacaoWeb.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

namespace {
// Empty when the variable is not set. The suite set-up and each test's SetUp check for that, so
// without a server no installation is created and the tests are skipped.
QString servidor()
{
    return qEnvironmentVariable("VELSARO_SERVIDOR_TESTE");
}

// The seeded rows carry this text as their PERIODO, so that they repeat the key of what publica()
// writes; the first test expects them to be merged away.
const QString kPeriodo = QStringLiteral("1 - Janeiro - Fevereiro - Março - Abril");
// PERIODO is left out of the condition, so a count of 1 also rules out a second row of the same
// quadro under another period text.
const QString kChave = QStringLiteral("EXERCICIO = '2024' AND ENTIDADE = '1' AND GRUPO = 'PRESTACAO' AND SUBGRUPO = 'RELPRESTACAO' "
                                      "AND CODIGOREL = 'QUADRO 1_SAÚDE'");

class PublicacoesConcorrentes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (servidor().isEmpty())
            return;
        s_demo = new InstalacaoDemo;
        ASSERT_EQ(s_demo->criacao().status, 0) << s_demo->criacao().saida.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_demo;
        s_demo = nullptr;
    }
    void SetUp() override
    {
        if (servidor().isEmpty())
            GTEST_SKIP() << "sem servidor Firebird de teste (VELSARO_SERVIDOR_TESTE)";
        escreveIni(30);
        auto c = conexao();
        c->execute(QStringLiteral("DELETE FROM TAB_TRANSP_WEB"));
        c->execute(QStringLiteral("DELETE FROM LOG_DB"));
    }

    static QString banco() { return s_demo->arquivoBanco(); }

    // As before this program's first publication.
    static void removeTrava()
    {
        if (valor(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TRAVA_PUBLICACAO_SAUDE'")).toInt() > 0)
            conexao()->executeDirect(QStringLiteral("DROP TABLE TRAVA_PUBLICACAO_SAUDE"));
    }

    // Tests call this before they start the publication meant to run under the limit. Zero stands
    // for waiting without a limit.
    static void escreveIni(int esperaBloqueio)
    {
        s_demo->apontaServidor(servidor(), {QStringLiteral("[VELSARO]"), QStringLiteral("EsperaBloqueio=%1").arg(esperaBloqueio)});
    }

    // A connection of the test's own through the server (the server holds the file).
    static std::unique_ptr<DbConnection> conexao()
    {
        auto c = std::make_unique<DbConnection>();
        c->params().database = servidor() + QLatin1Char(':') + banco();
        c->params().user = QStringLiteral("GFKXPJR4");
        c->params().password = QStringLiteral("kzub");
        c->params().charset = QStringLiteral("UTF8");
        c->open();
        return c;
    }
    // Each call opens a new connection, so it sees what the other processes have committed by
    // then. With no row the result is a null QVariant, which toInt() turns into 0.
    static QVariant valor(const QString &sql)
    {
        auto c = conexao();
        DbQuery q(c.get());
        q.setSql(sql);
        q.open();
        const QVariant v = q.eof() ? QVariant() : q.value(0);
        q.close();
        return v;
    }

    // Returns without waiting, so several publications can overlap. The caller owns the process
    // and has to wait for it: destroying a QProcess that is still running kills it.
    static std::unique_ptr<QProcess> publica()
    {
        auto p = std::make_unique<QProcess>();
        // Errors and normal output arrive in one stream, so readAll() is enough both for checking
        // messages and for explaining a failure.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(VELSARO_BINARY), {QStringLiteral("--pasta"), s_demo->pasta(), QStringLiteral("gerar"), QStringLiteral("--quadro"),
                                                 QStringLiteral("1"), QStringLiteral("--periodo"), QStringLiteral("Q1"), QStringLiteral("--publicar"),
                                                 QStringLiteral("--usuario-codigo"), QStringLiteral("1")});
        return p;
    }

    static InstalacaoDemo *s_demo;
};
InstalacaoDemo *PublicacoesConcorrentes::s_demo = nullptr;
} // namespace

// Twenty first publications at once, before this program's lock table exists: every one
// ends well and one row holds the publication (a loser waits its turn and updates it).
TEST_F(PublicacoesConcorrentes, VintePrimeirasPublicacoesDeixamUmaLinha)
{
    removeTrava();
    std::vector<std::unique_ptr<QProcess>> publicacoes;
    for (int i = 0; i < 20; ++i)
        publicacoes.push_back(publica());
    for (const auto &p : publicacoes) {
        ASSERT_TRUE(p->waitForFinished(300000));
        const QString saida = QString::fromUtf8(p->readAll());
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << saida.toStdString();
        EXPECT_EQ(p->exitCode(), 0) << saida.toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("TAB_TRANSP_WEB tem mais de uma linha"))) << saida.toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TAB_TRANSP_WEB WHERE ") + kChave).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TRAVA_PUBLICACAO_SAUDE'")).toInt(), 1);
    // Created once; a publication that found it before its row was in puts the row back
    // itself, and says so.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_DB WHERE LOG CONTAINING 'TRAVA_PUBLICACAO_SAUDE' AND LOG CONTAINING 'CRIADA'"))
                  .toInt(),
              1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_DB WHERE LOG CONTAINING 'PUBLICAÇÃO NO PORTAL' AND LOG CONTAINING 'QUADRO 1_SAÚDE'"))
                  .toInt(),
              20);

    // The lock's row removed by hand: the next publication puts it back, with its audit row.
    conexao()->execute(QStringLiteral("DELETE FROM TRAVA_PUBLICACAO_SAUDE"));
    const int repostasAntes = valor(QStringLiteral("SELECT COUNT(*) FROM LOG_DB WHERE LOG CONTAINING 'TRAVA_PUBLICACAO_SAUDE REPOSTA'")).toInt();
    auto depois = publica();
    ASSERT_TRUE(depois->waitForFinished(300000));
    EXPECT_EQ(depois->exitCode(), 0) << depois->readAll().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TRAVA_PUBLICACAO_SAUDE")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_DB WHERE LOG CONTAINING 'TRAVA_PUBLICACAO_SAUDE REPOSTA'")).toInt(), repostasAntes + 1);
}

// The portal is the suite's: another module's rows under the same group and subgroup
// (an original and a corrected version) stay as they are, the index older versions left
// over the whole table goes (audited), and that module can still add its next version.
// Rows of this program's own key that older versions repeated are left too: the lowest
// CODIGO is updated and the others are named in one line.
TEST_F(PublicacoesConcorrentes, LinhasDeOutrosProgramasFicamEIndiceAntigoSai)
{
    const QString outroModulo = QStringLiteral("INSERT INTO TAB_TRANSP_WEB (CODIGO, EXERCICIO, ENTIDADE, GRUPO, SUBGRUPO, CODIGOREL, RELATORIO, "
                                               "PERIODO, PDF) VALUES (0, '2024', '1', 'PRESTACAO', 'RELPRESTACAO', 'EDUCACAO ANEXO 1', :R, :P, :R)");
    {
        auto c = conexao();
        c->execute(QStringLiteral("INSERT INTO TAB_TRANSP_WEB (CODIGO, EXERCICIO, ENTIDADE, GRUPO, SUBGRUPO, CODIGOREL, RELATORIO, PERIODO, PDF) "
                                  "VALUES (0, '2024', '1', 'PRESTACAO', 'RELPRESTACAO', 'QUADRO 1_SAÚDE', 'VELHO', :P, 'velho')"),
                   {{QStringLiteral("P"), kPeriodo}});
        c->execute(outroModulo, {{QStringLiteral("R"), QStringLiteral("ORIGINAL")}, {QStringLiteral("P"), kPeriodo}});
        // What older versions of this program left over the whole table.
        c->executeDirect(QStringLiteral("CREATE UNIQUE INDEX UNQ_TAB_TRANSP_WEB_PUBLICACAO ON TAB_TRANSP_WEB "
                                        "(EXERCICIO, ENTIDADE, GRUPO, SUBGRUPO, CODIGOREL, PERIODO)"));
        // ... and rows of this program's own key repeated before the index was there.
        c->executeDirect(QStringLiteral("ALTER INDEX UNQ_TAB_TRANSP_WEB_PUBLICACAO INACTIVE"));
        c->execute(QStringLiteral("INSERT INTO TAB_TRANSP_WEB (CODIGO, EXERCICIO, ENTIDADE, GRUPO, SUBGRUPO, CODIGOREL, RELATORIO, PERIODO, PDF) "
                                  "VALUES (0, '2024', '1', 'PRESTACAO', 'RELPRESTACAO', 'QUADRO 1_SAÚDE', 'VELHO', :P, 'velho')"),
                   {{QStringLiteral("P"), kPeriodo}});
    }
    const QList<qint64> velhos = {valor(QStringLiteral("SELECT MIN(CODIGO) FROM TAB_TRANSP_WEB WHERE ") + kChave).toLongLong(),
                                  valor(QStringLiteral("SELECT MAX(CODIGO) FROM TAB_TRANSP_WEB WHERE ") + kChave).toLongLong()};
    ASSERT_LT(velhos[0], velhos[1]);
    for (int vez = 0; vez < 2; ++vez) {
        auto p = publica();
        ASSERT_TRUE(p->waitForFinished(300000));
        const QString saida = QString::fromUtf8(p->readAll());
        ASSERT_EQ(p->exitCode(), 0) << saida.toStdString();
        const QStringList aviso = saida.split(QLatin1Char('\n')).filter(QStringLiteral("TAB_TRANSP_WEB tem mais de uma linha"));
        ASSERT_EQ(aviso.size(), 1) << saida.toStdString();
        EXPECT_TRUE(aviso.first().contains(QStringLiteral("CODIGO %1 e ").arg(velhos[0]))) << saida.toStdString();
        EXPECT_TRUE(aviso.first().contains(QStringLiteral("CODIGO %1,").arg(velhos[1]))) << saida.toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UNQ_TAB_TRANSP_WEB_PUBLICACAO'")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_DB WHERE LOG CONTAINING 'UNQ_TAB_TRANSP_WEB_PUBLICACAO'")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT RELATORIO FROM TAB_TRANSP_WEB WHERE CODIGO = %1").arg(velhos[0])).toString(),
              QStringLiteral("QUADRO 1 - RECEITAS DE IMPOSTOS"));
    EXPECT_EQ(valor(QStringLiteral("SELECT RELATORIO FROM TAB_TRANSP_WEB WHERE CODIGO = %1").arg(velhos[1])).toString(), QStringLiteral("VELHO"));

    // The other module publishes its corrected version under the same key, as it always did.
    auto c = conexao();
    c->execute(outroModulo, {{QStringLiteral("R"), QStringLiteral("CORRIGIDO")}, {QStringLiteral("P"), kPeriodo}});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TAB_TRANSP_WEB WHERE CODIGOREL = 'EDUCACAO ANEXO 1'")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(RELATORIO, ',') FROM (SELECT RELATORIO FROM TAB_TRANSP_WEB WHERE CODIGOREL = 'EDUCACAO ANEXO 1' "
                                   "ORDER BY CODIGO)"))
                  .toString(),
              QStringLiteral("ORIGINAL,CORRIGIDO"));
}

TEST_F(PublicacoesConcorrentes, LinhaBloqueadaEsperaComLimiteESinalEncerra)
{
    {
        // The row has to be committed first, otherwise the UPDATE below would match nothing and
        // hold no lock.
        auto p = publica();
        ASSERT_TRUE(p->waitForFinished(300000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    // Another session changes the row and does not commit.
    auto outra = conexao();
    // The explicit transaction keeps the row locked until the rollback near the end of the test,
    // across both publications that meet it.
    outra->startTransaction();
    outra->execute(QStringLiteral("UPDATE TAB_TRANSP_WEB SET RELATORIO = 'EM EDIÇÃO' WHERE ") + kChave);

    escreveIni(2);
    {
        auto p = publica();
        ASSERT_TRUE(p->waitForFinished(300000));
        const QString saida = QString::fromUtf8(p->readAll());
        // A normal exit with code 1 means the program gave up and reported it, as opposed to
        // crashing.
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 1) << saida.toStdString();
        EXPECT_TRUE(saida.contains(QStringLiteral("bloqueado por outra sessão"))) << saida.toStdString();
        EXPECT_TRUE(saida.contains(QStringLiteral("TAB_TRANSP_WEB"))) << saida.toStdString();
    }

    // Without a limit it waits, until a signal ends it cleanly.
    escreveIni(0);
    auto p = publica();
    // The loop below runs only while the state is Running, so without this wait it could end at
    // once with the process still starting.
    ASSERT_TRUE(p->waitForStarted());
    auto monitor = conexao();
    int esperando = 0;
    // Ends when the blocked statement is seen, when the process stops, or after 1200 rounds of 100
    // ms, which is at least two minutes.
    for (int volta = 0; volta < 1200 && esperando == 0 && p->state() == QProcess::Running; ++volta) {
        // Firebird keeps the MON$ tables as a fixed snapshot within a transaction, so the
        // connection is reopened to get a fresh one each round.
        monitor->close();
        monitor->open();
        DbQuery q(monitor.get());
        // State 1 is an executing statement, and one blocked on a row lock stays in it. The UPDATE
        // of the other session has already finished, so it does not count, and CURRENT_CONNECTION
        // leaves out this query, whose own text also contains the table name.
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                "AND MON$SQL_TEXT CONTAINING 'TAB_TRANSP_WEB'"));
        q.open();
        esperando = q.value(0).toInt();
        q.close();
        if (esperando == 0)
            QThread::msleep(100);
    }
    monitor->close();
    ASSERT_EQ(esperando, 1) << p->readAll().toStdString();
    ::kill(pid_t(p->processId()), SIGTERM);
    ASSERT_TRUE(p->waitForFinished(60000));
    const QString saida = QString::fromUtf8(p->readAll());
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << saida.toStdString();
    // 128 + 15 = 143, the shell convention for SIGTERM. Together with NormalExit it shows that the
    // program handled the signal and left by itself; a process killed by the signal would be
    // reported as CrashExit.
    EXPECT_EQ(p->exitCode(), 128 + SIGTERM) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("interrompido"))) << saida.toStdString();
    outra->rollback();
    outra->close();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TAB_TRANSP_WEB WHERE ") + kChave).toInt(), 1);
}

// Runs the publication inside the test process, so that the question to the user and the message
// box can be answered by lambdas instead of windows.
TEST_F(PublicacoesConcorrentes, NaJanelaALinhaBloqueadaEhNomeadaLogoEOUsuarioDesiste)
{
    {
        auto p = publica();
        ASSERT_TRUE(p->waitForFinished(300000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    // Another session changes the row and does not commit.
    auto outra = conexao();
    outra->startTransaction();
    outra->execute(QStringLiteral("UPDATE TAB_TRANSP_WEB SET RELATORIO = 'EM EDIÇÃO' WHERE ") + kChave);

    // The desktop's publication: the configured wait has no limit, the first one is short.
    auto minha = conexao();
    minha->params().lockTimeoutSeconds = 0;
    ContextoPublicacao contexto;
    contexto.conexao = minha.get();
    contexto.entidade.exercicio = QStringLiteral("2024");
    contexto.entidade.empresa = QStringLiteral("1");
    contexto.primeiraEspera = 1;
    QStringList perguntas;
    // Records what is said to be locked and answers no, as a user who gives up would.
    contexto.continuaAguardando = [&perguntas](const QString &bloqueado) {
        perguntas << bloqueado;
        return false;
    };
    QList<CaixaMensagem::Pedido> caixas;
    // Message boxes are collected and answered with Ok, so none waits for a person. The previous
    // presenter is kept to be put back.
    auto anterior = CaixaMensagem::trocaApresentador([&caixas](const CaixaMensagem::Pedido &p) {
        caixas << p;
        return CaixaMensagem::Ok;
    });
    TempPasta area;
    const QString pdf = area.file(QStringLiteral("quadro.pdf"));
    {
        // The inner block closes the file, and so flushes it, before the publication reads it.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%%EOF\n");
    }
    PublicacaoWeb publicacao(contexto);
    const bool publicou = publicacao.PublicaRelatorioWeb(QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("PRESTACAO"),
                                                         QStringLiteral("RELPRESTACAO"), QStringLiteral("QUADRO 1_SAÚDE"), QStringLiteral("T"),
                                                         kPeriodo, pdf, nullptr, QString());
    // Put back before the checks, because a failing ASSERT leaves the test at once and the lambda
    // refers to the local list.
    CaixaMensagem::trocaApresentador(std::move(anterior));
    outra->rollback();

    EXPECT_FALSE(publicou);
    // Exactly one question: the refusal must end the waiting rather than lead to another round.
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas.constFirst().contains(QStringLiteral("TAB_TRANSP_WEB"))) << perguntas.constFirst().toStdString();
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_TRUE(caixas.constFirst().texto.contains(QStringLiteral("bloqueado por outra sessão"))) << caixas.constFirst().texto.toStdString();
    // The connection keeps its own wait for what comes next.
    EXPECT_EQ(minha->params().lockTimeoutSeconds, 0);
}
