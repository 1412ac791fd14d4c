// `velsaro minimo` equals Quadro 5's CSV for the same date, to the cent; `velsaro
// historico` reads every exercise of a demonstration installation (one of them broken)
// and each year's figures are its Quadro 5 at 31 December.
#include "support/bancoteste.h"
#include "support/comandovelsaro.h"
#include "support/csvlido.h"
#include "support/diariogolden.h"
#include "support/instalacaodemo.h"
#include "support/pdftexto.h"
#include "support/temppasta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// Finds a cell by its header name, so a column added or moved does not shift what the tests read.
// `i` counts data rows from zero, hence `i + 1`: `campo(csv, 0, "APLICADO")` reads `csv[1]`. The
// table needs at least its header, because `first()` is not valid on an empty list.
QString campo(const QList<QStringList> &csv, int i, const QString &nome)
{
    const int coluna = int(csv.first().indexOf(nome));
    // An absent column or row gives text such as `<sem APLICADO>`, which no figure equals, so the
    // failed comparison names what was missing. A row shorter than the header gives an empty
    // string through `value()`.
    return coluna < 0 || i + 1 >= csv.size() ? QStringLiteral("<sem %1>").arg(nome) : csv[i + 1].value(coluna);
}

QString dois(double v)
{
    return QString::number(v, 'f', 2);
}

// Quadro 5 of `--pasta pasta` from 1 January to `fim`: its three datasets.
struct Quadro5 {
    // The order matters: `quadro5` fills these by position, from cdsQ5A, cdsQ5B and cdsQ5C.
    QList<QStringList> a, b, c;
};
// Runs `gerar` into a temporary folder of its own and parses the three files before returning,
// while `saida` still exists. What comes back is parsed text, so nothing in it depends on the
// folder.
Quadro5 quadro5(const QString &pasta, const QString &fim)
{
    TempPasta saida;
    // The start follows the year of `fim`: "29/02/2024" gives "01/01/2024". `fim` must therefore
    // be in DD/MM/AAAA form, with the year as its last four characters.
    const QString inicio = QStringLiteral("01/01/") + fim.right(4);
    const SaidaVelsaro r = executaVelsaro({QStringLiteral("--pasta"), pasta, QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("5"),
                                           QStringLiteral("--inicio"), inicio, QStringLiteral("--fim"), fim, QStringLiteral("--csv"), saida.path()});
    // An EXPECT, because googletest's ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_EQ(r.status, 0) << r.saida.toStdString();
    return {leCsv(leArquivo(saida.file(QStringLiteral("cdsQ5A.csv")))), leCsv(leArquivo(saida.file(QStringLiteral("cdsQ5B.csv")))),
            leCsv(leArquivo(saida.file(QStringLiteral("cdsQ5C.csv"))))};
}

// The order is that of the rows of `minimo`, so the tests use the index as row number. The same
// words are also column names in cdsQ5C, the follow-up and the history, alone or with `_PER`.
const QStringList kEstagios {QStringLiteral("EMPENHADO"), QStringLiteral("LIQUIDADO"), QStringLiteral("PAGO")};
} // namespace

