// `velsaro acompanhamento` and `velsaro gerar --xlsx` on the reference journal: the
// follow-up equals `gerar --quadro 5` for each month end, the spreadsheets hold the CSV's
// numbers with their formats and bold totals, and bad targets leave nothing behind.
#include "support/bancoteste.h"
#include "support/comandovelsaro.h"
#include "support/csvlido.h"
#include "support/diariogolden.h"
#include "support/pdftexto.h"
#include "support/planilhalida.h"
#include "support/suitediariogolden.h"
#include "support/temppasta.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// The value of column `campo` in data row `i` (after the header).
QString campo(const QList<QStringList> &csv, int i, const QString &campo)
{
    // The header is row 0 of the parsed CSV, so data row 0 is `csv[1]`; the list must not be
    // empty, since `first()` reads it unchecked. A column or row that isn't there gives the marker
    // "<sem NAME>" instead of an empty text, so a comparison with a real value fails and shows
    // which column was sought.
    const int coluna = int(csv.first().indexOf(campo));
    return coluna < 0 || i + 1 >= csv.size() ? QStringLiteral("<sem %1>").arg(campo) : csv[i + 1].value(coluna);
}

// Amounts are compared as text with the CSV, so a computed sum has to take the same shape first:
// two decimals and a point, 1234.5 becoming "1234.50".
QString dois(double v)
{
    return QString::number(v, 'f', 2);
}

// The two helpers run the real program on the database shared through `banco`, which comes from
// the base suite. They hand back exit status and output unjudged, because some tests expect a
// refusal.
class Acompanhamento : public SuiteDiarioGolden {
protected:
    // Here `--pasta` follows the command name, while `gerar` below puts it before; between them
    // the tests use both positions.
    static SaidaVelsaro acompanhamento(const QStringList &args)
    {
        return executaVelsaro(QStringList {QStringLiteral("acompanhamento"), QStringLiteral("--pasta"), banco->pasta()} + args);
    }
    // The period starts on 1 January whatever `fim` is, so the figures accumulate from the start
    // of the year up to that day, as a row of the follow-up does. `args` goes last and carries the
    // outputs wanted.
    static SaidaVelsaro gerar(const QString &quadro, const QString &fim, const QStringList &args)
    {
        return executaVelsaro(QStringList {QStringLiteral("--pasta"), banco->pasta(), QStringLiteral("gerar"), QStringLiteral("--quadro"), quadro,
                                           QStringLiteral("--inicio"), QStringLiteral("01/01/2024"), QStringLiteral("--fim"), fim} +
                              args);
    }
    // googletest builds a new fixture object for each test, so every test begins with a folder of
    // its own. The check for leftovers after refused targets depends on that.
    TempPasta saida;
};
} // namespace

