#pragma once
// Position and excerpt rules of the error texts, 1-based as the rules are written:
// p(x) is the position of the first x (0 when absent), copia(M, i, n) the part of M
// that starts at i with at most n characters.
#include <QString>

namespace textoerro {

inline int p(const QString &texto, const QString &x, int aPartirDe = 1)
{
    return texto.indexOf(x, qMax(aPartirDe, 1) - 1) + 1;
}

inline QString copia(const QString &texto, int inicio, qsizetype n)
{
    if (n <= 0)
        return QString();
    inicio = qMax(inicio, 1);
    if (inicio > texto.size())
        return QString();
    return texto.mid(inicio - 1, n);
}

// Upper and lower case one character at a time, so positions found in the converted
// text stay valid in the original ("ß" would otherwise grow into "SS").
inline QString maiusculas(const QString &texto)
{
    QString r = texto;
    for (QChar &c : r)
        c = c.toUpper();
    return r;
}

inline QString minusculas(const QString &texto)
{
    QString r = texto;
    for (QChar &c : r)
        c = c.toLower();
    return r;
}

// Removes blanks and control characters at both ends.
inline QString apara(const QString &texto)
{
    qsizetype inicio = 0, fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= 32)
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 32)
        --fim;
    return texto.mid(inicio, fim - inicio);
}

} // namespace textoerro