TEST(Minimo, IgualAoQuadro5EmTresDatas)
{
    BancoTeste banco;
    carregaDiarioGolden(banco);
    banco.escreveTavuIni();
    // The last day of a leap-year February, the end of a 30-day month, and a day in mid-month: the
    // projection below has to count the unfinished May as a whole month.
    for (const char *data : {"29/02/2024", "30/04/2024", "15/05/2024"}) {
        SCOPED_TRACE(data);
        const QString fim = QString::fromLatin1(data);
        const SaidaVelsaro r = executaVelsaro({QStringLiteral("--pasta"), banco.pasta(), QStringLiteral("minimo"), QStringLiteral("--ate"), fim});
        ASSERT_EQ(r.status, 0) << r.saida.toStdString();
        const QList<QStringList> csv = leCsv(r.saida);
        // The header and one row for each stage. Stopping here keeps the indexed reads below from
        // reporting a cascade of missing rows.
        ASSERT_EQ(csv.size(), 4) << r.saida.toStdString();
        EXPECT_EQ(csv.first(), (QStringList {"ESTAGIO", "DATA_FINAL", "MINIMO_EXERCICIO", "MINIMO_ATE_PERIODO", "APLICADO", "FALTA_EXERCICIO",
                                             "FALTA_ATE_PERIODO", "PROJECAO_BASE", "PROJECAO_APLICADO", "PROJECAO_PER", "PROJECAO_FALTA", "METODO"}));
        const Quadro5 q = quadro5(banco.pasta(), fim);
        // The applied amounts are read from the fourth data row of cdsQ5C by position. Its title
        // is pinned first, so a row inserted above stops the test here instead of comparing
        // another row's figures.
        ASSERT_EQ(campo(q.c, 3, QStringLiteral("TITULO")), QStringLiteral("DESPESA LÍQUIDA DA SAÚDE"));
        // The minimum does not depend on the stage, so both values are read once and expected in
        // all three rows: VALOR1 for the whole exercise, VALOR2 up to the end date.
        const QString minimoExercicio = campo(q.b, 0, QStringLiteral("VALOR1"));
        const QString minimoPeriodo = campo(q.b, 0, QStringLiteral("VALOR2"));
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(kEstagios[i].toStdString());
            const QString aplicado = campo(q.c, 3, kEstagios[i]);
            EXPECT_EQ(campo(csv, i, QStringLiteral("ESTAGIO")), kEstagios[i]);
            // The date goes in as DD/MM/AAAA and comes out in ISO form: "29/02/2024" is expected
            // as "2024-02-29".
            EXPECT_EQ(campo(csv, i, QStringLiteral("DATA_FINAL")), QDate::fromString(fim, QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate));
            EXPECT_EQ(campo(csv, i, QStringLiteral("MINIMO_EXERCICIO")), minimoExercicio);
            EXPECT_EQ(campo(csv, i, QStringLiteral("MINIMO_ATE_PERIODO")), minimoPeriodo);
            EXPECT_EQ(campo(csv, i, QStringLiteral("APLICADO")), aplicado);
            // Minimum less applied, so a positive figure is still missing and a negative one is
            // already exceeded. The operands are Quadro 5's printed amounts, and the result is
            // rounded back to cents before the comparison.
            EXPECT_EQ(campo(csv, i, QStringLiteral("FALTA_EXERCICIO")), dois(minimoExercicio.toDouble() - aplicado.toDouble()));
            EXPECT_EQ(campo(csv, i, QStringLiteral("FALTA_ATE_PERIODO")), dois(minimoPeriodo.toDouble() - aplicado.toDouble()));
            // No previous exercise here: the average of the months so far.
            EXPECT_EQ(campo(csv, i, QStringLiteral("METODO")), QStringLiteral("MEDIA"));
            const int meses = QDate::fromString(fim, QStringLiteral("dd/MM/yyyy")).month();
            // Applied so far, divided by the months begun and multiplied by twelve: 1000.00 at
            // 30/04 projects 3000.00, and the same amount at 15/05 projects 2400.00.
            EXPECT_EQ(campo(csv, i, QStringLiteral("PROJECAO_APLICADO")), dois(aplicado.toDouble() * 12 / meses));
        }
    }
    // An end beyond the last posting (in May) estimates from May, not from December.
    {
        const SaidaVelsaro r = executaVelsaro({QStringLiteral("--pasta"), banco.pasta(), QStringLiteral("minimo"), QStringLiteral("--ate"), QStringLiteral("31/12/2024")});
        ASSERT_EQ(r.status, 0) << r.saida.toStdString();
        const QList<QStringList> csv = leCsv(r.saida);
        // Were December taken as the month, the factor would be 12/12 and the estimate would
        // merely repeat the applied amount. The multiplication comes first and in floating point;
        // writing `(12 / 5)` would be an integer division giving 2 instead of 2.4.
        EXPECT_EQ(campo(csv, 0, QStringLiteral("PROJECAO_APLICADO")), dois(campo(csv, 0, QStringLiteral("APLICADO")).toDouble() * 12 / 5));
    }

    // The follow-up with the projected months: today's rows as they are, then the estimate
    // to December, whose last month is what `minimo` projects.
    const SaidaVelsaro hoje = executaVelsaro({QStringLiteral("acompanhamento"), QStringLiteral("--pasta"), banco.pasta()});
    const SaidaVelsaro projetado = executaVelsaro({QStringLiteral("--pasta"), banco.pasta(), QStringLiteral("acompanhamento"), QStringLiteral("--projecao")});
    const SaidaVelsaro minimo = executaVelsaro({QStringLiteral("--pasta"), banco.pasta(), QStringLiteral("minimo")});
    ASSERT_EQ(projetado.status, 0) << projetado.saida.toStdString();
    const QList<QStringList> h = leCsv(hoje.saida), p = leCsv(projetado.saida), m = leCsv(minimo.saida);
    // The header and January to May, the months that have postings. With the projection the table
    // has all twelve months, hence 13 below.
    ASSERT_EQ(h.size(), 6);
    ASSERT_EQ(p.size(), 13) << projetado.saida.toStdString();
    // The two extra columns must come after the existing ones, because the loop compares the first
    // `h.first().size()` cells of each real month with the plain follow-up.
    EXPECT_EQ(p.first(), h.first() + QStringList({"PROJETADO", "METODO"}));
    for (int i = 0; i < 12; ++i) {
        // Indexes 0 to 4 are January to May, as posted; 5 to 11 are June to December, estimated.
        // METODO is filled in both kinds of row.
        EXPECT_EQ(campo(p, i, QStringLiteral("PROJETADO")), i < 5 ? QStringLiteral("N") : QStringLiteral("S")) << i;
        EXPECT_EQ(campo(p, i, QStringLiteral("METODO")), QStringLiteral("MEDIA"));
        if (i < 5) {
            EXPECT_EQ(p[i + 1].mid(0, h.first().size()), h[i + 1]) << i;
        }
    }
    EXPECT_EQ(campo(p, 11, QStringLiteral("DATA_FINAL")), QStringLiteral("2024-12-31"));
    for (int i = 0; i < 3; ++i) {
        // The two commands lay the same estimate out differently: the follow-up has one column per
        // stage in its December row, `minimo` one row per stage. Index `i` picks the column in one
        // and the row in the other.
        EXPECT_EQ(campo(p, 11, kEstagios[i]), campo(m, i, QStringLiteral("PROJECAO_APLICADO")));
        EXPECT_EQ(campo(p, 11, kEstagios[i] + QStringLiteral("_PER")), campo(m, i, QStringLiteral("PROJECAO_PER")));
    }

    // Bad input, and a journal without postings.
    // Each refused with exit 1 and one Portuguese line that names what serves.
    const struct {
        QStringList args;
        // A piece of the expected message, in UTF-8 because of the accents, hence `fromUtf8` where
        // it is compared.
        const char *trecho;
    } recusas[] = {{{"minimo", "--ate", "31/13/2024"}, "use DD/MM/AAAA"},
                   {{"minimo", "--ate", "31/01/2023"}, "fora do exercício de 2024"},
                   {{"historico", "--ate", "01/01/2025"}, "fora do exercício de 2024"},
                   {{"minimo", "--unidade", "10"}, "use 1 ou 1000"},
                   {{"historico", "--csv-formato", "x"}, "use simples ou planilha"}};
    for (const auto &recusa : recusas) {
        SCOPED_TRACE(recusa.args.join(QLatin1Char(' ')).toStdString());
        const SaidaVelsaro r = executaVelsaro(QStringList {QStringLiteral("--pasta"), banco.pasta()} + recusa.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.saida.contains(QString::fromUtf8(recusa.trecho))) << r.saida.toStdString();
        // `trimmed` drops the final line break, so any break still counted means a second line of
        // output.
        EXPECT_EQ(r.saida.trimmed().count(QLatin1Char('\n')), 0) << r.saida.toStdString();
    }
    // Empties the journal, so it has to stay after every run that needs postings. Having nothing
    // to calculate is told apart from bad input by its exit status, 2 instead of 1.
    banco.executa(QStringLiteral("DELETE FROM CONDIA_TCE"));
    EXPECT_EQ(executaVelsaro({QStringLiteral("--pasta"), banco.pasta(), QStringLiteral("minimo")}).status, 2);
}

