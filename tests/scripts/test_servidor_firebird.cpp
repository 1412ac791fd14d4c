// scripts/servidor_firebird.sh, run function by function with stand-ins for the server and
// isql: it stops only what it started, fails when the suite's user cannot be created, and
// says plainly when the server suite is skipped. No real Firebird server is touched.
#include "support/temppasta.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {
// The tests judge the script's functions by the "rc=" text they echo, because the exit code of the
// shell is that of the last command it ran.
struct Execucao {
    int status = -1;
    QString saida;
};

class ScriptServidor : public ::testing::Test {
protected:
    // An executable stand-in: `corpo` is the body of a bash script.
    QString substituto(const QString &nome, const QString &corpo)
    {
        const QString caminho = pasta.file(nome);
        QFile f(caminho);
        // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/bash\n" + corpo + "\n").toUtf8());
        // Closed before it is used: the content must be flushed, and Linux refuses to execute a
        // file that is still open for writing.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return caminho;
    }

    // Sources the script with the stand-ins and runs `comandos` in the same shell.
    Execucao roda(const QString &comandos, const QString &isql, const QString &servidor, int porta)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // A value inherited from the caller's environment would hide whether the script itself set
        // the variable.
        ambiente.remove(QStringLiteral("VELSARO_SERVIDOR_TESTE"));
        ambiente.insert(QStringLiteral("VELSARO_FB_ISQL"), isql);
        ambiente.insert(QStringLiteral("VELSARO_FB_SERVIDOR"), servidor);
        ambiente.insert(QStringLiteral("VELSARO_FB_PORTA"), QString::number(porta));
        ambiente.insert(QStringLiteral("VELSARO_FB_LOG"), pasta.file(QStringLiteral("fb.log")));
        p.setProcessEnvironment(ambiente);
        // The commands come after the source line, so a function they define, such as usuario_id,
        // replaces the script's own. The arg() call applies only to the source line, which leaves
        // any percent sign in the commands alone.
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("source '%1/scripts/servidor_firebird.sh'\n").arg(QStringLiteral(VELSARO_SOURCE_DIR)) + comandos});
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAll())};
    }

    // A port nobody listens on.
    static int portaLivre()
    {
        // Port 0 lets the system pick a free one. The socket closes when the function returns, so
        // the number is handed over with nobody listening on it.
        QTcpServer s;
        EXPECT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        return s.serverPort();
    }

    QString marca() const { return pasta.file(QStringLiteral("servidor-chamado")); }

    TempPasta pasta;
};
} // namespace

