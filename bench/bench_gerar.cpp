// Times `velsaro gerar` for each quadro on demo databases of several sizes, against one
// full aggregate scan of the journal measured in the same run, and reports each quadro's
// peak memory. Not run by ctest.
//
//     build/bench/bench_gerar [--pasta DIR] [--repeticoes R] [N ...]
//
// Sizes default to 100000 1000000 5000000. Each size's demo installation is made once
// under DIR/d<N> (DIR defaults to $TMPDIR/velsaro-bench) and reused. Every figure is
// taken R times (default 3) and the fastest is reported, with the slowest beside it: on
// a shared machine the spread shows how much the neighbours disturbed the run.
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "shell/Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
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

// One aggregate scan of the whole journal, in this process, on a connection already open.
double varredura(TFDConnection &c)
{
    TFDQuery q(&c);
    q.setSql(QStringLiteral("SELECT COUNT(*), SUM(DEBIT)-SUM(CREDI) FROM CONDIA_TCE"));
    QElapsedTimer t;
    t.start();
    q.open();
    const double s = t.nsecsElapsed() / 1e9;
    q.close();
    return s;
}

struct Serie {
    double menor = 1e300, maior = 0;
    long picoKb = 0;
    int status = 0;
    void junta(double s)
    {
        menor = std::min(menor, s);
        maior = std::max(maior, s);
    }
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString velsaro = QCoreApplication::applicationDirPath() + QStringLiteral("/../velsaro");
    QString raiz = QDir::temp().filePath(QStringLiteral("velsaro-bench"));
    int repeticoes = 3;
    QList<int> tamanhos;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--pasta") && i + 1 < args.size())
            raiz = args[++i];
        else if (args[i] == QLatin1String("--repeticoes") && i + 1 < args.size())
            repeticoes = std::max(1, args[++i].toInt());
        else
            tamanhos << args[i].toInt();
    }
    if (tamanhos.isEmpty())
        tamanhos = {100000, 1000000, 5000000};

    out << "| lançamentos | varredura | Quadro 1 | Quadro 2 | Quadro 3 | Quadro 5 |\n|---|---|---|---|---|---|\n";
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
        Serie scan;
        {
            TFDConnection c(AcessoSuite(CaminhoBaseDoAno()));
            c.open();
            varredura(c);   // warms the cache
            for (int r = 0; r < repeticoes; ++r)
                scan.junta(varredura(c));
            c.close();
        }
        QString linha = QStringLiteral("| %1 | %2 s (até %3) |").arg(n).arg(scan.menor, 0, 'f', 3).arg(scan.maior, 0, 'f', 3);
        for (const char *quadro : {"1", "2", "3", "5"}) {
            const QString csv = QDir::temp().filePath(QStringLiteral("velsaro-bench-csv"));
            Serie s;
            for (int r = 0; r < repeticoes; ++r) {
                const Medida m = executa({velsaro, QStringLiteral("--pasta"), pasta, QStringLiteral("gerar"), QStringLiteral("--quadro"),
                                          QString::fromLatin1(quadro), QStringLiteral("--inicio"), QStringLiteral("01/01/2024"),
                                          QStringLiteral("--fim"), QStringLiteral("31/12/2024"), QStringLiteral("--csv"), csv});
                s.junta(m.segundos);
                s.picoKb = std::max(s.picoKb, m.picoKb);
                if (m.status != 0)
                    s.status = m.status;
            }
            linha += QStringLiteral(" %1 s = %2× (até %3 s), %4 MB%5 |")
                         .arg(s.menor, 0, 'f', 2)
                         .arg(scan.menor > 0 ? s.menor / scan.menor : 0.0, 0, 'f', 1)
                         .arg(s.maior, 0, 'f', 2)
                         .arg(s.picoKb / 1024.0, 0, 'f', 0)
                         .arg(s.status == 0 ? QString() : QStringLiteral(" (status %1)").arg(s.status));
        }
        out << linha << "\n";
        out.flush();
    }
    return 0;
}
