#include "quadros/UClasseSaudeQuadro2.h"

#include "quadros/MotorQuadros.h"
#include "quadros/ProgressoGeracao.h"
#include "quadros/RastreioQuadro.h"
#include "quadros/arredonda.h"
#include "data/TClientDataSet.h"

namespace {
using MotorQuadros::LinhaConsulta;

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
const CondicaoTexto kVinculoRealizado{{"3%"}, {"310%", "311%", "351%", "361%"}};
const CondicaoTexto kFontePrevisao{{"02", "05"}, {}, true};        // P.FONGRUPO IN ('02','05')
const CondicaoTexto kFonteRealizado{{}, {"06", "07"}, true};       // NOT P.FONGRUPO IN ('06','07')
const CondicaoTexto kForaDeAplicacoes{{}, {"1321%"}};
const CondicaoTexto kAplicacoes{{"1321%"}, {}};

// SELECT P.FONGRUPO, F.FONGRUPODESC, P.VINGRUPO, P.VINCODIGO, V.VINCODIGONOME, P.CODRE, R.NOMRE, <sum>
// FROM CONDIA_TCE P LEFT JOIN FONGRUPO F ... LEFT JOIN VINCODIGO V ... LEFT JOIN RECTAB R ...
// WHERE (P.DATAE <= DataFinal) AND <conditions> AND (P.IE <= 32) GROUP BY and ORDER BY the seven texts.
std::vector<LinhaConsulta> consulta(const DiarioAgregado &diario, int periodo, const TEnsinoQ2::Consulta &c, bool rastreia)
{
    std::vector<LinhaConsulta> linhas;
    const std::vector<GrupoReceita> &grupos = diario.receitas();
    for (size_t i = 0; i < grupos.size(); ++i) {
        const GrupoReceita &g = grupos[i];
        if (g.periodo > periodo || !c.conta.vale(diario.bytes(g.balco), g.balco == kNulo)
            || !c.fonte.vale(diario.bytes(g.fongrupo), g.fongrupo == kNulo) || !c.codigos.vale(diario.bytes(g.codre), g.codre == kNulo)
            || !c.vinculo.vale(diario.bytes(g.vingrupo), g.vingrupo == kNulo) || g.ieNulo || g.ie > 32)
            continue;
        const IdTexto fonte = diario.descricaoFonte(g.fongrupo);
        const IdTexto vinculo = diario.nomeVinculo(g.vingrupo, g.vincodigo);
        for (IdTexto nome : diario.nomesReceita(g.codre))
            linhas.push_back({{g.fongrupo, fonte, g.vingrupo, g.vincodigo, vinculo, g.codre, nome}, g.soma,
                              rastreia ? std::vector<int>{int(i)} : std::vector<int>{}});
    }
    return MotorQuadros::agrupa(diario, linhas, {0, 1, 2, 3, 4, 5, 6});
}

struct Chave {
    QString fongrupo, fongrupodesc, vingrupo, vincodigo, vincodigonome, codre, nomre;
};

Chave leChave(const DiarioAgregado &d, const LinhaConsulta &l)
{
    const auto &c = l.colunas;
    return {d.texto(c[0]), d.texto(c[1]), d.texto(c[2]), d.texto(c[3]), d.texto(c[4]), d.texto(c[5]), d.texto(c[6])};
}

void novaLinha(TClientDataSet *CDS, int Quadro, int Seq, const QString &Titulo, const Chave &c, double inicial, double atual, double acumulado)
{
    CDS->append();
    CDS->setValue(QStringLiteral("QUADRO"), Quadro);
    CDS->setValue(QStringLiteral("SEQ"), Seq);
    CDS->setValue(QStringLiteral("TITULO"), Titulo);
    CDS->setValue(QStringLiteral("FONGRUPO"), c.fongrupo);
    CDS->setValue(QStringLiteral("FONGRUPODESC"), c.fongrupodesc);
    CDS->setValue(QStringLiteral("VINGRUPO"), c.vingrupo);
    CDS->setValue(QStringLiteral("VINCODIGO"), c.vincodigo);
    CDS->setValue(QStringLiteral("VINCODIGONOME"), c.vincodigonome);
    CDS->setValue(QStringLiteral("CODRE"), c.codre);
    CDS->setValue(QStringLiteral("NOMRE"), c.nomre);
    CDS->setValue(QStringLiteral("PREV_INICIAL"), inicial);
    CDS->setValue(QStringLiteral("PREV_ATUAL"), atual);
    CDS->setValue(QStringLiteral("ACUMULADO"), acumulado);
    CDS->post();
}

bool localiza(TClientDataSet *CDS, int Quadro, const Chave &c)
{
    return CDS->locate(QStringLiteral("QUADRO;FONGRUPO;VINGRUPO;VINCODIGO;CODRE"), {Quadro, c.fongrupo, c.vingrupo, c.vincodigo, c.codre});
}
} // namespace

