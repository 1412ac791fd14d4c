#pragma once
// How the per-pass generators read their query results.
#include "platform/db/query.h"
#include "quadros/LinhaReceita.h"
#include "quadros/arredonda.h"

#include <QStringList>
#include <vector>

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

// Runs `sql` and answers its rows as the revenue line takes them: the texts of `campos`
// and the amount of column `valor` as the query gives it (null counts as 0).
inline std::vector<LinhaReceita::Resultado> resultados(DbQuery &q, const QString &sql, const QStringList &campos, const QString &valor)
{
    std::vector<LinhaReceita::Resultado> linhas;
    q.setSql(sql);
    q.open();
    while (!q.eof()) {
        LinhaReceita::Resultado r;
        for (const QString &campo : campos)
            r.textos << texto(q, campo);
        const QVariant v = q.value(valor);
        r.valor = v.isNull() ? 0.0 : v.toDouble();
        linhas.push_back(std::move(r));
        q.next();
    }
    q.close();
    return linhas;
}

} // namespace ReferenciaSql
