#pragma once
// The one rounding rule of every amount of the quadros: the value is reduced to at most
// 18 significant decimal digits, then rounded to `Casas` decimals with halves away from
// zero, on the decimal digits rather than on the binary value (so 0.125 gives 0.13 and
// 1.125 gives 1.13), and the answer is the double nearest to that decimal.
// Arredonda(Casas, -x) == -Arredonda(Casas, x); zero answers +0; NaN and infinities are
// answered unchanged. A negative `Casas` counts as 0.
double Arredonda(int Casas, double Valor);

#include <QString>

// What the reader of amounts in R$ 1000 is told wherever they meet a sum of the exact
// figures: each line is divided and rounded before the lines are summed, so a total may
// differ from the exact total divided by 1000 by a few units of the last decimal.
inline QString NotaArredondamentoMil()
{
    return QStringLiteral("valores em R$ 1000 arredondados por linha antes de somar");
}
