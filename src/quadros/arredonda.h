#pragma once
// The one rounding rule of every amount of the quadros: the value is reduced to at most
// 18 significant decimal digits, then rounded to `Casas` decimals with halves away from
// zero, on the decimal digits rather than on the binary value (so 0.125 gives 0.13 and
// 1.125 gives 1.13), and the answer is the double nearest to that decimal.
// Arredonda(Casas, -x) == -Arredonda(Casas, x); zero answers +0; NaN and infinities are
// answered unchanged. A negative `Casas` counts as 0.
double Arredonda(int Casas, double Valor);
