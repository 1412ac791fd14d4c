#pragma once
// The demonstration's random numbers. The engine is std::mt19937_64, whose output the
// C++ standard fixes; the distributions are written here because those of the standard
// library differ between implementations, and the same seed must give the same
// database on every machine.
#include <QtGlobal>

#include <cstdint>
#include <random>
#include <vector>

namespace Demo {

class Sorteio {
public:
    explicit Sorteio(std::uint64_t semente) : m_motor(semente) {}

    std::uint64_t bits() { return m_motor(); }

    // Uniform in [0, 1), 53 random bits.
    double real() { return double(m_motor() >> 11) * (1.0 / 9007199254740992.0); }

    // Uniform integer in [a, b] (a <= b), without modulo bias.
    std::int64_t inteiro(std::int64_t a, std::int64_t b)
    {
        const std::uint64_t faixa = std::uint64_t(b - a) + 1u;
        if (faixa == 0) // the whole 64-bit range
            return std::int64_t(m_motor());
        const std::uint64_t limite = UINT64_MAX - UINT64_MAX % faixa;
        std::uint64_t x;
        do {
            x = m_motor();
        } while (x >= limite);
        return a + std::int64_t(x % faixa);
    }

    // True with probability p.
    bool chance(double p) { return real() < p; }

    // Uniform in [a, b).
    double entre(double a, double b) { return a + (b - a) * real(); }

private:
    std::mt19937_64 m_motor;
};

// Splits `total` cents into `partes` positive amounts of varied size that add up exactly.
std::vector<qint64> reparte(qint64 total, qint64 partes, Sorteio &s);

} // namespace Demo
