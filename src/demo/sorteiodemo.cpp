/*
 * Splits an amount by random weights, rounding each share and leaving the remainder to the last
 * part, which keeps the sum exact.
 */
#include "demo/sorteiodemo.h"

#include <algorithm>
#include <cmath>

namespace Demo {

std::vector<qint64> reparte(qint64 total, qint64 partes, Sorteio &s)
{
    // Needs at least one part, and a total no smaller than the number of parts for all to be
    // positive.
    std::vector<double> pesos(static_cast<size_t>(partes));
    double soma = 0;
    for (auto &p : pesos) {
        p = s.entre(0.3, 1.7);
        soma += p;
    }
    std::vector<qint64> valores(static_cast<size_t>(partes));
    qint64 usado = 0;
    for (size_t i = 0; i + 1 < valores.size(); ++i) {
        valores[i] = std::max<qint64>(1, std::llround(double(total) * pesos[i] / soma));
        usado += valores[i];
    }
    valores.back() = total - usado;
    // Rounding can leave the last part small or negative with many tiny parts: even out.
    for (size_t i = 0; valores.back() < 1 && i + 1 < valores.size(); ++i) {
        // No part drops below 1: with -2 in the last, a part of 5 gives 3 and keeps 2.
        const qint64 tira = std::min(valores[i] - 1, 1 - valores.back());
        valores[i] -= tira;
        valores.back() += tira;
    }
    return valores;
}

} // namespace Demo
