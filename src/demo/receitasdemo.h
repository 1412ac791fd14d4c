#pragma once
// The revenue side of the demonstration's journal: forecasts, collections with their
// deductions, and the closing of the year's revenue.
#include "demo/calendariodemo.h"
#include "demo/diariodemo.h"

#include <vector>

namespace Demo {

class ReceitasDemo {
public:
    ReceitasDemo(Sorteio &s, const Calendario &cal) : m_s(s), m_cal(cal) {}

    // Draws what each revenue will collect in the year.
    void previsoes(Diario &d);
    void arrecadacao(Diario &d, qint64 total);
    void encerramento(Diario &d);

private:
    Sorteio &m_s;
    const Calendario &m_cal;
    std::vector<qint64> m_realizado;   // cents collected, one a revenue of the catalogue
};

} // namespace Demo