// One run of the follow-up is held against three separate runs of `gerar`, one per month end.
// Amounts are compared as text, so rounding and blanks must agree too, not just the values.
TEST_F(Acompanhamento, IgualAoQuadro5DeCadaFimDeMes)
{
    const QString csvArquivo = saida.file(QStringLiteral("acompanhamento.csv"));
    const SaidaVelsaro r = acompanhamento({QStringLiteral("--unidade"), QStringLiteral("1"), QStringLiteral("--csv"), csvArquivo});
    ASSERT_EQ(r.status, 0) << r.saida.toStdString();
    const QList<QStringList> csv = leCsv(leArquivo(csvArquivo));
    ASSERT_EQ(csv.size(), 6) << leArquivo(csvArquivo).toStdString();   // header, January to May
    // The order counts as well as the names: the spreadsheet test below finds its amounts by
    // position, with the date and the period in the first two columns and BASE in the third.
    EXPECT_EQ(csv.first(), (QStringList {"DATA_FINAL", "FIM_PERIODO", "BASE", "MINIMO", "EMPENHADO", "EMPENHADO_PER", "LIQUIDADO",
                                         "LIQUIDADO_PER", "PAGO", "PAGO_PER"}));
    // Data rows count from zero, January being 0, so row 2 is March and row 3 is April, the months
    // that close a trimester and a quadrimester.
    EXPECT_EQ(campo(csv, 2, QStringLiteral("FIM_PERIODO")), QStringLiteral("1º trimestre"));
    EXPECT_EQ(campo(csv, 3, QStringLiteral("FIM_PERIODO")), QStringLiteral("1º quadrimestre"));

    // `linha` is the data row of that month in the follow-up, counted from zero: February is 1,
    // and ends on the 29th because 2024 is a leap year.
    const struct {
        int linha;
        const char *fim;
    } meses[] = {{1, "29/02/2024"}, {2, "31/03/2024"}, {3, "30/04/2024"}};
    for (const auto &m : meses) {
        SCOPED_TRACE(m.fim);
        // A new folder for each month keeps the files of one run from being read as the result of
        // the next, since their names are the same every time.
        TempPasta pasta;
        // For `gerar`, `--csv` names a folder that receives one file per dataset; for
        // `acompanhamento` it names the file itself.
        const SaidaVelsaro q5 = gerar(QStringLiteral("5"), QString::fromLatin1(m.fim), {QStringLiteral("--csv"), pasta.path()});
        ASSERT_EQ(q5.status, 0) << q5.saida.toStdString();
        const QList<QStringList> a = leCsv(leArquivo(pasta.file(QStringLiteral("cdsQ5A.csv"))));
        const QList<QStringList> b = leCsv(leArquivo(pasta.file(QStringLiteral("cdsQ5B.csv"))));
        const QList<QStringList> c = leCsv(leArquivo(pasta.file(QStringLiteral("cdsQ5C.csv"))));
        // The command line takes day/month/year but the CSV holds ISO dates, so 29/02/2024 is
        // expected as 2024-02-29.
        EXPECT_EQ(campo(csv, m.linha, QStringLiteral("DATA_FINAL")), QDate::fromString(QString::fromLatin1(m.fim), QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate));
        // The base is no single cell of table 5: it is the sum of VALOR2 over the rows of the
        // first dataset. The loop stops at `i + 1` because `campo` already skips the header.
        double base = 0;
        for (int i = 0; i + 1 < a.size(); ++i)
            base += campo(a, i, QStringLiteral("VALOR2")).toDouble();
        EXPECT_EQ(campo(csv, m.linha, QStringLiteral("BASE")), dois(base));
        EXPECT_EQ(campo(csv, m.linha, QStringLiteral("MINIMO")), campo(b, 0, QStringLiteral("VALOR2")));
        // Row 3 is read by position in the loop below, so its title is asserted first; if the rows
        // moved, the test stops here instead of comparing with another line's amounts.
        ASSERT_EQ(campo(c, 3, QStringLiteral("TITULO")), QStringLiteral("DESPESA LÍQUIDA DA SAÚDE"));
        for (const char *coluna : {"EMPENHADO", "EMPENHADO_PER", "LIQUIDADO", "LIQUIDADO_PER", "PAGO", "PAGO_PER"})
            EXPECT_EQ(campo(csv, m.linha, QString::fromLatin1(coluna)), campo(c, 3, QString::fromLatin1(coluna))) << coluna;
    }
}