TEST_F(ScriptServidor, UsuarioQueNaoSePodeCriarFalhaComMensagem)
{
    // Fails the way isql does when the login is refused; its text must reach the script's output.
    const QString isql = substituto(QStringLiteral("isql"), QStringLiteral("echo 'Statement failed, SQLSTATE = 28000'; echo 'Your user name and password are not defined'; exit 1"));
    const QString servidor = substituto(QStringLiteral("servidor"), QStringLiteral("touch '%1'").arg(marca()));
    // Answering 0 makes the script believe it runs as root, so it goes on to create the user.
    const Execucao r = roda(QStringLiteral("usuario_id() { echo 0; }\ninicia_servidor_firebird; echo \"rc=$?\""), isql, servidor, portaLivre());
    EXPECT_TRUE(r.saida.contains(QStringLiteral("rc=1"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("não foi possível criar o usuário GFKXPJR4"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Your user name and password are not defined"))) << r.saida.toStdString();
    // The user comes first: when it cannot be created, the server must not be started at all.
    EXPECT_FALSE(QFile::exists(marca())) << "o servidor foi iniciado sem o usuário";
}

TEST_F(ScriptServidor, SemRootAvisaQueOsTestesComServidorSaoPulados)
{
    const QString isql = substituto(QStringLiteral("isql"), QStringLiteral("exit 0"));
    const QString servidor = substituto(QStringLiteral("servidor"), QStringLiteral("touch '%1'").arg(marca()));
    // A non-root id takes the skipping path. The ":-" form prints an empty value even if the
    // variable was never set.
    const Execucao r = roda(QStringLiteral("usuario_id() { echo 1000; }\ninicia_servidor_firebird; echo \"rc=$? vst=[${VELSARO_SERVIDOR_TESTE:-}]\"\naviso_servidor_pulado"),
                            isql, servidor, portaLivre());
    // Skipping is not an error, so the result is 0, and the empty variable is what makes the
    // server tests skip themselves.
    EXPECT_TRUE(r.saida.contains(QStringLiteral("rc=0 vst=[]"))) << r.saida.toStdString();
    // The two calls together must give the notice twice.
    EXPECT_EQ(r.saida.count(QStringLiteral("os testes com servidor Firebird NÃO serão executados")), 2) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("sem root"))) << r.saida.toStdString();
    EXPECT_FALSE(QFile::exists(marca()));
}

TEST_F(ScriptServidor, ServidorQueTerminaAoIniciarFalhaComORegistro)
{
    const QString isql = substituto(QStringLiteral("isql"), QStringLiteral("exit 0"));
    // Echoes its second argument, so the check on the port below also proves that the script
    // passes the port in that position.
    const QString servidor = substituto(QStringLiteral("servidor"), QStringLiteral("echo \"porta $2 recusada\"; exit 1"));
    const int porta = portaLivre();
    const Execucao r = roda(QStringLiteral("usuario_id() { echo 0; }\ninicia_servidor_firebird; echo \"rc=$? pid=[$FB_PID]\""), isql, servidor, porta);
    // The process id must be empty after the failure, leaving nothing for a later stop to signal.
    EXPECT_TRUE(r.saida.contains(QStringLiteral("rc=1 pid=[]"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("não respondeu"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("porta %1 recusada").arg(porta))) << r.saida.toStdString();
}

TEST_F(ScriptServidor, ServidorQueJaRespondeEUsadoENaoEParado)
{
    // The system completes connections to a listening socket by itself, so the script finds the
    // port answering although no event loop runs here while roda() waits.
    QTcpServer existente;
    ASSERT_TRUE(existente.listen(QHostAddress::LocalHost, 0));
    const QString isql = substituto(QStringLiteral("isql"), QStringLiteral("touch '%1'").arg(marca()));
    const QString servidor = substituto(QStringLiteral("servidor"), QStringLiteral("touch '%1'").arg(marca()));
    const Execucao r = roda(QStringLiteral("usuario_id() { echo 0; }\ninicia_servidor_firebird; echo \"rc=$? vst=[$VELSARO_SERVIDOR_TESTE] pid=[$FB_PID]\"\npara_servidor_firebird"),
                            isql, servidor, existente.serverPort());
    EXPECT_TRUE(r.saida.contains(QStringLiteral("rc=0 vst=[127.0.0.1/%1] pid=[]").arg(existente.serverPort()))) << r.saida.toStdString();
    EXPECT_FALSE(QFile::exists(marca()));
    EXPECT_TRUE(existente.isListening());
}

// Only the process whose id the script kept is stopped; any other process, a Firebird server
// of someone else included, goes on.
TEST_F(ScriptServidor, ParaSoOProcessoQueIniciou)
{
    const QString isql = substituto(QStringLiteral("isql"), QStringLiteral("exit 0"));
    const QString servidor = substituto(QStringLiteral("servidor"), QStringLiteral("exit 0"));
    QProcess outro;
    // The same command as the process the script is to stop, so stopping by name instead of by id
    // would end this one too.
    outro.start(QStringLiteral("sleep"), {QStringLiteral("300")});
    ASSERT_TRUE(outro.waitForStarted());
    // The id is copied to proprio first because the stop clears FB_PID. Signal 0 sends nothing and
    // only tells whether the process still exists.
    const Execucao r = roda(QStringLiteral("sleep 300 & FB_PID=$!\nproprio=$FB_PID\npara_servidor_firebird\n"
                                           "if kill -0 \"$proprio\" 2>/dev/null; then echo vivo; else echo parado; fi; echo \"pid=[$FB_PID]\""),
                            isql, servidor, portaLivre());
    EXPECT_TRUE(r.saida.contains(QStringLiteral("parado"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("pid=[]"))) << r.saida.toStdString();
    EXPECT_EQ(outro.state(), QProcess::Running);
    // Ended here, or it would go on sleeping for the rest of its 300 seconds.
    outro.kill();
    outro.waitForFinished();
    // The run above covers one path only, so the script's text is also searched for commands that
    // kill by name.
    QFile script(QStringLiteral(VELSARO_SOURCE_DIR "/scripts/servidor_firebird.sh"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(script.readAll());
    EXPECT_FALSE(texto.contains(QStringLiteral("pkill")));
    EXPECT_FALSE(texto.contains(QStringLiteral("killall")));
}

// A server hung in its own shutdown does not hold the run forever: after the wait it is
// killed, by its process id, and the script says so.
TEST_F(ScriptServidor, ServidorQueNaoTerminaEhEncerradoAposAEspera)
{
    const QString isql = substituto(QStringLiteral("isql"), QStringLiteral("exit 0"));
    const QString servidor = substituto(QStringLiteral("servidor"), QStringLiteral("exit 0"));
    // The stand-in ignores SIGTERM; the stop starts only once it does.
    const Execucao r = roda(QStringLiteral("FB_ESPERA_PARADA=1\n(trap '' TERM; : > \"$FB_LOG.pronto\"; exec sleep 300) & FB_PID=$!\n"
                                           "while [ ! -e \"$FB_LOG.pronto\" ]; do sleep 0.05; done\nproprio=$FB_PID\n"
                                           "para_servidor_firebird\n"
                                           "if kill -0 \"$proprio\" 2>/dev/null; then echo vivo; else echo parado; fi; echo \"pid=[$FB_PID]\""),
                            isql, servidor, portaLivre());
    // An ignored signal stays ignored across exec, and exec keeps the process id, so FB_PID is a
    // sleep that SIGTERM cannot end. Only the forced kill after the wait explains "parado".
    EXPECT_TRUE(r.saida.contains(QStringLiteral("parado"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("pid=[]"))) << r.saida.toStdString();
    // The 1s is the FB_ESPERA_PARADA=1 set in the commands, which also keeps the test short.
    EXPECT_TRUE(r.saida.contains(QStringLiteral("não terminou em 1s após SIGTERM"))) << r.saida.toStdString();
}
