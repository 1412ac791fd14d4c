#pragma once
// The expense side of the demonstration's journal: appropriations, the commitments of the
// year before still to pay, and the year's commitments, liquidations and payments.
#include "demo/calendariodemo.h"
#include "demo/diariodemo.h"
#include "demo/empenhosdemo.h"

#include <vector>

namespace Demo {

class DespesasDemo {
public:
    // `dotacao`: the appropriation of each allotment of the catalogue, in cents;
    // `fatorExecucao`: the share of the usual execution that the year commits (1: as usual).
    DespesasDemo(Sorteio &s, const Calendario &cal, std::vector<qint64> dotacao, int ano, double fatorExecucao = 1.0)
        : m_s(s), m_cal(cal), m_dotacao(std::move(dotacao)), m_ano(ano), m_fatorExecucao(fatorExecucao)
    {
    }

    void dotacoes(Diario &d);
    void restosAPagar(Diario &d, Empenhos &e);
    void execucao(Diario &d, Empenhos &e, qint64 total);

private:
    Sorteio &m_s;
    const Calendario &m_cal;
    std::vector<qint64> m_dotacao;
    int m_ano;
    double m_fatorExecucao;
};

} // namespace Demo
