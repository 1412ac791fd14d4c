#pragma once
// The journal (CONDIA_TCE) of the demonstration, written in bulk: one row a posting line,
// keys in order, a commit every so many rows and progress now and then.
#include "platform/db/firebirdbulkinserter.h"

#include <QDate>
#include <functional>

namespace Demo {

// The dimensions a posting carries besides account, date and amounts.
struct ContextoLancamento {
    const char *codre = nullptr;
    const char *fonte = nullptr;
    const char *vingrupo = nullptr;
    const char *vincodigo = nullptr;
    const char *funcao = nullptr;
    const char *subfuncao = nullptr;
    const char *catec = nullptr;
    int ficha = 0;     // FICHA_DES, 0 = none
    qint64 pkemp = 0;  // PKEMP, 0 = none
};

// A posting of a source and linkage (and nothing else yet).
inline ContextoLancamento contextoVinculo(const char *fonte, const char *vingrupo, const char *vincodigo)
{
    ContextoLancamento c;
    c.fonte = fonte;
    c.vingrupo = vingrupo;
    c.vincodigo = vincodigo;
    return c;
}

class Diario {
public:
    Diario(FirebirdAttachment &banco, qint64 total, const std::function<void(qint64, qint64)> &progresso)
        : m_ins(banco, QStringLiteral("CONDIA_TCE"),
                {QStringLiteral("PK_CONDIA_TCE"), QStringLiteral("DATAE"), QStringLiteral("BALCO"),
                 QStringLiteral("IE"), QStringLiteral("DEBIT"), QStringLiteral("CREDI"), QStringLiteral("CODRE"),
                 QStringLiteral("FONGRUPO"), QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"),
                 QStringLiteral("CDFUNCAO"), QStringLiteral("CDSUBFUNCAO"), QStringLiteral("CDCATEC"),
                 QStringLiteral("FICHA_DES"), QStringLiteral("PKEMP")}),
          m_total(total), m_progresso(progresso)
    {
    }

    void linha(const ContextoLancamento &c, const QDate &data, const char *conta, int ie, qint64 debito, qint64 credito);

    // A double entry: two rows of the same amount.
    void partida(const ContextoLancamento &c, const QDate &data, const char *debitar, const char *creditar, int ie, qint64 valor);

    qint64 escritas() const { return m_pk; }
    void conclui() { m_ins.finish(); }

private:
    static constexpr qint64 kLote = 250000;  // rows per transaction
    static constexpr qint64 kPasso = 100000; // rows between progress calls

    void texto(int coluna, const char *valor);

    FirebirdBulkInserter m_ins;
    qint64 m_pk = 0;
    qint64 m_total;
    const std::function<void(qint64, qint64)> &m_progresso;
};

} // namespace Demo