TEST(Minimo, HistoricoDeCincoExerciciosComUmQuebrado)
{
    const InstalacaoDemo demo;
    ASSERT_EQ(demo.criacao().status, 0) << demo.criacao().saida.toStdString();
    // 2021 broken: its file is no database any more.
    const QString quebrado = demo.pasta() + QStringLiteral("/ARQ2021/TAVU2021.FDB");
    {
        // The inner block closes the file, and so flushes the new content, before the program is
        // started as a reader of it.
        QFile f(quebrado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(16384, 'x'));
    }
    TempPasta saida;
    const QString csvArquivo = saida.file(QStringLiteral("historico.csv")), png = saida.file(QStringLiteral("historico.png"));
    const SaidaVelsaro r = demo.velsaro({QStringLiteral("historico"), QStringLiteral("--ate"), QStringLiteral("30/04/2024"), QStringLiteral("--csv"), csvArquivo,
                                         QStringLiteral("--png"), png});
    ASSERT_EQ(r.status, 0) << r.saida.toStdString();
    // `QImage` is null both when the file is missing and when its content cannot be decoded, so
    // this covers the two cases.
    EXPECT_FALSE(QImage(png).isNull());
    const QList<QStringList> csv = leCsv(leArquivo(csvArquivo));
    // The header and five exercises: the year that cannot be opened keeps its row instead of
    // disappearing or ending the run.
    ASSERT_EQ(csv.size(), 6) << leArquivo(csvArquivo).toStdString();
    QStringList anos, abaixo;
    for (int i = 0; i < 5; ++i) {
        anos << campo(csv, i, QStringLiteral("EXERCICIO"));
        abaixo << campo(csv, i, QStringLiteral("ABAIXO_DO_MINIMO"));
    }
    EXPECT_EQ(anos, (QStringList {"2020", "2021", "2022", "2023", "2024"}));
    // The flag of 2021 is empty rather than "N", since a year that was not read is neither above
    // nor below its minimum. 2022 is the shortfall year.
    EXPECT_EQ(abaixo, (QStringList {"N", "", "S", "N", "N"}));
    EXPECT_TRUE(campo(csv, 1, QStringLiteral("SITUACAO")).contains(QStringLiteral("não abriu"))) << campo(csv, 1, QStringLiteral("SITUACAO")).toStdString();
    EXPECT_TRUE(campo(csv, 1, QStringLiteral("BASE")).isEmpty());
    for (int i : {0, 2, 3, 4})
        EXPECT_TRUE(campo(csv, i, QStringLiteral("SITUACAO")).isEmpty()) << i;
    // `--ate` cuts the current exercise alone; the earlier ones are still taken to 31 December, as
    // the 2022 row shows.
    EXPECT_EQ(campo(csv, 4, QStringLiteral("DATA_FINAL")), QStringLiteral("2024-04-30"));
    EXPECT_EQ(campo(csv, 2, QStringLiteral("DATA_FINAL")), QStringLiteral("2022-12-31"));

    // Each year read is its Quadro 5: the shortfall year and the current one, through an
    // installation that opens that year.
    for (const auto &[linha, ano, fim] : {std::tuple {2, 2022, "31/12/2022"}, std::tuple {4, 2024, "30/04/2024"}}) {
        SCOPED_TRACE(ano);
        TempPasta outra;
        QFile ini(outra.file(QStringLiteral("Tavu.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // A second Tavu.ini, in a folder of its own, points at the demonstration's data with
        // another `Ano`. `gerar` can then open 2022 as its current exercise while the
        // demonstration's own configuration stays as it was.
        ini.write(QStringLiteral("[TAVU]\r\nCaminho_Base_Dados=%1/\r\nAno=%2\r\nSO_Servidor=LINUX\r\n").arg(demo.pasta()).arg(ano).toUtf8());
        // Closed here because the program reads the file while `ini` is still in scope; buffered
        // text might not have reached the disk.
        ini.close();
        const Quadro5 q = quadro5(outra.path(), QString::fromLatin1(fim));
        const QString minimo = campo(q.b, 0, QStringLiteral("VALOR2"));
        EXPECT_EQ(campo(csv, linha, QStringLiteral("MINIMO")), minimo);
        for (const QString &estagio : kEstagios) {
            EXPECT_EQ(campo(csv, linha, estagio), campo(q.c, 3, estagio));
            EXPECT_EQ(campo(csv, linha, estagio + QStringLiteral("_PER")), campo(q.c, 3, estagio + QStringLiteral("_PER")));
            // Applied less minimum, the opposite sign of the FALTA columns of `minimo`: the
            // shortfall year gives a negative difference here.
            EXPECT_EQ(campo(csv, linha, QStringLiteral("DIFERENCA_") + estagio), dois(campo(q.c, 3, estagio).toDouble() - minimo.toDouble()));
        }
        // The base is 100/15 of the minimum, to the rounding of the minimum.
        EXPECT_NEAR(campo(csv, linha, QStringLiteral("BASE")).toDouble() * 0.15, minimo.toDouble(), 0.006);
    }

    // No output of any command takes the place of a previous exercise's database: they are
    // the installation's, registered with the door as the current one is.
    for (const char *ano : {"2023", "2020"}) {
        // `arg` replaces both occurrences of `%1`, so "2023" gives /ARQ2023/TAVU2023.FDB.
        const QString anterior = demo.pasta() + QStringLiteral("/ARQ%1/TAVU%1.FDB").arg(QString::fromLatin1(ano));
        // Taken before the commands run, so the comparison after each one reveals a database that
        // was truncated or replaced by output of another length.
        const qint64 tamanho = QFileInfo(anterior).size();
        for (const QStringList &comando : {QStringList {QStringLiteral("historico"), QStringLiteral("--csv")},
                                           QStringList {QStringLiteral("acompanhamento"), QStringLiteral("--csv")},
                                           QStringList {QStringLiteral("acompanhamento"), QStringLiteral("--xlsx")},
                                           QStringList {QStringLiteral("confere"), QStringLiteral("--periodo"), QStringLiteral("Q1"), QStringLiteral("--csv")}}) {
            SCOPED_TRACE((comando.join(QLatin1Char(' ')) + QLatin1Char(' ') + anterior).toStdString());
            // Each command list ends in its output option, so the database path appended here
            // becomes that option's value.
            const SaidaVelsaro r = demo.velsaro(comando + QStringList {anterior});
            EXPECT_EQ(r.status, 1) << r.saida.toStdString();
            EXPECT_TRUE(r.saida.contains(QStringLiteral("exercício %1").arg(QString::fromLatin1(ano)))) << r.saida.toStdString();
            EXPECT_EQ(QFileInfo(anterior).size(), tamanho);
        }
    }

    // With 2023 there, the estimate takes its shape.
    const SaidaVelsaro m = demo.velsaro({QStringLiteral("minimo"), QStringLiteral("--ate"), QStringLiteral("30/04/2024")});
    ASSERT_EQ(m.status, 0) << m.saida.toStdString();
    // The golden journal of the other test has no previous exercise and gets "MEDIA"; here the
    // method names the year whose monthly shape was used.
    EXPECT_EQ(campo(leCsv(m.saida), 0, QStringLiteral("METODO")), QStringLiteral("SAZONAL 2023"));
    // The printed report: one page with the history and its shortfall year, never published.
    const QString pdf = saida.file(QStringLiteral("minimo.pdf"));
    const SaidaVelsaro impresso = demo.velsaro({QStringLiteral("minimo"), QStringLiteral("--ate"), QStringLiteral("30/04/2024"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(impresso.status, 0) << impresso.saida.toStdString();
    EXPECT_EQ(PdfTexto::paginas(pdf), 1);
    const QString texto = PdfTexto::texto(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Acompanhamento da Aplicação Mínima em Saúde")));
    EXPECT_TRUE(texto.contains(QStringLiteral("sazonalidade de 2023")));
    EXPECT_TRUE(texto.contains(QStringLiteral("-3.360.534,03")) || texto.contains(QStringLiteral("2022"))) << texto.toStdString();
    EXPECT_EQ(demo.linhas(QStringLiteral("SELECT COUNT(*) FROM TAB_TRANSP_WEB")).value(0).value(0).toInt(), 0);

    const SaidaVelsaro s = demo.velsaro({QStringLiteral("acompanhamento"), QStringLiteral("--projecao")});
    ASSERT_EQ(s.status, 0) << s.saida.toStdString();
    EXPECT_EQ(leCsv(s.saida).size(), 13);

    // The projected follow-up and the history write what the chart's name says, as the
    // follow-up does, refuse another name, and keep the CSV dialect asked for.
    struct Grafico {
        QStringList comando;
        // The extension chooses the format, even though the option that takes the name is `--png`.
        const char *nome;
        QByteArray inicio;   // empty: refused
    };
    const QStringList projecao {QStringLiteral("acompanhamento"), QStringLiteral("--projecao")};
    const QStringList historico {QStringLiteral("historico")};
    // Each accepted name is paired with the first bytes of its format, so a PNG written under an
    // .svg or .pdf name would fail. The two names with other extensions have no bytes and must be
    // refused.
    for (const Grafico &g : {Grafico {projecao, "p.svg", "<?xml"}, Grafico {projecao, "p.pdf", "%PDF"}, Grafico {historico, "h.svg", "<?xml"},
                             Grafico {historico, "h.png", "\x89PNG"}, Grafico {historico, "h.txt", {}}, Grafico {projecao, "p.jpg", {}}}) {
        SCOPED_TRACE(g.nome);
        const QString arquivo = saida.file(QString::fromLatin1(g.nome));
        const SaidaVelsaro r = demo.velsaro(g.comando + QStringList {QStringLiteral("--png"), arquivo, QStringLiteral("--csv"), saida.file(QStringLiteral("t.csv"))});
        if (g.inicio.isEmpty()) {
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(r.saida.contains(QStringLiteral("PNG, PDF ou SVG"))) << r.saida.toStdString();
            EXPECT_EQ(r.saida.trimmed().count(QLatin1Char('\n')), 0) << r.saida.toStdString();
            // The refusal has to come before the chart is created, so that no empty or partial
            // file remains under the refused name.
            EXPECT_FALSE(QFileInfo::exists(arquivo));
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.saida.toStdString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith(g.inicio));
    }
    for (const QStringList &comando : {projecao, historico, QStringList {QStringLiteral("minimo")}}) {
        SCOPED_TRACE(comando.join(QLatin1Char(' ')).toStdString());
        const SaidaVelsaro r = demo.velsaro(comando + QStringList {QStringLiteral("--csv-formato"), QStringLiteral("planilha")});
        ASSERT_EQ(r.status, 0) << r.saida.toStdString();
        // Without `--csv` the table goes to the standard output, and its header line is enough to
        // show the separator. All three commands are tried because each must pass the requested
        // dialect on.
        EXPECT_TRUE(r.saida.section(QLatin1Char('\n'), 0, 0).contains(QLatin1Char(';'))) << r.saida.left(200).toStdString();
    }
}
