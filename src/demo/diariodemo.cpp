/*
 * Turns each posting into rows of the bulk inserter. The running key is also the row count, which
 * decides when to commit, when to report progress and what escritas answers.
 */
#include "demo/diariodemo.h"

#include <cstring>

namespace Demo {

void Diario::linha(const ContextoLancamento &c, const QDate &data, const char *conta, int ie, qint64 debito, qint64 credito)
{
    // Incremented before use, so keys start at 1.
    m_ins.setInteger(0, ++m_pk);
    m_ins.setDate(1, data);
    m_ins.setUtf8(2, conta, int(std::strlen(conta)));
    m_ins.setInteger(3, ie);
    // Scale -2 means the integer is in cents: 12345 is stored as 123.45.
    m_ins.setDecimal(4, debito, -2);
    m_ins.setDecimal(5, credito, -2);
    texto(6, c.codre);
    texto(7, c.fonte);
    texto(8, c.vingrupo);
    texto(9, c.vincodigo);
    texto(10, c.funcao);
    texto(11, c.subfuncao);
    texto(12, c.catec);
    if (c.ficha)
        m_ins.setInteger(13, c.ficha);
    if (c.pkemp)
        m_ins.setInteger(14, c.pkemp);
    m_ins.addRow();
    if (m_pk % kLote == 0)
        m_ins.commit();
    // A total of 250000 reports at 100000, 200000 and 250000.
    if (m_progresso && (m_pk % kPasso == 0 || m_pk == m_total))
        m_progresso(m_pk, m_total);
}

void Diario::partida(const ContextoLancamento &c, const QDate &data, const char *debitar, const char *creditar, int ie, qint64 valor)
{
    linha(c, data, debitar, ie, valor, 0);
    linha(c, data, creditar, ie, 0, valor);
}

void Diario::texto(int coluna, const char *valor)
{
    if (valor)
        m_ins.setUtf8(coluna, valor, int(std::strlen(valor)));
}

} // namespace Demo
