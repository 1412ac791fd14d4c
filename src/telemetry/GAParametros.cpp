/*
 * Searches the list from the front and compares names case-sensitively; adding a=1, b=2, a=3
 * leaves a=3, b=2.
 */
#include "telemetry/GAParametros.h"

TParametros::TParametros(std::initializer_list<Par> pares)
{
    for (const Par &p : pares)
        Adiciona(p.first, p.second);
}

void TParametros::Adiciona(const QString &nome, const QString &valor)
{
    for (Par &p : m_pares) {
        if (p.first == nome) {
            p.second = valor;
            return;
        }
    }
    m_pares.append({nome, valor});
}

void TParametros::AdicionaNaoVazio(const QString &nome, const QString &valor)
{
    if (!valor.isEmpty())
        Adiciona(nome, valor);
}

bool TParametros::Contem(const QString &nome) const
{
    for (const Par &p : m_pares)
        if (p.first == nome)
            return true;
    return false;
}

// An empty answer can mean a missing name or an empty value; Contem tells them apart.
QString TParametros::Valor(const QString &nome) const
{
    for (const Par &p : m_pares)
        if (p.first == nome)
            return p.second;
    return {};
}