// CSV, spreadsheet and chart come from a single run, so the CSV can serve as the expected value
// for each cell. The unit of 1000 also shows that the scaling reaches both files alike.
TEST_F(Acompanhamento, PlanilhaEGraficoDosMesmosNumeros)
{
    const QString csvArquivo = saida.file(QStringLiteral("a.csv")), xlsx = saida.file(QStringLiteral("a.xlsx")), png = saida.file(QStringLiteral("a.png"));
    const SaidaVelsaro r = acompanhamento({QStringLiteral("--unidade"), QStringLiteral("1000"), QStringLiteral("--csv"), csvArquivo,
                                           QStringLiteral("--xlsx"), xlsx, QStringLiteral("--png"), png});
    ASSERT_EQ(r.status, 0) << r.saida.toStdString();
    const QImage imagem(png);
    // An image that can't be read has size 0 x 0, so this also proves that the PNG was written and
    // can be decoded.
    EXPECT_EQ(imagem.size(), QSize(1400, 800));

    const QList<QStringList> csv = leCsv(leArquivo(csvArquivo));
    const PlanilhaLida lida = LePlanilha(xlsx);
    ASSERT_TRUE(lida.ok) << lida.erro.toStdString();
    ASSERT_EQ(lida.folhas.size(), 1);
    const FolhaLida &f = lida.folhas[0];
    EXPECT_GE(f.linhaCom(QStringLiteral("Valores em R$ 1000")), 0);
    EXPECT_GE(f.linhaCom(QStringLiteral("Período: 01/01/2024  até  31/05/2024")), 0);
    // The months are date cells shown as the table names them (jan/2024).
    const int primeira = f.linhaComData(QDate(2024, 1, 1));
    ASSERT_GE(primeira, 0);
    EXPECT_EQ(f.celula(primeira, 0).formato, QStringLiteral("mmm/yyyy"));
    // A list: its autofilter runs from the captions over the five months.
    EXPECT_EQ(f.impressao.autoFiltro, QStringLiteral("A%1:J%2").arg(primeira).arg(primeira + 5));
    EXPECT_EQ(f.impressao.orientacao, QStringLiteral("landscape"));
    const QStringList colunas {"BASE", "MINIMO", "EMPENHADO", "EMPENHADO_PER", "LIQUIDADO", "LIQUIDADO_PER", "PAGO", "PAGO_PER"};
    for (int mes = 0; mes < 5; ++mes) {
        for (int k = 0; k < colunas.size(); ++k) {
            // The date and the period fill columns 0 and 1, so BASE (k = 0) is in column 2 and
            // PAGO_PER (k = 7) in column 9.
            const CelulaLida celula = f.celula(primeira + mes, 2 + k);
            const bool percentual = colunas[k].endsWith(QStringLiteral("_PER"));
            const QString esperado = campo(csv, mes, colunas[k]);
            SCOPED_TRACE(QStringLiteral("mês %1 %2").arg(mes + 1).arg(colunas[k]).toStdString());
            EXPECT_EQ(celula.formato, percentual ? QStringLiteral("0.00%") : QStringLiteral("#,##0.00"));
            // A blank in the CSV must be a cell without a value, not a zero. Its number format was
            // checked just above all the same, so blank cells keep the format of their column.
            if (esperado.isEmpty()) {
                EXPECT_FALSE(celula.valor.isValid());
                continue;
            }
            ASSERT_TRUE(celula.numero());
            // A percent cell holds the fraction and leaves the percent sign to its format: 15.25
            // in the CSV is 0.1525 in the cell. The product is not exact in binary, hence the
            // small tolerance.
            EXPECT_NEAR(celula.valor.toDouble() * (percentual ? 100 : 1), esperado.toDouble(), 1e-9);
        }
        // Trimester and quadrimester ends in bold.
        EXPECT_EQ(f.celula(primeira + mes, 0).negrito, mes == 2 || mes == 3) << mes;
    }
}

