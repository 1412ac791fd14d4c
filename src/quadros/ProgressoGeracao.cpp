#include "quadros/ProgressoGeracao.h"

namespace {
ProgressoGeracao::Ouvinte &ouvinte()
{
    static ProgressoGeracao::Ouvinte o;
    return o;
}
} // namespace

int ProgressoGeracao::s_feitos = 0;
int ProgressoGeracao::s_total = 0;

ProgressoGeracao::Ouvinte ProgressoGeracao::defineOuvinte(Ouvinte novo)
{
    Ouvinte antigo = std::move(ouvinte());
    ouvinte() = std::move(novo);
    return antigo;
}

void ProgressoGeracao::inicia(int total)
{
    s_feitos = 0;
    s_total = total;
    if (ouvinte())
        ouvinte()(s_feitos, s_total);
}

void ProgressoGeracao::avanca(int passos)
{
    s_feitos += passos;
    if (s_feitos > s_total)
        s_total = s_feitos;
    if (ouvinte())
        ouvinte()(s_feitos, s_total);
}

void ProgressoGeracao::conclui()
{
    s_feitos = s_total;
    if (ouvinte())
        ouvinte()(s_feitos, s_total);
}
