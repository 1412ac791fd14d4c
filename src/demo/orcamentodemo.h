#pragma once
// The budget's tables of the demonstration: revenue codes and names (RECTAB), sources,
// linkages, subfunctions, economic categories, and the allotments (DESDIS) with the
// year's appropriation of each.
#include "demo/sorteiodemo.h"
#include "platform/db/firebirdclient.h"

#include <vector>

namespace Demo {

class OrcamentoDemo {
public:
    explicit OrcamentoDemo(FirebirdAttachment &banco) : m_banco(banco) {}

    void receitas();
    void fontes();
    void vinculos();
    void subfuncoes();
    void categorias();
    // The allotments, their appropriation varied a little by `s`; answers it in cents,
    // one an allotment in catalogue order.
    std::vector<qint64> fichas(Sorteio &s);

private:
    FirebirdAttachment &m_banco;
};

} // namespace Demo
