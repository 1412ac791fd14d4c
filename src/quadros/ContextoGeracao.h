#pragma once
// What a generator needs to know of the run: the period's last day (every amount is
// cumulative up to it) and the unit (1 for "R$1", 1000 for "R$1000").
#include <QDate>

struct ContextoGeracao {
    QDate DataFinal;
    int Divisor = 1;
};