PedidoDiario TEnsinoQ2::Pedido()
{
    PedidoDiario p;
    p.vinculosReceita = true;
    for (const CondicaoTexto *c : {&kPrevisaoInicial, &kPrevisaoAtual, &kRealizado, &kDeducao})
        for (const QByteArray &prefixo : c->prefixos())
            if (!p.contasReceita.contains(prefixo))
                p.contasReceita << prefixo;
    return p;
}

int TEnsinoQ2::PassosGeracao()
{
    return 1 + 2;   // the journal read, then two ledger lines
}

void TEnsinoQ2::AdicionaLinha(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, int Quadro, int Seq, const QString &Titulo,
                              const std::optional<Consulta> &Inicial, const std::optional<Consulta> &Atual,
                              const std::optional<Consulta> &Realizado, const std::optional<Consulta> &Deducao, TClientDataSet *CDS)
{
    CDS->open();
    if (Quadro != 1 && Quadro != 2)
        return;
    if (!Inicial) {
        MotorQuadros::adicionaTitulo(CDS, Quadro, Seq, Titulo);
        return;
    }
    const int periodo = Diario.periodo(Contexto.DataFinal);
    const int Divisor = Contexto.Divisor;
    RastreioQuadro *const rastreio = Contexto.Rastreio;
    auto celula = [](const LinhaConsulta &l, bool debito, int sinal) {
        Rastreio::Celula c;
        c.parcelas.push_back(RastreioQuadro::parcela(l.grupos, false, debito, sinal, l.soma));
        return c;
    };

    for (const LinhaConsulta &l : consulta(Diario, periodo, *Inicial, rastreio != nullptr)) {
        novaLinha(CDS, Quadro, Seq, Titulo, leChave(Diario, l), valorQuadro(l.soma.debitoMenosCredito(), Divisor), 0.0, 0.0);
        if (rastreio)
            rastreio->define(CDS, QStringLiteral("PREV_INICIAL"), celula(l, true, 1));
    }

    enum class Coluna { Atual, Acumulado, Deducao };
    auto passo = [&](const std::optional<Consulta> &consultaPasso, Coluna coluna) {
        if (!consultaPasso)
            return;
        for (const LinhaConsulta &l : consulta(Diario, periodo, *consultaPasso, rastreio != nullptr)) {
            const Chave c = leChave(Diario, l);
            // The signed amount: a deduction balance below zero raises the realised amount.
            const double valor =
                valorQuadro(coluna == Coluna::Atual ? l.soma.debitoMenosCredito() : l.soma.creditoMenosDebito(), Divisor);
            const bool achou = localiza(CDS, Quadro, c);
            if (achou) {
                CDS->edit();
                switch (coluna) {
                case Coluna::Atual: CDS->setValue(QStringLiteral("PREV_ATUAL"), valor); break;
                case Coluna::Acumulado: CDS->setValue(QStringLiteral("ACUMULADO"), valor); break;
                case Coluna::Deducao: {
                    const double atual = CDS->fieldByName(QStringLiteral("ACUMULADO"))->asFloat();
                    CDS->setValue(QStringLiteral("ACUMULADO"), Arredonda(2, atual - valor));
                    break;
                }
                }
                CDS->post();
            } else {
                switch (coluna) {
                case Coluna::Atual: novaLinha(CDS, Quadro, Seq, Titulo, c, 0.0, valor, 0.0); break;
                case Coluna::Acumulado: novaLinha(CDS, Quadro, Seq, Titulo, c, 0.0, 0.0, valor); break;
                case Coluna::Deducao: novaLinha(CDS, Quadro, Seq, Titulo, c, 0.0, 0.0, Arredonda(2, -valor)); break;
                }
            }
            if (rastreio) {
                const QString campo = coluna == Coluna::Atual ? QStringLiteral("PREV_ATUAL") : QStringLiteral("ACUMULADO");
                const Rastreio::Celula origem = celula(l, coluna == Coluna::Atual, coluna == Coluna::Deducao ? -1 : 1);
                if (coluna == Coluna::Deducao && achou)
                    rastreio->soma(CDS, campo, origem);
                else
                    rastreio->define(CDS, campo, origem);
            }
        }
    };
    passo(Atual, Coluna::Atual);
    passo(Realizado, Coluna::Acumulado);
    passo(Deducao, Coluna::Deducao);
    Contexto.avanca();
}

void TEnsinoQ2::GeraQuadro(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS)
{
    PedidoDiario pedido = Pedido();
    pedido.chaves = Contexto.Rastreio != nullptr;
    const auto diario = DiarioAgregado::le(Conexao, {Contexto.DataFinal}, pedido);
    if (Contexto.Rastreio)
        Contexto.Rastreio->defineDiario(diario);
    Contexto.avanca();
    GeraQuadro(Contexto, *diario, CDS);
}

void TEnsinoQ2::GeraQuadro(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TClientDataSet *CDS)
{
    MotorQuadros::preparaDataSet(CDS, MotorQuadros::Layout::Quadro2);
    CDS->setIndexFieldNames(QString());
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

    CDS->setIndexFieldNames(QStringLiteral("QUADRO;SEQ;FONGRUPO;VINGRUPO;VINCODIGO;CODRE"));
    CDS->open();
    CDS->first();
}
