#include "quadros/arredonda.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct Caso {
    int casas;
    double valor;
    double esperado;
};

void PrintTo(const Caso &c, std::ostream *os)
{
    char t[64];
    std::snprintf(t, sizeof t, "Arredonda(%d, %.17g)", c.casas, c.valor);
    *os << t;
}

class ArredondaTabela : public ::testing::TestWithParam<Caso> {};

TEST_P(ArredondaTabela, DaODecimalMaisProximo)
{
    const Caso &c = GetParam();
    const double r = Arredonda(c.casas, c.valor);
    EXPECT_EQ(r, c.esperado);
    EXPECT_EQ(std::signbit(r), std::signbit(c.esperado));
}

INSTANTIATE_TEST_SUITE_P(Valores, ArredondaTabela, ::testing::Values(
    // halves away from zero on the decimal digits
    Caso{2, 0.125, 0.13},
    Caso{2, -0.125, -0.13},
    Caso{2, 1125.0 / 1000, 1.13},
    Caso{2, -1125.0 / 1000, -1.13},
    Caso{2, 1.125, 1.13},
    Caso{2, -1.125, -1.13},
    Caso{2, 0.005, 0.01},               // 5.00000000000000010e-03
    Caso{2, -0.005, -0.01},
    Caso{0, 2.5, 3},
    Caso{0, -2.5, -3},
    Caso{0, 0.5, 1},
    Caso{0, 0.49, 0},
    // what counts is the value's 18 significant digits, not the literal it was typed as:
    // 1234.5 / 1000 is 1.23449999999999993, 1.005 is 1.00499999999999989,
    // 2.675 is 2.67499999999999982, 0.285 is 0.284999999999999976, all below the half
    Caso{2, 1234.5 / 1000, 1.23},
    Caso{2, 1.005, 1.00},
    Caso{2, 2.675, 2.67},
    Caso{2, 0.285, 0.28},
    Caso{2, 1.0050000000000001, 1.01},  // the next double, 1.00500000000000012
    Caso{2, 4.445, 4.45},               // 4.44500000000000028
    Caso{2, 99.995, 100.00},            // 99.9950000000000045, carried into a new digit
    Caso{2, 999.995, 1000.00},
    Caso{2, -999.995, -1000.00},
    Caso{2, 9.999, 10.00},
    Caso{2, 123456789012.345, 123456789012.35},
    Caso{4, 1.23456, 1.2346},
    Caso{2, 1.2, 1.2},
    Caso{2, 7, 7},
    Caso{2, -0.1 - 0.2, -0.3},          // -0.30000000000000004
    // zero, and what rounds to zero, is +0
    Caso{2, 0.0, 0.0},
    Caso{2, -0.0, 0.0},
    Caso{2, 0.004, 0.0},
    Caso{2, -0.004, 0.0},
    Caso{2, -0.0049, 0.0},
    Caso{2, 1e-300, 0.0},
    Caso{2, -5e-324, 0.0},
    Caso{0, -0.4, 0.0},
    // a negative number of decimals counts as none
    Caso{-1, 2.5, 3},
    // beyond 18 digits nothing is left to round
    Caso{2, 1e300, 1e300},
    Caso{2, -1e300, -1e300},
    Caso{2, DBL_MAX, DBL_MAX},
    Caso{2, 1e17 + 16, 1e17 + 16},
    Caso{20, 0.1, 0.1},
    Caso{2, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
    Caso{2, -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}
));

TEST(Arredonda, NaNVoltaComoVeio)
{
    EXPECT_TRUE(std::isnan(Arredonda(2, std::numeric_limits<double>::quiet_NaN())));
}

// Values of every size: plain magnitudes, amounts with three decimals (the R$1000 unit
// gives those), and arbitrary finite bit patterns.
std::vector<double> amostra()
{
    std::mt19937_64 gerador(20240831);
    std::vector<double> v;
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> expoente(-12, 16);
    for (int i = 0; i < 20000; ++i)
        v.push_back(mantissa(gerador) * std::pow(10.0, expoente(gerador)));
    std::uniform_int_distribution<long long> centavos(-1'000'000'000'000LL, 1'000'000'000'000LL);
    for (int i = 0; i < 20000; ++i)
        v.push_back(double(centavos(gerador)) / 1000);
    for (int i = 0; i < 20000; ++i) {
        const unsigned long long bits = gerador();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d))
            v.push_back(d);
    }
    return v;
}

TEST(Arredonda, SimetricoEmTornoDoZero)
{
    for (const double x : amostra())
        for (int casas : {0, 2, 4})
            ASSERT_EQ(Arredonda(casas, -x), -Arredonda(casas, x)) << x << " casas " << casas;
}

TEST(Arredonda, ResultadoTemNoMaximoCasasDecimais)
{
    for (const double x : amostra()) {
        for (int casas : {0, 1, 2, 3}) {
            const double r = Arredonda(casas, x);
            char texto[400];
            std::snprintf(texto, sizeof texto, "%.*f", casas, r);
            ASSERT_EQ(std::strtod(texto, nullptr), r) << x << " casas " << casas << " -> " << texto;
            ASSERT_EQ(Arredonda(casas, r), r) << x << " casas " << casas;   // rounding twice changes nothing
            // no farther than half the last decimal, give or take the spacing of doubles there
            const double ulp = std::nextafter(std::fabs(x), INFINITY) - std::fabs(x);
            if (std::fabs(x) < 1e15) {
                ASSERT_LE(std::fabs(r - x), 0.5 * std::pow(10.0, -casas) + 2 * ulp) << x << " casas " << casas;
            }
        }
    }
}

// Amounts in thousandths (an amount in cents divided by 10) that are no tie land on
// the nearest hundredth, whatever binary value the division gave.
TEST(Arredonda, MilesimosForaDoMeioVaoAoCentavoMaisProximo)
{
    std::mt19937_64 gerador(7);
    std::uniform_int_distribution<long long> milesimos(-100'000'000'000LL, 100'000'000'000LL);
    for (int i = 0; i < 50000; ++i) {
        const long long n = milesimos(gerador);
        const double r = Arredonda(2, double(n) / 1000);
        const long long resto = std::llabs(n) % 10;
        const long long baixo = (std::llabs(n) / 10) * (n < 0 ? -1 : 1);
        if (resto == 5) {
            // a tie of the decimal text goes away from zero, but the double of n/1000 may lie
            // just below the half; either neighbour is then the 18-digit answer
            const double a = double(baixo) / 100, b = double(baixo + (n < 0 ? -1 : 1)) / 100;
            ASSERT_TRUE(r == a || r == b) << n;
        } else {
            const long long esperado = resto > 5 ? baixo + (n < 0 ? -1 : 1) : baixo;
            ASSERT_EQ(r, double(esperado) / 100) << n;
        }
    }
}

} // namespace
