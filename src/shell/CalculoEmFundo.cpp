/*
 * Runs one piece of work at a time on a QThread. The worker writes the abort flag and the error
 * text without a lock, so they are to be read only after encerraThread has waited for the thread,
 * which happens before the end callback runs.
 */
#include "shell/CalculoEmFundo.h"

#include "platform/errors.h"

#include <QObject>
#include <QThread>

CalculoEmFundo::~CalculoEmFundo()
{
    interrompe();
}

void CalculoEmFundo::inicia(QObject *dono, std::function<void(CancelamentoGeracao &)> trabalho, std::function<void()> concluido)
{
    interrompe();
    m_cancelamento.limpa();
    m_abortado = false;
    m_erro.clear();
    m_thread = QThread::create([this, trabalho = std::move(trabalho)] {
        try {
            trabalho(m_cancelamento);
        } catch (const Abort &) {
            m_abortado = true;
        } catch (const Error &e) {
            m_erro = e.message();
        } catch (const std::exception &e) {
            m_erro = QString::fromUtf8(e.what());
        }
    });
    // With the owner as context the call is queued to its thread; a null thread here means that
    // interrompe has already cleared it away.
    QObject::connect(m_thread, &QThread::finished, dono, [this, concluido = std::move(concluido)] {
        if (!m_thread)
            return;
        // Kept apart: the connection that holds it goes with the thread.
        const std::function<void()> fim = concluido;
        encerraThread();
        fim();
    });
    m_thread->start();
}

void CalculoEmFundo::interrompe()
{
    if (!m_thread)
        return;
    m_cancelamento.pede();
    QObject::disconnect(m_thread, nullptr, nullptr, nullptr);
    encerraThread();
}

void CalculoEmFundo::encerraThread()
{
    // Destroying a QThread that still runs aborts the program, so the wait must come before the
    // delete.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}