TEST_F(Acompanhamento, GerarPlanilhaDeCadaQuadro)
{
    struct Caso {
        const char *quadro;
        QStringList folhas;
    };
    // Table 5 gives three sheets and the others one. The names are listed in sheet order, and the
    // branches at the end of the loop pick sheets by that position.
    const Caso casos[] = {{"1", {"Quadro 1"}}, {"2", {"Quadro 2"}}, {"3", {"Quadro 3"}}, {"5", {"Receitas", "Aplicação mínima", "Despesas"}}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.quadro);
        TempPasta pasta;
        const QString xlsx = pasta.file(QStringLiteral("q.xlsx"));
        const SaidaVelsaro r = gerar(QString::fromLatin1(caso.quadro), QStringLiteral("30/04/2024"),
                                     {QStringLiteral("--csv"), pasta.path(), QStringLiteral("--xlsx"), xlsx});
        ASSERT_EQ(r.status, 0) << r.saida.toStdString();
        const PlanilhaLida lida = LePlanilha(xlsx);
        ASSERT_TRUE(lida.ok) << lida.erro.toStdString();
        // Asserted, not just expected, because the code below indexes `lida.folhas` by the
        // positions of `caso.folhas`.
        ASSERT_EQ(lida.folhas.size(), caso.folhas.size());
        // Each sheet prints landscape, one page wide, its heading (down to the column
        // captions) on every page, the page count in the footer.
        for (const FolhaLida &folha : lida.folhas) {
            SCOPED_TRACE(folha.nome.toStdString());
            EXPECT_EQ(folha.impressao.orientacao, QStringLiteral("landscape"));
            EXPECT_TRUE(folha.impressao.ajustaAPagina);
            EXPECT_EQ(folha.impressao.paginasDeLargura, 1);
            // Zero pages high means no limit on the height: the sheet is shrunk to one page wide
            // only, and a long table runs on over further pages.
            EXPECT_EQ(folha.impressao.paginasDeAltura, 0);
            // `congelada` is the first cell that scrolls, a one-letter column and a row. For "A9",
            // `mid(1)` gives 9, so rows 1 to 8 stay frozen and the repeated title must be "$1:$8".
            EXPECT_EQ(folha.impressao.linhasDeTitulo, QStringLiteral("$1:$") + QString::number(folha.congelada.mid(1).toInt() - 1));
            EXPECT_EQ(folha.impressao.rodape, QStringLiteral("Página &P de &N"));
        }
        for (int i = 0; i < caso.folhas.size(); ++i) {
            EXPECT_EQ(lida.folhas[i].nome, caso.folhas[i]);
            EXPECT_EQ(lida.folhas[i].celula(0, 0).valor.toString(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
            EXPECT_TRUE(lida.folhas[i].celula(0, 0).negrito);
            EXPECT_GE(lida.folhas[i].linhaCom(QStringLiteral("Período: 01/01/2024  até  30/04/2024")), 0);
            // `gerar` is called here without a unit, so the heading must state 1.
            EXPECT_GE(lida.folhas[i].linhaCom(QStringLiteral("Valores em R$ 1")), 0);
        }
        const QString quadro = QString::fromLatin1(caso.quadro);
        if (quadro == QLatin1String("1")) {
            // Every row of the dataset, in order, with its three amounts as numbers.
            const QList<QStringList> csv = leCsv(leArquivo(pasta.file(QStringLiteral("cdsQ1.csv"))));
            const FolhaLida &f = lida.folhas[0];
            // Only the first title is searched for; the other rows are then read at consecutive
            // offsets, so a missing, extra or swapped row shows up as a wrong title.
            const int primeira = f.linhaCom(QStringLiteral("A) RECEITAS TOTAIS DE IMPOSTOS E TRANSFERÊNCIAS"));
            ASSERT_GE(primeira, 0);
            for (int i = 0; i + 1 < csv.size(); ++i) {
                // Just the CSV side is trimmed: spaces around a title there must not reach the
                // cell.
                EXPECT_EQ(f.celula(primeira + i, 0).valor.toString(), campo(csv, i, QStringLiteral("TITULO")).trimmed()) << i;
                const QStringList colunas {"PREV_INICIAL", "PREV_ATUAL", "ACUMULADO"};
                for (int k = 0; k < 3; ++k) {
                    const QString esperado = campo(csv, i, colunas[k]);
                    const CelulaLida celula = f.celula(primeira + i, 1 + k);
                    if (esperado.isEmpty()) {
                        EXPECT_FALSE(celula.valor.isValid()) << i;
                    } else {
                        ASSERT_TRUE(celula.numero()) << i;
                        EXPECT_NEAR(celula.valor.toDouble(), esperado.toDouble(), 1e-9) << i;
                        EXPECT_EQ(celula.formato, QStringLiteral("#,##0.00"));
                    }
                }
            }
            const int total = f.linhaCom(QStringLiteral("TOTAL DE RECEITAS"));
            EXPECT_TRUE(f.celula(total, 0).negrito);
            EXPECT_TRUE(f.celula(total, 3).negrito);
            // An ordinary revenue line must not be bold; without this check a sheet entirely in
            // bold would pass the two above.
            EXPECT_FALSE(f.celula(f.linhaCom(QStringLiteral("11145111 - ISSQN")), 3).negrito);
        } else if (quadro == QLatin1String("2") || quadro == QLatin1String("3")) {
            // The grand total in bold equals the sum of the CSV's rows.
            const QList<QStringList> csv = leCsv(leArquivo(pasta.file(QStringLiteral("cdsQ%1.csv").arg(quadro))));
            const FolhaLida &f = lida.folhas[0];
            const int total = f.linhaCom(QStringLiteral("TOTAL:"));
            ASSERT_GE(total, 0);
            EXPECT_TRUE(f.celula(total, 0).negrito);
            const QStringList colunas = quadro == QLatin1String("2") ? QStringList {"PREV_INICIAL", "PREV_ATUAL", "ACUMULADO"}
                                                                     : QStringList {"INICIAL", "ATUALIZADO", "EMPENHADO", "LIQUIDADO", "PAGO"};
            // The amounts start after the descriptive columns, four in table 2 and six in table 3,
            // and then follow the order of `colunas`.
            const int primeiraColuna = quadro == QLatin1String("2") ? 4 : 6;
            for (int k = 0; k < colunas.size(); ++k) {
                double soma = 0;
                for (int i = 0; i + 1 < csv.size(); ++i)
                    soma += campo(csv, i, colunas[k]).toDouble();
                const CelulaLida celula = f.celula(total, primeiraColuna + k);
                ASSERT_TRUE(celula.numero()) << colunas[k].toStdString();
                // Adding many doubles leaves a tiny error, so the total isn't compared exactly;
                // half a cent still catches a difference of one cent. Blank fields convert to 0
                // and add nothing.
                EXPECT_NEAR(celula.valor.toDouble(), soma, 0.005) << colunas[k].toStdString();
                EXPECT_TRUE(celula.negrito);
                EXPECT_EQ(celula.formato, QStringLiteral("#,##0.00"));
            }
        } else {
            const QList<QStringList> c = leCsv(leArquivo(pasta.file(QStringLiteral("cdsQ5C.csv"))));
            // Sheet 2 is "Despesas", the last of the three listed for table 5.
            const FolhaLida &f = lida.folhas[2];
            const int liquida = f.linhaCom(QStringLiteral("DESPESA LÍQUIDA DA SAÚDE"));
            ASSERT_GE(liquida, 0);
            EXPECT_TRUE(f.celula(liquida, 0).negrito);
            EXPECT_NEAR(f.celula(liquida, 3).valor.toDouble(), campo(c, 3, QStringLiteral("EMPENHADO")).toDouble(), 1e-9);
            // As in the follow-up's sheet, the cell holds a fraction and the CSV a percentage, so
            // the cell is multiplied by 100 before they are compared.
            EXPECT_NEAR(f.celula(liquida, 4).valor.toDouble() * 100, campo(c, 3, QStringLiteral("EMPENHADO_PER")).toDouble(), 1e-9);
            EXPECT_EQ(f.celula(liquida, 4).formato, QStringLiteral("0.00%"));
            EXPECT_GE(f.linhaCom(QStringLiteral("DEDUÇÕES")), 0);
            EXPECT_TRUE(f.celula(f.linhaCom(QStringLiteral("DEDUÇÕES")), 0).negrito);
            const FolhaLida &receitas = lida.folhas[0];
            const int totalReceitas = receitas.linhaCom(QStringLiteral("Total"));
            ASSERT_GE(totalReceitas, 0);
            EXPECT_TRUE(receitas.celula(totalReceitas, 2).negrito);
        }
    }
}

// The cases run one after another in the same folder and the folder is examined once at the end,
// so a file left by whichever of them is noticed.
TEST_F(Acompanhamento, DestinoInvalidoNaoGravaNada)
{
    const QString inexistente = saida.file(QStringLiteral("nao/existe/x.xlsx"));
    const struct {
        QStringList args;
        bool gerar;
    } casos[] = {{{QStringLiteral("--xlsx"), inexistente}, false},
                 {{QStringLiteral("--png"), saida.path()}, false},
                 {{QStringLiteral("--csv"), saida.file(QStringLiteral("nao/existe.csv"))}, false},
                 {{QStringLiteral("--csv"), saida.path(), QStringLiteral("--xlsx"), inexistente}, true}};
    for (const auto &c : casos) {
        const SaidaVelsaro r = c.gerar ? gerar(QStringLiteral("1"), QStringLiteral("30/04/2024"), c.args) : acompanhamento(c.args);
        EXPECT_EQ(r.status, 1) << c.args.join(' ').toStdString();
        // The file door's words: a missing folder, or a name taken by a folder.
        EXPECT_TRUE(r.saida.contains(QStringLiteral("Não foi possível gravar")) || r.saida.contains(QStringLiteral("não é um arquivo comum")))
            << r.saida.toStdString();
    }
    // The missing parent folder must not be created on the way to the refusal. It needs its own
    // check, as the listing below shows files only.
    EXPECT_FALSE(QDir(saida.file(QStringLiteral("nao"))).exists());
    const QStringList restos = QDir(saida.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // Hidden files are listed too, so a temporary file left behind would be seen. cdsQ1.csv is
    // tolerated because the last case pairs a good CSV folder with a bad spreadsheet path, and the
    // CSV may be written before the spreadsheet is refused.
    EXPECT_TRUE(restos.isEmpty() || restos == QStringList {QStringLiteral("cdsQ1.csv")}) << restos.join(' ').toStdString();
}

TEST_F(Acompanhamento, EntradaInvalida)
{
    // Three different mistakes: a value outside the accepted units, an option that ends the line
    // without its value, and an option that doesn't exist.
    const struct {
        QStringList args;
        const char *trecho;
    } casos[] = {{{QStringLiteral("--unidade"), QStringLiteral("10")}, "Unidade inválida"},
                 {{QStringLiteral("--png")}, "Falta o valor"},
                 {{QStringLiteral("--bla"), QStringLiteral("1")}, "Opção desconhecida"}};
    for (const auto &c : casos) {
        const SaidaVelsaro r = acompanhamento(c.args);
        EXPECT_EQ(r.status, 1);
        // The expected words have accents and are UTF-8 in the source, so `fromLatin1`, good
        // enough for the plain dates above, would garble them.
        EXPECT_TRUE(r.saida.contains(QString::fromUtf8(c.trecho))) << r.saida.toStdString();
    }
}

// This stands outside the fixture because the shared database has entries; it needs an
// installation of its own with none.
TEST(AcompanhamentoSemLancamentos, DizQueNaoHaLancamentos)
{
    BancoTeste vazio;
    vazio.escreveTavuIni();
    TempPasta saida;
    const SaidaVelsaro r = executaVelsaro({QStringLiteral("acompanhamento"), QStringLiteral("--pasta"), vazio.pasta(), QStringLiteral("--png"),
                                           saida.file(QStringLiteral("g.png"))});
    // Status 2 tells "nothing to show" apart from the 1 that the tests above expect for bad
    // options and targets.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("ainda não tem lançamentos"))) << r.saida.toStdString();
    EXPECT_FALSE(QFile::exists(saida.file(QStringLiteral("g.png"))));
}

// The chart is written as its name's extension says, names the entity, the exercise and the
// day it was made, fills the PDF page, and refuses any other extension.
TEST_F(Acompanhamento, GraficoEmPngPdfOuSvgQueSeIdentifica)
{
    // All three go through `--png`, despite its name. The capital SVG checks that the case of the
    // extension doesn't matter.
    const QString png = saida.file(QStringLiteral("g.png")), pdf = saida.file(QStringLiteral("g.pdf")), svg = saida.file(QStringLiteral("g.SVG"));
    for (const QString &arquivo : {png, pdf, svg}) {
        const SaidaVelsaro r = acompanhamento({QStringLiteral("--png"), arquivo});
        ASSERT_EQ(r.status, 0) << r.saida.toStdString();
    }
    EXPECT_EQ(QImage(png).size(), QSize(1400, 800));

    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString texto = PdfTexto::texto(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("PREFEITURA MUNICIPAL DE TESTE - Exercício 2024 - feito em ") + hoje)) << texto.toStdString();
    // 842 x 595 points is A4 lying on its side.
    EXPECT_TRUE(PdfTexto::info(pdf).value(QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")));
    // The page is filled: words from near its top to near its foot (points, 595 high).
    double topo = 1e9, pe = 0;
    for (const QString &palavra : PdfPalavras(pdf)) {
        const QStringList campos = palavra.split(QLatin1Char(' '));
        topo = std::min(topo, campos.value(2).toDouble());
        pe = std::max(pe, campos.value(4).toDouble());
    }
    // The first word must start within the top 71.4 points and the last end below 505.75, measured
    // downwards; a chart drawn small in a corner or in the middle of the page would miss one of
    // them.
    EXPECT_LT(topo, 595 * 0.12);
    EXPECT_GT(pe, 595 * 0.85);

    QFile desenho(svg);
    ASSERT_TRUE(desenho.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(desenho.readAll());
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml"))) << xml.left(80).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<svg")));
    // The heading is searched for in the raw file, so the SVG must keep its words as text and not
    // as drawn outlines.
    EXPECT_TRUE(xml.contains(QStringLiteral("PREFEITURA MUNICIPAL DE TESTE - Exercício 2024 - feito em ") + hoje));

    const QString jpg = saida.file(QStringLiteral("g.jpg"));
    const SaidaVelsaro r = acompanhamento({QStringLiteral("--png"), jpg});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("PNG, PDF ou SVG"))) << r.saida.toStdString();
    // The refusal has to come before the file is created, or be followed by its removal: no g.jpg
    // may remain.
    EXPECT_FALSE(QFile::exists(jpg));
}
