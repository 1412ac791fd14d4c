// The maintenance utility against the Firebird server on 127.0.0.1: version, backup and
// restore through the server's service manager, attached programs, and the bad inputs
// (a server that does not answer, a wrong administrator password), and a restore over a
// database that writers reach through the server.
#include "maintenance/TFDScripts.h"
#include "platform/db/firebirdclient.h"
#include "platform/errors.h"
#include "support/bancoteste.h"
#include "support/comandovelsaro.h"
#include "support/instalacaodemo.h"
#include "support/temppasta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// An unset variable reads as an empty string, which is what SetUp tests to skip the whole group.
QString servidor()
{
    return qEnvironmentVariable("VELSARO_SERVIDOR_TESTE");
}

// GoogleTest builds a new fixture for each test, so rows inserted or files written by one test are
// not seen by the next. The members are constructed before SetUp runs, even for a test that is
// then skipped.
class ServidorTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test tries to
    // connect to an empty host name.
    void SetUp() override
    {
        if (servidor().isEmpty())
            GTEST_SKIP() << "sem servidor Firebird de teste (VELSARO_SERVIDOR_TESTE)";
    }
    QString local(const QString &arquivo) const { return servidor() + QStringLiteral("/3050:") + arquivo; }
    // Takes either a server location from local() or a bare file path. The three fields are filled
    // before setParamsConfig, which comes last.
    void configura(TFDScripts &u, const QString &localizacao)
    {
        u._paramsConfig.Server_Port_Database = localizacao;
        u._paramsConfig.User_Name = BancoTeste::usuario();
        u._paramsConfig.Password = BancoTeste::senha();
        u.setParamsConfig();
    }
    BancoTeste banco;
    TempPasta pasta;
    QObject dm;
};
} // namespace

TEST_F(ServidorTest, VersaoPeloServidor)
{
    TFDScripts u(&dm);
    configura(u, local(banco.path()));
    EXPECT_TRUE(u.pComServidor());
    EXPECT_TRUE(u.getVrsFD().contains(QStringLiteral("Firebird 3.0")));
    EXPECT_EQ(u._getParams.GetSiglaFD, QStringLiteral("FB30"));
    EXPECT_EQ(u.getVrsDB(), QStringLiteral("FireBird 3.0"));
    u.closeCnx();
}

