// Times `velsaro gerar` for each quadro, and the journal check, the follow-up and a cell's
// origin, on demo databases of several sizes, against one
// full aggregate scan of the journal by isql, embedded and through a Firebird server on
// 127.0.0.1, and reports each quadro's time as a ratio to the scan, with its peak memory.
// Not run by ctest.
//
//     build/bench/bench_gerar [--pasta DIR] [--repeticoes R] [--servidor HOST | --sem-servidor]
//                             [--velsaro PROGRAMA ...] [--nucleos LISTA ...] [--comandos C,C,...] [N ...]
//
// Commands: 1, 2, 3, 5 (gerar over the year), confere, acompanhamento, origem (one Quadro 3
// cell), and piso1, piso3, piso5, pisoconfere: the bare client of bench_piso on the
// statements of that read (the floor). --velsaro, given more than once, measures each
// build in the same rounds, one after the other (paired: the table adds each later
// build's time over the first's, the median of the rounds' pairs). --nucleos LISTA
// ("0,1", "0-3"), given more than once, pins every process to those processors in turn
// (the benchmark's own affinity, which the processes it starts inherit).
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
#include "processomedido.h"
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
#include <map>
#include <sched.h>
#include <sys/resource.h>

namespace {
using bench::Medida;
using bench::executa;
using bench::mediana;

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

// One installation measured: the scan and each command of each build, round after round.
struct Resultado {
    std::vector<double> scan;
    std::map<QString, std::vector<double>> tempos, razoes;   // by command and build ("3#0")
    std::map<QString, long> picoKb;
    std::map<QString, int> status;
};

const QStringList kComandos = {QStringLiteral("1"),       QStringLiteral("2"),     QStringLiteral("3"),     QStringLiteral("5"),
                               QStringLiteral("confere"), QStringLiteral("acompanhamento"), QStringLiteral("origem"),
                               QStringLiteral("piso1"),   QStringLiteral("piso3"), QStringLiteral("piso5"), QStringLiteral("pisoconfere")};

// The command line of one command: the quadros and the check over the whole year, the
// follow-up, the origin of one Quadro 3 cell; "pisoN": the bare client on quadro N's
// statements (bench_piso, beside this program, built by the same build as the program
// only for the first build).
QStringList linhaDeComando(const QString &velsaro, const QString &comando, const QString &pasta, const QString &banco, const QString &csv)
{
    const QStringList ano = {QStringLiteral("--inicio"), QStringLiteral("01/01/2024"), QStringLiteral("--fim"), QStringLiteral("31/12/2024")};
    if (comando.startsWith(QLatin1String("piso")))
        return {QCoreApplication::applicationDirPath() + QStringLiteral("/bench_piso"), banco, comando.mid(4)};
    QStringList a = {velsaro, QStringLiteral("--pasta"), pasta};
    if (comando == QLatin1String("confere"))
        return a + QStringList{QStringLiteral("confere")} + ano;
    if (comando == QLatin1String("acompanhamento"))
        return a + QStringList{QStringLiteral("acompanhamento")};
    if (comando == QLatin1String("origem"))
        return a + QStringList{QStringLiteral("origem"), QStringLiteral("--quadro"), QStringLiteral("3"), QStringLiteral("--linha"), QStringLiteral("1"),
                               QStringLiteral("--coluna"), QStringLiteral("PAGO")}
            + ano;
    return a + QStringList{QStringLiteral("gerar"), QStringLiteral("--quadro"), comando} + ano + QStringList{QStringLiteral("--csv"), csv};
}

Resultado mede(const QStringList &builds, const QStringList &comandos, const QString &pasta, const QString &banco, int repeticoes)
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
        for (const QString &c : comandos) {
            // The floor is one program whatever the builds.
            const int nBuilds = c.startsWith(QLatin1String("piso")) ? 1 : int(builds.size());
            // The builds' order turns every round, so that neither always runs after the other.
            for (int j = 0; j < nBuilds; ++j) {
                const int b = (j + rodada) % nBuilds;
                const Medida m = executa(linhaDeComando(builds[b], c, pasta, banco, csv));
                if (rodada == 0)
                    continue;
                const QString k = c + QLatin1Char('#') + QString::number(b);
                r.tempos[k].push_back(m.segundos);
                r.razoes[k].push_back(scan.segundos > 0 ? m.segundos / scan.segundos : 0);
                r.picoKb[k] = std::max(r.picoKb[k], m.picoKb);
                if (m.status != 0)
                    r.status[k] = m.status;
            }
        }
    }
    return r;
}

