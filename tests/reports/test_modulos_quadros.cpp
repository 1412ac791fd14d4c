// The four report modules printing a fixture journal: what a reader of the PDF sees, and
// what the band handlers do to the laid-out pages.
#include "diarioquadros.h"

#include "data/TClientDataSet.h"
#include "diagnostics/caixamensagem.h"
#include "platform/errors.h"
#include "platform/report/report.h"
#include "platform/report/tabledatasource.h"
#include "reports/ExportaPDF.h"
#include "reports/uDm_QuadroSaude.h"
#include "shell/AguardeVista.h"
#include "shell/JanelasDesktop.h"
#include "support/pdftexto.h"
#include "support/temppasta.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>

inline std::ostream &operator<<(std::ostream &out, const QString &texto) { return out << texto.toStdString(); }

namespace {

// The desktop's windows with the preview replaced by a PDF file and the laid-out pages kept.
class JanelasDoTeste : public JanelasDesktop {
public:
    // Must be set before a report is shown: calling an empty std::function throws
    // std::bad_function_call. SetUp fills it with a lambda that captures the fixture.
    std::function<void(Report &)> destino;
    // Only the preview is replaced. The other windows, the waiting window among them, are
    // inherited from JanelasDesktop, which is what gives the leftover-window check after a
    // database error its meaning.
    void mostra(Report &relatorio) override { destino(relatorio); }
};

// Imprime through those windows.
class ImpressaoQuadro : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before windows or fonts are used. Asking for it here
        // covers the tests whatever they do first.
        DiarioQuadros::garanteAplicacao();
        // Runs inside Imprime, while the module's datasets still feed the report. The pages are
        // copied to documento before the export, so itens and texto describe the same print.
        janelas.destino = [this](Report &relatorio) {
            ++mostrados;
            documento = relatorio.render();
            ExportaPDF(relatorio, QStringLiteral("PDF"), pdf());
        };
        // Answers Ok at once, so a message box cannot stop an unattended run, and keeps the text
        // for the checks. The presenter being replaced is saved for TearDown.
        m_caixaAnterior = CaixaMensagem::trocaApresentador([this](const CaixaMensagem::Pedido &pedido) {
            mensagens << pedido.texto;
            return CaixaMensagem::Ok;
        });
    }
    void TearDown() override
    {
        // The presenter installed by SetUp captures this fixture, so it must be taken out before
        // the fixture is destroyed; otherwise a later message box would call into a dead object.
        CaixaMensagem::trocaApresentador(std::move(m_caixaAnterior));
    }

    // One path for the whole test: a second print overwrites the first, so a test comparing two
    // prints must read the first text before printing again.
    QString pdf() const { return pasta.file(QStringLiteral("quadro.pdf")); }

    // The module as the period dialog makes it: the version suffix appended, the unit set.
    std::unique_ptr<ModuloQuadroBase> modulo(int quadro, const DiarioQuadros &diario, int unidade = 0)
    {
        // The module receives the path of the journal's database, so the DiarioQuadros must
        // outlive it. The tests declare diario before the module, and locals are destroyed in
        // reverse order.
        std::unique_ptr<ModuloQuadro> criado = CriaModuloQuadro(quadro, nullptr, AcessoBanco {diario.banco.path()});
        auto *base = dynamic_cast<ModuloQuadroBase *>(criado.get());
        EXPECT_NE(base, nullptr);
        // Ownership moves from the interface pointer to the one of the base class: release gives
        // up the object without deleting it, and m takes the same object through base.
        criado.release();
        std::unique_ptr<ModuloQuadroBase> m(base);
        // The module gets a pointer to the fixture's windows. It is a local of the test body, so
        // it is gone before the fixture member it points to.
        m->defineJanelas(&janelas);
        m->defineLegendaVersao(m->legendaVersao() + TextoVersaoPlanilha(QStringLiteral("2024")));
        // Index 0 prints in units, labelled "R$ 1", and index 1 in thousands, labelled "R$ 1000".
        m->grUnidIndex = unidade;
        return m;
    }

    // The period starts on 1 January 2024 and ends on fim, written dd/MM/yyyy. The answer is
    // Imprime's own: false when nothing was printed, as with a final date beyond the journal.
    bool imprime(ModuloQuadroBase &m, const QString &fim = FimTrimestre)
    {
        const QDate dataFim = QDate::fromString(fim, QStringLiteral("dd/MM/yyyy"));
        return m.Imprime(Periodo::porDatas(QDate(2024, 1, 1), dataFim), true);
    }

    // Reads the file again on each call, so the result follows the latest print or export to
    // pdf().
    QString texto() const { return PdfTexto::texto(pdf()); }

    // The text items of the laid-out pages that read exactly `texto`.
    QList<DrawItem> itens(const QString &texto) const
    {
        // Matches come out in page order, so first() is the earliest on the earliest page. The
        // comparison is exact, leading spaces included, and the parameter hides the method of the
        // same name.
        QList<DrawItem> achados;
        for (const RenderedPage &pagina : documento.pages)
            for (const DrawItem &item : pagina.items)
                if (item.type == DrawItem::Type::Text && item.text == texto)
                    achados << item;
        return achados;
    }

    TempPasta pasta;
    // Counts the times a report reached the preview. It stays 0 when Imprime refuses or fails, and
    // when exportaPdf writes the file directly.
    int mostrados = 0;
    // Replaced by each print. Positions in it are page coordinates in millimetres from the paper's
    // edge, so the tests add or subtract Margem.
    RenderedDocument documento;
    // Not cleared between prints: a test that prints several modules clears it before each one.
    QStringList mensagens;

