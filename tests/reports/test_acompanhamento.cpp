// The year's follow-up: its figures are Quadro 5's for each month end, and the quadros'
// spreadsheets hold what the report shows.
#include "diarioquadros.h"

#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "platform/errors.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "quadros/ProgressoGeracao.h"
#include "reports/AcompanhamentoSaude.h"
#include "reports/FonteDataSet.h"
#include "reports/GeracaoQuadro.h"
#include "reports/uDm_QuadroSaude.h"
#include "quadros/UClasseSaudeQuadro5.h"
#include "support/diariogolden.h"
#include "support/planilhalida.h"
#include "support/temppasta.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// The reference journal is loaded once and shared by the tests of the suite, so they must only
// read it: a change made by one would alter the figures the next one checks. The temporary folder
// belongs to each test.
class Acompanhamento : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DiarioQuadros::garanteAplicacao();
        banco = new BancoTeste();
        carregaDiarioGolden(*banco);
    }
    static void TearDownTestSuite()
    {
        delete banco;
        banco = nullptr;
    }

    // Quadro 5 as its report module generates it for `fim`.
    static std::unique_ptr<TdmQuadroSaude5> quadro5(const QDate &fim, int grUnidIndex)
    {
        auto m = std::make_unique<TdmQuadroSaude5>(nullptr, AcessoBanco {banco->path()});
        // Has to be set before GeraDados, which computes the amounts in this unit: index 0 stands
        // for R$ 1 and index 1 for R$ 1000.
        m->grUnidIndex = grUnidIndex;
        EXPECT_TRUE(m->GeraDados(fim));
        return m;
    }

    static BancoTeste *banco;
    TempPasta pasta;
};
BancoTeste *Acompanhamento::banco = nullptr;

// Adds one column over the rows, which FonteDataSet numbers from 0. A null value counts as 0,
// since an empty QVariant converts to 0.
double soma(const MemDataSet *ds, const QString &campo)
{
    const FonteDataSet f(ds);
    double s = 0;
    for (int i = 0; i < f.rowCount(); ++i)
        s += f.value(i, campo).toDouble();
    return s;
}

// Finds the net expenditure row by its title and copies its fields by name, so the caller doesn't
// depend on the row's position. When no row has that title the map is empty, which the caller must
// check before reading figures from it.
QVariantMap linhaLiquida(const MemDataSet *ds)
{
    const FonteDataSet f(ds);
    for (int i = 0; i < f.rowCount(); ++i)
        if (f.value(i, QStringLiteral("TITULO")).toString() == QStringLiteral("DESPESA LÍQUIDA DA SAÚDE")) {
            QVariantMap m;
            for (const QString &campo : f.fieldNames())
                m.insert(campo, f.value(i, campo));
            return m;
        }
    return {};
}
} // namespace