TEST_F(ServidorTest, BackupERestauracaoPeloServidor)
{
    // Seven rows with distinct parameters P1 to P7; the two counts further down expect exactly
    // these.
    for (int i = 1; i <= 7; ++i)
        banco.executa(QStringLiteral("INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'P%1', 'V')").arg(i));
    const QString copia = pasta.file(QStringLiteral("servidor.fbk"));
    TFDScripts u(&dm);
    configura(u, local(banco.path()));
    TLinhasProgresso linhas;
    // Asserted, since the rest of the test restores from this copy.
    ASSERT_TRUE(u.execBackup(copia, false, &linhas));
    EXPECT_TRUE(QFile::exists(copia));
    // The progress text may reach a screen or a log, so the user name must not appear in it.
    EXPECT_FALSE(linhas.Lines().join(QLatin1Char('\n')).contains(BancoTeste::usuario()));

    // The copy restores (here through the embedded engine) with the same rows.
    const QString novo = pasta.file(QStringLiteral("NOVO.FDB"));
    {
        // The block ends the attachment and r before the same file is opened through the server
        // below.
        TFDScripts r(&dm);
        configura(r, novo);
        // The last argument is false here, where NOVO.FDB does not exist yet, and true in the
        // later call, made over the existing file.
        ASSERT_TRUE(r.execRestore(copia, false, nullptr, false));
        FirebirdAttachment a(novo, BancoTeste::usuario(), BancoTeste::senha());
        EXPECT_EQ(a.selectValue(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong(), 7);
        a.detach();
    }
    // The suite's user may not create databases on this server: a restore that would
    // replace a database fails before it touches it (the engine would drop it first).
    TFDScripts r(&dm);
    configura(r, local(novo));
    EXPECT_THROW(r.execRestore(copia, false, nullptr, true), Error);
    // The reason stays readable on the object after the exception has been caught.
    EXPECT_TRUE(r.pErrorRestoreExec().contains(QStringLiteral("CREATE"))) << r.pErrorRestoreExec().toStdString();
    // Seven rows still present show that the refused restore left the earlier database in place.
    FirebirdAttachment a(local(novo), BancoTeste::usuario(), BancoTeste::senha());
    EXPECT_EQ(a.selectValue(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong(), 7);
    a.detach();
    TLinhasProgresso validacao;
    // The same object must still work after its failed restore; a sound database yields no
    // validation lines.
    EXPECT_TRUE(r.execAnalyze(false, &validacao));
    EXPECT_TRUE(validacao.Lines().isEmpty()) << validacao.Lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ServidorTest, VinteProgramasConectados)
{
    // Declared before u so that the attachments outlive it; all 22 stay open while the list is
    // read.
    std::vector<std::unique_ptr<FirebirdAttachment>> conexoes;
    for (int i = 0; i < 22; ++i)
        conexoes.push_back(std::make_unique<FirebirdAttachment>(local(banco.path()), BancoTeste::usuario(), BancoTeste::senha(),
                                                                QStringLiteral("UTF8"), QString(), QStringLiteral("PROG%1.EXE").arg(i)));
    TFDScripts u(&dm);
    configura(u, local(banco.path()));
    // One line per row (the server's own attachments give an empty one), then "...".
    const QString lista = u.getListaProcessosConectados();
    const QStringList linhas = lista.split(QLatin1Char('\r'));
    // The 22 programs exceed the limit, leaving 20 lines plus the closing "...", hence 21.
    // Splitting keeps empty parts, so the blank lines count too.
    ASSERT_EQ(linhas.size(), 21) << lista.toStdString();
    EXPECT_EQ(linhas.last(), QStringLiteral("..."));
    EXPECT_TRUE(lista.contains(QStringLiteral("127.0.0.1/ PROG0.EXE"))) << lista.toStdString();
    u.closeCnx();
}

TEST_F(ServidorTest, ServidorQueNaoResponde)
{
    TFDScripts u(&dm);
    // Only the port differs from local(), so the failure comes from the connection and not from
    // the path or the login.
    configura(u, servidor() + QStringLiteral("/3999:") + banco.path());
    try {
        u.getVrsFD();
        // FAIL records the failure and returns; it throws nothing, so the handler below sees only
        // errors raised by getVrsFD.
        FAIL();
    } catch (const ServerError &e) {
        EXPECT_EQ(e.statusCode(), 335544721L) << e.message().toStdString();
    }
    // The same dead address gives false here instead of an exception.
    EXPECT_FALSE(u.testCnx(false));
}

TEST_F(ServidorTest, SenhaDoAdministradorErrada)
{
    TFDScripts u(&dm);
    configura(u, local(banco.path()));
    // Set after configura, whose user and password stay valid, so only this value can cause the
    // refusal.
    u._paramsConfig.Default_Password = QStringLiteral("senha-que-nao-e");
    try {
        u.verifFD_addUsrDB();
        FAIL();
    } catch (const ServerError &e) {
        EXPECT_EQ(e.statusCode(), 335544472L) << e.message().toStdString();
    }
}

TEST_F(ServidorTest, ComandoPeloServidor)
{
    QFile ini(banco.pasta() + QStringLiteral("/Tavu.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The first arg fills %1 with the year. The two-argument call then replaces %2 and both %3 in
    // one pass, so a percent sign in the host cannot be taken for a marker.
    ini.write(QStringLiteral("[TAVU]\nAno=%1\nServidor=%2\nSO_Servidor=LINUX\nCaminho_Base_Dados=%3/\nDiretorio_Servidor=%3/\n")
                  .arg(banco.ano())
                  .arg(servidor(), banco.pasta())
                  .toUtf8());
    // Closing flushes the file before the child process reads it.
    ini.close();
    // Runs the real program on the test's folder, waiting at most 120000 ms (two minutes), and
    // returns the exit code with standard output followed by standard error, for the failure
    // messages.
    const auto roda = [&](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral(VELSARO_BINARY), QStringList{QStringLiteral("--pasta"), banco.pasta(), QStringLiteral("--usuario-nome"),
                                                            QStringLiteral("JOSE"), QStringLiteral("manutencao")} + args);
        p.waitForFinished(120000);
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
    };
    const auto versao = roda({QStringLiteral("versao")});
    EXPECT_EQ(versao.first, 0) << versao.second.toStdString();
    const QString copia = pasta.file(QStringLiteral("cmd.fbk"));
    const auto backup = roda({QStringLiteral("backup"), copia});
    EXPECT_EQ(backup.first, 0) << backup.second.toStdString();
    EXPECT_TRUE(QFile::exists(copia));
    FirebirdAttachment a(local(banco.path()), BancoTeste::usuario(), BancoTeste::senha());
    // The backup must be logged once, under the name given by --usuario-nome and not the database
    // user.
    EXPECT_EQ(a.selectValue(QStringLiteral("SELECT COUNT(*) FROM LOG_DB WHERE USUARIO = 'JOSE' AND ACAO = 'BACKUP'")).toLongLong(), 1);
    a.detach();
}

// A restore over a database takes it out of use before it restores and swaps. A writer that
// arrives through the server meanwhile (here while the restore waits on its progress output,
// the backup being restored beside) is refused in Portuguese and writes nothing; the restore
// then ends with the backup in place and the previous database kept, back in use. A signal
// meanwhile ends the restore with its one line once the database is back in use, unchanged.
TEST_F(ServidorTest, QuemChegaDuranteARestauracaoEhRecusado)
{
    const InstalacaoDemo demo;
    ASSERT_EQ(demo.criacao().status, 0) << demo.criacao().saida.toStdString();
    const QString copia = pasta.file(QStringLiteral("demo.fbk"));
    const SaidaVelsaro backup = demo.velsaro({QStringLiteral("manutencao"), QStringLiteral("backup"), copia});
    ASSERT_EQ(backup.status, 0) << backup.saida.toStdString();
    // The same installation through the server, as another machine of the city reaches it.
    const TempPasta remota;
    {
        QFile ini(remota.file(QStringLiteral("Tavu.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[TAVU]\r\nAno=2024\r\nServidor=%1\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%2/\r\nDiretorio_Servidor=%2/\r\n")
                      .arg(servidor(), demo.pasta())
                      .toUtf8());
    }
    const QString pastaBanco = QFileInfo(demo.arquivoBanco()).absolutePath();
    const QString anterior = demo.arquivoBanco() + QStringLiteral(".anterior");
    const QString entidade = demo.linhas(QStringLiteral("SELECT CLNT1 FROM CADCLI")).value(0).value(0).toString();
    const auto inode = [](const QString &arquivo) {
        struct stat st {};
        ::stat(QFile::encodeName(arquivo).constData(), &st);
        return st.st_ino;
    };

    for (const bool sinal : {true, false}) {
        SCOPED_TRACE(sinal ? "sinal" : "escritor");
        const ino_t antes = inode(demo.arquivoBanco());
        // The restore's progress goes into a small pipe that is not read until the writers
        // have tried: it waits, its database out of use, at its next progress line.
        const QString canal = pasta.file(QStringLiteral("progresso-%1").arg(int(sinal)));
        ASSERT_EQ(::mkfifo(QFile::encodeName(canal).constData(), 0600), 0);
        const int leitura = ::open(QFile::encodeName(canal).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(leitura, 0);
        ::fcntl(leitura, F_SETPIPE_SZ, 4096);
        QProcess restaura;
        restaura.setStandardOutputFile(canal);
        restaura.start(QStringLiteral(VELSARO_BINARY), {QStringLiteral("--pasta"), demo.pasta(), QStringLiteral("manutencao"),
                                                       QStringLiteral("restaura"), copia, QStringLiteral("--substituir")});
        ASSERT_TRUE(restaura.waitForStarted());
        // Once most of the pipe is full the restore is running (its database out of use) and
        // cannot end: what is left of its progress does not fit.
        bool parada = false;
        for (int volta = 0; volta < 20000 && !parada && restaura.state() == QProcess::Running; ++volta) {
            int pendente = 0;
            parada = ::ioctl(leitura, FIONREAD, &pendente) == 0 && pendente >= 3000;
            if (!parada)
                QThread::msleep(1);
        }
        ASSERT_TRUE(parada) << "a restauração terminou antes de ser vista";
        EXPECT_FALSE(QDir(pastaBanco).entryList({QStringLiteral(".TAVU2024.FDB.restaurando.*")}, QDir::Files | QDir::Hidden).isEmpty());

        SaidaVelsaro publica{0, QString()};
        bool recusadaDireto = false;
        if (sinal) {
            ::kill(pid_t(restaura.processId()), SIGTERM);
        } else {
            publica = executaVelsaro({QStringLiteral("--pasta"), remota.path(), QStringLiteral("gerar"), QStringLiteral("--quadro"),
                                      QStringLiteral("1"), QStringLiteral("--periodo"), QStringLiteral("Q1"), QStringLiteral("--publicar"),
                                      QStringLiteral("--usuario-codigo"), QStringLiteral("1")});
            try {
                FirebirdAttachment a(local(demo.arquivoBanco()), BancoTeste::usuario(), BancoTeste::senha());
                a.execute(QStringLiteral("UPDATE CADCLI SET CLNT1 = 'ESCRITO DURANTE A TROCA'"));
                a.detach();
            } catch (const ServerError &e) {
                recusadaDireto = e.message().contains(QStringLiteral("shutdown"));
            }
        }
        QByteArray progresso;
        char pedaco[4096];
        while (restaura.state() == QProcess::Running) {
            const ssize_t n = ::read(leitura, pedaco, sizeof pedaco);
            if (n > 0)
                progresso.append(pedaco, int(n));
            else
                restaura.waitForFinished(5);
        }
        for (ssize_t n; (n = ::read(leitura, pedaco, sizeof pedaco)) > 0;)
            progresso.append(pedaco, int(n));
        ::close(leitura);
        const QString erros = QString::fromUtf8(restaura.readAllStandardError());
        const QString saida = QString::fromUtf8(progresso) + erros;
        EXPECT_EQ(QDir(pastaBanco).entryList({QStringLiteral(".*restaurando*")}, QDir::Files | QDir::Hidden), QStringList());

        if (sinal) {
            EXPECT_EQ(restaura.exitCode(), 128 + SIGTERM) << saida.toStdString();
            EXPECT_EQ(erros.count(QStringLiteral("Programa interrompido")), 1) << erros.toStdString();
            EXPECT_EQ(inode(demo.arquivoBanco()), antes);
            EXPECT_FALSE(QFile::exists(anterior));
        } else {
            EXPECT_EQ(restaura.exitCode(), 0) << saida.toStdString();
            EXPECT_NE(publica.status, 0) << publica.saida.toStdString();
            EXPECT_FALSE(publica.saida.contains(QStringLiteral("Publicado"))) << publica.saida.toStdString();
            EXPECT_TRUE(publica.saida.contains(QStringLiteral("fora de uso para manutenção"))) << publica.saida.toStdString();
            EXPECT_TRUE(recusadaDireto);
            EXPECT_NE(inode(demo.arquivoBanco()), antes);
            ASSERT_TRUE(QFile::exists(anterior)) << saida.toStdString();
        }
        // Nothing of the writers in the database now in use, nor in the one kept; both in use.
        for (const QString &arquivo : {demo.arquivoBanco(), anterior}) {
            if (!QFile::exists(arquivo))
                continue;
            SCOPED_TRACE(arquivo.toStdString());
            FirebirdAttachment a(local(arquivo), BancoTeste::usuario(), BancoTeste::senha());
            EXPECT_EQ(a.selectValue(QStringLiteral("SELECT COUNT(*) FROM TAB_TRANSP_WEB")).toLongLong(), 0);
            EXPECT_EQ(a.selectValue(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString(), entidade);
            a.detach();
        }
    }
}
