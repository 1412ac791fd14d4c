#pragma once
// The unit a quadro's amounts are printed in: R$ 1 or R$ 1000. One value carries what the
// dialog's choice, the generation's divisor and the heading's label each need of it.
#include <QString>
#include <optional>

class Unidade {
public:
    Unidade() = default;
    static Unidade real() { return Unidade(1); }
    static Unidade mil() { return Unidade(1000); }
    // The dialog's choice: 0 = "R$1", any other = "R$1000".
    static Unidade doIndice(int indice) { return indice != 0 ? mil() : real(); }
    // 1 or 1000; nothing for another number.
    static std::optional<Unidade> doDivisor(int divisor)
    {
        if (divisor == 1)
            return real();
        if (divisor == 1000)
            return mil();
        return std::nullopt;
    }

    bool emMilhares() const { return m_divisor == 1000; }
    // What every amount is divided by.
    int divisor() const { return m_divisor; }
    // The dialog's index of the unit.
    int indice() const { return emMilhares() ? 1 : 0; }
    // The heading's label: "R$ 1000" or "R$ 1".
    QString texto() const { return emMilhares() ? QStringLiteral("R$ 1000") : QStringLiteral("R$ 1"); }

    bool operator==(const Unidade &outra) const = default;

private:
    explicit Unidade(int divisor) : m_divisor(divisor) {}
    int m_divisor = 1;
};