private:
    JanelasDoTeste janelas;
    CaixaMensagem::Apresentador m_caixaAnterior;
};

// ---- what every quadro prints --------------------------------------------------------

struct CasoCabecalho {
    // The parameters of one quadro. The three texts are UTF-8 literals, which the test turns into
    // QString with fromUtf8 before comparing; legenda is the version legend without the suffix
    // added by modulo.
    int quadro;
    const char *titulo;
    const char *anexo;
    const char *legenda;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter in its
// output; without it the struct would be shown as raw bytes.
void PrintTo(const CasoCabecalho &caso, std::ostream *out) { *out << "Quadro " << caso.quadro; }

// ImpressaoQuadro already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class CabecalhoDosQuadros : public ImpressaoQuadro, public ::testing::WithParamInterface<CasoCabecalho> {};

TEST_P(CabecalhoDosQuadros, CabecalhoPeriodoUnidadeVersaoEPaginas)
{
    DiarioQuadros diario;
    auto m = modulo(GetParam().quadro, diario);
    ASSERT_TRUE(imprime(*m));
    EXPECT_EQ(mostrados, 1);
    EXPECT_TRUE(mensagens.isEmpty());

    const QString t = texto();
    EXPECT_TRUE(t.contains(QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"))) << t;
    EXPECT_TRUE(t.contains(QStringLiteral("RUA DA MATRIZ, 100 - CENTRO")));
    EXPECT_TRUE(t.contains(QStringLiteral("46.523.171/0001-04")));
    // Label and year are separate items on the page, so the gap between them in the extracted text
    // is matched as any run of white space.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Saúde Exercício:\\s+2024"))));
    EXPECT_TRUE(t.contains(QString::fromUtf8(GetParam().titulo))) << t;
    EXPECT_TRUE(t.contains(QString::fromUtf8(GetParam().anexo)));
    EXPECT_TRUE(contemTexto(t, QStringLiteral("Período: 01/01/2024  até  31/03/2024"))) << t;
    // Compared with the page count, so a period line printed on the first page alone would fail on
    // a longer report.
    EXPECT_EQ(itens(QStringLiteral("Período: 01/01/2024  até  31/03/2024")).size(), documento.pageCount());
    // The line break after the 1 is part of the pattern: without it "R$ 1000" would match as well.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("R\\$ 1\\n")))) << t;
    const QString versao = QString::fromUtf8(GetParam().legenda) + QStringLiteral(" - Planilha Saúde - Versão 2024");
    EXPECT_TRUE(contemTexto(t, versao)) << t;
    EXPECT_EQ(itens(versao).size(), documento.pageCount());
    const int paginas = PdfTexto::paginas(pdf());
    // The total comes from the PDF itself, so the page count printed in the text must agree with
    // the real number of pages.
    EXPECT_TRUE(t.contains(QStringLiteral("Página 1 de %1").arg(paginas)));
    EXPECT_EQ(PdfTexto::info(pdf()).value(QStringLiteral("Author")), QStringLiteral("Veltrana"));
    EXPECT_EQ(PdfTexto::info(pdf()).value(QStringLiteral("Title")), QStringLiteral("TAVU"));
    // A4 landscape in points: 297 mm / 25.4 x 72 is about 842, and 210 mm / 25.4 x 72 about 595.
    EXPECT_TRUE(PdfTexto::info(pdf()).value(QStringLiteral("Page size")).contains(QStringLiteral("842 x 595")))
        << PdfTexto::info(pdf()).value(QStringLiteral("Page size"));
}

INSTANTIATE_TEST_SUITE_P(
    Quadros, CabecalhoDosQuadros,
    ::testing::Values(CasoCabecalho {1, "Receitas de Impostos", "Anexo I",
                                     "Receitas de Impostos - Base de Cálculo para Aplicação na Saúde -  (Layout de acordo com Quadro 1 - AUDESP)"},
                      CasoCabecalho {2, "Relatório das Receitas Vinculadas da Saúde", "Anexo II",
                                     "Receitas Vinculadas da Saúde  -  (Layout de acordo com Quadro 2 - AUDESP)"},
                      CasoCabecalho {3, "Despesas com Saúde", "Anexo III", "Despesas com Saúde  -  (Layout de acordo com Quadro 3 - AUDESP)"},
                      CasoCabecalho {5, "Aplicações dos Recursos Próprios em Saúde", "Anexo V",
                                     "Aplicação dos Recursos Próprios em Saúde  -  (Layout de acordo com Quadro 5 - AUDESP)"}));

TEST_F(ImpressaoQuadro, UnidadeMilDivideOsValoresEMudaORotulo)
{
    DiarioQuadros diario;
    auto m = modulo(1, diario, 1);
    ASSERT_TRUE(imprime(*m));
    const QString t = texto();
    EXPECT_TRUE(t.contains(QStringLiteral("R$ 1000"))) << t;
    // IPTU: 20.000,00 forecast and 10.000,00 realised, in thousands.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("11125001 - .*20,00\\s+20,00\\s+10,00")))) << t;
    // The amount in units must be gone from the whole page, totals included: a line that missed
    // the division by 1000 would still print 20.000,00.
    EXPECT_FALSE(t.contains(QStringLiteral("20.000,00")));
}

// ---- where things print --------------------------------------------------------------

// Millimetres from the page's left edge of a position given from the left margin.
constexpr double Margem = 6.35;

struct CasoPosicoes {
    int quadro;
    const char *anexo;
    // Right edge of the heading, in millimetres from the left margin; the annex label and the unit
    // label both end there. It need not equal the last amount column: quadro 2 has 270.9 here and
    // 269.1 for its last amounts.
    double fimTabela;
    QList<double> direitasValores;   // right edges of every amount and percentage printed
};

void PrintTo(const CasoPosicoes &caso, std::ostream *out) { *out << "Quadro " << caso.quadro; }

class PosicoesDosQuadros : public ImpressaoQuadro, public ::testing::WithParamInterface<CasoPosicoes> {};

TEST_P(PosicoesDosQuadros, CabecalhoEColunasDeValores)
{
    DiarioQuadros diario;
    auto m = modulo(GetParam().quadro, diario);
    ASSERT_TRUE(imprime(*m));
    // Turned into a page coordinate, since item rectangles are measured from the paper's edge: for
    // quadro 1, 6.35 + 260.4 = 266.75.
    const double fim = Margem + GetParam().fimTabela;

    const QList<DrawItem> rotuloAno = itens(QStringLiteral("Saúde Exercício:"));
    ASSERT_FALSE(rotuloAno.isEmpty());
    EXPECT_NEAR(rotuloAno.first().rect.left(), Margem + 83.3, 0.05);
    EXPECT_FALSE(rotuloAno.first().font.bold);
    const QList<DrawItem> ano = itens(QStringLiteral("2024"));
    ASSERT_FALSE(ano.isEmpty());
    EXPECT_NEAR(ano.first().rect.left(), Margem + 107.2, 0.05);
    EXPECT_NEAR(ano.first().rect.top(), Margem + 15.6, 0.05);
    EXPECT_FALSE(ano.first().font.bold);
    EXPECT_DOUBLE_EQ(ano.first().font.size, 8);

    const QList<DrawItem> anexo = itens(QString::fromUtf8(GetParam().anexo));
    ASSERT_FALSE(anexo.isEmpty());
    EXPECT_EQ(anexo.first().font.family, QStringLiteral("Courier New"));
    EXPECT_NEAR(anexo.first().rect.right(), fim, 0.05);
    EXPECT_NEAR(anexo.first().rect.top(), Margem + 9.8, 0.05);
    const QList<DrawItem> unidade = itens(QStringLiteral("R$ 1"));
    ASSERT_FALSE(unidade.isEmpty());
    EXPECT_NEAR(unidade.first().rect.right(), fim, 0.05);

    // Every amount and percentage stands in one of the quadro's columns.
    static const QRegularExpression numero(QStringLiteral("^-?[0-9.]+,[0-9]{2}( %)?$"));
    int valores = 0;
    for (const RenderedPage &pagina : documento.pages)
        for (const DrawItem &item : pagina.items) {
            // The pattern is anchored at both ends, so "20.000,00" and "17,50 %" count as amounts,
            // while the year "2024" and a label containing a number are skipped.
            if (item.type != DrawItem::Type::Text || !numero.match(item.text).hasMatch())
                continue;
            ++valores;
            // Taking Margem off brings the edge back to the scale of the list; matching any one
            // column within 0.05 mm is enough. In quadro 1 an amount ending at page position
            // 202.15 gives 195.8, the first column.
            const bool emColuna = std::any_of(GetParam().direitasValores.begin(), GetParam().direitasValores.end(),
                                              [&](double direita) { return qAbs(item.rect.right() - Margem - direita) < 0.05; });
            EXPECT_TRUE(emColuna) << item.text << " termina em " << item.rect.right() - Margem;
        }
    // Guards the loop above, which would pass without checking anything if no amount had been
    // printed.
    EXPECT_GT(valores, 0);
}

// The edges are millimetres from the left margin. In quadro 5 they are written as left edge plus
// width, or as an offset inside the second subreport: 144.7 + 65.1 = 209.8, and 93.4 + 30.4 =
// 123.8. Moving a column in a layout means changing its number here too.
INSTANTIATE_TEST_SUITE_P(
    Quadros, PosicoesDosQuadros,
    ::testing::Values(CasoPosicoes {1, "Anexo I", 260.4, {195.8, 228.1, 261.1}},
                      CasoPosicoes {2, "Anexo II", 270.9, {210.9, 241.3, 269.1}},
                      CasoPosicoes {3, "Anexo III", 277.6, {190.7, 212.1, 233.6, 255.8, 277.5}},
                      // Dataset A, dataset B (second subreport at 144.7), then dataset C: the
                      // amounts centred in boxes 30.4 wide, the percentages 14.3 wide.
                      CasoPosicoes {5, "Anexo V", 277.6,
                                    {97.1, 124.6, 144.7 + 65.1, 144.7 + 108.5, 93.4 + 30.4, 139.4 + 30.4, 185.5 + 30.4, 232.0 + 30.4,
                                     124.6 + 14.3, 170.7 + 14.3, 216.7 + 14.3, 263.0 + 14.3}}));

// The rules of a page that run between two heights (millimetres from the margin).
int regrasEntre(const RenderedPage &pagina, double de, double ate)
{
    // Looks at a rule's top edge alone, with both limits excluded, so a rule exactly at de or ate
    // is not counted. The limits are measured from the margin, which is why callers subtract
    // Margem from item positions first.
    int n = 0;
    for (const DrawItem &item : pagina.items)
        if (item.type == DrawItem::Type::Line && item.rect.top() > Margem + de && item.rect.top() < Margem + ate)
            ++n;
    return n;
}

TEST_F(ImpressaoQuadro, Quadro1SubtituloSemRegraAteOsTitulosDasColunas)
{
    DiarioQuadros diario;
    auto m = modulo(1, diario);
    ASSERT_TRUE(imprime(*m));
    const QList<DrawItem> subtitulo = itens(QStringLiteral("Base de Cálculo para Aplicação em Saúde"));
    const QList<DrawItem> discriminacao = itens(QStringLiteral("Discriminação"));
    ASSERT_FALSE(subtitulo.isEmpty());
    ASSERT_FALSE(discriminacao.isEmpty());
    // Bold and italic are checked together, so the failure message does not tell which of the two
    // was lost.
    EXPECT_TRUE(subtitulo.first().font.bold && subtitulo.first().font.italic);
    EXPECT_DOUBLE_EQ(subtitulo.first().font.size, 10);
    // The closing rule of the heading above the subtitle, the rule under the column headings below.
    EXPECT_EQ(regrasEntre(documento.pages.first(), subtitulo.first().rect.top() - Margem, discriminacao.first().rect.top() - Margem), 0);
}

TEST_F(ImpressaoQuadro, Quadro2SubtotalSemRegraETotalComRegra)
{
    DiarioQuadros diario;
    auto m = modulo(2, diario);
    ASSERT_TRUE(imprime(*m));
    const QList<DrawItem> subtotal = itens(QStringLiteral("SUBTOTAL DAS RECEITAS"));
    const QList<DrawItem> total = itens(QStringLiteral("TOTAL:"));
    ASSERT_FALSE(subtotal.isEmpty());
    ASSERT_FALSE(total.isEmpty());
    // A height says nothing about its page, and the rules are counted on the first page, so both
    // labels have to be there; the fixture journal is short enough for that.
    const double topoSubtotal = subtotal.first().rect.top() - Margem;
    const double topoTotal = total.first().rect.top() - Margem;
    // The window is the 2 mm just above the subtotal's text, where a rule belonging to that line
    // would be drawn. The next check expects exactly one rule between the subtotal and the total.
    EXPECT_EQ(regrasEntre(documento.pages.first(), topoSubtotal - 2.0, topoSubtotal), 0);
    EXPECT_EQ(regrasEntre(documento.pages.first(), topoSubtotal, topoTotal), 1);
}

// ---- the band handlers -------------------------------------------------------------

TEST_F(ImpressaoQuadro, Quadro1TitulosETotaisEmNegritoReceitasNormais)
{
    DiarioQuadros diario;
    auto m = modulo(1, diario);
    ASSERT_TRUE(imprime(*m));
    // Judges the first item with that text. A missing text answers false, which would satisfy the
    // EXPECT_FALSE below, so the lambda records its own failure in that case.
    const auto negrito = [this](const QString &texto) {
        const QList<DrawItem> achados = itens(texto);
        EXPECT_FALSE(achados.isEmpty()) << texto;
        return !achados.isEmpty() && achados.first().font.bold;
    };
    EXPECT_TRUE(negrito(QStringLiteral("A) RECEITAS TOTAIS DE IMPOSTOS E TRANSFERÊNCIAS")));
    // The leading spaces are the indentation of the line's level and part of the stored text;
    // without them itens finds nothing.
    EXPECT_TRUE(negrito(QStringLiteral("    PROPRIOS")));
    EXPECT_TRUE(negrito(QStringLiteral("       IMPOSTOS")));
    EXPECT_TRUE(negrito(QStringLiteral("TOTAL DE RECEITAS")));
    EXPECT_FALSE(negrito(QStringLiteral("           11125001 - ")));
    // The amounts follow their line: 20.000,00 on IPTU (regular) and on the totals (bold).
    int regulares = 0, negritos = 0;
    // The conditional picks one of the two counters and the increment applies to it, so each
    // amount is counted once, by its weight.
    for (const DrawItem &item : itens(QStringLiteral("20.000,00")))
        (item.font.bold ? negritos : regulares)++;
    EXPECT_EQ(regulares, 2);   // IPTU: initial and updated forecast
    // Three lines with two forecast columns each make 6. It is a lower bound because other bold
    // lines may carry the same amount.
    EXPECT_GE(negritos, 6);    // IMPOSTOS, PROPRIOS, TOTAL: two columns each
}

TEST_F(ImpressaoQuadro, Quadro2SomasDosGruposESubtotal)
{
    DiarioQuadros diario;
    auto m = modulo(2, diario);
    ASSERT_TRUE(imprime(*m));
    const QString t = texto();
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("RECEITAS VINCULADAS\\s*\\n")))) << t;   // the group heading label
    // Source 05, application 312/001: two revenues summed in both headings.
    EXPECT_EQ(t.count(QRegularExpression(QStringLiteral("3\\.500,00\\s+3\\.500,00\\s+1\\.500,40"))), 2) << t;
    // The two heading sums are checked with their labels. They include the 3.000,00 row tested
    // below, so the other revenue of the group contributes 500,00, and 300,40 to the realised
    // column.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("05\\s+TRANSFERENCIAS FEDERAIS\\s+3\\.500,00"))));
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("312\\s+001\\s+ATENCAO PRIMARIA\\s+3\\.500,00"))));
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("05\\s+312\\s+001\\s+17135011\\s+-\\s+PISO DA ATENCAO PRIMARIA\\s+3\\.000,00\\s+3\\.000,00\\s+1\\.200,00"))))
        << t;
    // The group's 3.500,00 plus 1.000,00 from outside it gives 4.500,00, and 1.500,40 plus 250,00
    // gives 1.750,40. The total repeats the subtotal with this journal.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("SUBTOTAL DAS RECEITAS\\s+4\\.500,00\\s+4\\.500,00\\s+1\\.750,40"))));
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("TOTAL:\\s+4\\.500,00\\s+4\\.500,00\\s+1\\.750,40"))));
}

