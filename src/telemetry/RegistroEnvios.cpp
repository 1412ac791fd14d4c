#include "telemetry/RegistroEnvios.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <chrono>

RegistroEnvios::~RegistroEnvios()
{
    encerra(0);
}

void RegistroEnvios::inicia(std::function<void()> trabalho)
{
    recolheTerminadas();
    {
        std::lock_guard trava(m_mutex);
        if (m_encerrando)
            return;
        ++m_ativas;
    }
    std::unique_ptr<QThread> thread(QThread::create([this, trabalho = std::move(trabalho)] {
        try {
            trabalho();
        } catch (...) {
            // A failed request is dropped: nobody is waiting for it.
        }
        {
            std::lock_guard trava(m_mutex);
            --m_ativas;
        }
        m_terminou.notify_all();
    }));
    thread->setObjectName(QStringLiteral("telemetria"));
    thread->start(QThread::LowPriority);
    std::lock_guard trava(m_mutex);
    m_threads.push_back(std::move(thread));
}

void RegistroEnvios::recolheTerminadas()
{
    std::vector<std::unique_ptr<QThread>> terminadas;
    {
        std::lock_guard trava(m_mutex);
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if ((*it)->isFinished()) {
                terminadas.push_back(std::move(*it));
                it = m_threads.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto &t : terminadas)
        t->wait();
}

void RegistroEnvios::encerra(int carenciaMs)
{
    std::vector<std::unique_ptr<QThread>> threads;
    {
        std::unique_lock trava(m_mutex);
        m_terminou.wait_for(trava, std::chrono::milliseconds(carenciaMs), [this] { return m_ativas == 0; });
        m_encerrando = true;
        for (QEventLoop *laco : std::as_const(m_esperas))
            QMetaObject::invokeMethod(laco, &QEventLoop::quit, Qt::QueuedConnection);
        threads.swap(m_threads);
    }
    for (auto &t : threads)
        t->wait();
}

int RegistroEnvios::emAndamento() const
{
    std::lock_guard trava(m_mutex);
    return m_ativas;
}

bool RegistroEnvios::registraEspera(QEventLoop *laco)
{
    std::lock_guard trava(m_mutex);
    if (m_encerrando)
        return false;
    m_esperas.insert(laco);
    return true;
}

void RegistroEnvios::removeEspera(QEventLoop *laco)
{
    std::lock_guard trava(m_mutex);
    m_esperas.remove(laco);
}
