#pragma once
// The sending thread of one client. Every request of the client is made on this one
// thread, by one network manager that lives there and keeps several requests open at
// once; the window that caused a request never waits. At exit the client gives the
// requests on their way a short grace, then aborts the rest quietly and ends the thread.
#include <QSet>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QNetworkAccessManager;
class QNetworkRequest;
class QNetworkReply;
class QObject;
class QThread;

class RegistroEnvios {
public:
    RegistroEnvios();
    RegistroEnvios(const RegistroEnvios &) = delete;
    RegistroEnvios &operator=(const RegistroEnvios &) = delete;
    // Ends whatever is still running, without grace.
    ~RegistroEnvios();

    // Runs `trabalho` on the sending thread and returns at once. Nothing starts once the
    // registry is closing.
    void inicia(std::function<void()> trabalho);

    // Sends a GET from the sending thread; the answer is ignored, a failure dropped. Any
    // thread.
    void envia(const QNetworkRequest &pedido);

    // Waits up to `carenciaMs` for the work on its way to finish, then aborts the requests
    // still open (without a word on standard error) and ends the thread.
    void encerra(int carenciaMs);

    // Work handed over and not finished yet: jobs not yet run and requests still open.
    int emAndamento() const;

private:
    void comeca();
    void termina();
    void abre(const QNetworkRequest &pedido);

    mutable std::mutex m_mutex;
    std::condition_variable m_terminou;
    int m_ativas = 0;
    bool m_encerrando = false;
    std::unique_ptr<QThread> m_thread;
    QObject *m_contexto = nullptr;          // lives on the sending thread
    QNetworkAccessManager *m_rede = nullptr; // made and ended on the sending thread
    QSet<QNetworkReply *> m_abertas;         // the sending thread's only
};
