/*
 * Builds the Quadro 1 table from journal postings summed by group. Gera reads the journal for the
 * accounts named in Pedido, and GeraTabela lays out title, ledger and formula lines. A ledger line
 * hands the engine consulta with four account conditions over one list of revenue codes; a formula
 * line combines lines already in the table and merges their traces. Order matters: a title must
 * exist before CalculaFormula can write totals into it, and lower totals must be ready before the
 * totals that use them.
 */
#include "quadros/UClasseSaudeQuadro1.h"

#include "quadros/LinhaReceita.h"
#include "quadros/MotorQuadros.h"
#include "quadros/ProgressoGeracao.h"
#include "quadros/RastreioQuadro.h"
#include "quadros/arredonda.h"

namespace {
using MotorQuadros::LinhaConsulta;

// Account conditions, one per pass.
const CondicaoTexto kContaInicial{{"5211%"}, {"521120101%"}};
// The second list excludes: an account must match a prefix of the first list and none of the
// second.
const CondicaoTexto kContaAtual{{"521%"}, {"521120101%", "521210301%"}};
const CondicaoTexto kContaRealizado{{"6212%"}, {}};
const CondicaoTexto kContaDeducao{{"6213%"}, {"6213101%"}};
// Line 32 (federal transfers) has the first two exchanged.
const CondicaoTexto kContaInicial32{{"521%"}, {"521120101%"}};
// Only the accepted prefixes trade places; each exclusion list stays with its own pass.
const CondicaoTexto kContaAtual32{{"5211%"}, {"521120101%", "521210301%"}};

// Code lists: the revenue code starts with one of the prefixes.
CondicaoTexto codigos(std::initializer_list<const char *> prefixos)
{
    CondicaoTexto c;
    for (const char *p : prefixos)
        c.algum << QByteArray(p) + '%';
    return c;
}
const CondicaoTexto kIMP = codigos({"11130311", "11130321", "11130341", "11125001", "11125301", "11145111", "11120111"});
const CondicaoTexto kDIV = codigos({"11130313", "11130323", "11130343", "11125003", "11125303", "11145113", "11120113"});
const CondicaoTexto kFED = codigos({"17115111", "17115201"});
const CondicaoTexto kEST = codigos({"17215001", "17215101", "17215201", "17295301"});

// Joins every root with every digit, for instance 1113031 and 2 into 11130312%. Digits 1 and 3 are
// left out because they end the prefixes of kIMP and kDIV, so no revenue code can match two of
// these three lists.
CondicaoTexto listaJM()
{
    CondicaoTexto jm;
    for (const char *raiz : {"1113031", "1113032", "1113034", "1112500", "1112530", "1114511", "1112011", "1112012"})
        for (const char *digito : {"2", "4", "5", "6", "7", "8"})
            jm.algum << QByteArray(raiz) + digito + '%';
    return jm;
}

// SELECT P.CODRE, R.NOMRE, CAST(SUM(..)-SUM(..) AS NUMERIC(14,2)) FROM CONDIA_TCE P LEFT JOIN RECTAB R
// ON R.CODRENUMERO = (P.CODRE||'0000') WHERE <conta> AND <codigos> AND (P.DATAE <= DataFinal)
// AND (P.IE <= 32) GROUP BY P.CODRE, R.NOMRE, on the groups read from the journal.
std::vector<LinhaConsulta> consulta(const DiarioAgregado &diario, int periodo, const TEnsinoQ1::Consulta &c)
{
    std::vector<LinhaConsulta> linhas;
    const std::vector<GrupoReceita> &grupos = diario.receitas();
    for (size_t i = 0; i < grupos.size(); ++i) {
        const GrupoReceita &g = grupos[i];
        // A null IE is rejected explicitly, since in SQL a comparison with null is not true and
        // the row would drop out. Testing periodo here lets one journal read serve several end
        // dates.
        if (g.periodo > periodo || !c.conta.vale(diario.bytes(g.balco), g.balco == kNulo)
            || !c.codigos.vale(diario.bytes(g.codre), g.codre == kNulo) || g.ieNulo || g.ie > 32)
            continue;
        // As in the join, a code with two names gives two rows, each with the full sum and not
        // half of it. The group index i travels with the row so that its postings can be traced
        // later.
        for (IdTexto nome : diario.nomesReceita(g.codre))
            linhas.push_back({{g.codre, nome}, g.soma, std::vector<int>{int(i)}});
    }
    // Groups that differ only in other fields, such as the account, share code and name; columns 0
    // and 1 are the key that merges them.
    return MotorQuadros::agrupa(diario, linhas, {0, 1});
}

void linhaContabil(const ContextoGeracao &ctx, const DiarioAgregado &diario, int seq, const CondicaoTexto &codigos, TabelaQuadro &CDS,
                   bool trocaPrevisoes = false)
{
    TEnsinoQ1::AdicionaLinha(ctx, diario, 1, seq, QString(11, QLatin1Char(' ')),
                             TEnsinoQ1::Consulta{trocaPrevisoes ? kContaInicial32 : kContaInicial, codigos},
                             TEnsinoQ1::Consulta{trocaPrevisoes ? kContaAtual32 : kContaAtual, codigos},
                             TEnsinoQ1::Consulta{kContaRealizado, codigos}, TEnsinoQ1::Consulta{kContaDeducao, codigos}, CDS);
}

void titulo(const ContextoGeracao &ctx, const DiarioAgregado &diario, int seq, int espacos, const QString &texto, TabelaQuadro &CDS)
{
    // With all four passes absent the engine makes a title line, whose amounts CalculaFormula can
    // fill in afterwards.
    TEnsinoQ1::AdicionaLinha(ctx, diario, 1, seq, QString(espacos, QLatin1Char(' ')) + texto, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, CDS);
}

const CondicaoTexto kCodigosJM = listaJM();
} // namespace

