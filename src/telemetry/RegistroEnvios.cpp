/*
 * Runs jobs and HTTP requests on one low-priority thread that starts with the first job. Work
 * reaches it as queued calls on m_contexto, so jobs run in the order they were posted. m_ativas,
 * under m_mutex, counts jobs and open replies, and encerra waits for it to reach zero. The network
 * manager and the set of open replies are touched only on the sending thread, which is why encerra
 * queues their clean-up there before joining it.
 */
#include "telemetry/RegistroEnvios.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

#include <chrono>

RegistroEnvios::RegistroEnvios() = default;

RegistroEnvios::~RegistroEnvios()
{
    encerra(0);
}

void RegistroEnvios::comeca()
{
    // Under m_mutex.
    if (m_thread)
        return;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("telemetria"));
    // Created without a parent, because an object that has one cannot be moved to another thread.
    m_contexto = new QObject;
    m_contexto->moveToThread(m_thread.get());
    m_thread->start(QThread::LowPriority);
}

void RegistroEnvios::termina()
{
    {
        std::lock_guard trava(m_mutex);
        --m_ativas;
    }
    m_terminou.notify_all();
}

void RegistroEnvios::inicia(std::function<void()> trabalho)
{
    {
        std::lock_guard trava(m_mutex);
        if (m_encerrando)
            return;
        comeca();
        ++m_ativas;
    }
    QMetaObject::invokeMethod(
        m_contexto,
        [this, trabalho = std::move(trabalho)] {
            bool encerrando;
            {
                std::lock_guard trava(m_mutex);
                encerrando = m_encerrando;
            }
            if (!encerrando) {
                try {
                    trabalho();
                } catch (...) {
                    // A failed request is dropped: nobody is waiting for it.
                }
            }
            // Runs whether the job succeeded, threw or was skipped, so the count taken in inicia
            // is given back in each case.
            termina();
        },
        Qt::QueuedConnection);
}

void RegistroEnvios::envia(const QNetworkRequest &pedido)
{
    // A job already on the sending thread opens its request directly instead of queueing another
    // job behind those waiting.
    if (QThread::currentThread() == m_thread.get()) {
        abre(pedido);
        return;
    }
    inicia([this, pedido] { abre(pedido); });
}

void RegistroEnvios::abre(const QNetworkRequest &pedido)
{
    // On the sending thread.
    {
        std::lock_guard trava(m_mutex);
        if (m_encerrando)
            return;
        // The reply is counted while its job still is: 1 for the job, 2 here, 1 when the job ends,
        // 0 when the reply finishes. The count therefore does not touch zero in between and end
        // the wait in encerra early.
        ++m_ativas;
    }
    if (!m_rede)
        m_rede = new QNetworkAccessManager;
    QNetworkReply *resposta = m_rede->get(pedido);
    m_abertas.insert(resposta);
    // The answer is not read: the reply goes when it finishes.
    QObject::connect(resposta, &QNetworkReply::finished, m_contexto, [this, resposta] {
        m_abertas.remove(resposta);
        resposta->deleteLater();
        termina();
    });
}

void RegistroEnvios::encerra(int carenciaMs)
{
    {
        std::unique_lock trava(m_mutex);
        m_terminou.wait_for(trava, std::chrono::milliseconds(carenciaMs), [this] { return m_ativas == 0; });
        // Set only after the wait, so work may still begin during the grace period. Jobs still
        // queued after this point are counted off without running.
        m_encerrando = true;
    }
    if (!m_thread)
        return;
    // The requests still open are aborted where they live, their signals cut first so
    // that nothing reads from a reply that is closing.
    QMetaObject::invokeMethod(
        m_contexto,
        [this] {
            for (QNetworkReply *resposta : std::as_const(m_abertas)) {
                // abort() can emit finished, whose handler would remove the reply from the set
                // being walked and count it off a second time.
                QObject::disconnect(resposta, nullptr, nullptr, nullptr);
                resposta->abort();
                delete resposta;
                termina();
            }
            m_abertas.clear();
            delete m_rede;
            m_rede = nullptr;
            m_contexto->deleteLater();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // The clean-up just queued ends with quit(), which lets this wait return; only then can the
    // QThread be destroyed.
    m_thread->wait();
    m_thread.reset();
    m_contexto = nullptr;
    std::lock_guard trava(m_mutex);
    m_ativas = 0;
}

int RegistroEnvios::emAndamento() const
{
    std::lock_guard trava(m_mutex);
    return m_ativas;
}
