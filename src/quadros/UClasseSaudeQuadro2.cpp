/*
 * Builds the Quadro 2 table, two ledger lines of linked revenues and their financial investments,
 * from one journal read. Each line has four passes, and each pass combines conditions on account,
 * revenue code, link and source that consulta applies to the groups in memory. Pedido asks the
 * journal only for the accounts, so the other three conditions take effect in consulta. There are
 * no title or formula lines, so neither line depends on the other.
 */
#include "quadros/UClasseSaudeQuadro2.h"

#include "quadros/LinhaReceita.h"
#include "quadros/MotorQuadros.h"
#include "quadros/ProgressoGeracao.h"
#include "quadros/RastreioQuadro.h"

namespace {
using MotorQuadros::LinhaConsulta;

// Prefixes have different lengths on purpose of coverage: 163 takes in every code beginning with
// it, while 17175001 is far narrower.
CondicaoTexto codigosVinc()
{
    CondicaoTexto c;
    for (const char *p : {"163", "171350", "171351", "17175001", "17235001", "17245001", "17315001", "17320101", "17415001", "21125101",
                          "21225101", "24115031", "241151", "24145001", "24215001", "24225001", "24325001", "24415001", "24615001", "24915001"})
        c.algum << QByteArray(p) + '%';
    return c;
}

const CondicaoTexto kPrevisaoInicial{{"5211%"}, {}};
const CondicaoTexto kPrevisaoAtual{{"521%"}, {}};
const CondicaoTexto kRealizado{{"6212%"}, {}};
const CondicaoTexto kDeducao{{"6213%"}, {"6213101%"}};
const CondicaoTexto kVinculoPrevisao{{"3%"}, {}};
// Accepts links beginning with 3 except these four prefixes: 320 passes, 310 does not.
const CondicaoTexto kVinculoRealizado{{"3%"}, {"310%", "311%", "351%", "361%"}};
// The true makes these whole values, as in IN, which is why they carry no % sign.
const CondicaoTexto kFontePrevisao{{"02", "05"}, {}, true};        // P.FONGRUPO IN ('02','05')
// An empty first list sets no requirement, leaving only the exclusions to decide.
const CondicaoTexto kFonteRealizado{{}, {"06", "07"}, true};       // NOT P.FONGRUPO IN ('06','07')
// Exact complement of kAplicacoes, so a revenue code cannot count in both lines in the realized
// and deduction passes.
const CondicaoTexto kForaDeAplicacoes{{}, {"1321%"}};
const CondicaoTexto kAplicacoes{{"1321%"}, {}};

// SELECT P.FONGRUPO, F.FONGRUPODESC, P.VINGRUPO, P.VINCODIGO, V.VINCODIGONOME, P.CODRE, R.NOMRE, <sum>
// FROM CONDIA_TCE P LEFT JOIN FONGRUPO F ... LEFT JOIN VINCODIGO V ... LEFT JOIN RECTAB R ...
// WHERE (P.DATAE <= DataFinal) AND <conditions> AND (P.IE <= 32) GROUP BY and ORDER BY the seven texts.
std::vector<LinhaConsulta> consulta(const DiarioAgregado &diario, int periodo, const TEnsinoQ2::Consulta &c)
{
    std::vector<LinhaConsulta> linhas;
    const std::vector<GrupoReceita> &grupos = diario.receitas();
    for (size_t i = 0; i < grupos.size(); ++i) {
        const GrupoReceita &g = grupos[i];
        // All four conditions must hold together. The null flag is passed beside the bytes so that
        // vale can tell a null text from an empty one.
        if (g.periodo > periodo || !c.conta.vale(diario.bytes(g.balco), g.balco == kNulo)
            || !c.fonte.vale(diario.bytes(g.fongrupo), g.fongrupo == kNulo) || !c.codigos.vale(diario.bytes(g.codre), g.codre == kNulo)
            || !c.vinculo.vale(diario.bytes(g.vingrupo), g.vingrupo == kNulo) || g.ieNulo || g.ie > 32)
            continue;
        const IdTexto fonte = diario.descricaoFonte(g.fongrupo);
        const IdTexto vinculo = diario.nomeVinculo(g.vingrupo, g.vincodigo);
        // Each name of the code repeats the group with its full sum, and index i keeps the way
        // back to its postings.
        for (IdTexto nome : diario.nomesReceita(g.codre))
            linhas.push_back({{g.fongrupo, fonte, g.vingrupo, g.vincodigo, vinculo, g.codre, nome}, g.soma,
                              std::vector<int>{int(i)}});
    }
    // All seven columns form the key, so rows merge only when source, link, code and their
    // descriptions all agree.
    return MotorQuadros::agrupa(diario, linhas, {0, 1, 2, 3, 4, 5, 6});
}
} // namespace