TEST_F(ImpressaoQuadro, Quadro3TotaisGeraisESombraAlternada)
{
    DiarioQuadros diario;
    auto m = modulo(3, diario);
    ASSERT_TRUE(imprime(*m));
    const QString t = texto();
    EXPECT_TRUE(t.contains(QStringLiteral("FUNÇÃO: 10 - SAÚDE / SUBFUNÇÕES TÍPICAS DA SAÚDE"))) << t;
    // Subfunction 301, checked next, supplies 3.000,00 of the 3.500,00 and the whole of the last
    // three columns; the remaining 500,00 come from the other subfunction.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("TOTAL:\\s+3\\.500,00\\s+3\\.500,00\\s+1\\.350,00\\s+750,00\\s+350,00")))) << t;
    // Subfunction 301 heading with its look-ahead sums.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("301\\s+ATENCAO BASICA\\s+3\\.000,00\\s+3\\.000,00\\s+1\\.350,00\\s+750,00\\s+350,00"))))
        << t;
    // Three rows: plain, shaded, plain.
    int sombras = 0;
    // A shaded row is recognised by a rectangle of exactly this grey, so a new shade in the layout
    // has to be changed here as well. Starting the alternation with a shaded row would give 2
    // instead of 1.
    for (const DrawItem &item : documento.pages.first().items)
        if (item.type == DrawItem::Type::Rect && item.brushColor == QColor(233, 233, 233))
            ++sombras;
    EXPECT_EQ(sombras, 1);
}