PedidoDiario TEnsinoQ1::Pedido()
{
    PedidoDiario p;
    // Prefixes repeat between conditions (5211% is in kContaInicial and kContaAtual32), so each is
    // added once. A new account condition must join this list, or its accounts are not requested
    // from the journal.
    for (const CondicaoTexto *c : {&kContaInicial, &kContaAtual, &kContaRealizado, &kContaDeducao, &kContaInicial32, &kContaAtual32})
        for (const QByteArray &prefixo : c->prefixos())
            if (!p.contasReceita.contains(prefixo))
                p.contasReceita << prefixo;
    return p;
}

int TEnsinoQ1::PassosGeracao()
{
    // The 5 must follow the number of linhaContabil calls in GeraTabela; titles and formulas are
    // not counted.
    return 1 + 5;   // the journal read, then five ledger lines
}

void TEnsinoQ1::AdicionaLinha(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, int Quadro, int Seq, const QString &Titulo,
                              const std::optional<Consulta> &Inicial, const std::optional<Consulta> &Atual,
                              const std::optional<Consulta> &Realizado, const std::optional<Consulta> &Deducao, TabelaQuadro &CDS)
{
    // The four passes share one type, so exchanging two of them would still compile; their order
    // here decides which column each one feeds.
    MotorQuadros::adicionaLinhaReceita(Contexto, Diario, CDS, LinhaReceita::formatoQuadro1(), Quadro, Seq, Titulo, consulta, Inicial, Atual,
                                       Realizado, Deducao);
}

void TEnsinoQ1::CalculaFormula(const QString &Campo, int Seq, TabelaQuadro &CDS, const QString &Formula)
{
    const QString colunas[3] = {QStringLiteral("PREV_INICIAL"), QStringLiteral("PREV_ATUAL"), QStringLiteral("ACUMULADO")};
    double total[3] = {0.0, 0.0, 0.0};
    Rastreio::Celula origem[3];
    QString token;
    for (const QChar c : Formula) {
        // The operator comes after its operand and applies to the running total, strictly left to
        // right. With line sums 100, 40 and 5, "3+10+20+" goes 0, 100, 140, 145. An operand with
        // no operator after it is never applied, hence the closing + in every formula.
        if (c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('*') && c != QLatin1Char('/')) {
            token += c;
            continue;
        }
        // The operand: the rows of the named line, as the filter "<Campo> = <line>" picks them.
        const std::vector<int> linhas = CDS.filtra(Campo + QStringLiteral(" = ") + token);
        double soma[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < 3; ++i)
            soma[i] = CDS.soma(linhas, colunas[i]);
        // A formula row is the union of its lines; a product or a quotient is no sum of postings.
        for (int i = 0; i < 3; ++i) {
            // A minus turns the signs of the operand's parcels. Once a reason is set by a product
            // or quotient, later additions do not clear it.
            if (c == QLatin1Char('+') || c == QLatin1Char('-'))
                origem[i].junta(CDS.origemSoma(linhas, colunas[i]), c == QLatin1Char('+') ? 1 : -1);
            else
                origem[i].naoSoma = QStringLiteral("a fórmula da linha multiplica ou divide linhas: o valor não é uma soma de lançamentos");
        }
        // Each column combines with its own operand sum; a division by a zero sum leaves
        // that column at zero rather than wiping the other columns.
        for (int i = 0; i < 3; ++i) {
            switch (c.unicode()) {
            case '+': total[i] += soma[i]; break;
            case '-': total[i] -= soma[i]; break;
            case '*': total[i] *= soma[i]; break;
            case '/': total[i] = soma[i] == 0.0 ? 0.0 : total[i] / soma[i]; break;
            }
        }
        token.clear();
    }
    // The target is the first row of line Seq. If the line has not been added yet, the result is
    // dropped without an error.
    const int alvo = CDS.localiza({Campo}, {Seq});
    if (alvo < 0)
        return;
    // Rounding happens only here, after the whole formula, so intermediate totals keep their full
    // precision.
    CDS.edita(alvo, {{colunas[0], Arredonda(2, total[0])}, {colunas[1], Arredonda(2, total[1])}, {colunas[2], Arredonda(2, total[2])}});
    for (int i = 0; i < 3; ++i)
        CDS.defineOrigem(alvo, colunas[i], origem[i]);
}

