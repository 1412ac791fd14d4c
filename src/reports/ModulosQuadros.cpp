// The four quadro report modules.
#include "reports/ModuloQuadroBase.h"
#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "platform/report/report.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "quadros/UClasseSaudeQuadro2.h"
#include "quadros/UClasseSaudeQuadro3.h"
#include "quadros/UClasseSaudeQuadro5.h"
#include "reports/uDm_QuadroSaude.h"

namespace {
// Quadros 1, 2 and 3 each print one dataset through a pipeline of this name; Quadro 5 has three
// datasets and names its pipelines itself.
const QString Dados = QStringLiteral("Dados");
// Compared whole with GRUPO by the Quadro 5 handlers, accents and case included. A group text
// differing by one character counts as another group and keeps its column labels and footer.
const QString GrupoAplicacoesMinimas = QStringLiteral("APLICAÇÕES MÍNIMAS OBRIGATÓRIAS");

// Binds a module's own method as a band handler; being a template, it takes methods of any of the
// module classes. The closure holds the bare module pointer, so it must not be called after the
// module is gone.
template<class Modulo>
BandHook handler(Modulo *modulo, void (Modulo::*metodo)(BandPrintContext &))
{
    return [modulo, metodo](BandPrintContext &context) { (modulo->*metodo)(context); };
}
} // namespace

// ---- Quadro 1 ------------------------------------------------------------------

TdmQuadroSaude1::TdmQuadroSaude1(QObject *AOwner, const AcessoBanco &acesso)
    : ModuloQuadroBase(AOwner, acesso,
                       {1, QStringLiteral("Receitas de Impostos - Base de Cálculo para Aplicação na Saúde -  (Layout de acordo com Quadro 1 - AUDESP)"),
                        QStringLiteral("QUADRO 1_SAÚDE"), QStringLiteral("QUADRO 1 - RECEITAS DE IMPOSTOS")}),
      cdsQ1(new TClientDataSet(this))
{
    definePipeline(Dados, cdsQ1);
    Relatorio->setBandBeforePrint(QStringLiteral("ppDetailBand1"), handler(this, &TdmQuadroSaude1::ppDetailBand1BeforePrint));
    // These are the names ppDetailBand1BeforePrint sets in bold; a component added to its loop
    // belongs in this list too.
    montaRelatorio({QStringLiteral("ppDBTitulo"), QStringLiteral("ppDBPrevInicial"), QStringLiteral("ppDBPrevAtual"), QStringLiteral("ppDBAcumulado")});
}

// Returns the generated quadro to the base class and does not touch cdsQ1 itself.
QuadroGerado TdmQuadroSaude1::executaGerador(const ContextoGeracao &contexto)
{
    // The step count goes to the context before the generator runs, because Gera works with that
    // same context.
    contexto.inicia(TEnsinoQ1::PassosGeracao());
    return TEnsinoQ1::Gera(contexto, Conn);
}

// Bold means some character other than a space among the first ten. "  IMPOSTOS" has 2 spaces in
// 10 characters, so it is bold; a title behind 12 spaces gives 10 of 10 and stays plain. An empty
// or all-space title is plain too, since both counts are equal.
bool TdmQuadroSaude1::LinhaEmNegrito(const QString &titulo)
{
    // Title lines start within their first ten characters; revenue rows are indented further.
    const QString inicio = titulo.left(10);
    return inicio.count(QLatin1Char(' ')) != inicio.size();
}

void TdmQuadroSaude1::ppDetailBand1BeforePrint(BandPrintContext &context)
{
    // The title decides for the whole row. The weight is set on every row, false included, so a
    // plain row does not depend on what the row before it left.
    const bool negrito = LinhaEmNegrito(context.displayText(QStringLiteral("ppDBTitulo")));
    for (const char *nome : {"ppDBTitulo", "ppDBPrevInicial", "ppDBPrevAtual", "ppDBAcumulado"})
        context.setBold(QString::fromLatin1(nome), negrito);
}

// ---- Quadro 2 ------------------------------------------------------------------

TdmQuadroSaude2::TdmQuadroSaude2(QObject *AOwner, const AcessoBanco &acesso)
    : ModuloQuadroBase(AOwner, acesso,
                       {2, QStringLiteral("Receitas Vinculadas da Saúde  -  (Layout de acordo com Quadro 2 - AUDESP)"), QStringLiteral("QUADRO 2_SAÚDE"),
                        QStringLiteral("QUADRO 2 - RECEITAS VINCULADAS")}),
      cdsQ2(new TClientDataSet(this))
{
    definePipeline(Dados, cdsQ2);
    Relatorio->setBandBeforePrint(QStringLiteral("ppGroupHeaderBand1"), handler(this, &TdmQuadroSaude2::ppGroupHeaderBand1BeforePrint));
    montaRelatorio({QStringLiteral("ppLblTitulo")});
}

QuadroGerado TdmQuadroSaude2::executaGerador(const ContextoGeracao &contexto)
{
    contexto.inicia(TEnsinoQ2::PassosGeracao());
    return TEnsinoQ2::Gera(contexto, Conn);
}

void TdmQuadroSaude2::ppGroupHeaderBand1BeforePrint(BandPrintContext &context)
{
    // Compared as text, so "01" would not match. For any other value the label is left untouched.
    if (context.value(QStringLiteral("QUADRO")).toString() == QLatin1String("1"))
        context.setText(QStringLiteral("ppLblTitulo"), QStringLiteral("RECEITAS VINCULADAS"));
}

// ---- Quadro 3 ------------------------------------------------------------------