TEST_F(Acompanhamento, FigurasIguaisAsDoQuadro5DeCadaFimDeMes)
{
    for (int unidade : {1, 1000}) {
        TFDConnection conexao(AcessoBanco {banco->path()});
        QList<int> progresso;
        // Progress is kept as whole percentages. Repeated values are accepted further down, but
        // the sequence may not go back and has to end at 100.
        const AcompanhamentoSaude::Resultado r =
            AcompanhamentoSaude::Calcula(&conexao, unidade, [&](int feitos, int total, const QDate &) { progresso << feitos * 100 / total; });
        conexao.close();
        // The journal's last posting is on 05/05/2024: January to May.
        EXPECT_EQ(r.ultimaData, QDate(2024, 5, 5));
        ASSERT_EQ(r.meses.size(), 5);
        EXPECT_EQ(r.meses.first().fim, QDate(2024, 1, 31));
        // 2024 is a leap year, so February closes on the 29th.
        EXPECT_EQ(r.meses[1].fim, QDate(2024, 2, 29));
        // The last month is closed at its final day, although the last posting is on the 5th.
        EXPECT_EQ(r.meses.last().fim, QDate(2024, 5, 31));
        ASSERT_FALSE(progresso.isEmpty());
        EXPECT_TRUE(std::is_sorted(progresso.begin(), progresso.end()));
        EXPECT_EQ(progresso.last(), 100);

        // February, March and April, counting the months from 0; January and May are checked only
        // by their dates.
        for (int indice : {1, 2, 3}) {
            const AcompanhamentoSaude::FigurasMes &f = r.meses[indice];
            SCOPED_TRACE(f.fim.toString(Qt::ISODate).toStdString() + " unidade " + std::to_string(unidade));
            // Each figure is compared with a Quadro 5 generated separately for the same date and
            // unit, through the module that prints it.
            const auto m = quadro5(f.fim, unidade == 1000 ? 1 : 0);
            {
                // The base Quadro 5 computes its percentages on.
                TFDConnection conexao(AcessoBanco {banco->path()});
                // These datasets only serve the call; what is wanted is the base it returns.
                TClientDataSet a, b, c;
                const BasesAplicacao bases = TEnsinoQ5::GeraQuadros(ContextoGeracao{f.fim, unidade}, &conexao, &a, &b, &c).bases;
                conexao.close();
                EXPECT_DOUBLE_EQ(f.base, bases.BaseArrecadacao);
            }
            // soma adds the rows' doubles one at a time, so the last bits may differ from the base
            // and a tolerance is needed.
            EXPECT_NEAR(f.base, soma(m->cdsQ5A, QStringLiteral("VALOR2")), 1e-9);
            EXPECT_DOUBLE_EQ(f.minimo, FonteDataSet(m->cdsQ5B).value(0, QStringLiteral("VALOR2")).toDouble());
            const QVariantMap liquida = linhaLiquida(m->cdsQ5C);
            ASSERT_FALSE(liquida.isEmpty());
            EXPECT_DOUBLE_EQ(f.empenhado, liquida.value(QStringLiteral("EMPENHADO")).toDouble());
            EXPECT_DOUBLE_EQ(f.liquidado, liquida.value(QStringLiteral("LIQUIDADO")).toDouble());
            EXPECT_DOUBLE_EQ(f.pago, liquida.value(QStringLiteral("PAGO")).toDouble());
            EXPECT_EQ(f.empenhadoPer, liquida.value(QStringLiteral("EMPENHADO_PER")));
            EXPECT_EQ(f.liquidadoPer, liquida.value(QStringLiteral("LIQUIDADO_PER")));
            EXPECT_EQ(f.pagoPer, liquida.value(QStringLiteral("PAGO_PER")));
        }
    }
}

TEST_F(Acompanhamento, ValoresDoDiarioDeReferencia)
{
    // March by hand: revenue 45000.25 + 27300.45 collected; own-resource health spending
    // 132596.17 committed less 2500.00 retirement and 750.50 pension, 35500.00 paid less the
    // 2500.00 of retirement.
    TFDConnection conexao(AcessoBanco {banco->path()});
    const AcompanhamentoSaude::FigurasMes marco = AcompanhamentoSaude::FigurasQuadro5(&conexao, QDate(2024, 3, 31), 1);
    conexao.close();
    EXPECT_DOUBLE_EQ(marco.base, 72300.70);
    // 132596.17 - 2500.00 - 750.50 = 129345.67.
    EXPECT_DOUBLE_EQ(marco.empenhado, 129345.67);
    EXPECT_DOUBLE_EQ(marco.pago, 33000.00);
    // 33000.00 / 72300.70 is 45.6427 %, kept with two decimals.
    EXPECT_DOUBLE_EQ(marco.pagoPer.toDouble(), 45.64);
}

// A database of its own, since the shared one has postings. With none to date the year by, the
// result has no months and says so through semLancamentos, without an error.
TEST_F(Acompanhamento, DiarioSemLancamentos)
{
    BancoTeste vazio;
    TFDConnection conexao(AcessoBanco {vazio.path()});
    const AcompanhamentoSaude::Resultado r = AcompanhamentoSaude::Calcula(&conexao, 1);
    conexao.close();
    EXPECT_TRUE(r.semLancamentos());
    EXPECT_TRUE(r.meses.isEmpty());
}

