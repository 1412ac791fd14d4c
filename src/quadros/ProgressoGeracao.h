#pragma once
// Sign of life and a way out while a quadro is generated. The generators report, between
// their queries, how many steps are done out of how many, and stop there (Abort) once
// whoever started them asked them to. Both travel in ContextoGeracao; nothing here is
// process-wide, so a worker thread and the user-interface thread may generate at once.
#include <atomic>
#include <functional>

// Asked from any thread; the generation sees it at its next step.
class CancelamentoGeracao {
public:
    void pede() { m_pedido.store(true); }
    void limpa() { m_pedido.store(false); }
    bool pedido() const { return m_pedido.load(); }
    // Abort when cancelling was asked.
    void verifica() const;

private:
    std::atomic_bool m_pedido {false};
};

// Counts the steps of one generation and tells a listener (the waiting window's bar).
class ProgressoGeracao {
public:
    using Ouvinte = std::function<void(int feitos, int total)>;

    ProgressoGeracao() = default;
    explicit ProgressoGeracao(Ouvinte ouvinte) : m_ouvinte(std::move(ouvinte)) {}

    void inicia(int total);
    void avanca(int passos = 1);
    void conclui();

private:
    void informa() const;

    Ouvinte m_ouvinte;
    int m_feitos = 0;
    int m_total = 0;
};
