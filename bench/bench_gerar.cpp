// Times `velsaro gerar` for each quadro on demo databases of several sizes, against one
// full aggregate scan of the journal by isql, embedded and through a Firebird server on
// 127.0.0.1, and reports each quadro's time as a ratio to the scan, with its peak memory.
// Not run by ctest.
//
//     build/bench/bench_gerar [--pasta DIR] [--repeticoes R] [--servidor HOST | --sem-servidor] [N ...]
//
// Sizes default to 100000 1000000 5000000. Each size's demo installation is made once
// under DIR/d<N> (DIR defaults to $TMPDIR/velsaro-bench) and reused; the server reads a
// copy of it under DIR/d<N>-servidor (a file the server holds cannot be opened embedded).
// Every process is timed whole, start-up included, as a user would see it. A round runs
// the scan and then each quadro, R rounds (default 5) after one round not counted; the
// table shows the median time, and the median of each round's ratio quadro/scan, so a
// comparison holds when the machine's speed drifts between rounds.
//
// The server: --servidor HOST uses one already running there (so does VELSARO_SERVIDOR_BENCH);
// otherwise one answering on 127.0.0.1:3050 is used, and where none answers the benchmark
// starts its own with scripts/servidor_firebird.sh and stops it by its process id at the
// end. --sem-servidor measures embedded only.
#include "data/TFDConnection.h"
#include "shell/Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QTextStream>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {
struct Medida {
    double segundos = 0;
    long picoKb = 0;
    int status = -1;
};

