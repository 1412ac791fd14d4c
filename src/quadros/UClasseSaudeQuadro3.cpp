/*
 * Recreates in memory a grouped SQL query over expenditure postings and turns its result into the
 * table cdsQ3. Gera reads the journal once with the accounts named by Pedido, and GeraTabela then
 * asks AdicionaLinha for two lines, one per set of subfunctions. For each line, up to five passes
 * filter the same groups by different account conditions, and each pass fills one amount column of
 * rows matched by key. Conditions follow SQL's three-valued logic, so a group is kept only when
 * its condition is true, not when it is null.
 */
#include "quadros/UClasseSaudeQuadro3.h"

#include "quadros/MotorQuadros.h"
#include "quadros/ProgressoGeracao.h"
#include "quadros/RastreioQuadro.h"
#include "platform/db/firebirdtext.h"

namespace {
using MotorQuadros::LinhaConsulta;

// Same order as the columns built in consulta. AdicionaLinha also picks its key parts by position
// (3 is FONGRUPO, 10 is MODALIDADE), so the three must change together.
const char *const kCampos[] = {"FUNCAO", "SUBFUNCAO", "FUNCAONOME", "FONGRUPO", "FONGRUPODESC", "VINGRUPO", "VINCODIGO", "VINCODIGONOME", "CATEC", "NOME", "MODALIDADE"};
const char *const kValores[] = {"INICIAL", "ATUALIZADO", "EMPENHADO", "LIQUIDADO", "PAGO"};

// Truth of an SQL condition: a comparison with null is neither true nor false.
enum class Logico { Falso, Verdadeiro, Nulo };
// The second operand is a function so that a false first one keeps it from running, which matters
// because converting a code can fail. A null first operand still runs it: null AND false is false,
// null AND true stays null.
Logico e(Logico a, const std::function<Logico()> &b)
{
    if (a == Logico::Falso)
        return Logico::Falso;   // the server does not look further
    const Logico y = b();
    if (y == Logico::Falso)
        return Logico::Falso;
    return a == Logico::Verdadeiro && y == Logico::Verdadeiro ? Logico::Verdadeiro : Logico::Nulo;
}
Logico ou(Logico a, const std::function<Logico()> &b)
{
    if (a == Logico::Verdadeiro)
        return Logico::Verdadeiro;
    const Logico y = b();
    if (y == Logico::Verdadeiro)
        return Logico::Verdadeiro;
    return a == Logico::Falso && y == Logico::Falso ? Logico::Falso : Logico::Nulo;
}

// A code compared with a number: the server converts the text (a text that is no number
// fails the query, as it does there).
struct Numero {
    const DiarioAgregado &d;
    IdTexto id;
    Logico compara(bool (*op)(qint64, qint64), qint64 n) const
    {
        // Answered before any conversion and whatever the operator, so for a null code neither
        // igual nor diferente is true.
        if (id == kNulo)
            return Logico::Nulo;
        const std::string_view b = d.bytes(id);
        return op(FirebirdText::toInteger(QByteArrayView(b.data(), qsizetype(b.size()))), n) ? Logico::Verdadeiro : Logico::Falso;
    }
    Logico igual(qint64 n) const { return compara([](qint64 a, qint64 b) { return a == b; }, n); }
    Logico diferente(qint64 n) const { return compara([](qint64 a, qint64 b) { return a != b; }, n); }
    Logico menor(qint64 n) const { return compara([](qint64 a, qint64 b) { return a < b; }, n); }
    Logico maior(qint64 n) const { return compara([](qint64 a, qint64 b) { return a > b; }, n); }
    Logico menorOuIgual(qint64 n) const { return compara([](qint64 a, qint64 b) { return a <= b; }, n); }
    Logico maiorOuIgual(qint64 n) const { return compara([](qint64 a, qint64 b) { return a >= b; }, n); }
};

// Function 10 with the line's subfunctions: 301 to 306 and 122 (typical); any other but
// 361 to 368 (atypical).
Logico condicaoLinha(const DiarioAgregado &d, const GrupoDespesa &g, int linha)
{
    // With a function other than 10 the subfunction text is never converted. A null subfunction
    // gives Nulo for both lines, so the group enters neither.
    const Numero funcao{d, g.funcao}, sub{d, g.subfuncao};
    if (linha == 1)
        return e(funcao.igual(10), [&] {
            return ou(e(sub.maiorOuIgual(301), [&] { return sub.menorOuIgual(306); }), [&] { return sub.igual(122); });
        });
    return e(funcao.igual(10), [&] {
        return e(sub.diferente(122), [&] {
            // 331 passes, being above 306 and below 361; 304 fails the first pair and 365 the
            // second.
            return e(ou(sub.menor(301), [&] { return sub.maior(306); }), [&] { return ou(sub.menor(361), [&] { return sub.maior(368); }); });
        });
    });
}

// Executed amounts leave out modalities 71, 73, 74 and the category 3.3.90.47.12.
Logico exclusoes(const DiarioAgregado &d, const GrupoDespesa &g)
{
    static const CondicaoTexto kCategoria{{}, {"3.3.90.47.12%"}};
    // The test uses modalidadeFiltro, while the row built in consulta shows modalidadeFicha. A
    // null modality never yields Verdadeiro, so such a group stays out of the executed amounts.
    const Numero modalidade{d, g.modalidadeFiltro};
    return e(e(modalidade.diferente(71), [&] { return e(modalidade.diferente(73), [&] { return modalidade.diferente(74); }); }), [&] {
        return kCategoria.vale(d.bytes(g.catec), g.catec == kNulo) ? Logico::Verdadeiro
                                                                     : (g.catec == kNulo ? Logico::Nulo : Logico::Falso);
    });
}

// The pass's query on the groups read from the journal (SELECT of the eleven texts and the
// sum, LEFT JOINs of FONGRUPO, VINCODIGO, DESDIS, DESPES, TABCATEC and TABSUBFUNCAO,
// GROUP BY 1..11, ORDER BY 1,2,3,5,6,8).
std::vector<LinhaConsulta> consulta(const DiarioAgregado &d, int periodo, const TEnsinoQ3::Consulta &c)
{
    // Pedido asks for this text as a constant; here it replaces a null linkage in the row.
    const IdTexto zeros = d.idTexto("000");
    std::vector<LinhaConsulta> linhas;
    const std::vector<GrupoDespesa> &grupos = d.despesas();
    for (size_t i = 0; i < grupos.size(); ++i) {
        // A null entry kind is dropped along with 34, because in SQL a comparison of null with 34
        // is not true either.
        const GrupoDespesa &g = grupos[i];
        // Conditions on the posting itself come first, then those on what it joins.
        if (g.periodo > periodo || !c.conta.vale(d.bytes(g.balco), g.balco == kNulo) || g.ieNulo || g.ie == 34)
            continue;
        if (condicaoLinha(d, g, c.linha) != Logico::Verdadeiro)
            continue;
        if (c.exclusoes && exclusoes(d, g) != Logico::Verdadeiro)
            continue;
        // Names are looked up with the raw linkage codes, nulls included; only the codes shown
        // become 000. The position i is kept so that a sum can be traced back to its groups in
        // despesas().
        linhas.push_back({{g.funcao, g.subfuncao, d.nomeSubfuncao(g.subfuncao), g.fongrupo, d.descricaoFonte(g.fongrupo),
                           g.vingrupo == kNulo ? zeros : g.vingrupo, g.vincodigo == kNulo ? zeros : g.vincodigo,
                           d.nomeVinculo(g.vingrupo, g.vincodigo), g.catec, d.nomeCategoria(g.catec), g.modalidadeFicha},
                          g.soma,
                          std::vector<int>{int(i)}});
    }
    // The sort columns of ORDER BY 1,2,3,5,6,8, counted from zero.
    return MotorQuadros::agrupa(d, linhas, {0, 1, 2, 4, 5, 7});
}

// Account 522110100 also lies under 5221% and outside 52213%, so it counts in ATUALIZADO as well
// as in INICIAL.
const CondicaoTexto kInicial{{"522110100"}, {}};
const CondicaoTexto kAtualizado{{"5221%"}, {"52213%"}};
const CondicaoTexto kEmpenhado{{"62213%", "85321%", "85322%", "85323%", "85324%"}, {}};
// Indexed by line minus one, as is kPago. The account conditions are nested: a posting on
// 622130400 meets those of EMPENHADO, LIQUIDADO and PAGO, and adds to all three.
const CondicaoTexto kLiquidado[2] = {{{"622130300", "622130400", "85323%", "85324%"}, {}}, {{"6221303%", "6221304%", "85323%", "85324%"}, {}}};
const CondicaoTexto kPago[2] = {{{"622130400", "85324%"}, {}}, {{"6221304%", "85324%"}, {}}};
} // namespace