// One row per build: the scan, then each command's median time, median ratio to the scan
// and peak memory; with several builds, a row more per later build: its time over the
// first build's, the median of the rounds' pairs.
QStringList linhas(const QString &rotulo, const QStringList &builds, const QStringList &comandos, const Resultado &r)
{
    QStringList ls;
    for (int b = 0; b < builds.size(); ++b) {
        QString l = QStringLiteral("| %1%2 | %3 s |").arg(rotulo, builds.size() > 1 ? QStringLiteral(", build %1").arg(b + 1) : QString()).arg(mediana(r.scan), 0, 'f', 2);
        for (const QString &c : comandos) {
            const QString k = c + QLatin1Char('#') + QString::number(c.startsWith(QLatin1String("piso")) ? 0 : b);
            if (!r.tempos.count(k)) {
                l += QStringLiteral(" |");
                continue;
            }
            const auto st = r.status.find(k);
            l += QStringLiteral(" %1 s, %2×, %3 MB%4 |")
                     .arg(mediana(r.tempos.at(k)), 0, 'f', 2)
                     .arg(mediana(r.razoes.at(k)), 0, 'f', 2)
                     .arg(r.picoKb.at(k) / 1024.0, 0, 'f', 0)
                     .arg(st == r.status.end() ? QString() : QStringLiteral(" (status %1)").arg(st->second));
        }
        ls << l;
    }
    for (int b = 1; b < builds.size(); ++b) {
        QString l = QStringLiteral("| %1, build %2 / build 1 (pares) | |").arg(rotulo).arg(b + 1);
        for (const QString &c : comandos) {
            if (c.startsWith(QLatin1String("piso"))) {
                l += QStringLiteral(" |");
                continue;
            }
            const std::vector<double> &antes = r.tempos.at(c + QStringLiteral("#0"));
            const std::vector<double> &depois = r.tempos.at(c + QLatin1Char('#') + QString::number(b));
            std::vector<double> pares;
            for (size_t i = 0; i < antes.size() && i < depois.size(); ++i)
                pares.push_back(antes[i] > 0 ? depois[i] / antes[i] : 0);
            l += QStringLiteral(" ×%1 |").arg(mediana(pares), 0, 'f', 2);
        }
        ls << l;
    }
    return ls;
}

// Pins this process, and so every process it starts, to the processors of `lista`
// ("0,1", "0-3"); an empty list leaves the affinity as it was.
bool fixaNucleos(const QString &lista, const cpu_set_t &original)
{
    cpu_set_t cpus = original;
    if (!lista.isEmpty()) {
        CPU_ZERO(&cpus);
        for (const QString &parte : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList ab = parte.split(QLatin1Char('-'));
            const int de = ab.value(0).toInt(), ate = ab.size() > 1 ? ab.value(1).toInt() : de;
            for (int c = de; c <= ate; ++c)
                CPU_SET(c, &cpus);
        }
    }
    return sched_setaffinity(0, sizeof(cpus), &cpus) == 0;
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
    QStringList builds, nucleos, comandos;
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
        else if (args[i] == QLatin1String("--velsaro") && i + 1 < args.size())
            builds << QFileInfo(args[++i]).absoluteFilePath();
        else if (args[i] == QLatin1String("--nucleos") && i + 1 < args.size())
            nucleos << args[++i];
        else if (args[i] == QLatin1String("--comandos") && i + 1 < args.size())
            comandos = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
        else
            tamanhos << args[i].toInt();
    }
    if (tamanhos.isEmpty())
        tamanhos = {100000, 1000000, 5000000};
    if (builds.isEmpty())
        builds << velsaro;
    if (nucleos.isEmpty())
        nucleos << QString();
    if (comandos.isEmpty())
        comandos = kComandos;
    cpu_set_t original;
    CPU_ZERO(&original);
    sched_getaffinity(0, sizeof(original), &original);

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

    out << "Mediana de " << repeticoes << " rodadas; cada comando: tempo, razão comando/varredura (mediana das rodadas), pico de memória.\n";
    for (int b = 0; b < builds.size(); ++b)
        out << "build " << b + 1 << ": " << builds[b] << "\n";
    out << "\n| lançamentos | varredura (isql) |";
    for (const QString &c : comandos)
        out << " " << c << " |";
    out << "\n|---|---|" << QStringLiteral("---|").repeated(int(comandos.size())) << "\n";
    out.flush();
    for (int n : tamanhos) {
        const QString pasta = QDir(raiz).filePath(QStringLiteral("d%1").arg(n));
        if (!QFileInfo::exists(pasta + QStringLiteral("/ARQ2024/TAVU2024.FDB"))) {
            QDir(pasta).removeRecursively();
            const Medida m = executa({builds.first(), QStringLiteral("demo"), QStringLiteral("--pasta"), pasta, QStringLiteral("--lancamentos"), QString::number(n)});
            if (m.status != 0) {
                out << "demo falhou para " << n << "\n";
                return 1;
            }
        }
        const QString copia = pasta + QStringLiteral("-servidor");
        const bool comServidor = !servidor.isEmpty() && preparaCopiaServidor(pasta, copia, servidor);
        if (!servidor.isEmpty() && !comServidor)
            out << "não foi possível copiar o banco para " << copia << "\n";
        for (const QString &lista : nucleos) {
            // The server, when this benchmark did not start it, keeps its own processors.
            if (!fixaNucleos(lista, original)) {
                out << "não foi possível fixar os núcleos " << lista << "\n";
                continue;
            }
            const QString sufixo = lista.isEmpty() ? QString() : QStringLiteral(", núcleos %1").arg(lista);
            DefinePastaExecutavel(pasta);
            for (const QString &l : linhas(QStringLiteral("%1 embarcado%2").arg(n).arg(sufixo), builds, comandos, mede(builds, comandos, pasta, CaminhoBaseDoAno(), repeticoes)))
                out << l << "\n";
            out.flush();
            if (comServidor) {
                DefinePastaExecutavel(copia);
                for (const QString &l : linhas(QStringLiteral("%1 servidor%2").arg(n).arg(sufixo), builds, comandos, mede(builds, comandos, copia, CaminhoBaseDoAno(), repeticoes)))
                    out << l << "\n";
                out.flush();
            }
        }
        fixaNucleos(QString(), original);
    }
    proprio.para();
    return 0;
}