TEST_F(ImpressaoQuadro, Quadro5PercentuaisEMinimoConstitucional)
{
    DiarioQuadros diario;
    auto m = modulo(5, diario);
    ASSERT_TRUE(imprime(*m));
    const QString t = texto();
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Próprias\\s+20\\.000,00\\s+10\\.000,00")))) << t;
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Total\\s+20\\.000,00\\s+10\\.000,00"))));
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("3\\.000,00\\s+1\\.500,00"))));   // 15 % of the base
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAL (15%)")));
    EXPECT_TRUE(t.contains(QStringLiteral("DESPESAS COM RECURSOS DA SAÚDE")));
    // The first percentage is taken over the forecast base, the others over the realised one:
    // 3.500 / 20.000 = 17,50 %, then 1.350 / 10.000 = 13,50 %, 750 / 10.000 = 7,50 % and 350 /
    // 10.000 = 3,50 %.
    EXPECT_TRUE(t.contains(QRegularExpression(
        QStringLiteral("DESP\\. TOTAL C/ REC\\. PRÓPRIOS\\s+3\\.500,00\\s+17,50 %\\s+1\\.350,00\\s+13,50 %\\s+750,00\\s+7,50 %\\s+350,00\\s+3,50 %"))))
        << t;
    // The net expense has no forecast pair: the pattern allows nothing but white space between the
    // label and 1.350,00, so an extra amount there would fail.
    EXPECT_TRUE(t.contains(QRegularExpression(
        QStringLiteral("DESPESA LÍQUIDA DA SAÚDE\\s+1\\.350,00\\s+13,50 %\\s+750,00\\s+7,50 %\\s+350,00\\s+3,50 %"))));
    EXPECT_TRUE(t.contains(QStringLiteral("DEDUÇÕES")));
}