PedidoDiario TEnsinoQ3::Pedido()
{
    PedidoDiario p;
    // A condition used by a pass must be listed here, since the passes work only on what the
    // journal read brought. Entries shared by several conditions are requested once.
    for (const CondicaoTexto *c : {&kInicial, &kAtualizado, &kEmpenhado, &kLiquidado[0], &kLiquidado[1], &kPago[0], &kPago[1]})
        for (const QByteArray &prefixo : c->prefixos())
            if (!p.contasDespesa.contains(prefixo))
                p.contasDespesa << prefixo;
    p.constantes << QByteArrayLiteral("000");   // COALESCE(P.VINGRUPO,'000'), COALESCE(P.VINCODIGO,'000')
    return p;
}

int TEnsinoQ3::PassosGeracao()
{
    // AdicionaLinha advances the progress once per line, so another line in GeraTabela needs this
    // count raised.
    return 1 + 2;   // the journal read, then two lines
}

void TEnsinoQ3::AdicionaLinha(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, int Quadro, int Seq, const QString &Titulo,
                              const std::optional<Consulta> &Inicial, const std::optional<Consulta> &Atualizado,
                              const std::optional<Consulta> &Empenhado, const std::optional<Consulta> &Liquidado,
                              const std::optional<Consulta> &Pago, TabelaQuadro &CDS)
{
    if (Quadro < 1 || Quadro > 4)
        return;
    const int periodo = Diario.periodo(Contexto.DataFinal);
    // FUNCAO, SUBFUNCAO, FONGRUPO, VINGRUPO, VINCODIGO, CATEC, MODALIDADE
    const QStringList chave{QStringLiteral("QUADRO"),   QStringLiteral("FUNCAO"),    QStringLiteral("SUBFUNCAO"), QStringLiteral("FONGRUPO"),
                            QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"), QStringLiteral("CATEC"),     QStringLiteral("MODALIDADE")};
    // The position decides both the column written (through kValores) and the sign of the sum, so
    // this order is fixed.
    const std::optional<Consulta> *passos[5] = {&Inicial, &Atualizado, &Empenhado, &Liquidado, &Pago};
    for (int passo = 0; passo < 5; ++passo) {
        if (!*passos[passo])
            continue;
        const QString alias = QLatin1String(kValores[passo]);
        for (const LinhaConsulta &l : consulta(Diario, periodo, **passos[passo])) {
            QString campos[11];
            for (int i = 0; i < 11; ++i)
                campos[i] = Diario.texto(l.colunas[size_t(i)]);
            // Debits of 1000 and credits of 200 give 800 in the two budget passes; credits of 500
            // and debits of 120 give 380 in an executed pass, both before valorQuadro applies the
            // Divisor.
            const double valor = valorQuadro(passo < 2 ? l.soma.debitoMenosCredito() : l.soma.creditoMenosDebito(), Contexto.Divisor);
            // FUNCAO, SUBFUNCAO, FONGRUPO, VINGRUPO, VINCODIGO, CATEC, MODALIDADE
            int linha = passo > 0 ? CDS.localiza(chave, {Quadro, campos[0], campos[1], campos[3], campos[5], campos[6], campos[8], campos[10]}) : -1;
            // The first pass does no lookup and appends a row for each result. Later passes write
            // only their own column of the row with the same key, or append a row when the key is
            // new, such as spending with no initial budget.
            if (linha >= 0) {
                CDS.edita(linha, {{alias, valor}});
            } else {
                linha = CDS.acrescenta();
                CDS.define(linha, QStringLiteral("QUADRO"), Quadro);
                CDS.define(linha, QStringLiteral("SEQ"), Seq);
                CDS.define(linha, QStringLiteral("TITULO"), Titulo);
                for (int i = 0; i < 11; ++i)
                    CDS.define(linha, QLatin1String(kCampos[i]), campos[i]);
                for (int v = 0; v < 5; ++v)
                    CDS.define(linha, QLatin1String(kValores[v]), v == passo ? valor : 0.0);
            }
            // The origin repeats the sign rule used for the value, so the two must change
            // together.
            Rastreio::Celula origem;
            origem.parcelas.push_back(RastreioQuadro::parcela(l.grupos, true, passo < 2, 1, l.soma));
            CDS.defineOrigem(linha, alias, std::move(origem));
        }
    }
    Contexto.avanca();
}

QuadroGerado TEnsinoQ3::Gera(const ContextoGeracao &Contexto, DbConnection *Conexao)
{
    // The read is handed on with the table because the origins refer to its groups by position.
    const auto diario = MotorQuadros::leDiario(Contexto, Conexao, Pedido());
    return MotorQuadros::quadro(Contexto, 3, {GeraTabela(Contexto, *diario)}, diario);
}

TabelaQuadro TEnsinoQ3::GeraTabela(const ContextoGeracao &Contexto, const DiarioAgregado &Diario)
{
    TabelaQuadro CDS = MotorQuadros::tabela(QStringLiteral("cdsQ3"), MotorQuadros::Layout::Quadro3);
    const QString titulos[2] = {QStringLiteral("FUNÇÃO: 10 - SAÚDE / SUBFUNÇÕES TÍPICAS DA SAÚDE"), QStringLiteral("FUNÇÃO: 10 - SAÚDE / SUBFUNÇÕES ATÍPICAS DA SAÚDE")};
    const int seqs[2] = {1, 3};
    for (int linha = 1; linha <= 2; ++linha) {
        const int i = linha - 1;
        AdicionaLinha(Contexto, Diario, linha, seqs[i], titulos[i], Consulta{kInicial, linha, false}, Consulta{kAtualizado, linha, false},
                      Consulta{kEmpenhado, linha, true}, Consulta{kLiquidado[i], linha, true}, Consulta{kPago[i], linha, true}, CDS);
    }
    // The same eight fields as the lookup key in AdicionaLinha.
    CDS.defineIndice(QStringLiteral("QUADRO;FUNCAO;SUBFUNCAO;FONGRUPO;VINGRUPO;VINCODIGO;CATEC;MODALIDADE"));
    return CDS;
}
