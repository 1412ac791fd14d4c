#pragma once
// How the per-pass generators read their query results.
#include "platform/db/query.h"
#include "quadros/arredonda.h"

namespace ReferenciaSql {

// a(v) = Arredonda(2, v / Divisor); a null amount counts as 0.
inline double converte(const DbQuery &q, const QString &campo, int Divisor)
{
    const QVariant v = q.value(campo);
    const double valor = v.isNull() ? 0.0 : v.toDouble();
    return Arredonda(2, valor / double(Divisor == 0 ? 1 : Divisor));
}

// A text field of the result: empty text where the query gave null.
inline QString texto(const DbQuery &q, const QString &campo)
{
    const QVariant v = q.value(campo);
    return v.isNull() ? QString() : v.toString();
}

} // namespace ReferenciaSql
