/*
 * Tests a column value against wanted and unwanted patterns, and derives from the wanted ones the
 * prefixes a passing value can start with.
 */
#include "CondicaoTexto.h"

#include "platform/db/firebirdtext.h"

namespace {
bool compara(std::string_view valor, const QByteArray &padrao, bool igualdade)
{
    const QByteArrayView v(valor.data(), qsizetype(valor.size()));
    return igualdade ? FirebirdText::equal(v, padrao) : FirebirdText::like(v, padrao);
}
} // namespace

bool CondicaoTexto::vale(std::string_view valor, bool nulo) const
{
    // A null passes only when there is no condition at all, even if just `nenhum` is filled.
    if (nulo)
        return vazia();
    if (!algum.isEmpty()) {
        bool algumVale = false;
        for (const QByteArray &p : algum)
            if (compara(valor, p, igualdade)) {
                algumVale = true;
                break;
            }
        if (!algumVale)
            return false;
    }
    for (const QByteArray &p : nenhum)
        if (compara(valor, p, igualdade))
            return false;
    return true;
}

QList<QByteArray> CondicaoTexto::prefixos() const
{
    QList<QByteArray> lista;
    for (const QByteArray &p : algum) {
        qsizetype n = 0;
        // Stops at the first wildcard: "AB_C%" gives "AB", and "%X" an empty prefix, which
        // excludes nothing. With `igualdade`, % and _ are ordinary characters.
        while (n < p.size() && (igualdade || (p[n] != '%' && p[n] != '_')))
            ++n;
        const QByteArray prefixo = p.left(n);
        if (!lista.contains(prefixo))
            lista << prefixo;
    }
    return lista;
}
