#pragma once
// One computation of a window on a thread of its own: started (a running one is stopped
// first), asked to stop, awaited, its failure worded, and its end handed back on the
// window's thread. What the work computes it writes where the window keeps it; the window
// reads it once the end is handed back.
#include "quadros/ProgressoGeracao.h"

#include <QString>

#include <functional>

class QObject;
class QThread;

class CalculoEmFundo {
public:
    CalculoEmFundo() = default;
    CalculoEmFundo(const CalculoEmFundo &) = delete;
    CalculoEmFundo &operator=(const CalculoEmFundo &) = delete;
    ~CalculoEmFundo();

    // Runs `trabalho` on a new thread; `concluido` runs on `dono`'s thread once it ends,
    // unless it was stopped by interrompe first.
    void inicia(QObject *dono, std::function<void(CancelamentoGeracao &)> trabalho, std::function<void()> concluido);
    // Asks the work to stop at its next step (it still ends through `concluido`).
    void pedeParada() { m_cancelamento.pede(); }
    // Asks the work to stop, waits for it and drops its end.
    void interrompe();

    bool ativo() const { return m_thread != nullptr; }
    // After the end: the work was stopped, or failed with `erro()` (in Portuguese).
    bool interrompido() const { return m_cancelamento.pedido() || m_abortado; }
    const QString &erro() const { return m_erro; }

private:
    void encerraThread();

    QThread *m_thread = nullptr;
    CancelamentoGeracao m_cancelamento;
    bool m_abortado = false;
    QString m_erro;
};
