#pragma once
// The sending threads of one client. Each request runs on a thread of its own and the
// window that caused it never waits; the registry only exists so that the client can
// give the requests on their way a short grace at exit and then end the rest cleanly,
// instead of leaving threads behind a closing program.
#include <QSet>
#include <QThread>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QEventLoop;

class RegistroEnvios {
public:
    RegistroEnvios() = default;
    RegistroEnvios(const RegistroEnvios &) = delete;
    RegistroEnvios &operator=(const RegistroEnvios &) = delete;
    // Ends whatever is still running, without grace.
    ~RegistroEnvios();

    // Runs `trabalho` on a new thread and returns at once. Threads that have finished are
    // collected here. Nothing starts once the registry is closing.
    void inicia(std::function<void()> trabalho);

    // Waits up to `carenciaMs` for the running threads to finish, then interrupts the
    // waits of those that remain and collects every thread.
    void encerra(int carenciaMs);

    // Threads still running.
    int emAndamento() const;

    // For the threads: the loop in which a request waits for its answer, so that closing
    // can interrupt it. Answers false when the registry is already closing.
    bool registraEspera(QEventLoop *laco);
    void removeEspera(QEventLoop *laco);

private:
    void recolheTerminadas();

    mutable std::mutex m_mutex;
    std::condition_variable m_terminou;
    std::vector<std::unique_ptr<QThread>> m_threads;
    QSet<QEventLoop *> m_esperas;
    int m_ativas = 0;
    bool m_encerrando = false;
};