TdmQuadroSaude3::TdmQuadroSaude3(QObject *AOwner, const AcessoBanco &acesso)
    : ModuloQuadroBase(AOwner, acesso,
                       {3, QStringLiteral("Despesas com Saúde  -  (Layout de acordo com Quadro 3 - AUDESP)"), QStringLiteral("QUADRO 3_SAÚDE"),
                        QStringLiteral("QUADRO 3 - DESPESAS ORÇAMENTÁRIAS")}),
      cdsQ3(new TClientDataSet(this))
{
    definePipeline(Dados, cdsQ3);
    Relatorio->setBandBeforePrint(QStringLiteral("ppDetailBand1"), handler(this, &TdmQuadroSaude3::ppDetailBand1BeforePrint));
    montaRelatorio({QStringLiteral("ppShape2")});
}

QuadroGerado TdmQuadroSaude3::executaGerador(const ContextoGeracao &contexto)
{
    contexto.inicia(TEnsinoQ3::PassosGeracao());
    return TEnsinoQ3::Gera(contexto, Conn);
}

void TdmQuadroSaude3::ppDetailBand1BeforePrint(BandPrintContext &context)
{
    // Shades alternate rows by flipping the component's own visibility, so the state carries over
    // from one call to the next. If the shape starts visible, row 1 hides it, row 2 shows it and
    // row 3 hides it again. The handler must run once per row: a second call would undo the first.
    ReportComponent &sombra = context.component(QStringLiteral("ppShape2"));
    sombra.setVisible(!sombra.isVisible());
}

// ---- Quadro 5 ------------------------------------------------------------------

TdmQuadroSaude5::TdmQuadroSaude5(QObject *AOwner, const AcessoBanco &acesso)
    : ModuloQuadroBase(AOwner, acesso,
                       {5, QStringLiteral("Aplicação dos Recursos Próprios em Saúde  -  (Layout de acordo com Quadro 5 - AUDESP)"),
                        QStringLiteral("QUADRO 5_SAÚDE"), QStringLiteral("QUADRO 5 - RESUMO DA APLICAÇÃO EM SAÚDE - RECURSOS PRÓPRIOS")}),
      cdsQ5A(new TClientDataSet(this)), cdsQ5B(new TClientDataSet(this)), cdsQ5C(new TClientDataSet(this))
{
    definePipeline(QStringLiteral("Q5A"), cdsQ5A);
    definePipeline(QStringLiteral("Q5B"), cdsQ5B);
    definePipeline(QStringLiteral("Q5C"), cdsQ5C);
    Relatorio->setBandBeforePrint(QStringLiteral("ppGroupHeaderBand1"), handler(this, &TdmQuadroSaude5::ppGroupHeaderBand1BeforePrint));
    Relatorio->setBandBeforePrint(QStringLiteral("ppGroupFooterBand1"), handler(this, &TdmQuadroSaude5::ppGroupFooterBand1BeforePrint));
    Relatorio->setBandBeforePrint(QStringLiteral("ppGroupHeaderBand5"), handler(this, &TdmQuadroSaude5::ppGroupHeaderBand5BeforePrint));
    // Only the labels ppGroupHeaderBand1BeforePrint looks up are required here; the other two
    // handlers act on their band alone.
    montaRelatorio({QStringLiteral("ppLblPrevAtualizadaA"), QStringLiteral("ppLblArrecadacaoA"), QStringLiteral("ppLblAtePeriodoA"),
                    QStringLiteral("ppLinhaColunasA")});
}

// A single QuadroGerado comes back even though this module prints three datasets.
QuadroGerado TdmQuadroSaude5::executaGerador(const ContextoGeracao &contexto)
{
    contexto.inicia(TEnsinoQ5::PassosGeracao());
    return TEnsinoQ5::Gera(contexto, Conn);
}

void TdmQuadroSaude5::ppGroupHeaderBand1BeforePrint(BandPrintContext &context)
{
    // Visibility is set both ways, so the labels return when a different group follows the one
    // that hides them.
    const bool mostra = context.value(QStringLiteral("GRUPO")).toString() != GrupoAplicacoesMinimas;
    for (const char *nome : {"ppLblPrevAtualizadaA", "ppLblArrecadacaoA", "ppLblAtePeriodoA", "ppLinhaColunasA"})
        context.setVisible(QString::fromLatin1(nome), mostra);
}

void TdmQuadroSaude5::ppGroupFooterBand1BeforePrint(BandPrintContext &context)
{
    // Hides the entire footer for that group, whereas its header loses only the column labels.
    context.band().setVisible(context.value(QStringLiteral("GRUPO")).toString() != GrupoAplicacoesMinimas);
}

void TdmQuadroSaude5::ppGroupHeaderBand5BeforePrint(BandPrintContext &context)
{
    // Trimming makes a SUBGRUPO of blanks count as empty, so rows without a subgroup print no
    // subgroup heading.
    context.band().setVisible(!context.value(QStringLiteral("SUBGRUPO")).toString().trimmed().isEmpty());
}

// ---- creation ------------------------------------------------------------------

std::unique_ptr<ModuloQuadro> CriaModuloQuadro(int quadro, QObject *AOwner, const AcessoBanco &acesso)
{
    switch (quadro) {
    case 1: return std::make_unique<TdmQuadroSaude1>(AOwner, acesso);
    case 2: return std::make_unique<TdmQuadroSaude2>(AOwner, acesso);
    case 3: return std::make_unique<TdmQuadroSaude3>(AOwner, acesso);
    case 5: return std::make_unique<TdmQuadroSaude5>(AOwner, acesso);
    // Any other number, 4 included, gives a null pointer rather than an exception, so callers must
    // test the result.
    default: return nullptr;
    }
}