namespace {
// Quadro 5's layout rendered over hand-made datasets A and C, without a database (the
// heading pipelines stay empty); answers the texts of the first page.
QStringList textosQuadro5(const QList<QVariantList> &linhasA, const QVariantList &linhaC)
{
    // The path leads to no database. This works as long as building the module and rendering its
    // report do not connect; data generation, which would, is never called here.
    TdmQuadroSaude5 m(nullptr, AcessoBanco {QStringLiteral("/nao/usado.fdb")});
    // Rows are loaded by position, so the order of these definitions is the order of the values in
    // linhasA: group, title, first amount, second amount. The dataset is created after its fields
    // are defined and before rows are loaded.
    m.cdsQ5A->addFieldDef(QStringLiteral("GRUPO"), FieldType::String, 80);
    m.cdsQ5A->addFieldDef(QStringLiteral("TITULO"), FieldType::String, 80);
    m.cdsQ5A->addFieldDef(QStringLiteral("VALOR1"), FieldType::Float);
    m.cdsQ5A->addFieldDef(QStringLiteral("VALOR2"), FieldType::Float);
    m.cdsQ5A->createDataSet();
    for (const QVariantList &linha : linhasA)
        m.cdsQ5A->loadRow(linha);
    m.cdsQ5C->addFieldDef(QStringLiteral("QUADRO"), FieldType::Integer);
    m.cdsQ5C->addFieldDef(QStringLiteral("GRUPO"), FieldType::String, 255);
    m.cdsQ5C->addFieldDef(QStringLiteral("SUBGRUPO"), FieldType::String, 255);
    m.cdsQ5C->addFieldDef(QStringLiteral("TITULO"), FieldType::String, 255);
    m.cdsQ5C->createDataSet();
    m.cdsQ5C->loadRow(linhaC);
    TableDataSource vazia;
    // Both heading pipelines are replaced before rendering, so the heading finds no rows instead
    // of asking the module's own sources for them. The empty source must live until render
    // returns.
    m.Relatorio->setPipeline(QStringLiteral("Cliente"), &vazia);
    m.Relatorio->setPipeline(QStringLiteral("Logotipo"), &vazia);
    const RenderedDocument doc = m.Relatorio->render();
    QStringList textos;
    // Items are taken without looking at their type, unlike in itens; the callers search for exact
    // texts, so lines and boxes do not disturb them.
    for (const DrawItem &item : doc.pages.first().items)
        textos << item.text;
    return textos;
}
} // namespace

