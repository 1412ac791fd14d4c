#pragma once
// What a generator needs to know of the run: the period's last day (every amount is
// cumulative up to it) and the unit (1 for "R$1", 1000 for "R$1000"). With `Rastreio` the
// generators also note where each amount comes from (see RastreioQuadro).
#include <QDate>

class RastreioQuadro;

struct ContextoGeracao {
    QDate DataFinal;
    int Divisor = 1;
    RastreioQuadro *Rastreio = nullptr;
};
