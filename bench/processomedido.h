#pragma once
// What the benchmarks time: one whole process run to its end, its outputs thrown away, with
// its wall time and peak resident memory; and the median of a series of figures.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace bench {

struct Medida {
    double segundos = 0;
    long picoKb = 0;
    int status = -1;
};

// Runs `args` with `entrada` as its standard input (empty: none), the environment of this
// process plus `ambiente` ("NOME=valor"), and its outputs thrown away.
inline Medida executa(const QStringList &args, const QString &entrada = QString(), const QStringList &ambiente = {})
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

    const QByteArray arquivoEntrada = entrada.isEmpty() ? QByteArray("/dev/null") : entrada.toLocal8Bit();
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 0, arquivoEntrada.constData(), O_RDONLY, 0);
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

inline double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

} // namespace bench
