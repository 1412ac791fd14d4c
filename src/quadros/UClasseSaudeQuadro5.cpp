/*
 * Derives three small datasets from two larger ones: A with revenue subtotals, B with the revenue
 * base and the required minimum, and C with health spending, its deductions and the net result.
 * GeraQuadros reads the journal once, generates Quadro 1 for A and B, then Quadro 3 for C. B has
 * to run before C, because it returns the bases that C divides by. The sums work through a text
 * filter left active on the source dataset: somaFiltrada sets it, and later column sums and origin
 * lookups depend on it until semFiltro clears it.
 */
#include "quadros/UClasseSaudeQuadro5.h"

#include "quadros/AplicacaoMinima.h"
#include "quadros/MotorQuadros.h"
#include "quadros/ProgressoGeracao.h"
#include "quadros/RastreioQuadro.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "quadros/UClasseSaudeQuadro3.h"
#include "quadros/arredonda.h"
#include "data/TClientDataSet.h"

#include <QStringList>

namespace {
// Shared opening of filters F3 and F4. It ends with an open parenthesis that categorias closes, so
// it is no valid filter by itself. Source 01 with linkage 310 passes and with 311 does not;
// linkage 112 passes only with source 01.
const QString kAbertura34 = QStringLiteral(
    " (((FONGRUPO='01' OR FONGRUPO='03' OR FONGRUPO ='04') AND (VINGRUPO LIKE '3%') AND NOT(VINGRUPO = '311') AND NOT(VINGRUPO = '313') "
    "AND NOT(VINGRUPO = '320') AND NOT(VINGRUPO = '330') AND NOT(VINGRUPO = '340') AND NOT(VINGRUPO = '351') AND NOT(VINGRUPO = '361')) "
    "OR ((FONGRUPO='01') AND (VINGRUPO = '112'))) AND (");

// Joins one equality per value with OR, so two values give (CATEC = 'x') OR (CATEC = 'y') inside
// the final parenthesis. The list must not be empty, or the filter would end in an empty pair of
// parentheses. Values ending in * are inserted as they stand.
QString categorias(const QStringList &valores)
{
    QStringList testes;
    for (const QString &v : valores)
        testes << QStringLiteral("(CATEC = '%1')").arg(v);
    return kAbertura34 + testes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// The group and subgroup are the same for each row of dataset A; amounts are rounded to two
// decimals only here, after summing.
void appendA(TClientDataSet *CDS, int ordem, const QString &titulo, double v1, double v2)
{
    CDS->append();
    CDS->setValue(QStringLiteral("ORDEM"), ordem);
    CDS->setValue(QStringLiteral("GRUPO"), QStringLiteral("RECEITAS DE IMPOSTOS"));
    CDS->setValue(QStringLiteral("SUBGRUPO"), QStringLiteral("RECEITAS"));
    CDS->setValue(QStringLiteral("TITULO"), titulo);
    CDS->setValue(QStringLiteral("VALOR1"), Arredonda(2, v1));
    CDS->setValue(QStringLiteral("VALOR2"), Arredonda(2, v2));
    CDS->post();
}

// Sums of EMPENHADO, LIQUIDADO and PAGO under a filter.
struct Executado {
    // Holds the sums as they come, before the rounding done in appendC.
    double e = 0, l = 0, p = 0;
};
// The first sum must stay first: it sets the filter, and the two column sums after it add the rows
// that filter leaves. The filter remains active on return, which GeraQuadroC uses to collect the
// origins of the same rows.
Executado somaExecutado(TClientDataSet *temp, const QString &filtro)
{
    Executado x;
    x.e = MotorQuadros::somaFiltrada(temp, filtro, QStringLiteral("EMPENHADO"));
    x.l = MotorQuadros::somaColuna(temp, QStringLiteral("LIQUIDADO"));
    x.p = MotorQuadros::somaColuna(temp, QStringLiteral("PAGO"));
    return x;
}

// Appends one row to dataset C and returns the values as stored. Amounts come from `valores` and
// percentages from `baseDosPercentuais`, which is not rounded first: with a base of 1000.00,
// 150.456 is stored as 150.46 and 15.05 %. A row without a budget passes null variants for
// `dotacao` and `dotacaoPer`.
ValoresAplicacao appendC(TClientDataSet *CDS, const BasesAplicacao &bases, int ordem, const QString &subgrupo, const QString &titulo,
                         const QVariant &dotacao, const QVariant &dotacaoPer, const Executado &valores, const Executado &baseDosPercentuais)
{
    // A percentage not set is a null float, as the dataset holds it.
    auto percentual = [&bases](double valor) -> QVariant {
        // Avoids a division by zero; the null keeps the double type, so the column reads as not
        // set instead of 0 %.
        if (bases.BaseArrecadacao == 0.0)
            return QVariant(QMetaType::fromType<double>());
        return Arredonda(2, valor / bases.BaseArrecadacao * 100.0);
    };
    const ValoresAplicacao v{Arredonda(2, valores.e),
                             Arredonda(2, valores.l),
                             Arredonda(2, valores.p),
                             percentual(baseDosPercentuais.e),
                             percentual(baseDosPercentuais.l),
                             percentual(baseDosPercentuais.p)};
    CDS->append();
    CDS->setValue(QStringLiteral("QUADRO"), 5);
    CDS->setValue(QStringLiteral("ORDEM"), ordem);
    CDS->setValue(QStringLiteral("GRUPO"), QStringLiteral("APURAÇÃO DA APLICAÇÃO"));
    CDS->setValue(QStringLiteral("SUBGRUPO"), subgrupo);
    CDS->setValue(QStringLiteral("TITULO"), titulo);
    CDS->setValue(QStringLiteral("DOTACAO"), dotacao);
    CDS->setValue(QStringLiteral("DOTACAO_PER"), dotacaoPer);
    CDS->setValue(QStringLiteral("EMPENHADO"), v.empenhado);
    CDS->setValue(QStringLiteral("LIQUIDADO"), v.liquidado);
    CDS->setValue(QStringLiteral("PAGO"), v.pago);
    CDS->setValue(QStringLiteral("EMPENHADO_PER"), v.empenhadoPer);
    CDS->setValue(QStringLiteral("LIQUIDADO_PER"), v.liquidadoPer);
    CDS->setValue(QStringLiteral("PAGO_PER"), v.pagoPer);
    CDS->post();
    return v;
}
} // namespace

QString TEnsinoQ5::FiltroF1()
{
    return QStringLiteral(
        " (FONGRUPO='01' OR FONGRUPO='03' OR FONGRUPO ='04')  AND NOT(VINGRUPO = '313' OR VINGRUPO = '370')  AND ((NOT CATEC LIKE '_._.71%') AND "
        "(NOT CATEC LIKE '_._.73%') AND (NOT CATEC LIKE '_._.74%') AND ((NOT CATEC LIKE '_._.91%') OR (CATEC LIKE '3.1.91.13%')))  AND ((NOT CATEC "
        "LIKE '3.1.90.01%') AND (NOT CATEC LIKE '3.1.90.03%') AND (NOT CATEC LIKE '3.1.90.08%') AND (NOT CATEC LIKE '3.3.90.08%')) ");
}

QString TEnsinoQ5::FiltroF2()
{
    return QStringLiteral(
        " (((FONGRUPO='01' OR FONGRUPO='03' OR FONGRUPO ='04') AND (VINGRUPO LIKE '3%') AND NOT(VINGRUPO = '311') AND NOT(VINGRUPO = '313') AND "
        "NOT(VINGRUPO = '320') AND NOT(VINGRUPO = '330') AND NOT(VINGRUPO = '340') AND NOT(VINGRUPO = '351') AND NOT(VINGRUPO = '361') AND "
        "NOT(VINGRUPO = '370')) OR ((FONGRUPO='01') AND (VINGRUPO = '112'))) AND ((NOT CATEC LIKE '_._.71%') AND (NOT CATEC LIKE '_._.73%') AND "
        "(NOT CATEC LIKE '_._.74%') AND ((NOT CATEC LIKE '_._.91%') OR (CATEC LIKE '3.1.91.13%'))) AND ((NOT CATEC LIKE '3.3.90.47.12%') AND "
        "(NOT CATEC LIKE '3.1.90.08%') AND (NOT CATEC LIKE '3.3.90.08%')) ");
}

// Categories deducted in the first deduction row. None of them is repeated in F4, and that must
// stay so, as both sums are taken from the same total.
QString TEnsinoQ5::FiltroF3()
{
    return categorias({"3.1.90.01*", "3.1.90.86*", "3.1.90.91.09", "3.1.90.91.15", "3.1.90.91.23", "3.1.90.91.28", "3.1.90.91.45",
                       "3.1.90.91.53", "3.1.90.91.56", "3.1.90.91.58", "3.1.90.92.31", "3.1.90.94.03", "3.1.91.13.10", "3.1.91.13.12",
                       "3.1.91.13.21", "3.1.91.13.23", "3.1.91.92.06", "3.1.91.92.10", "3.1.91.92.18", "3.1.91.92.22", "3.3.90.86*"});
}

// Categories deducted in the second deduction row, under the same source and linkage test as F3.
QString TEnsinoQ5::FiltroF4()
{
    return categorias({"3.1.90.03*", "3.1.90.91.10", "3.1.90.91.16", "3.1.90.91.30", "3.1.90.91.36", "3.1.90.91.47", "3.1.90.91.54",
                       "3.1.90.91.57", "3.1.90.91.59", "3.1.90.91.31", "3.1.90.92.03", "3.1.90.92.59", "3.1.90.94.13", "3.3.90.59.00",
                       "3.3.90.92.59"});
}

PedidoDiario TEnsinoQ5::Pedido()
{
    // Merges both requests so that a single journal holds what the two source quadros need; a
    // change to either one's accounts carries over by itself.
    PedidoDiario p = TEnsinoQ1::Pedido();
    p.junta(TEnsinoQ3::Pedido());
    return p;
}

int TEnsinoQ5::PassosGeracao()
{
    // Each quadro's count includes 1 for its own read, which is removed because the read is
    // shared. Quadro 3 answers 3, so it contributes 2 here.
    return 1 + TEnsinoQ1::PassosGeracao() - 1 + TEnsinoQ3::PassosGeracao() - 1;   // one read, then both quadros' lines
}

ResultadoQuadro5 TEnsinoQ5::GeraQuadros(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDSA, TClientDataSet *CDSB,
                                        TClientDataSet *CDSC)
{
    const auto diario = MotorQuadros::leDiario(Contexto, Conexao, Pedido());
    return GeraQuadros(Contexto, *diario, CDSA, CDSB, CDSC);
}

ResultadoQuadro5 TEnsinoQ5::GeraQuadros(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TClientDataSet *CDSA, TClientDataSet *CDSB,
                                        TClientDataSet *CDSC)
{
    // Lives only for this call and feeds both A and B; each of them clears its filter before
    // returning, so the next user sees all the rows.
    TClientDataSet quadro1;
    TEnsinoQ1::GeraQuadro(Contexto, Diario, &quadro1);
    GeraQuadroA(&quadro1, CDSA, Contexto.Rastreio);
    ResultadoQuadro5 r;
    r.bases = GeraQuadroB(&quadro1, CDSB, Contexto.Rastreio);
    TClientDataSet quadro3;
    TEnsinoQ3::GeraQuadro(Contexto, Diario, &quadro3);
    // Uses the bases just returned by B, so the percentages refer to the same end date and journal
    // as the expenditure.
    r.despesaLiquida = GeraQuadroC(&quadro3, r.bases, CDSC, Contexto.Rastreio);
    return r;
}

void TEnsinoQ5::GeraQuadroA(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS)
{
    TClientDataSet temp;
    // The single-dataset variants generate their own source and pass no tracer on, so the cells of
    // CDS get no origin notes.
    TEnsinoQ1::GeraQuadro(Contexto, Conexao, &temp);
    GeraQuadroA(&temp, CDS);
}

BasesAplicacao TEnsinoQ5::GeraQuadroB(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS)
{
    TClientDataSet temp;
    TEnsinoQ1::GeraQuadro(Contexto, Conexao, &temp);
    return GeraQuadroB(&temp, CDS);
}

ValoresAplicacao TEnsinoQ5::GeraQuadroC(const ContextoGeracao &Contexto, const BasesAplicacao &Bases, DbConnection *Conexao, TClientDataSet *CDS)
{
    TClientDataSet temp;
    TEnsinoQ3::GeraQuadro(Contexto, Conexao, &temp);
    // The caller supplies the bases, normally those GeraQuadroB returned for the same context;
    // bases of 0 leave the percentages null.
    return GeraQuadroC(&temp, Bases, CDS);
}

void TEnsinoQ5::GeraQuadroA(TClientDataSet *temp, TClientDataSet *CDS, RastreioQuadro *rastreio)
{
    CDS->close();
    MotorQuadros::preparaDataSet(CDS, MotorQuadros::Layout::Quadro5A);
    const struct {
        int ordem;
        const char *titulo;
        // Each entry picks one line of Quadro 1 by its SEQ. The two transfer rows share ORDEM 2,
        // so that value does not identify a row.
        const char *filtro;
    } linhas[] = {{1, "Próprias", "SEQ = 0002"}, {2, "Transferências da União", "SEQ = 0031"}, {2, "Transferências do Estado", "SEQ = 0040"}};
    for (const auto &l : linhas) {
        const double v1 = MotorQuadros::somaFiltrada(temp, QLatin1String(l.filtro), QStringLiteral("PREV_ATUAL"));
        const double v2 = MotorQuadros::somaColuna(temp, QStringLiteral("ACUMULADO"));
        appendA(CDS, l.ordem, QString::fromUtf8(l.titulo), v1, v2);
        // The tracer's somaFiltrada receives no filter text, so it must run before the next loop
        // turn replaces the filter.
        if (rastreio) {
            rastreio->define(CDS, QStringLiteral("VALOR1"), rastreio->somaFiltrada(temp, QStringLiteral("PREV_ATUAL")));
            rastreio->define(CDS, QStringLiteral("VALOR2"), rastreio->somaFiltrada(temp, QStringLiteral("ACUMULADO")));
        }
    }
    // In GeraQuadros the same dataset goes to GeraQuadroB next, so the last line's filter must not
    // remain.
    MotorQuadros::semFiltro(temp);
    CDS->first();
}

BasesAplicacao TEnsinoQ5::GeraQuadroB(TClientDataSet *temp, TClientDataSet *CDS, RastreioQuadro *rastreio)
{
    CDS->close();
    MotorQuadros::preparaDataSet(CDS, MotorQuadros::Layout::Quadro5B);
    const double p = MotorQuadros::somaFiltrada(temp, QStringLiteral("SEQ = 0050"), QStringLiteral("PREV_ATUAL"));
    const double a = MotorQuadros::somaColuna(temp, QStringLiteral("ACUMULADO"));
    MotorQuadros::semFiltro(temp);
    BasesAplicacao bases;
    // The returned bases are rounded because they serve as divisors in dataset C, while the
    // minimums below are computed from the unrounded sums.
    bases.BasePrevisao = Arredonda(2, p);
    bases.BaseArrecadacao = Arredonda(2, a);
    CDS->append();
    CDS->setValue(QStringLiteral("ORDEM"), 1);
    CDS->setValue(QStringLiteral("GRUPO"), QStringLiteral("APLICAÇÃO MÍNIMA CONSTITUCIONAL"));
    CDS->setValue(QStringLiteral("COLUNA1"), QStringLiteral("Para o Exercício (Prev. Atualizada)"));
    CDS->setValue(QStringLiteral("COLUNA2"), QStringLiteral("Até o Período (Arrecadação)"));
    CDS->setValue(QStringLiteral("VALOR1"), p == 0.0 ? 0.0 : Arredonda(2, p * PercentualMinimoSaude / 100.0));
    // At 15 %, collected revenue of 2000.00 gives a minimum of 300.00.
    CDS->setValue(QStringLiteral("VALOR2"), a == 0.0 ? 0.0 : Arredonda(2, a * PercentualMinimoSaude / 100.0));
    CDS->post();
    // A share of a total cannot be traced to postings, so both cells get an explanation in place
    // of an origin.
    if (rastreio)
        for (const char *coluna : {"VALOR1", "VALOR2"})
            rastreio->naoSoma(CDS, QLatin1String(coluna),
                              QStringLiteral("o mínimo é %1% do TOTAL DE RECEITAS (linha 50) do Quadro 1, não uma soma de lançamentos; "
                                             "a origem está nessa linha do Quadro 1")
                                  .arg(PercentualMinimoSaude));
    CDS->first();
    return bases;
}

ValoresAplicacao TEnsinoQ5::GeraQuadroC(TClientDataSet *temp, const BasesAplicacao &Bases, TClientDataSet *CDS, RastreioQuadro *rastreio)
{
    CDS->close();
    MotorQuadros::preparaDataSet(CDS, MotorQuadros::Layout::Quadro5C);
    // Where the amounts come from: the Quadro 3 cells under each filter.
    const QString executados[3] = {QStringLiteral("EMPENHADO"), QStringLiteral("LIQUIDADO"), QStringLiteral("PAGO")};
    Rastreio::Celula origemDot, origemTotal[3], origemLiquido[3];
    // Reads whichever filter is active at the time of the call, so it belongs directly after the
    // somaExecutado whose rows it should describe. It fills three cells in the order of
    // `executados`.
    auto origemFiltro = [&](Rastreio::Celula *destino) {
        if (rastreio)
            for (int i = 0; i < 3; ++i)
                destino[i] = rastreio->somaFiltrada(temp, executados[i]);
    };
    // Annotates the row appended last, so it has to follow its appendC before another row is
    // added. A null `dotacao` means the row has no budget amount to trace.
    auto marca = [&](const Rastreio::Celula *dotacao, const Rastreio::Celula *valores) {
        if (!rastreio)
            return;
        if (dotacao)
            rastreio->define(CDS, QStringLiteral("DOTACAO"), *dotacao);
        for (int i = 0; i < 3; ++i)
            rastreio->define(CDS, executados[i], valores[i]);
        for (const char *coluna : {"DOTACAO_PER", "EMPENHADO_PER", "LIQUIDADO_PER", "PAGO_PER"})
            rastreio->naoSoma(CDS, QLatin1String(coluna), QStringLiteral("é um percentual da base de receitas, não uma soma de lançamentos"));
    };
    // Budget and executed amounts use different filters, so the origin of the budget is taken
    // before F2 replaces F1.
    const double dot = MotorQuadros::somaFiltrada(temp, FiltroF1(), QStringLiteral("ATUALIZADO"));
    if (rastreio)
        origemDot = rastreio->somaFiltrada(temp, QStringLiteral("ATUALIZADO"));
    const Executado total = somaExecutado(temp, FiltroF2());
    origemFiltro(origemTotal);
    // The budget is measured against forecast revenue, whereas appendC measures executed amounts
    // against collected revenue. A zero forecast leaves the percentage null.
    const QVariant dotacaoPer = Bases.BasePrevisao == 0.0 ? QVariant() : QVariant(Arredonda(2, dot / Bases.BasePrevisao * 100.0));
    appendC(CDS, Bases, 1, QStringLiteral("DESPESAS"), QStringLiteral("DESP. TOTAL C/ REC. PRÓPRIOS"), Arredonda(2, dot), dotacaoPer, total, total);
    marca(&origemDot, origemTotal);
    // The net starts from the rounded gross and is rounded again after each deduction. A gross of
    // 1000.004 becomes 1000.00; less 200.126 it is 799.87, and less 50.00 it ends at 749.87.
    Executado liquido{Arredonda(2, total.e), Arredonda(2, total.l), Arredonda(2, total.p)};
    for (int i = 0; i < 3; ++i)
        origemLiquido[i] = origemTotal[i];

    const Executado aposentadorias = somaExecutado(temp, FiltroF3());
    Rastreio::Celula origemDeducao[3];
    origemFiltro(origemDeducao);
    appendC(CDS, Bases, 2, QStringLiteral("DEDUÇÕES"), QStringLiteral("(-) Despesas com Aposentadoras - (3190.01)"), QVariant(), QVariant(),
            aposentadorias, aposentadorias);
    marca(nullptr, origemDeducao);
    // The factor -1 makes the net row's origin subtract the deducted cells, in step with the
    // subtraction of the amounts below.
    for (int i = 0; i < 3; ++i)
        origemLiquido[i].junta(origemDeducao[i], -1);
    liquido = {Arredonda(2, liquido.e - aposentadorias.e), Arredonda(2, liquido.l - aposentadorias.l), Arredonda(2, liquido.p - aposentadorias.p)};

    const Executado pensoes = somaExecutado(temp, FiltroF4());
    // Reuses the array of the previous deduction, which is possible because its content has
    // already been noted and merged into the net origin.
    origemFiltro(origemDeducao);
    appendC(CDS, Bases, 2, QStringLiteral("DEDUÇÕES"), QStringLiteral("(-) Despesas com Pensões - (3190.03)"), QVariant(), QVariant(), pensoes, pensoes);
    marca(nullptr, origemDeducao);
    for (int i = 0; i < 3; ++i)
        origemLiquido[i].junta(origemDeducao[i], -1);
    liquido = {Arredonda(2, liquido.e - pensoes.e), Arredonda(2, liquido.l - pensoes.l), Arredonda(2, liquido.p - pensoes.p)};

    // The net serves as both amount and percentage source, so its percentages come from rounded
    // values. This is the row whose values the function returns.
    const ValoresAplicacao despesaLiquida = appendC(CDS, Bases, 2, QStringLiteral("DESPESA LÍQUIDA"), QStringLiteral("DESPESA LÍQUIDA DA SAÚDE"),
                                                    QVariant(), QVariant(), liquido, liquido);
    marca(nullptr, origemLiquido);
    // Leaves the source dataset unfiltered for its owner; the sums and origins needed from it are
    // complete by now.
    MotorQuadros::semFiltro(temp);
    CDS->first();
    return despesaLiquida;
}
