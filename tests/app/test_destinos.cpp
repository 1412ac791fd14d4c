// Every command that writes a file, against every target that must not be written: the
// database in use (itself, a hard link and a symbolic link to it), the configuration
// file, a FIFO, a folder, a missing folder and, when the test runs as root, a device node
// made in its own folder. Each run is refused with exit 1 and leaves the target as it was.
// And a command whose standard output cannot be written fails instead of reporting success.
#include "support/bancoteste.h"
#include "support/comandovelsaro.h"
#include "support/diariogolden.h"
#include "support/suitediariogolden.h"
#include "support/temppasta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QByteArray bytesDe(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray local(const QString &caminho)
{
    return QFile::encodeName(caminho);
}

class Destinos : public SuiteDiarioGolden {
protected:
    static QString tavuIni() { return banco->pasta() + QStringLiteral("/Tavu.ini"); }
};

// A hostile target: made at `lugar` (or elsewhere, for the installation's own files), it
// answers the path to give the command; `intacto` tells whether it is still what it was.
struct Alvo {
    const char *nome;
    std::function<QString(const QString &lugar)> prepara;
    std::function<bool(const QString &caminho)> intacto;
    bool soComoArquivo = false;   // a missing folder is a normal place for a folder of outputs
    bool daInstalacao = false;    // one of the installation's own files (protected by name)
};

// The same words with the installation's folder given after the command name, as the
// command's own option: ["--pasta", P, "gerar", ...] becomes ["gerar", "--pasta", P, ...].
QStringList pastaDepoisDoComando(const QStringList &args)
{
    return QStringList {args.at(2), args.at(0), args.at(1)} + args.mid(3);
}

// A command writing one output at `destino`; a folder of outputs when `pasta` is set (its
// file cdsQ1.csv is then the place of the target).
struct Comando {
    const char *nome;
    std::function<QStringList(const QString &destino)> argumentos;
    bool pasta = false;
    // The command records itself in the database's log (LOG_DB), refused or not: the
    // database then stays the same file (inode) and does not shrink, but its bytes change.
    bool registraNoBanco = false;
};

} // namespace

