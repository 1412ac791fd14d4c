// `velsaro origem`, `velsaro confere` and the follow-up's months, as a user runs them: the
// origin's total equals the cell of `gerar --csv` (both units), bad cells say why in one
// line; the check counts one posting per planted fault, every reason in its order; a
// posting dated after the exercise does not move the follow-up out of its year.
#include "support/bancoteste.h"
#include "support/comandovelsaro.h"
#include "support/csvlido.h"
#include "support/diariogolden.h"
#include "support/planilhalida.h"
#include "support/suitediariogolden.h"
#include "support/temppasta.h"

#include <QFile>

#include <cmath>
#include <gtest/gtest.h>

namespace {
// The last line of the output.
QString ultimaLinha(const QString &saida)
{
    // Empty parts are skipped so that the line break at the end of the output does not count as a
    // last, empty line. Output with no text at all gives an empty string.
    const QStringList linhas = saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return linhas.isEmpty() ? QString() : linhas.last();
}

// The helpers are static and work on the suite's shared `banco`, so these tests must leave its
// postings as they found them. `origem` and `gerado` take the same `periodo`, without which a
// total and its cell would cover different dates.
class OrigemTest : public SuiteDiarioGolden {
protected:
    static QStringList periodo() { return {QStringLiteral("--inicio"), QStringLiteral("01/01/2024"), QStringLiteral("--fim"), QStringLiteral("31/05/2024")}; }
    static SaidaVelsaro origem(const QStringList &args)
    {
        return velsaro(QStringList {QStringLiteral("origem")} + periodo() + args);
    }
    // The origin of Quadro 3's line 1, committed, written to both files.
    static SaidaVelsaro origemEmArquivos(const QString &csv, const QString &xlsx)
    {
        return origem({QStringLiteral("--quadro"), QStringLiteral("3"), QStringLiteral("--linha"), QStringLiteral("1"), QStringLiteral("--coluna"),
                       QStringLiteral("EMPENHADO"), QStringLiteral("--csv"), csv, QStringLiteral("--xlsx"), xlsx});
    }
    // Generates one quadro in the given unit and returns one of its datasets, header first. The
    // file is parsed before `pasta` goes out of scope, and the status is an EXPECT because the
    // function returns a value.
    static QList<QStringList> gerado(const QString &quadro, const QString &conjunto, const QString &unidade)
    {
        TempPasta pasta;
        const SaidaVelsaro r = executaVelsaro(QStringList{QStringLiteral("--pasta"), banco->pasta(), QStringLiteral("gerar"), QStringLiteral("--quadro"), quadro}
                                              + periodo() + QStringList{QStringLiteral("--unidade"), unidade, QStringLiteral("--csv"), pasta.path()});
        EXPECT_EQ(r.status, 0) << r.saida.toStdString();
        return leCsv(leArquivo(pasta.file(conjunto + QStringLiteral(".csv"))));
    }
};

TEST_F(OrigemTest, TotalIgualACelulaDoQuadroNasDuasUnidades)
{
    const struct {
        // The quadro's number, the dataset, which also names the CSV file, and the column whose
        // cell is traced.
        const char *quadro, *conjunto, *coluna;
    } casos[] = {{"1", "cdsQ1", "ACUMULADO"}, {"2", "cdsQ2", "ACUMULADO"}, {"3", "cdsQ3", "EMPENHADO"}, {"5", "cdsQ5C", "PAGO"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.conjunto);
        const QList<QStringList> reais = gerado(QString::fromLatin1(c.quadro), QString::fromLatin1(c.conjunto), QStringLiteral("1"));
        // The second table differs in its unit alone, so the row and column found in the first
        // also locate the cell in this one.
        const QList<QStringList> mil = gerado(QString::fromLatin1(c.quadro), QString::fromLatin1(c.conjunto), QStringLiteral("1000"));
        ASSERT_GT(reais.size(), 1);
        const int coluna = int(reais.first().indexOf(QString::fromLatin1(c.coluna)));
        ASSERT_GE(coluna, 0);
        // The last data row with a value: a formula or net row where the quadro has one.
        int linha = int(reais.size()) - 1;
        // Walks up past rows whose cell is empty. With nine data rows it starts at 9; if 9 and 8
        // are empty it settles on 7. Index 0 is the header, so the index is already the one-based
        // number that `--linha` takes, with nothing to add.
        while (linha > 1 && reais[linha].value(coluna).isEmpty())
            --linha;
        const QStringList base = {QStringLiteral("--quadro"), QString::fromLatin1(c.quadro), QStringLiteral("--conjunto"), QString::fromLatin1(c.conjunto),
                                  QStringLiteral("--linha"), QString::number(linha), QStringLiteral("--coluna"), QString::fromLatin1(c.coluna)};
        const SaidaVelsaro r = origem(base);
        ASSERT_EQ(r.status, 0) << r.saida.toStdString();
        // The printed total must match the cell's text exactly, decimals included, so a difference
        // of one cent fails.
        EXPECT_EQ(ultimaLinha(r.saida), QStringLiteral("Total: ") + reais[linha].value(coluna)) << r.saida.toStdString();
        // The postings are printed first and the total last, so the first line of the output is
        // the CSV header.
        const QStringList cabecalho = r.saida.split(QLatin1Char('\n')).first().split(QLatin1Char(','));
        EXPECT_EQ(cabecalho.first(), QStringLiteral("PK_CONDIA_TCE"));
        for (const char *nome : {"DEBIT", "CREDI", "CONTRIBUICAO"})
            EXPECT_TRUE(cabecalho.contains(QString::fromLatin1(nome))) << nome;

        const SaidaVelsaro m = origem(base + QStringList{QStringLiteral("--unidade"), QStringLiteral("1000")});
        ASSERT_EQ(m.status, 0) << m.saida.toStdString();
        // The unit does not touch the total, which remains in reais because it is the sum of the
        // postings. The cell's value in thousands is printed on a separate line, checked next.
        EXPECT_EQ(ultimaLinha(m.saida), ultimaLinha(r.saida));
        EXPECT_TRUE(m.saida.contains(QStringLiteral("Valor no quadro (R$ 1000): ") + mil[linha].value(coluna))) << m.saida.toStdString();
    }
}

TEST_F(OrigemTest, CelulaQueNaoESomaDizPorqueEmUmaLinha)
{
    const struct {
        QStringList args;
        // The part of the message that tells one reason from another: a row or column that does
        // not exist, a text column, a value that is not a sum of postings, a percentage, or a
        // quadro of several datasets with none chosen.
        const char *trecho;
    } casos[] = {
        {{"--quadro", "1", "--linha", "999", "--coluna", "ACUMULADO"}, "A linha 999 não existe"},
        {{"--quadro", "1", "--linha", "1", "--coluna", "NADA"}, "A coluna \"NADA\" não existe"},
        {{"--quadro", "1", "--linha", "1", "--coluna", "TITULO"}, "não é um valor"},
        {{"--quadro", "5", "--conjunto", "cdsQ5B", "--linha", "1", "--coluna", "VALOR1"}, "não é uma soma de lançamentos"},
        {{"--quadro", "5", "--conjunto", "cdsQ5C", "--linha", "1", "--coluna", "PAGO_PER"}, "percentual"},
        {{"--quadro", "5", "--linha", "1", "--coluna", "VALOR1"}, "informe qual (--conjunto)"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const SaidaVelsaro r = origem(c.args);
        EXPECT_EQ(r.status, 1);
        // Once the final line break is trimmed, none may remain, so the reason stands alone
        // without a usage text or a table beside it.
        EXPECT_EQ(r.saida.trimmed().count(QLatin1Char('\n')), 0) << r.saida.toStdString();
        EXPECT_TRUE(r.saida.contains(QString::fromUtf8(c.trecho))) << r.saida.toStdString();
    }
}

TEST_F(OrigemTest, CsvEPlanilhaPelaPorta)
{
    TempPasta pasta;
    const QString csv = pasta.file(QStringLiteral("o.csv")), xlsx = pasta.file(QStringLiteral("o.xlsx"));
    // One run writes both files and still prints the total, which is compared below with the sum
    // of the CSV's rows.
    const SaidaVelsaro r = origemEmArquivos(csv, xlsx);
    ASSERT_EQ(r.status, 0) << r.saida.toStdString();
    const QList<QStringList> linhas = leCsv(leArquivo(csv));
    ASSERT_GT(linhas.size(), 1);
    const int coluna = int(linhas.first().indexOf(QStringLiteral("CONTRIBUICAO")));
    ASSERT_GE(coluna, 0);
    // The contributions are added as whole cents, so no rounding error builds up over many rows.
    // `llround` is needed because 0.29 * 100 is slightly under 29 in floating point, and a plain
    // cast would make it 28.
    qint64 soma = 0;
    for (int i = 1; i < linhas.size(); ++i)
        soma += qint64(std::llround(linhas[i].value(coluna).toDouble() * 100));
    // The cents are padded to two digits: a sum of 123405 gives "1234.05", where plain division
    // and remainder would give "1234.5".
    EXPECT_EQ(ultimaLinha(r.saida), QStringLiteral("Total: %1.%2").arg(soma / 100).arg(soma % 100, 2, 10, QLatin1Char('0')));
    EXPECT_TRUE(QFile::exists(xlsx));
}

// The postings' sheet: Portuguese captions, the posting date as a date cell, an autofilter
// over the postings (not the total), and the page setup of every sheet.
TEST_F(OrigemTest, PlanilhaComTitulosDatasEFiltro)
{
    TempPasta pasta;
    const QString csv = pasta.file(QStringLiteral("o.csv")), xlsx = pasta.file(QStringLiteral("o.xlsx"));
    const SaidaVelsaro r = origemEmArquivos(csv, xlsx);
    ASSERT_EQ(r.status, 0) << r.saida.toStdString();
    const QList<QStringList> linhas = leCsv(leArquivo(csv));
    ASSERT_GT(linhas.size(), 1);
    const PlanilhaLida lida = LePlanilha(xlsx);
    ASSERT_TRUE(lida.ok) << lida.erro.toStdString();
    const FolhaLida &f = lida.folhas.value(0);
    // The caption row is found by its text, since other rows may stand above it. The index is
    // zero-based, which is why the sheet references below add one.
    const int titulos = f.linhaCom(QStringLiteral("Lançamento"));
    ASSERT_GE(titulos, 0);
    QStringList legendas;
    // The sheet must have the CSV's columns in the same order; the later checks use the CSV's
    // column index directly on the sheet.
    for (int c = 0; c < linhas.first().size(); ++c)
        legendas << f.celula(titulos, c).valor.toString();
    EXPECT_EQ(legendas.mid(0, 3), (QStringList {QStringLiteral("Lançamento"), QStringLiteral("Data"), QStringLiteral("Conta contábil")}));
    EXPECT_TRUE(legendas.contains(QStringLiteral("Contribuição"))) << legendas.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(legendas.contains(QStringLiteral("Débito")));
    // The CSV's rows less its header. Posting `i` is at `i + 1` in the CSV and at `titulos + 1 +
    // i` in the sheet.
    const int lancamentos = int(linhas.size()) - 1;
    const int data = int(linhas.first().indexOf(QStringLiteral("DATAE")));
    for (int i = 0; i < lancamentos; ++i) {
        const CelulaLida celula = f.celula(titulos + 1 + i, data);
        // The cell has to be a real date, because text that looks like one would neither sort nor
        // filter by date in a spreadsheet.
        ASSERT_TRUE(celula.data()) << i;
        EXPECT_EQ(celula.valor.toDate(), QDate::fromString(linhas[i + 1][data], Qt::ISODate)) << i;
        EXPECT_EQ(celula.formato, QStringLiteral("dd/mm/yyyy"));
    }
    // Turns the number of columns into the letter of the last one: 12 columns give L. This holds
    // up to 26 columns, the range of a single letter.
    const QString ultimaColuna = QString(QChar(char16_t(u'A' + linhas.first().size() - 1)));
    // With captions at index 4, ten postings and L as the last column, the filter is A5:L15: row 5
    // has the captions and rows 6 to 15 the postings. Including the total in the range would let a
    // filter hide it or sort it among the postings.
    EXPECT_EQ(f.impressao.autoFiltro, QStringLiteral("A%1:%2%3").arg(titulos + 1).arg(ultimaColuna).arg(titulos + 1 + lancamentos));
    EXPECT_EQ(f.impressao.orientacao, QStringLiteral("landscape"));
    // Everything from the top of the sheet down to the captions repeats on each printed page; with
    // captions at index 4 that is $1:$5.
    EXPECT_EQ(f.impressao.linhasDeTitulo, QStringLiteral("$1:$%1").arg(titulos + 1));
}

// One posting per fault, each with its own amount, so every reason's sums are its own.
TEST(Confere, UmLancamentoPorMotivo)
{
    BancoTeste banco;
    // The column refuses NULL as created, so the constraint has to go before posting 1, which has
    // no date, can be inserted.
    banco.executa(QStringLiteral("ALTER TABLE CONDIA_TCE ALTER DATAE DROP NOT NULL"));
    // The amount of each posting equals its key, so a posting counted under the wrong reason shows
    // in the sums as well as in the counts. Each one breaks a single rule, and the last breaks
    // none.
    const char *lancamentos[] = {
        "(1, NULL, '111', 1, 1.00, 0, NULL, NULL, NULL)",                 // SEM_DATA
        "(2, '2025-01-05', '111', 1, 2.00, 0, NULL, NULL, NULL)",         // FORA_DO_EXERCICIO
        "(3, '2024-02-10', '111', NULL, 3.00, 0, NULL, NULL, NULL)",      // SEM_TIPO
        "(4, '2024-02-10', '111', 1, NULL, 4.00, NULL, NULL, NULL)",      // VALOR_NULO
        "(5, '2024-02-10', '621200000', 1, 0, 5.00, '19999999', NULL, NULL)",   // RECEITA_SEM_NOME
        "(6, '2024-02-10', '111', 1, 6.00, 0, NULL, 9999, NULL)",         // FICHA_INEXISTENTE
        "(7, '2024-02-10', '111', 1, 7.00, 0, NULL, NULL, 8888)",         // EMPENHO_INEXISTENTE
        "(8, '2024-02-10', '622130100', 1, 0, 8.00, NULL, NULL, NULL)",   // DESPESA_SEM_CLASSIFICACAO
        "(9, '2024-02-10', '111', 1, 9.00, 0, NULL, NULL, NULL)",         // nothing wrong
    };
    for (const char *l : lancamentos)
        banco.executa(QStringLiteral("INSERT INTO CONDIA_TCE (PK_CONDIA_TCE, DATAE, BALCO, IE, DEBIT, CREDI, CODRE, FICHA_DES, PKEMP) VALUES ")
                      + QString::fromLatin1(l));
    banco.escreveTavuIni();
    TempPasta pasta;
    const QString csv = pasta.file(QStringLiteral("confere.csv"));
    // The period is T4, yet the postings are dated in February, in 2025 or not at all. The
    // expected result still has all of them, so the check must not narrow itself to the quarter's
    // own months.
    const SaidaVelsaro r = executaVelsaro({QStringLiteral("--pasta"), banco.pasta(), QStringLiteral("confere"), QStringLiteral("--periodo"), QStringLiteral("T4"),
                                           QStringLiteral("--csv"), csv});
    ASSERT_EQ(r.status, 0) << r.saida.toStdString();
    // The whole text is compared, which fixes the order of the reasons, the decimals and the
    // absence of a row for the correct posting. A null amount adds zero: posting 4 has no debit
    // and gives 0.00 and 4.00.
    EXPECT_EQ(leArquivo(csv), QStringLiteral("MOTIVO,QUANTIDADE,DEBITO,CREDITO\n"
                                             "SEM_DATA,1,1.00,0.00\n"
                                             "FORA_DO_EXERCICIO,1,2.00,0.00\n"
                                             "SEM_TIPO,1,3.00,0.00\n"
                                             "VALOR_NULO,1,0.00,4.00\n"
                                             "RECEITA_SEM_NOME,1,0.00,5.00\n"
                                             "FICHA_INEXISTENTE,1,6.00,0.00\n"
                                             "EMPENHO_INEXISTENTE,1,7.00,0.00\n"
                                             "DESPESA_SEM_CLASSIFICACAO,1,0.00,8.00\n"));

    // The postings on request, each under its reason.
    const SaidaVelsaro d = executaVelsaro({QStringLiteral("--pasta"), banco.pasta(), QStringLiteral("confere"), QStringLiteral("--inicio"), QStringLiteral("01/01/2024"),
                                           QStringLiteral("--fim"), QStringLiteral("31/12/2024"), QStringLiteral("--detalhes")});
    ASSERT_EQ(d.status, 0) << d.saida.toStdString();
    // Posting 6 in full: reason, key, date, account, type, an empty revenue code, the unknown
    // ficha 9999, an empty empenho, debit and credit. The leading line break makes sure that the
    // reason opens the line.
    EXPECT_TRUE(d.saida.contains(QStringLiteral("\nFICHA_INEXISTENTE,6,2024-02-10,111,1,,9999,,6.00,0.00\n"))) << d.saida.toStdString();
    // The key comes second, after the reason, so this pattern would match posting 9 under any
    // reason.
    EXPECT_FALSE(d.saida.contains(QStringLiteral(",9,2024-02-10"))) << d.saida.toStdString();
}

// A posting dated in the next year is the check's business: the follow-up keeps its year.
TEST(AcompanhamentoNoExercicio, LancamentoDoAnoSeguinteNaoMudaOsMeses)
{
    BancoTeste banco;
    carregaDiarioGolden(banco);
    // Were the last month taken from the latest date in the journal, this posting would move it to
    // January 2025. Its key lies far from the low numbers so as not to meet one of the golden
    // journal.
    banco.executa(QStringLiteral("INSERT INTO CONDIA_TCE (PK_CONDIA_TCE, DATAE, BALCO, IE, DEBIT, CREDI) VALUES (990001, '2025-01-05', '621200000', 1, 0, 10.00)"));
    banco.escreveTavuIni();
    const SaidaVelsaro r = executaVelsaro({QStringLiteral("acompanhamento"), QStringLiteral("--pasta"), banco.pasta()});
    ASSERT_EQ(r.status, 0) << r.saida.toStdString();
    const QList<QStringList> csv = leCsv(r.saida);
    ASSERT_EQ(csv.size(), 6) << r.saida.toStdString();   // header, January to May 2024
    // The first column is the month's closing date. Checking both ends along with the row count
    // shows that the five months are those of 2024, not five others ending in 2025.
    EXPECT_EQ(csv[1].first(), QStringLiteral("2024-01-31"));
    EXPECT_EQ(csv.last().first(), QStringLiteral("2024-05-31"));
}
} // namespace
