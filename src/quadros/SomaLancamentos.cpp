/*
 * Adds and subtracts amounts in whole cents, raising a database error on overflow, and converts
 * the results to the doubles the quadros show. A side without amounts stays a null optional until
 * valorConsulta turns it into 0.
 */
#include "SomaLancamentos.h"

#include "arredonda.h"
#include "platform/errors.h"

#include <cmath>

namespace {
[[noreturn]] void estouro()
{
    const QString texto = QStringLiteral("arithmetic exception, numeric overflow, or string truncation\nInteger overflow.");
    throw DatabaseError(texto, -802, texto);
}

qint64 mais(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_add_overflow(a, b, &r))
        estouro();
    return r;
}

qint64 menos(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_sub_overflow(a, b, &r))
        estouro();
    return r;
}
} // namespace

void SomaLancamentos::soma(const SomaLancamentos &outra)
{
    debito = mais(debito, outra.debito);
    credito = mais(credito, outra.credito);
    debitos += outra.debitos;
    creditos += outra.creditos;
}

std::optional<qint64> SomaLancamentos::debitoMenosCredito() const
{
    // The counts decide, not the amounts: debito 500 with creditos 0 gives null, not 500.
    if (debitos == 0 || creditos == 0)
        return std::nullopt;
    return menos(debito, credito);
}

std::optional<qint64> SomaLancamentos::creditoMenosDebito() const
{
    if (debitos == 0 || creditos == 0)
        return std::nullopt;
    return menos(credito, debito);
}

double valorConsulta(const std::optional<qint64> &centavos)
{
    // The database client turns a scaled integer into a double as value x 10^scale.
    return centavos ? double(*centavos) * std::pow(10.0, -2) : 0.0;
}

double valorQuadro(const std::optional<qint64> &centavos, int Divisor)
{
    // A Divisor of 0 counts as 1. For 123456 cents and Divisor 1000, Arredonda receives about
    // 1.23456.
    return Arredonda(2, valorConsulta(centavos) / double(Divisor == 0 ? 1 : Divisor));
}