TEST_F(Destinos, TodoComandoQueGravaRecusaDestinosPerigososSemTocarNeles)
{
    const QString pastaBanco = banco->pasta();
    auto gerar = [pastaBanco](const QStringList &saida) {
        return QStringList {QStringLiteral("--pasta"), pastaBanco, QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("1"),
                            QStringLiteral("--inicio"), QStringLiteral("01/01/2024"), QStringLiteral("--fim"), QStringLiteral("30/04/2024")}
               + saida;
    };
    auto acompanhamento = [pastaBanco](const QStringList &saida) {
        return QStringList {QStringLiteral("--pasta"), pastaBanco, QStringLiteral("acompanhamento")} + saida;
    };
    auto comandoDaInstalacao = [pastaBanco](const QString &comando, const QStringList &saida) {
        return QStringList {QStringLiteral("--pasta"), pastaBanco, comando} + saida;
    };
    const Comando comandos[] = {
        {"gerar --pdf", [&](const QString &d) { return gerar({QStringLiteral("--pdf"), d}); }},
        {"gerar --xlsx", [&](const QString &d) { return gerar({QStringLiteral("--xlsx"), d}); }},
        {"gerar --csv", [&](const QString &d) { return gerar({QStringLiteral("--csv"), d}); }, true},
        {"acompanhamento --csv", [&](const QString &d) { return acompanhamento({QStringLiteral("--csv"), d}); }},
        {"acompanhamento --xlsx", [&](const QString &d) { return acompanhamento({QStringLiteral("--xlsx"), d}); }},
        {"acompanhamento --png", [&](const QString &d) { return acompanhamento({QStringLiteral("--png"), d}); }},
        {"acompanhamento --projecao --png",
         [&](const QString &d) { return acompanhamento({QStringLiteral("--projecao"), QStringLiteral("--png"), d}); }},
        {"gerar --csv-formato planilha --csv",
         [&](const QString &d) { return gerar({QStringLiteral("--csv-formato"), QStringLiteral("planilha"), QStringLiteral("--csv"), d}); }, true},
        {"minimo --csv", [&](const QString &d) { return comandoDaInstalacao(QStringLiteral("minimo"), {QStringLiteral("--csv"), d}); }},
        {"minimo --xlsx", [&](const QString &d) { return comandoDaInstalacao(QStringLiteral("minimo"), {QStringLiteral("--xlsx"), d}); }},
        {"minimo --pdf", [&](const QString &d) { return comandoDaInstalacao(QStringLiteral("minimo"), {QStringLiteral("--pdf"), d}); }},
        {"historico --csv", [&](const QString &d) { return comandoDaInstalacao(QStringLiteral("historico"), {QStringLiteral("--csv"), d}); }},
        {"historico --xlsx", [&](const QString &d) { return comandoDaInstalacao(QStringLiteral("historico"), {QStringLiteral("--xlsx"), d}); }},
        {"historico --png", [&](const QString &d) { return comandoDaInstalacao(QStringLiteral("historico"), {QStringLiteral("--png"), d}); }},
        {"origem --csv",
         [&](const QString &d) {
             return QStringList {QStringLiteral("--pasta"), pastaBanco, QStringLiteral("origem"), QStringLiteral("--quadro"), QStringLiteral("1"),
                                 QStringLiteral("--linha"), QStringLiteral("2"), QStringLiteral("--coluna"), QStringLiteral("ACUMULADO"),
                                 QStringLiteral("--inicio"), QStringLiteral("01/01/2024"), QStringLiteral("--fim"), QStringLiteral("30/04/2024"),
                                 QStringLiteral("--csv"), d};
         }},
        {"confere --csv",
         [&](const QString &d) {
             return QStringList {QStringLiteral("--pasta"), pastaBanco, QStringLiteral("confere"), QStringLiteral("--inicio"),
                                 QStringLiteral("01/01/2024"), QStringLiteral("--fim"), QStringLiteral("30/04/2024"), QStringLiteral("--csv"), d};
         }},
        {"manutencao backup",
         [&](const QString &d) {
             return QStringList {QStringLiteral("--pasta"), pastaBanco, QStringLiteral("manutencao"), QStringLiteral("backup"), d};
         },
         false, true},
        {"layout exportar",
         [&](const QString &d) {
             return QStringList {QStringLiteral("--pasta"), pastaBanco, QStringLiteral("layout"), QStringLiteral("exportar"), QStringLiteral("--quadro"),
                                 QStringLiteral("1"), d};
         }},
    };

    const QString bancoPath = banco->path();
    QByteArray bancoAntes = bytesDe(bancoPath);
    const QByteArray iniAntes = bytesDe(tavuIni());
    ASSERT_FALSE(bancoAntes.isEmpty());
    ASSERT_FALSE(iniAntes.isEmpty());
    auto bancoIntacto = [&](const QString &) { return bytesDe(bancoPath) == bancoAntes; };
    auto tipo = [](const QString &caminho, mode_t esperado) {
        struct stat st;
        return ::lstat(local(caminho).constData(), &st) == 0 && (st.st_mode & S_IFMT) == esperado;
    };
    std::vector<Alvo> alvos = {
        {"o banco de dados", [&](const QString &) { return bancoPath; }, bancoIntacto, false, true},
        {"uma ligação física ao banco",
         [&](const QString &lugar) {
             EXPECT_EQ(::link(local(bancoPath).constData(), local(lugar).constData()), 0);
             return lugar;
         },
         [&](const QString &caminho) { return bancoIntacto(caminho) && bytesDe(caminho) == bancoAntes; }, false, true},
        {"um link simbólico ao banco",
         [&](const QString &lugar) {
             EXPECT_EQ(::symlink(local(bancoPath).constData(), local(lugar).constData()), 0);
             return lugar;
         },
         [&](const QString &caminho) {
             return bancoIntacto(caminho) && QFileInfo(caminho).isSymLink()
                    && QFileInfo(caminho).canonicalFilePath() == QFileInfo(bancoPath).canonicalFilePath();
         },
         false, true},
        {"o Tavu.ini", [&](const QString &) { return tavuIni(); }, [&](const QString &) { return bytesDe(tavuIni()) == iniAntes; }, false, true},
        {"um FIFO",
         [&](const QString &lugar) {
             EXPECT_EQ(::mkfifo(local(lugar).constData(), 0600), 0);
             return lugar;
         },
         [&](const QString &caminho) { return tipo(caminho, S_IFIFO); }},
        {"uma pasta",
         [&](const QString &lugar) {
             EXPECT_TRUE(QDir().mkpath(lugar));
             return lugar;
         },
         [&](const QString &caminho) { return tipo(caminho, S_IFDIR) && QDir(caminho).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); }},
        {"uma pasta que não existe",
         [&](const QString &lugar) { return QFileInfo(lugar).absolutePath() + QStringLiteral("/nao/existe/") + QFileInfo(lugar).fileName(); },
         [&](const QString &caminho) { return !QFileInfo::exists(QFileInfo(caminho).absolutePath()); }, true},
    };
    // A device only where the test may make one: its own node, in its own folder.
    if (::geteuid() == 0)
        alvos.push_back({"um dispositivo",
                         [&](const QString &lugar) {
                             EXPECT_EQ(::mknod(local(lugar).constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
                             return lugar;
                         },
                         [&](const QString &caminho) {
                             struct stat st;
                             return ::lstat(local(caminho).constData(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
                         }});

    // Every command against every target, and again with the installation's folder after
    // the command name against the installation's own files (the door knows them by the
    // one resolution of the installation, wherever --pasta was given).
    for (const bool pastaDepois : {false, true})
    for (const Comando &c : comandos)
        for (const Alvo &a : alvos) {
            if ((c.pasta && a.soComoArquivo) || (pastaDepois && !a.daInstalacao))
                continue;
            SCOPED_TRACE(std::string(c.nome) + " em " + a.nome + (pastaDepois ? " (--pasta depois do comando)" : ""));
            TempPasta area;
            // For a folder of outputs, the target stands where its first file goes.
            const QString pastaSaida = area.file(QStringLiteral("saida"));
            if (c.pasta) {
                ASSERT_TRUE(QDir().mkpath(pastaSaida));
            }
            const QString lugar = c.pasta ? pastaSaida + QStringLiteral("/cdsQ1.csv") : area.file(QStringLiteral("destino.out"));
            const QString alvo = a.prepara(lugar);
            const bool alvoDentro = alvo == lugar;
            const QString argumento = c.pasta && alvoDentro ? pastaSaida : alvo;
            struct stat antes {};
            ASSERT_EQ(::stat(local(bancoPath).constData(), &antes), 0);
            const QStringList argumentos = c.argumentos(argumento);
            const SaidaVelsaro r = executaVelsaro(pastaDepois ? pastaDepoisDoComando(argumentos) : argumentos);
            if (c.registraNoBanco) {
                struct stat depois {};
                ASSERT_EQ(::stat(local(bancoPath).constData(), &depois), 0);
                EXPECT_EQ(depois.st_ino, antes.st_ino);
                EXPECT_GE(depois.st_size, antes.st_size);
                bancoAntes = bytesDe(bancoPath);
            }
            EXPECT_EQ(r.status, 1) << r.saida.toStdString();
            EXPECT_TRUE(r.saida.contains(argumento) || r.saida.contains(alvo)) << r.saida.toStdString();
            EXPECT_TRUE(a.intacto(alvo));
            EXPECT_EQ(bytesDe(bancoPath), bancoAntes);
            EXPECT_EQ(bytesDe(tavuIni()), iniAntes);
            // Nothing was left beside the target either.
            const QString pastaDoAlvo = c.pasta ? pastaSaida : area.path();
            QStringList esperados;
            if (alvoDentro && QFileInfo(lugar).absolutePath() == pastaDoAlvo)
                esperados << QFileInfo(lugar).fileName();
            EXPECT_EQ(QDir(pastaDoAlvo).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      c.pasta && !alvoDentro ? QStringList() : esperados);
        }
}

namespace {
// Runs the program with its standard output open for reading only, so that every write to
// it fails; the error output is captured.
SaidaVelsaro executaSemSaida(const QStringList &args, const QString &arquivoSoLeitura)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setProgram(QStringLiteral("/bin/sh"));
    p.setArguments(QStringList {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" 1<\"$SO_LEITURA\""), QStringLiteral(VELSARO_BINARY)} + args);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("SO_LEITURA"), arquivoSoLeitura);
    p.setProcessEnvironment(ambiente);
    p.start();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}
} // namespace

