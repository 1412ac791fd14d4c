/*
 * Derives three tables from generated Quadros instead of from the postings themselves. GeraTabelas
 * generates Quadro 1 for tables A and B, then Quadro 3 for table C; B must come before C because
 * it supplies the revenue bases that C divides by. Rows are picked by filter texts, summed,
 * rounded to two decimals and appended, and the origins of the summed cells travel with the
 * amounts. Table C starts from a total, takes off two deductions and closes with the net row,
 * whose stored values also go back to the caller.
 */
#include "quadros/UClasseSaudeQuadro5.h"

#include "quadros/AplicacaoMinima.h"
#include "quadros/MotorQuadros.h"
#include "quadros/ProgressoGeracao.h"
#include "quadros/RastreioQuadro.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "quadros/UClasseSaudeQuadro3.h"
#include "quadros/arredonda.h"

#include <QStringList>

namespace {
// Common start of FiltroF3 and FiltroF4; its last parenthesis stays open for categorias to close.
// Linkage 112 does not begin with 3, so it has its own branch, for source 01 only: source 01 with
// 312 or 112 passes, source 04 with 112 does not.
const QString kAbertura34 = QStringLiteral(
    " (((FONGRUPO='01' OR FONGRUPO='03' OR FONGRUPO ='04') AND (VINGRUPO LIKE '3%') AND NOT(VINGRUPO = '311') AND NOT(VINGRUPO = '313') "
    "AND NOT(VINGRUPO = '320') AND NOT(VINGRUPO = '330') AND NOT(VINGRUPO = '340') AND NOT(VINGRUPO = '351') AND NOT(VINGRUPO = '361')) "
    "OR ((FONGRUPO='01') AND (VINGRUPO = '112'))) AND (");

QString categorias(const QStringList &valores)
{
    // Codes X and Y give (CATEC = 'X') OR (CATEC = 'Y') and then the closing parenthesis. The list
    // must not be empty, or the filter would end in an empty pair of parentheses.
    QStringList testes;
    for (const QString &v : valores)
        testes << QStringLiteral("(CATEC = '%1')").arg(v);
    return kAbertura34 + testes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// Returns the row's index so that GeraTabelaA can attach the origins of both values to it.
int appendA(TabelaQuadro &CDS, int ordem, const QString &titulo, double v1, double v2)
{
    const int l = CDS.acrescenta();
    CDS.define(l, QStringLiteral("ORDEM"), ordem);
    CDS.define(l, QStringLiteral("GRUPO"), QStringLiteral("RECEITAS DE IMPOSTOS"));
    CDS.define(l, QStringLiteral("SUBGRUPO"), QStringLiteral("RECEITAS"));
    CDS.define(l, QStringLiteral("TITULO"), titulo);
    CDS.define(l, QStringLiteral("VALOR1"), Arredonda(2, v1));
    CDS.define(l, QStringLiteral("VALOR2"), Arredonda(2, v2));
    return l;
}

// This order is also that of Executado::origem, which somaExecutado fills and appendC reads by the
// same index.
const QString kExecutados[3] = {QStringLiteral("EMPENHADO"), QStringLiteral("LIQUIDADO"), QStringLiteral("PAGO")};

// Sums of EMPENHADO, LIQUIDADO and PAGO under a filter, and where each comes from.
struct Executado {
    double e = 0, l = 0, p = 0;
    Rastreio::Celula origem[3];
};
Executado somaExecutado(const TabelaQuadro &temp, const QString &filtro)
{
    // One selection serves both the sums and the origins, so the two speak of the same rows.
    const std::vector<int> linhas = temp.filtra(filtro);
    Executado x;
    x.e = temp.soma(linhas, kExecutados[0]);
    x.l = temp.soma(linhas, kExecutados[1]);
    x.p = temp.soma(linhas, kExecutados[2]);
    for (int i = 0; i < 3; ++i)
        x.origem[i] = temp.origemSoma(linhas, kExecutados[i]);
    return x;
}

// Writes one row of table C and returns what it stored. Percentages are taken before the amount is
// rounded: with a base of 2000.00 and 345.678 paid, PAGO is 345.68 and PAGO_PER is 345.678 / 2000
// * 100, stored as 17.28. Rows without a budget pass empty variants for dotacao and dotacaoPer and
// a null origemDotacao.
ValoresAplicacao appendC(TabelaQuadro &CDS, const BasesAplicacao &bases, int ordem, const QString &subgrupo, const QString &titulo,
                         const QVariant &dotacao, const QVariant &dotacaoPer, const Executado &valores, const Executado &baseDosPercentuais,
                         const Rastreio::Celula *origemDotacao)
{
    // A percentage not set is a null float, as the dataset holds it.
    auto percentual = [&bases](double valor) -> QVariant {
        // Prevents a division by zero and keeps a missing base distinct from 0 %. The exact
        // comparison suits a base that GeraTabelaB has already rounded to two decimals.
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
    const int l = CDS.acrescenta();
    CDS.define(l, QStringLiteral("QUADRO"), 5);
    CDS.define(l, QStringLiteral("ORDEM"), ordem);
    CDS.define(l, QStringLiteral("GRUPO"), QStringLiteral("APURAÇÃO DA APLICAÇÃO"));
    CDS.define(l, QStringLiteral("SUBGRUPO"), subgrupo);
    CDS.define(l, QStringLiteral("TITULO"), titulo);
    CDS.define(l, QStringLiteral("DOTACAO"), dotacao);
    CDS.define(l, QStringLiteral("DOTACAO_PER"), dotacaoPer);
    CDS.define(l, QStringLiteral("EMPENHADO"), v.empenhado);
    CDS.define(l, QStringLiteral("LIQUIDADO"), v.liquidado);
    CDS.define(l, QStringLiteral("PAGO"), v.pago);
    CDS.define(l, QStringLiteral("EMPENHADO_PER"), v.empenhadoPer);
    CDS.define(l, QStringLiteral("LIQUIDADO_PER"), v.liquidadoPer);
    CDS.define(l, QStringLiteral("PAGO_PER"), v.pagoPer);
    if (origemDotacao)
        CDS.defineOrigem(l, QStringLiteral("DOTACAO"), *origemDotacao);
    for (int i = 0; i < 3; ++i)
        CDS.defineOrigem(l, kExecutados[i], valores.origem[i]);
    for (const char *coluna : {"DOTACAO_PER", "EMPENHADO_PER", "LIQUIDADO_PER", "PAGO_PER"})
        CDS.naoSoma(l, QLatin1String(coluna), QStringLiteral("é um percentual da base de receitas, não uma soma de lançamentos"));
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

QString TEnsinoQ5::FiltroF3()
{
    // Codes of the first deduction. None of them is repeated in FiltroF4; a code in both lists
    // would be taken off the net amount twice.
    return categorias({"3.1.90.01*", "3.1.90.86*", "3.1.90.91.09", "3.1.90.91.15", "3.1.90.91.23", "3.1.90.91.28", "3.1.90.91.45",
                       "3.1.90.91.53", "3.1.90.91.56", "3.1.90.91.58", "3.1.90.92.31", "3.1.90.94.03", "3.1.91.13.10", "3.1.91.13.12",
                       "3.1.91.13.21", "3.1.91.13.23", "3.1.91.92.06", "3.1.91.92.10", "3.1.91.92.18", "3.1.91.92.22", "3.3.90.86*"});
}

QString TEnsinoQ5::FiltroF4()
{
    return categorias({"3.1.90.03*", "3.1.90.91.10", "3.1.90.91.16", "3.1.90.91.30", "3.1.90.91.36", "3.1.90.91.47", "3.1.90.91.54",
                       "3.1.90.91.57", "3.1.90.91.59", "3.1.90.91.31", "3.1.90.92.03", "3.1.90.92.59", "3.1.90.94.13", "3.3.90.59.00",
                       "3.3.90.92.59"});
}

PedidoDiario TEnsinoQ5::Pedido()
{
    // Joining the two requests lets a single journal read feed both Quadro 1 and Quadro 3.
    PedidoDiario p = TEnsinoQ1::Pedido();
    p.junta(TEnsinoQ3::Pedido());
    return p;
}

int TEnsinoQ5::PassosGeracao()
{
    // Each Quadro's count includes a read of its own, which is taken off here. Quadro 3 counts 3,
    // so with N steps in Quadro 1 the result is 1 + (N - 1) + 2 = N + 2.
    return 1 + TEnsinoQ1::PassosGeracao() - 1 + TEnsinoQ3::PassosGeracao() - 1;   // one read, then both quadros' lines
}

QuadroGerado TEnsinoQ5::Gera(const ContextoGeracao &Contexto, DbConnection *Conexao, ResultadoQuadro5 *resultado)
{
    const auto diario = MotorQuadros::leDiario(Contexto, Conexao, Pedido());
    return MotorQuadros::quadro(Contexto, 5, GeraTabelas(Contexto, *diario, resultado), diario);
}

std::vector<TabelaQuadro> TEnsinoQ5::GeraTabelas(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, ResultadoQuadro5 *resultado)
{
    ResultadoQuadro5 r;
    const TabelaQuadro quadro1 = TEnsinoQ1::GeraTabela(Contexto, Diario);
    std::vector<TabelaQuadro> tabelas;
    tabelas.push_back(GeraTabelaA(quadro1));
    // Fills r.bases, which GeraTabelaC reads below; if C ran first the bases would still be 0 and
    // its percentages null.
    tabelas.push_back(GeraTabelaB(quadro1, &r.bases));
    const TabelaQuadro quadro3 = TEnsinoQ3::GeraTabela(Contexto, Diario);
    tabelas.push_back(GeraTabelaC(quadro3, r.bases, &r.despesaLiquida));
    // Written last, so an exception on the way leaves the caller's structure untouched.
    if (resultado)
        *resultado = r;
    return tabelas;
}

TabelaQuadro TEnsinoQ5::GeraTabelaA(const TabelaQuadro &temp)
{
    TabelaQuadro CDS = MotorQuadros::tabela(QStringLiteral("cdsQ5A"), MotorQuadros::Layout::Quadro5A);
    // Each entry sums the Quadro 1 rows of one SEQ, and both transfers share ORDEM 2. The titles
    // go through fromUtf8 because they hold accented letters, while the filters are plain ASCII.
    const struct {
        int ordem;
        const char *titulo;
        const char *filtro;
    } linhas[] = {{1, "Próprias", "SEQ = 0002"}, {2, "Transferências da União", "SEQ = 0031"}, {2, "Transferências do Estado", "SEQ = 0040"}};
    for (const auto &l : linhas) {
        const std::vector<int> filtradas = temp.filtra(QLatin1String(l.filtro));
        const double v1 = temp.soma(filtradas, QStringLiteral("PREV_ATUAL"));
        const double v2 = temp.soma(filtradas, QStringLiteral("ACUMULADO"));
        const int linha = appendA(CDS, l.ordem, QString::fromUtf8(l.titulo), v1, v2);
        CDS.defineOrigem(linha, QStringLiteral("VALOR1"), temp.origemSoma(filtradas, QStringLiteral("PREV_ATUAL")));
        CDS.defineOrigem(linha, QStringLiteral("VALOR2"), temp.origemSoma(filtradas, QStringLiteral("ACUMULADO")));
    }
    return CDS;
}

TabelaQuadro TEnsinoQ5::GeraTabelaB(const TabelaQuadro &temp, BasesAplicacao *Bases)
{
    TabelaQuadro CDS = MotorQuadros::tabela(QStringLiteral("cdsQ5B"), MotorQuadros::Layout::Quadro5B);
    const std::vector<int> linha50 = temp.filtra(QStringLiteral("SEQ = 0050"));
    const double p = temp.soma(linha50, QStringLiteral("PREV_ATUAL"));
    const double a = temp.soma(linha50, QStringLiteral("ACUMULADO"));
    // The bases are kept rounded, and table C divides by these rounded figures.
    BasesAplicacao bases;
    bases.BasePrevisao = Arredonda(2, p);
    bases.BaseArrecadacao = Arredonda(2, a);
    const int l = CDS.acrescenta();
    CDS.define(l, QStringLiteral("ORDEM"), 1);
    CDS.define(l, QStringLiteral("GRUPO"), QStringLiteral("APLICAÇÃO MÍNIMA CONSTITUCIONAL"));
    CDS.define(l, QStringLiteral("COLUNA1"), QStringLiteral("Para o Exercício (Prev. Atualizada)"));
    CDS.define(l, QStringLiteral("COLUNA2"), QStringLiteral("Até o Período (Arrecadação)"));
    // The minimum comes from the unrounded sum, not from the rounded base: at 15 %, a sum of
    // 100.034 gives 15.0051, stored as 15.01, where the base of 100.03 would give 15.00.
    CDS.define(l, QStringLiteral("VALOR1"), p == 0.0 ? 0.0 : Arredonda(2, p * PercentualMinimoSaude / 100.0));
    CDS.define(l, QStringLiteral("VALOR2"), a == 0.0 ? 0.0 : Arredonda(2, a * PercentualMinimoSaude / 100.0));
    for (const char *coluna : {"VALOR1", "VALOR2"})
        CDS.naoSoma(l, QLatin1String(coluna),
                    QStringLiteral("o mínimo é %1% do TOTAL DE RECEITAS (linha 50) do Quadro 1, não uma soma de lançamentos; "
                                   "a origem está nessa linha do Quadro 1")
                        .arg(PercentualMinimoSaude));
    if (Bases)
        *Bases = bases;
    return CDS;
}

TabelaQuadro TEnsinoQ5::GeraTabelaC(const TabelaQuadro &temp, const BasesAplicacao &Bases, ValoresAplicacao *liquida)
{
    TabelaQuadro CDS = MotorQuadros::tabela(QStringLiteral("cdsQ5C"), MotorQuadros::Layout::Quadro5C);
    // The budget has its own filter, so DOTACAO and the executed amounts of the total row do not
    // cover the same set of Quadro 3 rows.
    const std::vector<int> dotadas = temp.filtra(FiltroF1());
    const double dot = temp.soma(dotadas, QStringLiteral("ATUALIZADO"));
    const Rastreio::Celula origemDot = temp.origemSoma(dotadas, QStringLiteral("ATUALIZADO"));
    const Executado total = somaExecutado(temp, FiltroF2());
    // The budget is measured against the forecast base, while appendC measures the executed
    // amounts against the collected one.
    const QVariant dotacaoPer = Bases.BasePrevisao == 0.0 ? QVariant() : QVariant(Arredonda(2, dot / Bases.BasePrevisao * 100.0));
    appendC(CDS, Bases, 1, QStringLiteral("DESPESAS"), QStringLiteral("DESP. TOTAL C/ REC. PRÓPRIOS"), Arredonda(2, dot), dotacaoPer, total, total,
            &origemDot);
    // The net amount starts from the rounded total, the figure shown in the first row, and takes
    // over the total's origins.
    Executado liquido;
    liquido.e = Arredonda(2, total.e);
    liquido.l = Arredonda(2, total.l);
    liquido.p = Arredonda(2, total.p);
    for (int i = 0; i < 3; ++i)
        liquido.origem[i] = total.origem[i];

    // Each deduction lowers the net amount by its own, rounded at every step.
    auto deduz = [&](const Executado &deducao) {
        // A total of 1000.004 starts as 1000.00; less 200.006 it becomes 799.99, and less a second
        // deduction of 50.00 it ends at 749.99.
        liquido.e = Arredonda(2, liquido.e - deducao.e);
        liquido.l = Arredonda(2, liquido.l - deducao.l);
        liquido.p = Arredonda(2, liquido.p - deducao.p);
        // The factor -1 enters the deducted cells as negative parts, so that the traced origins
        // follow the subtraction made above.
        for (int i = 0; i < 3; ++i)
            liquido.origem[i].junta(deducao.origem[i], -1);
    };
    const Executado aposentadorias = somaExecutado(temp, FiltroF3());
    appendC(CDS, Bases, 2, QStringLiteral("DEDUÇÕES"), QStringLiteral("(-) Despesas com Aposentadoras - (3190.01)"), QVariant(), QVariant(),
            aposentadorias, aposentadorias, nullptr);
    deduz(aposentadorias);
    const Executado pensoes = somaExecutado(temp, FiltroF4());
    appendC(CDS, Bases, 2, QStringLiteral("DEDUÇÕES"), QStringLiteral("(-) Despesas com Pensões - (3190.03)"), QVariant(), QVariant(), pensoes,
            pensoes, nullptr);
    deduz(pensoes);

    // Must come after both deductions, since appendC stores liquido as it stands at the call. Its
    // percentages therefore start from net amounts already rounded to two decimals, unlike those
    // of the rows above.
    const ValoresAplicacao despesaLiquida = appendC(CDS, Bases, 2, QStringLiteral("DESPESA LÍQUIDA"), QStringLiteral("DESPESA LÍQUIDA DA SAÚDE"),
                                                    QVariant(), QVariant(), liquido, liquido, nullptr);
    if (liquida)
        *liquida = despesaLiquida;
    return CDS;
}
