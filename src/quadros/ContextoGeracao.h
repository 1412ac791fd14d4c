#pragma once
// What a generator needs to know of the run: the period's last day (every amount is
// cumulative up to it) and the unit (1 for "R$1", 1000 for "R$1000"). With `Rastreio` the
// journal is read keeping the postings' keys and the datasets filled from the generated
// quadro note its cells there (see RastreioQuadro); with `Progresso`
// they report their steps; with `Cancelamento` they stop (Abort) at the next step once it
// is asked. All three stay the caller's and may be null.
#include <QDate>

class RastreioQuadro;
class ProgressoGeracao;
class CancelamentoGeracao;
struct PedidoConferencia;

struct ContextoGeracao {
    QDate DataFinal;
    int Divisor = 1;
    RastreioQuadro *Rastreio = nullptr;
    ProgressoGeracao *Progresso = nullptr;
    const CancelamentoGeracao *Cancelamento = nullptr;
    // Whether the journal is read keeping the postings' keys, so that the generated quadro
    // answers the origin of its figures posting by posting (a trace asks for them too).
    bool Chaves = false;
    // Without Chaves: keep them in a scratch file of the read instead of in memory, for the
    // origin of one figure asked once (PedidoDiario::chavesEmArquivo).
    bool ChavesEmArquivo = false;
    // With it, the read counts by this check's faults the postings of the quadro's accounts
    // that it leaves out or cannot name (QuadroGerado::omitidos), as it fetches them. The
    // caller's; may be null.
    const PedidoConferencia *Omitidos = nullptr;

    // A generation of `passos` steps begins; one step of it is done. Both stop with Abort
    // when cancelling was asked.
    void inicia(int passos) const;
    void avanca() const;
};
