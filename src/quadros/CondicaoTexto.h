#pragma once
// A condition of the quadros' queries on one text column, evaluated in memory with the
// server's rules: LIKE one of `algum` (when there is any) and LIKE none of `nenhum`; with
// `igualdade`, "=" / IN and NOT IN instead of LIKE (trailing blanks do not count). A null
// value satisfies no condition, as the comparison is then neither true nor false.
#include <QByteArray>
#include <QList>
#include <string_view>

struct CondicaoTexto {
    QList<QByteArray> algum;
    QList<QByteArray> nenhum;
    bool igualdade = false;

    bool vale(std::string_view valor, bool nulo) const;
    // The literal starts of the `algum` patterns: every value that passes starts with one.
    QList<QByteArray> prefixos() const;
    bool vazia() const { return algum.isEmpty() && nenhum.isEmpty(); }
};
