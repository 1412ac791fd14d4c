#pragma once
// The demonstration year's working days: the dates postings fall on.
#include "demo/sorteiodemo.h"

#include <QDate>
#include <vector>

namespace Demo {

class Calendario {
public:
    explicit Calendario(int ano);

    // Monday to Friday, except the fixed national holidays.
    static bool util(const QDate &d);

    QDate primeiro() const { return m_uteis.front(); }
    QDate ultimo() const { return m_uteis.back(); }
    QDate sorteia(Sorteio &s) const { return m_uteis[size_t(s.inteiro(0, qint64(m_uteis.size()) - 1))]; }

    // A working day between the first days of two months (1..12, inclusive).
    QDate sorteiaEntreMeses(Sorteio &s, int de, int ate) const;

    // The first working day at or after `d`; invalid when the year is over.
    QDate proximoUtil(QDate d) const;

private:
    int m_ano;
    std::vector<QDate> m_uteis;
};

} // namespace Demo