QuadroGerado TEnsinoQ1::Gera(const ContextoGeracao &Contexto, DbConnection *Conexao)
{
    const auto diario = MotorQuadros::leDiario(Contexto, Conexao, Pedido());
    // The read goes along with the table because the cells' group numbers are indices into it.
    return MotorQuadros::quadro(Contexto, 1, {GeraTabela(Contexto, *diario)}, diario);
}

TabelaQuadro TEnsinoQ1::GeraTabela(const ContextoGeracao &Contexto, const DiarioAgregado &Diario)
{
    TabelaQuadro tabela = MotorQuadros::tabela(QStringLiteral("cdsQ1"), MotorQuadros::Layout::Quadro1);
    TabelaQuadro &CDS = tabela;
    const ContextoGeracao &c = Contexto;
    const DiarioAgregado &d = Diario;

    titulo(c, d, 1, 0, QStringLiteral("A) RECEITAS TOTAIS DE IMPOSTOS E TRANSFERÊNCIAS"), CDS);
    titulo(c, d, 2, 4, QStringLiteral("PROPRIOS"), CDS);
    titulo(c, d, 3, 7, QStringLiteral("IMPOSTOS"), CDS);
    linhaContabil(c, d, 4, kIMP, CDS);
    CalculaFormula(QStringLiteral("SEQ"), 3, CDS, QStringLiteral("4+"));
    titulo(c, d, 10, 7, QStringLiteral("DÍVIDA ATIVA DE IMPOSTOS"), CDS);
    linhaContabil(c, d, 11, kDIV, CDS);
    CalculaFormula(QStringLiteral("SEQ"), 10, CDS, QStringLiteral("11+"));
    titulo(c, d, 20, 7, QStringLiteral("JUROS E MULTAS DE IMPOSTOS E DE DÍVIDA ATIVA DE IMPOSTOS"), CDS);
    linhaContabil(c, d, 21, kCodigosJM, CDS);
    CalculaFormula(QStringLiteral("SEQ"), 20, CDS, QStringLiteral("21+"));
    CalculaFormula(QStringLiteral("SEQ"), 2, CDS, QStringLiteral("3+10+20+"));
    titulo(c, d, 30, 4, QStringLiteral("TRANSFERÊNCIAS"), CDS);
    titulo(c, d, 31, 7, QStringLiteral("FEDERAIS"), CDS);
    // The final true selects kContaInicial32 and kContaAtual32 for this line alone.
    linhaContabil(c, d, 32, kFED, CDS, true);
    CalculaFormula(QStringLiteral("SEQ"), 31, CDS, QStringLiteral("32+"));
    titulo(c, d, 40, 7, QStringLiteral("ESTADUAIS"), CDS);
    linhaContabil(c, d, 41, kEST, CDS);
    CalculaFormula(QStringLiteral("SEQ"), 40, CDS, QStringLiteral("41+"));
    CalculaFormula(QStringLiteral("SEQ"), 30, CDS, QStringLiteral("31+40+"));
    titulo(c, d, 50, 0, QStringLiteral("TOTAL DE RECEITAS"), CDS);
    CalculaFormula(QStringLiteral("SEQ"), 50, CDS, QStringLiteral("2+30+"));

    // Ordering by SEQ keeps each title ahead of its detail rows, such as 10 before 11; RECEITA
    // orders the rows within one line.
    tabela.defineIndice(QStringLiteral("QUADRO;SEQ;RECEITA"));
    return tabela;
}