// Runs a program to its end with `entrada` as its standard input (empty: none) and its
// outputs thrown away; the wall time and the peak resident memory of the process.
Medida executa(const QStringList &args, const QString &entrada = QString(), const QStringList &ambiente = {})
{
    std::vector<QByteArray> bytes;
    for (const QString &a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (auto &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envBytes;
    for (char **e = environ; *e; ++e)
        envBytes.emplace_back(*e);
    for (const QString &e : ambiente)
        envBytes.push_back(e.toLocal8Bit());
    std::vector<char *> envp;
    for (auto &b : envBytes)
        envp.push_back(b.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 0, entrada.isEmpty() ? "/dev/null" : entrada.toLocal8Bit().constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    const int r = posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    if (r != 0)
        return {};
    int status = 0;
    rusage uso{};
    wait4(pid, &status, 0, &uso);
    return {t.nsecsElapsed() / 1e9, uso.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

bool portaResponde(const QString &host, quint16 porta)
{
    QTcpSocket s;
    s.connectToHost(host, porta);
    return s.waitForConnected(1000);
}

// A server this benchmark started through the project's script; stopped by its pid.
class ServidorProprio {
public:
    explicit ServidorProprio(const QString &raizFontes) : m_script(raizFontes + QStringLiteral("/scripts/servidor_firebird.sh")) {}
    ~ServidorProprio() { para(); }
    bool inicia(QString &erro)
    {
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("source '%1' && inicia_servidor_firebird >&2 && echo \"$FB_PID\"").arg(m_script)});
        p.waitForFinished(60000);
        m_pid = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
        if (p.exitCode() != 0 || m_pid.isEmpty()) {
            erro = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
            m_pid.clear();
            return false;
        }
        return true;
    }
    void para()
    {
        if (m_pid.isEmpty())
            return;
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("source '%1' && FB_PID=%2 && para_servidor_firebird").arg(m_script, m_pid)});
        p.waitForFinished(60000);
        m_pid.clear();
    }
    bool ativo() const { return !m_pid.isEmpty(); }

private:
    QString m_script;
    QString m_pid;
};

// One installation measured: the scan and the four quadros, round after round.
struct Resultado {
    std::vector<double> scan;
    std::map<QString, std::vector<double>> tempos, razoes;
    std::map<QString, long> picoKb;
    std::map<QString, int> status;
};

const QStringList kQuadros = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")};

Resultado mede(const QString &velsaro, const QString &pasta, const QString &banco, int repeticoes)
{
    // isql's own scan, through the same path as the program's connection.
    const AcessoBanco acesso = AcessoSuite(banco);
    const QString sql = QDir(pasta).filePath(QStringLiteral("varredura.sql"));
    {
        QFile f(sql);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("SELECT COUNT(*), SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE;\n");
    }
    const QStringList isql = {QStringLiteral("/usr/bin/isql-fb"), QStringLiteral("-q"), banco};
    // The password travels in the environment, not on the command line.
    const QStringList ambiente = {QStringLiteral("ISC_USER=") + acesso.usuario, QStringLiteral("ISC_PASSWORD=") + acesso.senha};
    const QString csv = QDir(pasta).filePath(QStringLiteral("csv"));

    Resultado r;
    for (int rodada = 0; rodada <= repeticoes; ++rodada) {
        const Medida scan = executa(isql, sql, ambiente);
        if (rodada > 0)
            r.scan.push_back(scan.segundos);
        for (const QString &q : kQuadros) {
            const Medida m = executa({velsaro, QStringLiteral("--pasta"), pasta, QStringLiteral("gerar"), QStringLiteral("--quadro"), q,
                                      QStringLiteral("--inicio"), QStringLiteral("01/01/2024"), QStringLiteral("--fim"), QStringLiteral("31/12/2024"),
                                      QStringLiteral("--csv"), csv});
            if (rodada == 0)
                continue;
            r.tempos[q].push_back(m.segundos);
            r.razoes[q].push_back(scan.segundos > 0 ? m.segundos / scan.segundos : 0);
            r.picoKb[q] = std::max(r.picoKb[q], m.picoKb);
            if (m.status != 0)
                r.status[q] = m.status;
        }
    }
    return r;
}

QString linha(const QString &rotulo, const Resultado &r)
{
    QString l = QStringLiteral("| %1 | %2 s |").arg(rotulo).arg(mediana(r.scan), 0, 'f', 2);
    for (const QString &q : kQuadros) {
        const auto st = r.status.find(q);
        l += QStringLiteral(" %1 s, %2×, %3 MB%4 |")
                 .arg(mediana(r.tempos.at(q)), 0, 'f', 2)
                 .arg(mediana(r.razoes.at(q)), 0, 'f', 2)
                 .arg(r.picoKb.at(q) / 1024.0, 0, 'f', 0)
                 .arg(st == r.status.end() ? QString() : QStringLiteral(" (status %1)").arg(st->second));
    }
    return l;
}

// The installation as the server sees it: a copy of the database and a Tavu.ini that
// names the server.
bool preparaCopiaServidor(const QString &origem, const QString &destino, const QString &servidor)
{
    const QString arquivo = QStringLiteral("/ARQ2024/TAVU2024.FDB");
    if (!QFileInfo::exists(destino + arquivo)) {
        QDir(destino).removeRecursively();
        QDir().mkpath(destino + QStringLiteral("/ARQ2024"));
        if (!QFile::copy(origem + arquivo, destino + arquivo))
            return false;
    }
    QFile ini(destino + QStringLiteral("/Tavu.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ini.write(QStringLiteral("[TAVU]\r\nAno=2024\r\nServidor=%1\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%2/\r\nDiretorio_Servidor=%2/\r\n")
                  .arg(servidor, destino)
                  .toUtf8());
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString velsaro = QCoreApplication::applicationDirPath() + QStringLiteral("/../velsaro");
    QString raiz = QDir::temp().filePath(QStringLiteral("velsaro-bench"));
    int repeticoes = 5;
    QString servidor = qEnvironmentVariable("VELSARO_SERVIDOR_BENCH");
    bool semServidor = false;
    QList<int> tamanhos;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--pasta") && i + 1 < args.size())
            raiz = args[++i];
        else if (args[i] == QLatin1String("--repeticoes") && i + 1 < args.size())
            repeticoes = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--servidor") && i + 1 < args.size())
            servidor = args[++i];
        else if (args[i] == QLatin1String("--sem-servidor"))
            semServidor = true;
        else
            tamanhos << args[i].toInt();
    }
    if (tamanhos.isEmpty())
        tamanhos = {100000, 1000000, 5000000};

    ServidorProprio proprio{QStringLiteral(VELSARO_SOURCE_DIR)};
    if (!semServidor && servidor.isEmpty()) {
        if (portaResponde(QStringLiteral("127.0.0.1"), 3050)) {
            servidor = QStringLiteral("127.0.0.1");
        } else {
            QString erro;
            if (proprio.inicia(erro))
                servidor = QStringLiteral("127.0.0.1");
            else
                out << "Sem servidor Firebird (" << erro << "): só o embarcado é medido.\n";
        }
    }

    out << "Mediana de " << repeticoes << " rodadas; cada quadro: tempo, razão quadro/varredura (mediana das rodadas), pico de memória.\n\n";
    out << "| lançamentos | varredura (isql) | Quadro 1 | Quadro 2 | Quadro 3 | Quadro 5 |\n|---|---|---|---|---|---|\n";
    out.flush();
    for (int n : tamanhos) {
        const QString pasta = QDir(raiz).filePath(QStringLiteral("d%1").arg(n));
        if (!QFileInfo::exists(pasta + QStringLiteral("/ARQ2024/TAVU2024.FDB"))) {
            QDir(pasta).removeRecursively();
            const Medida m = executa({velsaro, QStringLiteral("demo"), QStringLiteral("--pasta"), pasta, QStringLiteral("--lancamentos"), QString::number(n)});
            if (m.status != 0) {
                out << "demo falhou para " << n << "\n";
                return 1;
            }
        }
        DefinePastaExecutavel(pasta);
        out << linha(QStringLiteral("%1 embarcado").arg(n), mede(velsaro, pasta, CaminhoBaseDoAno(), repeticoes)) << "\n";
        out.flush();
        if (!servidor.isEmpty()) {
            const QString copia = pasta + QStringLiteral("-servidor");
            if (!preparaCopiaServidor(pasta, copia, servidor)) {
                out << "não foi possível copiar o banco para " << copia << "\n";
                continue;
            }
            DefinePastaExecutavel(copia);
            out << linha(QStringLiteral("%1 servidor").arg(n), mede(velsaro, copia, CaminhoBaseDoAno(), repeticoes)) << "\n";
            out.flush();
        }
    }
    proprio.para();
    return 0;
}