TEST_F(Destinos, SaidaPadraoQueNaoAceitaEscritaEhFalha)
{
    TempPasta area;
    const QString soLeitura = area.file(QStringLiteral("so_leitura.txt"));
    {
        QFile f(soLeitura);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("intacto\n");
    }
    const QStringList comandos[] = {
        {QStringLiteral("--pasta"), banco->pasta(), QStringLiteral("acompanhamento")},
        {QStringLiteral("--pasta"), banco->pasta(), QStringLiteral("publicacoes")},
        {QStringLiteral("gerar"), QStringLiteral("--help")},
    };
    for (const QStringList &args : comandos) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        // The same command with a working output succeeds.
        ASSERT_EQ(executaVelsaro(args).status, 0);
        const SaidaVelsaro r = executaSemSaida(args, soLeitura);
        EXPECT_EQ(r.status, 1) << r.saida.toStdString();
        EXPECT_TRUE(r.saida.contains(QStringLiteral("Não foi possível escrever na saída padrão"))) << r.saida.toStdString();
        EXPECT_EQ(r.saida.trimmed().count(QLatin1Char('\n')), 0) << r.saida.toStdString();
    }
    EXPECT_EQ(bytesDe(soLeitura), QByteArray("intacto\n"));
}

namespace {
// Runs the program with its standard output a pipe whose reading end is already closed, as
// `velsaro ... | head -1` once head has gone, with the signal's default action as a shell
// leaves it; the error output is captured. The status is 128 + the signal for a signal.
SaidaVelsaro executaComTuboFechado(const QStringList &args)
{
    QList<QByteArray> palavras {QByteArray(VELSARO_BINARY)};
    for (const QString &a : args)
        palavras << QFile::encodeName(a);
    std::vector<char *> argv;
    for (QByteArray &p : palavras)
        argv.push_back(p.data());
    argv.push_back(nullptr);
    int saida[2], erro[2];
    if (::pipe(saida) != 0 || ::pipe(erro) != 0)
        return {-1, QStringLiteral("pipe")};
    ::close(saida[0]);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(saida[1], STDOUT_FILENO);
        ::dup2(erro[1], STDERR_FILENO);
        ::close(saida[1]);
        ::close(erro[0]);
        ::close(erro[1]);
        ::signal(SIGPIPE, SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(saida[1]);
    ::close(erro[1]);
    QByteArray texto;
    char bloco[4096];
    for (ssize_t n; (n = ::read(erro[0], bloco, sizeof bloco)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        texto.append(bloco, n);
    }
    ::close(erro[0]);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    const int status = WIFEXITED(estado) ? WEXITSTATUS(estado) : WIFSIGNALED(estado) ? 128 + WTERMSIG(estado) : -1;
    return {status, QString::fromUtf8(texto)};
}
} // namespace

// The help and every command meet a closed pipe the same way: status 1 and one line saying
// so, never the signal's death (141).
TEST_F(Destinos, TuboFechadoNaSaidaEhFalhaIgualParaAjudaEComandos)
{
    const QStringList casos[] = {
        {QStringLiteral("--help")},
        {QStringLiteral("gerar"), QStringLiteral("--help")},
        {QStringLiteral("--pasta"), banco->pasta(), QStringLiteral("publicacoes")},
        {QStringLiteral("publicacoes"), QStringLiteral("--pasta"), banco->pasta()},
    };
    for (const QStringList &args : casos) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const SaidaVelsaro r = executaComTuboFechado(args);
        EXPECT_EQ(r.status, 1) << r.saida.toStdString();
        EXPECT_TRUE(r.saida.contains(QStringLiteral("Não foi possível escrever na saída padrão: quem lia a saída a fechou"))) << r.saida.toStdString();
        EXPECT_EQ(r.saida.trimmed().count(QLatin1Char('\n')), 0) << r.saida.toStdString();
    }
}
