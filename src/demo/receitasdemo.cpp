#include "demo/receitasdemo.h"

#include "demo/catalogodemo.h"
#include "demo/codigosdemo.h"
#include "demo/geradordemo.h"
#include "platform/errors.h"

#include <cmath>
#include <cstring>

namespace Demo {

namespace {
ContextoLancamento contextoReceita(const ReceitaDemo &r)
{
    ContextoLancamento c = contextoVinculo(r.fonte, r.vingrupo, r.vincodigo);
    c.codre = r.codre;
    return c;
}
} // namespace

// Initial forecast on the first working day, forecast updates during the year, and
// the forecast of the FUNDEB share (which the quadros leave out).
void ReceitasDemo::previsoes(Diario &d)
{
    m_realizado.resize(size_t(kNumReceitas));
    for (int i = 0; i < kNumReceitas; ++i) {
        const ReceitaDemo &r = kReceitas[i];
        const ContextoLancamento c = contextoReceita(r);
        const qint64 previsto = centavos(r.previsao * m_s.entre(0.95, 1.05));
        m_realizado[size_t(i)] = std::llround(double(previsto) * m_s.entre(0.96, 1.06));
        d.partida(c, m_cal.primeiro(), "521110000", "621100000", 1, previsto);
        if (r.fundeb)
            d.partida(c, m_cal.primeiro(), "621100000", "521120101", 1, previsto / 5);
        if (i % 3 == 0)
            d.partida(c, m_cal.sorteiaEntreMeses(m_s, 3, 10), "521210100", "621100000", 2,
                      std::llround(double(previsto) * m_s.entre(0.03, 0.08)));
        if (i % 7 == 3)
            d.partida(c, m_cal.sorteiaEntreMeses(m_s, 5, 11), "621100000", "521210100", 2,
                      std::llround(double(previsto) * m_s.entre(0.02, 0.05)));
        if (std::strcmp(r.codre, "11145111") == 0) // an update the updated forecast leaves out
            d.partida(c, m_cal.sorteiaEntreMeses(m_s, 6, 9), "521210301", "621100000", 2,
                      std::llround(double(previsto) * 0.04));
    }
}

// Collections of the year and their deductions, filling the journal up to exactly
// the rows asked for (the closing entries of the revenue still to come).
void ReceitasDemo::arrecadacao(Diario &d, qint64 total)
{
    const qint64 restante = total - d.escritas() - 2 * kNumReceitas;
    int comFundeb = 0;
    for (int i = 0; i < kNumReceitas; ++i)
        comFundeb += kReceitas[i].fundeb;
    const qint64 minimo = 2 * (kNumReceitas + comFundeb + 4);
    if (restante < minimo)
        throw Error(QStringLiteral("Lançamentos insuficientes para a demonstração: use ao menos %1.")
                        .arg(GeradorDemo::kMinimoLancamentos));
    const qint64 pares = restante / 2;
    bool linhaAvulsa = restante % 2 != 0;

    // Refunds of IPTU and ISS: a deduction the quadros count.
    const qint64 restituicoes = std::max<qint64>(2, pares / 50);
    const qint64 disponivel = pares - restituicoes;

    // Collections per revenue: a FUNDEB revenue costs two pairs (its deduction).
    std::vector<qint64> cobrancas(static_cast<size_t>(kNumReceitas));
    double somaPesos = 0;
    for (int i = 0; i < kNumReceitas; ++i)
        somaPesos += std::sqrt(double(m_realizado[size_t(i)])) * (kReceitas[i].fundeb ? 2 : 1);
    qint64 usado = 0;
    for (int i = 0; i < kNumReceitas; ++i) {
        const int custo = kReceitas[i].fundeb ? 2 : 1;
        cobrancas[size_t(i)] = std::max<qint64>(
            1, qint64(double(disponivel) * std::sqrt(double(m_realizado[size_t(i)])) / somaPesos));
        usado += cobrancas[size_t(i)] * custo;
    }
    for (int i = 0; usado > disponivel; i = (i + 1) % kNumReceitas) {
        const int custo = kReceitas[i].fundeb ? 2 : 1;
        if (cobrancas[size_t(i)] > 1 && usado - custo >= disponivel - 1) {
            --cobrancas[size_t(i)];
            usado -= custo;
        }
    }
    for (int i = 0; usado < disponivel; i = (i + 1) % kNumReceitas) {
        const int custo = kReceitas[i].fundeb ? 2 : 1;
        if (usado + custo <= disponivel) {
            ++cobrancas[size_t(i)];
            usado += custo;
        }
    }

    for (int i = 0; i < kNumReceitas; ++i) {
        const ReceitaDemo &r = kReceitas[i];
        const ContextoLancamento c = contextoReceita(r);
        for (qint64 valor : reparte(m_realizado[size_t(i)], cobrancas[size_t(i)], m_s)) {
            const QDate data = m_cal.sorteia(m_s);
            if (linhaAvulsa && !r.fundeb && valor > 1) {
                // One collection credited in two parts: the row count comes out odd.
                const qint64 parte = valor / 3;
                d.linha(c, data, "621100000", 11, valor, 0);
                d.linha(c, data, "621200000", 11, 0, parte);
                d.linha(c, data, "621200000", 11, 0, valor - parte);
                linhaAvulsa = false;
            } else {
                d.partida(c, data, "621100000", "621200000", 11, valor);
            }
            if (r.fundeb)
                d.partida(c, data, "621100000", "621310100", 12, valor / 5);
        }
    }

    int comRestituicao = 0;
    for (int i = 0; i < kNumReceitas; ++i)
        comRestituicao += kReceitas[i].restituicao;
    qint64 feitas = 0;
    for (int i = 0, j = 0; i < kNumReceitas; ++i) {
        if (!kReceitas[i].restituicao)
            continue;
        const qint64 quantas = ++j == comRestituicao ? restituicoes - feitas : restituicoes / comRestituicao;
        feitas += quantas;
        const qint64 montante = std::max<qint64>(quantas, m_realizado[size_t(i)] * 3 / 1000);
        for (qint64 valor : reparte(montante, quantas, m_s))
            d.partida(contextoReceita(kReceitas[i]), m_cal.sorteiaEntreMeses(m_s, 2, 12), "621100000", "621390000",
                      12, valor);
    }
}

// Closing of the realised revenue on the last working day (IE 40, beyond the
// revenue entries the quadros take).
void ReceitasDemo::encerramento(Diario &d)
{
    for (int i = 0; i < kNumReceitas; ++i)
        d.partida(contextoReceita(kReceitas[i]), m_cal.ultimo(), "621200000", "621100000", 40,
                  m_realizado[size_t(i)]);
}

} // namespace Demo
