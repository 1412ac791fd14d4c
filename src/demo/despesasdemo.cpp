/*
 * Writes the expense side of the demonstration journal, in cents, as pairs of accounts passed to
 * Diario::partida. The budget comes first, then the previous year's commitments, then the current
 * year's commitments with their liquidation and payment. execucao sizes itself from the entries
 * already written, so it belongs after the other two. All three methods draw from the one
 * generator m_s, so adding, removing or reordering a draw changes every later value for the same
 * seed.
 */
#include "demo/despesasdemo.h"

#include "demo/catalogodemo.h"
#include "demo/codigosdemo.h"

#include <cmath>
#include <cstring>

namespace Demo {

namespace {
// Leaves function, subfunction and category unset; callers add them to the entries that should
// name them.
ContextoLancamento contextoFicha(const FichaDemo &f)
{
    ContextoLancamento c = contextoVinculo(f.fonte, f.vingrupo, f.vincodigo);
    c.ficha = f.ficha;
    return c;
}
} // namespace

// Initial appropriation (90 %), supplementary credits (the rest), and a few
// reopened credits on 52213, which the updated appropriation leaves out.
void DespesasDemo::dotacoes(Diario &d)
{
    for (int i = 0; i < kNumFichas; ++i) {
        const FichaDemo &f = kFichas[i];
        ContextoLancamento c = contextoFicha(f);
        const qint64 dotacao = m_dotacao[size_t(i)];
        // Integer division rounds down, and the supplementary credit takes the remainder, so the
        // two always add up to the appropriation. For 1005 cents they are 904 and 101.
        const qint64 inicial = dotacao * 9 / 10;
        d.partida(c, m_cal.primeiro(), "522110100", "622110000", 20, inicial);
        // Set after the first entry on purpose: the initial appropriation goes out without them,
        // while the later entries of this allotment carry them.
        c.funcao = f.funcao; // this one names function and subfunction itself
        c.subfuncao = f.subfuncao;
        d.partida(c, m_cal.sorteiaEntreMeses(m_s, 4, 10), "522120101", "622110000", 21, dotacao - inicial);
        if (i % 10 == 4)
            d.partida(c, m_cal.sorteiaEntreMeses(m_s, 2, 6), "522130100", "622110000", 21, dotacao * 3 / 100);
    }
}

// Commitments of the year before: processed ones (liquidated) are paid, unprocessed
// ones are liquidated and paid, all on the 8532x accounts.
void DespesasDemo::restosAPagar(Diario &d, Empenhos &e)
{
    // Each number must exist in kFichas, since f is used after the search without another check.
    // The twenty rounds visit every allotment twice, with k and k + 10. Both have the same parity,
    // so an allotment is either processed both times or unprocessed both times: 101 gets k = 0 and
    // 10, 104 gets 1 and 11.
    static const int fichas[] = {101, 104, 107, 108, 113, 106, 110, 103, 114, 120};
    for (int k = 0; k < 20; ++k) {
        const int numeroFicha = fichas[k % 10];
        const FichaDemo *f = nullptr;
        for (int i = 0; i < kNumFichas; ++i)
            if (kFichas[i].ficha == numeroFicha)
                f = &kFichas[i];
        const qint64 valor = centavos(m_s.entre(40000.0, 180000.0));
        // The day runs from 1 to 30, which is always valid in November.
        const QDate dataEmpenho(m_ano - 1, 11, 1 + int(m_s.inteiro(0, 29)));
        ContextoLancamento c = contextoVinculo(f->fonte, f->vingrupo, f->vincodigo);
        c.pkemp = e.anterior(*f, 9000 + k, dataEmpenho, valor, credorPara(*f, m_s));
        if (k % 2 == 0) {
            d.partida(c, m_cal.primeiro(), "853100000", "853230000", 26, valor);
            d.partida(c, m_cal.sorteiaEntreMeses(m_s, 1, 4), "853230000", "853240000", 26, valor);
        } else {
            // A tenth is never liquidated and stays on 853210000: of 100000 cents, 90000 move on
            // and 10000 remain.
            const qint64 liquidado = valor * 9 / 10;
            d.partida(c, m_cal.primeiro(), "853100000", "853210000", 26, valor);
            const QDate liquidacao = m_cal.sorteiaEntreMeses(m_s, 2, 5);
            d.partida(c, liquidacao, "853210000", "853230000", 26, liquidado);
            const QDate pagamento = m_cal.proximoUtil(liquidacao.addDays(m_s.inteiro(0, 20)));
            d.partida(c, pagamento.isValid() ? pagamento : m_cal.ultimo(), "853230000", "853240000", 26, liquidado);
        }
    }
}

// Commitments, liquidations and payments of the year, then the closing entries of
// the health allotments (IE 34, which the quadros leave out).
void DespesasDemo::execucao(Diario &d, Empenhos &e, qint64 total)
{
    // Sets aside two entries for each revenue row and spends 55 % of the rest here. With 40000
    // left, alvo is 22000 and quantidade 3793, but never fewer than one commitment per allotment.
    const qint64 restante = total - d.escritas() - 2 * kNumReceitas;
    const qint64 alvo = restante * 55 / 100;
    const qint64 quantidade = std::max<qint64>(kNumFichas, qint64(double(alvo) / 5.8));
    double somaPesos = 0;
    for (int i = 0; i < kNumFichas; ++i)
        somaPesos += std::sqrt(double(m_dotacao[size_t(i)]));
    int numero = 0;
    for (int i = 0; i < kNumFichas; ++i) {
        const FichaDemo &f = kFichas[i];
        // Commitments are shared out by the square root of the appropriation, so one four times
        // larger gets about twice as many, not four times. The minimum of 1 and the rounding let
        // the sum differ slightly from quantidade.
        const qint64 k = std::max<qint64>(
            1, std::llround(double(quantidade) * std::sqrt(double(m_dotacao[size_t(i)])) / somaPesos));
        const bool pessoal = std::strncmp(f.catec, "3.1", 3) == 0;
        const qint64 executar =
            std::llround(double(m_dotacao[size_t(i)]) * (pessoal ? m_s.entre(0.96, 0.99) : m_s.entre(0.86, 0.96)) * m_fatorExecucao);
        const bool tipica = subfuncaoTipica(f.subfuncao);
        qint64 aLiquidar = 0, aPagar = 0;
        for (qint64 valor : reparte(executar, k, m_s)) {
            const QDate dataEmpenho = m_cal.sorteia(m_s);
            ContextoLancamento c = contextoFicha(f);
            c.pkemp = e.doAno(f, ++numero, dataEmpenho, valor, credorPara(f, m_s));
            // The same context serves the liquidation and payment below, so the whole chain of a
            // commitment either names these fields or leaves them out.
            if (m_s.chance(0.3)) {
                c.funcao = f.funcao;
                c.subfuncao = f.subfuncao;
            }
            if (m_s.chance(0.3))
                c.catec = f.catec;
            d.partida(c, dataEmpenho, "622110000", "622130100", 22, valor);

            qint64 liquidado = 0, pago = 0;
            // Invalid once the year is over: a commitment of 20 December with a delay of 30 days
            // is not liquidated, and its full value goes to aLiquidar.
            const QDate dataLiquidacao = m_cal.proximoUtil(dataEmpenho.addDays(m_s.inteiro(0, 45)));
            if (m_s.chance(0.97) && dataLiquidacao.isValid()) {
                // Personnel is liquidated in full, the rest at 85 to 100 %, and never below one
                // cent.
                liquidado = pessoal ? valor : std::max<qint64>(1, std::llround(double(valor) * m_s.entre(0.85, 1.0)));
                // Atypical allotments also use the sub-accounts of "liquidated, to pay".
                const bool subconta = !tipica && m_s.chance(0.5);
                const char *aPagarConta = subconta ? "622130301" : "622130300";
                const char *pagoConta = subconta ? "622130401" : "622130400";
                d.partida(c, dataLiquidacao, "622130100", aPagarConta, 23, liquidado);
                const QDate dataPagamento = m_cal.proximoUtil(dataLiquidacao.addDays(m_s.inteiro(0, 30)));
                if (m_s.chance(0.97) && dataPagamento.isValid()) {
                    pago = liquidado;
                    d.partida(c, dataPagamento, aPagarConta, pagoConta, 24, pago);
                }
            }
            // For a commitment of 10000 liquidated at 9000 and not paid, this adds 1000 to
            // aLiquidar and 9000 to aPagar.
            aLiquidar += valor - liquidado;
            aPagar += liquidado - pago;
        }
        // Closes the sums of the whole allotment on the last working day, with a fresh context
        // because they belong to no single commitment. A zero balance writes no entry.
        if (ehSaude(f)) {
            const ContextoLancamento c = contextoFicha(f);
            if (aLiquidar > 0)
                d.partida(c, m_cal.ultimo(), "622130100", "631100000", 34, aLiquidar);
            if (aPagar > 0)
                d.partida(c, m_cal.ultimo(), "622130300", "632100000", 34, aPagar);
        }
    }
}

} // namespace Demo
