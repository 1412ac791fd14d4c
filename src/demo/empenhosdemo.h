#pragma once
// The commitments (DESPES) of the demonstration, written in bulk, and who they pay.
#include "demo/catalogodemo.h"
#include "demo/sorteiodemo.h"
#include "platform/db/firebirdbulkinserter.h"

#include <QDate>

namespace Demo {

// Commitments (DESPES).
class Empenhos {
public:
    explicit Empenhos(FirebirdAttachment &banco)
        : m_ins(banco, QStringLiteral("DESPES"),
                {QStringLiteral("PKEMP"), QStringLiteral("EMPENHO"), QStringLiteral("DATAEMP"), QStringLiteral("FICHA"),
                 QStringLiteral("CFPRO_ANT"), QStringLiteral("CATEC"), QStringLiteral("CATEC_ANT"),
                 QStringLiteral("MODALIDADE"), QStringLiteral("VALOR"), QStringLiteral("CREDOR")})
    {
    }

    // A commitment of this year on an allotment.
    qint64 doAno(const FichaDemo &f, int numero, const QDate &data, qint64 valor, const char *credor);

    // A commitment of the year before, still unpaid (restos a pagar): no allotment of
    // this year, its function and category only in the old columns.
    qint64 anterior(const FichaDemo &f, int numero, const QDate &data, qint64 valor, const char *credor);

    qint64 total() const { return m_pk; }
    void conclui() { m_ins.finish(); }

private:
    qint64 grava(const FichaDemo &f, int numero, const QDate &data, qint64 valor, const char *credor, bool doAno);

    FirebirdBulkInserter m_ins;
    qint64 m_pk = 0;
};

// The creditor of a commitment on an allotment: the payroll, the social security, ... by
// category, a random supplier otherwise.
const char *credorPara(const FichaDemo &f, Sorteio &s);

} // namespace Demo