TEST(Quadro5Manipuladores, AplicacoesMinimasSemColunasNemTotal)
{
    // This is a plain TEST, without the fixture's SetUp, so the application has to be requested
    // here before the module is built.
    DiarioQuadros::garanteAplicacao();
    // Dataset A with the group of minimum applications only.
    const QStringList textos = textosQuadro5({{QStringLiteral("APLICAÇÕES MÍNIMAS OBRIGATÓRIAS"), QStringLiteral("Mínimo"), 1.0, 2.0}},
                                             {5, QStringLiteral("APURAÇÃO DA APLICAÇÃO"), QStringLiteral("   "), QStringLiteral("LINHA SEM SUBGRUPO")});
    EXPECT_TRUE(textos.contains(QStringLiteral("APLICAÇÕES MÍNIMAS OBRIGATÓRIAS")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Mínimo")));
    EXPECT_FALSE(textos.contains(QStringLiteral("Previsão Atualizada")));
    EXPECT_FALSE(textos.contains(QStringLiteral("até o Período")));
    EXPECT_FALSE(textos.contains(QStringLiteral("Total")));
    EXPECT_TRUE(textos.contains(QStringLiteral("LINHA SEM SUBGRUPO")));
    // The SUBGRUPO made of spaces must not print as a heading, although the row under it does.
    EXPECT_FALSE(textos.contains(QStringLiteral("   ")));
}

TEST(Quadro5Manipuladores, SoOGrupoDasAplicacoesMinimasPerdeColunasETotal)
{
    DiarioQuadros::garanteAplicacao();
    // The revenue group first: its footing is judged on its own rows, not on the next group's.
    const QStringList textos = textosQuadro5({{QStringLiteral("RECEITAS DE IMPOSTOS"), QStringLiteral("Próprias"), 100.0, 40.0},
                                              {QStringLiteral("APLICAÇÕES MÍNIMAS OBRIGATÓRIAS"), QStringLiteral("Mínimo"), 15.0, 6.0}},
                                             {5, QStringLiteral("APURAÇÃO DA APLICAÇÃO"), QStringLiteral("DESPESAS"), QStringLiteral("LINHA")});
    // An exact count is needed with two groups: 1 means that one printed the heading and the other
    // did not, which contains could not tell apart from 2.
    EXPECT_EQ(textos.count(QStringLiteral("Previsão Atualizada")), 1);
    EXPECT_EQ(textos.count(QStringLiteral("Arrecadação")), 1);
    EXPECT_EQ(textos.count(QStringLiteral("até o Período")), 1);
    EXPECT_EQ(textos.count(QStringLiteral("Total")), 1);
    EXPECT_TRUE(textos.contains(QStringLiteral("100,00")));   // the revenue group's sum
    EXPECT_TRUE(textos.contains(QStringLiteral("Mínimo")));
    EXPECT_TRUE(textos.contains(QStringLiteral("DESPESAS")));   // a SUBGRUPO that is not blank prints
}

// ---- groups over a page break ----------------------------------------------------------

// Rows of one subfunction that fill more than a page: each page the group goes on to starts
// with the headings of the groups still open (subfunction, source, linkage), then the rows.
TEST_F(ImpressaoQuadro, Quadro3RepeteOsCabecalhosDoGrupoNaPaginaSeguinte)
{
    DiarioQuadros diario;
    QString script;
    // Eighty categories, 10 to 89, with one entry each, so the rows cannot be summed into one
    // another and must overflow the page. All share subfunction, source and linkage, which keeps
    // the same groups open across the break. For n = 10 the category is 3.1.90.10.00 and the
    // amount 110.
    for (int n = 10; n < 90; ++n) {
        script += QStringLiteral("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.1.90.%1.00', 'CATEGORIA %1');\n").arg(n);
        script += QStringLiteral("INSERT INTO CONDIA_TCE (PK_CONDIA_TCE, DATAE, BALCO, IE, DEBIT, CREDI, FONGRUPO, VINGRUPO, VINCODIGO, CDFUNCAO, "
                                 "CDSUBFUNCAO, CDCATEC) VALUES (-1, '2024-03-15', '522110100', 1, %1, 0, '01', '310', '000', '10', '301', "
                                 "'3.1.90.%2.00');\n")
                      .arg(100 + n)
                      .arg(n);
    }
    // The module gets no more than the database path, so the rows have to be committed before it
    // can read them.
    script += QStringLiteral("COMMIT;\n");
    diario.banco.executaScript(script);
    auto m = modulo(3, diario);
    ASSERT_TRUE(imprime(*m));
    const int paginas = PdfTexto::paginas(pdf());
    // With a single page the loop below would not run and the test would prove nothing.
    ASSERT_GE(paginas, 2);
    for (int pagina = 2; pagina <= paginas; ++pagina) {
        const QString t = PdfTexto::textoPagina(pdf(), pagina);
        // The first CATEGORIA on the page marks its first detail row; headings repeated correctly
        // stand before that position in the extracted text.
        const qsizetype primeiraLinha = t.indexOf(QStringLiteral("CATEGORIA"));
        if (primeiraLinha < 0)
            continue;   // the page of the other subfunction and the totals
        SCOPED_TRACE(pagina);
        const qsizetype subfuncao = t.indexOf(QStringLiteral("ATENCAO BASICA"));
        const qsizetype fonte = t.indexOf(QStringLiteral("TESOURO"));
        const qsizetype aplicacao = t.indexOf(QStringLiteral("SAUDE - GERAL"));
        // indexOf answers -1 for a missing heading, and -1 is also less than primeiraLinha, so
        // presence is checked before order.
        EXPECT_GE(subfuncao, 0) << t;
        EXPECT_LT(subfuncao, primeiraLinha) << t;
        EXPECT_GE(fonte, 0) << t;
        EXPECT_LT(fonte, primeiraLinha) << t;
        EXPECT_GE(aplicacao, 0) << t;
        EXPECT_LT(aplicacao, primeiraLinha) << t;
    }
}

// Quadros 2 and 3 repeat every group heading they have on a page the group goes on to.
TEST_F(ImpressaoQuadro, Quadros2E3RepetemOsCabecalhosDeGrupo)
{
    DiarioQuadros diario;
    for (int quadro : {2, 3}) {
        auto m = modulo(quadro, diario);
        int comCabecalho = 0;
        // Reads the layout without printing: the reprint setting is already there once the module
        // is built.
        for (const auto &grupo : m->Relatorio->layout().groups()) {
            if (!grupo->header())
                continue;
            ++comCabecalho;
            EXPECT_TRUE(grupo->reprintHeader()) << "Quadro " << quadro << ", grupo " << grupo->name();
        }
        // Fixes the number of headings as well, so losing one, or all of them, cannot make the
        // loop pass for lack of groups to check.
        EXPECT_EQ(comCabecalho, 4) << "Quadro " << quadro;
    }
}

// ---- runs that print nothing or fail ----------------------------------------------

TEST_F(ImpressaoQuadro, QuadroVazioImprimeAPaginaSemDados)
{
    // The argument false asks for a journal without entries. Imprime still succeeds, and the page
    // keeps its title and page number around the no-data message.
    DiarioQuadros diario(false);
    auto m = modulo(2, diario);
    ASSERT_TRUE(imprime(*m));
    const QString t = texto();
    EXPECT_EQ(PdfTexto::paginas(pdf()), 1);
    EXPECT_TRUE(t.contains(QStringLiteral("Não há dados para imprimir"))) << t;
    EXPECT_TRUE(t.contains(QStringLiteral("Relatório das Receitas Vinculadas da Saúde")));
    EXPECT_TRUE(t.contains(QStringLiteral("Página 1 de 1")));
}

TEST_F(ImpressaoQuadro, PeriodoAlemDoDiarioNaoGeraNemMostraEAvisa)
{
    for (int quadro : {2, 3, 5}) {
        DiarioQuadros diario;
        auto m = modulo(quadro, diario);
        // The fixture is shared by the three turns, so messages left by the previous quadro would
        // break the count of 1 below. The print counter and the PDF need no reset, since no turn
        // produces either.
        mensagens.clear();
        EXPECT_FALSE(imprime(*m, QStringLiteral("30/04/2024"))) << quadro;
        EXPECT_EQ(mostrados, 0);
        ASSERT_EQ(mensagens.size(), 1);
        EXPECT_TRUE(mensagens.first().startsWith(QStringLiteral("A data final informada para calculo do relatório é maior")));
        EXPECT_FALSE(QFile::exists(pdf()));
    }
}

TEST_F(ImpressaoQuadro, ErroDoBancoFechaAJanelaDeEsperaEChegaAoChamador)
{
    DiarioQuadros diario;
    // Removing a table that quadro 1 reads makes data generation fail inside Imprime, while the
    // waiting window is in use.
    diario.banco.executa(QStringLiteral("DROP TABLE RECTAB"));
    auto m = modulo(1, diario);
    try {
        imprime(*m);
        FAIL() << "sem erro";
    } catch (const Error &e) {
        // The concrete type matters as well as the text: the database failure must reach the
        // caller as a DataError, not as a general Error.
        EXPECT_NE(dynamic_cast<const DataError *>(&e), nullptr) << e.className();
        EXPECT_TRUE(e.message().contains(QStringLiteral("RECTAB"), Qt::CaseInsensitive)) << e.message();
    }
    EXPECT_EQ(mostrados, 0);
    // Qt lists hidden top-level windows here too, so the waiting window must have been destroyed,
    // not just hidden.
    for (QWidget *janela : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmAguardeVista *>(janela), nullptr) << "a janela de espera ficou aberta";
}

TEST_F(ImpressaoQuadro, SegundaImpressaoRegeraDeDatasetsVazios)
{
    DiarioQuadros diario;
    auto m = modulo(3, diario);
    ASSERT_TRUE(imprime(*m));
    // Taken before the second print, which overwrites the same PDF.
    const QString primeiro = texto();
    ASSERT_TRUE(imprime(*m));
    EXPECT_EQ(mostrados, 2);
    auto *q3 = static_cast<TdmQuadroSaude3 *>(m.get());
    // Datasets that kept their rows between prints would hold 6 here, 3 from each run.
    EXPECT_EQ(q3->cdsQ3->recordCount(), 3);
    EXPECT_EQ(texto(), primeiro);
}

// ---- the logo ------------------------------------------------------------------------

TEST_F(ImpressaoQuadro, LogotipoValidoApareceEBytesQueNaoSaoImagemNaoImpedemAImpressao)
{
    DiarioQuadros diario;
    // Eight bytes that form no image, marked to be shown. The heading must print without a picture
    // rather than the whole report failing.
    diario.banco.executa(QStringLiteral("INSERT INTO LOGO (LOGO, MOSTRA) VALUES (x'0102030405060708', 'S')"));
    auto m = modulo(1, diario);
    ASSERT_TRUE(imprime(*m));
    const auto imagens = [this] {
        int n = 0;
        // The comparison is a bool, added as 0 or 1. The lambda reads documento when called, so it
        // can be used again after the second print.
        for (const DrawItem &item : documento.pages.first().items)
            n += item.type == DrawItem::Type::Image;
        return n;
    };
    EXPECT_EQ(imagens(), 0);
    EXPECT_TRUE(texto().contains(QStringLiteral("PREFEITURA MUNICIPAL DE TESTE")));

    QImage brasao(40, 40, QImage::Format_RGB32);
    brasao.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is built in memory: the buffer writes into png, whose bytes then go into the
    // statement as a hexadecimal literal.
    buffer.open(QIODevice::WriteOnly);
    brasao.save(&buffer, "PNG");
    // The invalid logo is removed first, so the new row is the only one the module can find.
    diario.banco.executa(QStringLiteral("DELETE FROM LOGO"));
    diario.banco.executa(QStringLiteral("INSERT INTO LOGO (LOGO, MOSTRA) VALUES (x'%1', 'S')").arg(QString::fromLatin1(png.toHex())));
    auto outro = modulo(1, diario);
    ASSERT_TRUE(imprime(*outro));
    ASSERT_EQ(imagens(), 1);
    for (const DrawItem &item : documento.pages.first().items)
        if (item.type == DrawItem::Type::Image) {
            // 18.0 x 17.5 box at 18.5, 2.9 from the margins, a square picture centred in it.
            EXPECT_NEAR(item.rect.width(), 17.5, 0.01);
            // The square takes the box's smaller side, 17.5, leaving 18.0 - 17.5 = 0.5 of width,
            // half on each side: 6.35 + 18.5 + 0.25 = 25.1. The height is filled completely, so
            // the top has no such offset.
            EXPECT_NEAR(item.rect.left(), 6.35 + 18.5 + 0.25, 0.01);
            EXPECT_NEAR(item.rect.top(), 6.35 + 2.9, 0.01);
        }
}

// ---- the PDF of the command line -----------------------------------------------------

TEST_F(ImpressaoQuadro, ExportaPdfComLegendaDoDialogo)
{
    DiarioQuadros diario;
    std::unique_ptr<ModuloQuadro> criado = CriaModuloQuadro(5, nullptr, AcessoBanco {diario.banco.path()});
    auto *m = static_cast<ModuloQuadroBase *>(criado.get());
    // Exporting does not generate the data: GeraDados comes first, with the final date alone, and
    // the period's texts are given to exportaPdf afterwards.
    ASSERT_TRUE(m->GeraDados(QDate(2024, 3, 31)));
    // The legend was not extended here as modulo does it, so the version suffix found in the text
    // below was added by exportaPdf.
    m->exportaPdf(InicioTrimestre, FimTrimestre, pdf());
    const QString t = texto();
    EXPECT_TRUE(contemTexto(t, QStringLiteral("Aplicação dos Recursos Próprios em Saúde  -  (Layout de acordo com Quadro 5 - AUDESP) - Planilha Saúde - Versão 2024"))) << t;
    EXPECT_TRUE(contemTexto(t, QStringLiteral("Período: 01/01/2024  até  31/03/2024")));
    // A second export keeps one suffix.
    m->exportaPdf(InicioTrimestre, FimTrimestre, pdf());
    // An export that appended to the already extended legend would print the suffix twice the
    // second time.
    EXPECT_EQ(texto().count(QStringLiteral("Planilha Saúde")), 1);
    EXPECT_EQ(mostrados, 0);
}

TEST_F(ImpressaoQuadro, CaminhoQueNaoSePodeGravarDaMensagemClaraESemArquivo)
{
    DiarioQuadros diario;
    std::unique_ptr<ModuloQuadro> criado = CriaModuloQuadro(1, nullptr, AcessoBanco {diario.banco.path()});
    auto *m = static_cast<ModuloQuadroBase *>(criado.get());
    ASSERT_TRUE(m->GeraDados(QDate(2024, 3, 31)));

    // The parent folder does not exist, so the message must name the full path and give that
    // reason, and no file may be left behind.
    const QString semPasta = pasta.file(QStringLiteral("nao-existe/quadro.pdf"));
    try {
        m->exportaPdf(InicioTrimestre, FimTrimestre, semPasta);
        FAIL() << "sem erro";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível gravar \"%1\"").arg(semPasta))) << e.message();
        EXPECT_TRUE(e.message().contains(QStringLiteral("não existe")));
    }
    EXPECT_FALSE(QFile::exists(semPasta));

    // A "folder" that is a file: the save cannot even start.
    QFile arquivo(pasta.file(QStringLiteral("arquivo")));
    // Opening for writing creates the empty file, which then stands where the next path needs a
    // folder.
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    EXPECT_THROW(m->exportaPdf(InicioTrimestre, FimTrimestre, pasta.file(QStringLiteral("arquivo/quadro.pdf"))), Error);
    // The listing must show this one file and nothing else, so a partial or temporary file left by
    // either failed export would be noticed.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList {QStringLiteral("arquivo")});
}

} // namespace