TEST_F(Acompanhamento, CancelamentoInterrompeOCalculo)
{
    CancelamentoGeracao cancelamento;
    // The request is made before the calculation starts, so the outcome doesn't depend on timing:
    // Calcula has to notice it and leave by throwing Abort.
    cancelamento.pede();
    EXPECT_THROW(AcompanhamentoSaude::Calcula(AcessoBanco {banco->path()}, 1, {}, &cancelamento), Abort);
}

TEST(AcompanhamentoPeriodos, FinsDeTrimestreEQuadrimestre)
{
    // December closes two periods at once, the fourth trimester (12 / 3) and the third
    // quadrimester (12 / 4), so its text joins both. Months that close neither, such as January
    // and November, give an empty text.
    const struct {
        int mes;
        const char *texto;
    } casos[] = {{1, ""}, {3, "1º trimestre"}, {4, "1º quadrimestre"}, {6, "2º trimestre"}, {8, "2º quadrimestre"},
                 {9, "3º trimestre"}, {11, ""}, {12, "4º trimestre / 3º quadrimestre"}};
    for (const auto &c : casos)
        EXPECT_EQ(AcompanhamentoSaude::FimDePeriodo(c.mes).toStdString(), c.texto) << c.mes;
    // A date inside a month brings in that whole month: 2 March yields 31 March as the last item.
    // A null date yields an empty list.
    EXPECT_EQ(AcompanhamentoSaude::FinsDeMes(QDate(2024, 3, 2)),
              (QList<QDate> {QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31)}));
    EXPECT_TRUE(AcompanhamentoSaude::FinsDeMes(QDate()).isEmpty());
}

TEST_F(Acompanhamento, SalvarComoPlanilhaNaVisualizacao)
{
    auto m = std::make_unique<TdmQuadroSaude1>(nullptr, AcessoBanco {banco->path()});
    ASSERT_TRUE(m->GeraDados(QDate(2024, 4, 30)));
    // The period text is set before preparaRelatorio, and the spreadsheet is later searched for
    // it.
    m->ppPeriodo = ModuloQuadroBase::TextoPeriodo(QStringLiteral("01/01/2024"), QStringLiteral("30/04/2024"));
    m->preparaRelatorio();
    const auto visualizacao = m->Relatorio->createPreview();
    auto *acao = visualizacao->findChild<QAction *>(QStringLiteral("acaoExportar_xlsx"));
    ASSERT_NE(acao, nullptr);
    EXPECT_EQ(acao->text(), QStringLiteral("Salvar como planilha"));
    const QString arquivo = pasta.file(QStringLiteral("quadro1"));
    // Replaces the file dialog, so the test runs with no user. The name returned has no extension;
    // the file is later read with .xlsx, so the export has to add it.
    visualizacao->setFileChooser([&](QWidget *, bool salvar, const QString &filtros, QString *) {
        EXPECT_TRUE(salvar);
        EXPECT_TRUE(filtros.contains(QStringLiteral("*.xlsx")));
        return arquivo;
    });
    acao->trigger();
    // trigger() runs the export before returning, so the file can be read straight away.
    const PlanilhaLida lida = LePlanilha(arquivo + QStringLiteral(".xlsx"));
    ASSERT_TRUE(lida.ok) << lida.erro.toStdString();
    ASSERT_EQ(lida.folhas.size(), 1);
    const FolhaLida &f = lida.folhas[0];
    EXPECT_EQ(f.celula(0, 0).valor.toString(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_GE(f.linhaCom(QStringLiteral("Período: 01/01/2024  até  30/04/2024")), 0);
    EXPECT_GE(f.linhaCom(QStringLiteral("Valores em R$ 1")), 0);
    const int total = f.linhaCom(QStringLiteral("TOTAL DE RECEITAS"));
    // A negative row means the text was not found. Stopping here keeps the cell checks below from
    // reading a row that isn't there.
    ASSERT_GE(total, 0);
    EXPECT_TRUE(f.celula(total, 0).negrito);
    // The total has to be stored as a number with a format, not as formatted text, for the
    // spreadsheet to be able to calculate with it.
    EXPECT_TRUE(f.celula(total, 3).numero());
    EXPECT_EQ(f.celula(total, 3).formato, QStringLiteral("#,##0.00"));
    EXPECT_TRUE(f.celula(total, 3).negrito);
}
