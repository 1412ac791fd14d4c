/*
 * Lists a year's working days once, in date order, so that drawing one is a single index; narrower
 * draws and forward searches test dates with util instead.
 */
#include "demo/calendariodemo.h"

namespace Demo {

Calendario::Calendario(int ano) : m_ano(ano)
{
    for (QDate d(ano, 1, 1); d.year() == ano; d = d.addDays(1))
        if (util(d))
            m_uteis.push_back(d);
}

bool Calendario::util(const QDate &d)
{
    static const int feriados[][2] = {{1, 1}, {4, 21}, {5, 1}, {9, 7}, {10, 12}, {11, 2}, {11, 15}, {12, 25}};
    if (d.dayOfWeek() > 5)
        return false;
    for (const auto &f : feriados)
        if (d.month() == f[0] && d.day() == f[1])
            return false;
    return true;
}

QDate Calendario::sorteiaEntreMeses(Sorteio &s, int de, int ate) const
{
    const QDate inicio(m_ano, de, 1);
    // The first of the next month less a day is the month's true end: `ate` = 2 in 2024 yields 29
    // February.
    const QDate fim = QDate(m_ano, ate, 1).addMonths(1).addDays(-1);
    // Draws again on a weekend or holiday, so the number of values taken from `s` varies.
    for (;;) {
        const QDate d = inicio.addDays(s.inteiro(0, inicio.daysTo(fim)));
        if (util(d))
            return d;
    }
}

QDate Calendario::proximoUtil(QDate d) const
{
    while (d.year() == m_ano && !util(d))
        d = d.addDays(1);
    return d.year() == m_ano ? d : QDate();
}

} // namespace Demo
