#include "quadros/arredonda.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

double Arredonda(int Casas, double Valor)
{
    if (!std::isfinite(Valor))
        return Valor;
    if (Valor == 0)
        return 0.0;   // also for -0: a printed "-0,00" would only confuse
    if (Casas < 0)
        Casas = 0;

    // The 18 significant digits of |Valor|: "d.ddddddddddddddddde±x", correctly rounded by
    // the C library. Rounding the magnitude keeps Arredonda(-x) == -Arredonda(x).
    const bool negativo = Valor < 0;
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.17e", std::fabs(Valor));
    std::string digitos;
    digitos.reserve(18);
    const char *p = texto;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digitos += *p;
    const int expoente = std::atoi(p + 1);   // value = 0.<digitos> x 10^(expoente + 1)

    // How many of the digits lie at or before the Casas-th decimal.
    const long mantidos = long(expoente) + 1 + Casas;
    std::string mantissa;   // integer: the result times 10^Casas (or the digits, when all are kept)
    long escala;            // the result is mantissa x 10^escala
    if (mantidos >= long(digitos.size())) {
        mantissa = digitos;
        escala = long(expoente) - long(digitos.size()) + 1;
    } else if (mantidos < 0) {
        return 0.0;         // even the first digit lies below half of the last decimal
    } else {
        mantissa = digitos.substr(0, size_t(mantidos));
        if (digitos[size_t(mantidos)] >= '5') {
            // half or more of the last decimal: away from zero, carrying leftwards
            long i = long(mantissa.size()) - 1;
            for (; i >= 0 && mantissa[size_t(i)] == '9'; --i)
                mantissa[size_t(i)] = '0';
            if (i >= 0)
                ++mantissa[size_t(i)];
            else
                mantissa.insert(mantissa.begin(), '1');
        }
        if (mantissa.find_first_not_of('0') == std::string::npos)
            return 0.0;
        escala = -long(Casas);
    }

    // strtod gives the double nearest to the decimal. Neither text here depends on the decimal
    // separator of the user's locale: the digits are picked out of the printed text, and
    // "<digits>e<scale>" has no separator at all.
    const std::string decimal = mantissa + "e" + std::to_string(escala);
    const double resultado = std::strtod(decimal.c_str(), nullptr);
    return negativo ? -resultado : resultado;
}
