/*
 * Stores commitments under consecutive keys and picks their creditors. Both public writers go
 * through grava, which answers the key that the journal rows then carry as PKEMP.
 */
#include "demo/empenhosdemo.h"

#include "demo/codigosdemo.h"

#include <cstring>

namespace Demo {

qint64 Empenhos::doAno(const FichaDemo &f, int numero, const QDate &data, qint64 valor, const char *credor)
{
    return grava(f, numero, data, valor, credor, true);
}

qint64 Empenhos::anterior(const FichaDemo &f, int numero, const QDate &data, qint64 valor, const char *credor)
{
    return grava(f, numero, data, valor, credor, false);
}

qint64 Empenhos::grava(const FichaDemo &f, int numero, const QDate &data, qint64 valor, const char *credor, bool doAno)
{
    m_ins.setInteger(0, ++m_pk);
    m_ins.setInteger(1, numero);
    m_ins.setDate(2, data);
    if (doAno)
        m_ins.setInteger(3, f.ficha);
    m_ins.setText(4, funcional(f));
    // Column 5 is CATEC and column 6 CATEC_ANT, so a commitment fills one of the two, while the
    // functional code goes to CFPRO_ANT for both kinds.
    m_ins.setUtf8(doAno ? 5 : 6, f.catec, int(std::strlen(f.catec)));
    m_ins.setUtf8(7, f.modalidade, int(std::strlen(f.modalidade)));
    m_ins.setDecimal(8, valor, -2);
    m_ins.setUtf8(9, credor, int(std::strlen(credor)));
    m_ins.addRow();
    if (m_pk % 100000 == 0)
        m_ins.commit();
    return m_pk;
}

const char *credorPara(const FichaDemo &f, Sorteio &s)
{
    // The narrower prefixes must be tested before "3.1", which would otherwise catch them too.
    if (std::strncmp(f.catec, "3.1.90.01", 9) == 0 || std::strncmp(f.catec, "3.1.90.03", 9) == 0
        || std::strncmp(f.catec, "3.1.91", 6) == 0)
        return kCredores[1];
    if (std::strncmp(f.catec, "3.1", 3) == 0)
        return kCredores[0];
    if (std::strncmp(f.catec, "3.3.50", 6) == 0)
        return kCredores[2];
    if (std::strncmp(f.catec, "3.3.71", 6) == 0)
        return kCredores[6];
    // Only this branch draws a number, so changing an allotment's category can shift the random
    // sequence.
    return kCredores[s.inteiro(3, kNumCredores - 1)];
}

} // namespace Demo