PedidoDiario TEnsinoQ2::Pedido()
{
    PedidoDiario p;
    // consulta filters and groups by source and link, which Quadro 1 does not, so this request
    // sets a flag that the other leaves alone.
    p.vinculosReceita = true;
    for (const CondicaoTexto *c : {&kPrevisaoInicial, &kPrevisaoAtual, &kRealizado, &kDeducao})
        for (const QByteArray &prefixo : c->prefixos())
            if (!p.contasReceita.contains(prefixo))
                p.contasReceita << prefixo;
    return p;
}

int TEnsinoQ2::PassosGeracao()
{
    // The 2 must follow the number of AdicionaLinha calls in GeraTabela.
    return 1 + 2;   // the journal read, then two ledger lines
}

void TEnsinoQ2::AdicionaLinha(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, int Quadro, int Seq, const QString &Titulo,
                              const std::optional<Consulta> &Inicial, const std::optional<Consulta> &Atual,
                              const std::optional<Consulta> &Realizado, const std::optional<Consulta> &Deducao, TabelaQuadro &CDS)
{
    MotorQuadros::adicionaLinhaReceita(Contexto, Diario, CDS, LinhaReceita::formatoQuadro2(), Quadro, Seq, Titulo, consulta, Inicial, Atual,
                                       Realizado, Deducao);
}

QuadroGerado TEnsinoQ2::Gera(const ContextoGeracao &Contexto, DbConnection *Conexao)
{
    const auto diario = MotorQuadros::leDiario(Contexto, Conexao, Pedido());
    return MotorQuadros::quadro(Contexto, 2, {GeraTabela(Contexto, *diario)}, diario);
}

TabelaQuadro TEnsinoQ2::GeraTabela(const ContextoGeracao &Contexto, const DiarioAgregado &Diario)
{
    TabelaQuadro CDS = MotorQuadros::tabela(QStringLiteral("cdsQ2"), MotorQuadros::Layout::Quadro2);
    const CondicaoTexto vinc = codigosVinc();

    // Line 1: linked revenues.
    AdicionaLinha(Contexto, Diario, 1, 1, QStringLiteral("RECEITAS VINCULADAS"), Consulta{kPrevisaoInicial, vinc, kVinculoPrevisao, kFontePrevisao},
                  Consulta{kPrevisaoAtual, vinc, kVinculoPrevisao, kFontePrevisao},
                  Consulta{kRealizado, kForaDeAplicacoes, kVinculoRealizado, kFonteRealizado},
                  Consulta{kDeducao, kForaDeAplicacoes, kVinculoRealizado, kFonteRealizado}, CDS);

    // Line 2: financial investments of those resources.
    AdicionaLinha(Contexto, Diario, 1, 2, QStringLiteral("APLICAÇÕES FINANCEIRAS"),
                  Consulta{kPrevisaoInicial, kAplicacoes, kVinculoPrevisao, kFontePrevisao},
                  Consulta{kPrevisaoAtual, kAplicacoes, kVinculoPrevisao, kFontePrevisao},
                  Consulta{kRealizado, kAplicacoes, kVinculoPrevisao, kFonteRealizado},
                  Consulta{kDeducao, kAplicacoes, kVinculoPrevisao, kFonteRealizado}, CDS);

    // Within a line, rows are ordered by source, then link, then revenue code.
    CDS.defineIndice(QStringLiteral("QUADRO;SEQ;FONGRUPO;VINGRUPO;VINCODIGO;CODRE"));
    return CDS;
}
