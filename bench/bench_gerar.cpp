// Times `velsaro gerar` for each quadro on demo databases of several sizes, against one
// full aggregate scan of the journal in the same run, and reports each quadro's peak
// memory. Not run by ctest.
//
//     build/bench/bench_gerar [N ...]        default 100000 1000000
//
// Each size's demo installation is made once under $TMPDIR/velsaro-bench-<N> and reused.
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "shell/Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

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

Medida executa(const QStringList &args)
{
    std::vector<QByteArray> bytes;
    for (const QString &a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (auto &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    int status = 0;
    rusage uso{};
    wait4(pid, &status, 0, &uso);
    return {t.nsecsElapsed() / 1e9, uso.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

double varredura(const QString &pasta)
{
    DefinePastaExecutavel(pasta);
    TFDConnection c(AcessoSuite(CaminhoBaseDoAno()));
    c.open();
    TFDQuery q(&c);
    q.setSql(QStringLiteral("SELECT COUNT(*), SUM(DEBIT)-SUM(CREDI) FROM CONDIA_TCE"));
    QElapsedTimer t;
    t.start();
    q.open();
    const double s = t.nsecsElapsed() / 1e9;
    q.close();
    c.close();
    return s;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString velsaro = QCoreApplication::applicationDirPath() + QStringLiteral("/../velsaro");
    QList<int> tamanhos;
    for (int i = 1; i < argc; ++i)
        tamanhos << QString::fromLocal8Bit(argv[i]).toInt();
    if (tamanhos.isEmpty())
        tamanhos = {100000, 1000000};
    for (int n : tamanhos) {
        const QString pasta = QDir::temp().filePath(QStringLiteral("velsaro-bench-%1").arg(n));
        if (!QFileInfo::exists(pasta + QStringLiteral("/ARQ2024/TAVU2024.FDB"))) {
            QDir(pasta).removeRecursively();
            const Medida m = executa({velsaro, QStringLiteral("demo"), QStringLiteral("--pasta"), pasta, QStringLiteral("--lancamentos"), QString::number(n)});
            if (m.status != 0) {
                out << "demo falhou para " << n << "\n";
                return 1;
            }
        }
        // Warm the cache once, then measure the scan.
        varredura(pasta);
        const double scan = varredura(pasta);
        out << QStringLiteral("%1 lançamentos: varredura agregada %2 s\n").arg(n).arg(scan, 0, 'f', 3);
        for (const char *quadro : {"1", "2", "3", "5"}) {
            const QString csv = QDir::temp().filePath(QStringLiteral("velsaro-bench-csv"));
            const Medida m = executa({velsaro, QStringLiteral("--pasta"), pasta, QStringLiteral("gerar"), QStringLiteral("--quadro"), QString::fromLatin1(quadro),
                                      QStringLiteral("--inicio"), QStringLiteral("01/01/2024"), QStringLiteral("--fim"), QStringLiteral("31/12/2024"),
                                      QStringLiteral("--csv"), csv});
            out << QStringLiteral("  Quadro %1: %2 s = %3 × varredura, pico %4 MB%5\n")
                       .arg(QLatin1String(quadro))
                       .arg(m.segundos, 0, 'f', 2)
                       .arg(scan > 0 ? m.segundos / scan : 0.0, 0, 'f', 1)
                       .arg(m.picoKb / 1024.0, 0, 'f', 1)
                       .arg(m.status == 0 ? QString() : QStringLiteral(" (status %1)").arg(m.status));
            out.flush();
        }
    }
    return 0;
}
