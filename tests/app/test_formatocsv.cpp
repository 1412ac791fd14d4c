// --csv-formato planilha: every command that writes CSV writes the same cells as in its
// plain CSV, in the dialect a Brazilian spreadsheet opens right (BOM, semicolons, CRLF,
// decimal comma, dd/mm/aaaa, texts quoted); the plain CSV stays the default.
#include "support/bancoteste.h"
#include "support/comandovelsaro.h"
#include "support/csvlido.h"
#include "support/diariogolden.h"
#include "support/suitediariogolden.h"
#include "support/temppasta.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Runs velsaro on the golden journal and holds its spreadsheet CSV against the plain CSV of the
// same command. The plain output is the reference: each of its cells is converted to the form the
// spreadsheet must show, then compared with the cell at the same row and column, after the bytes
// around the cells are checked. Further tests cover the format named explicitly as simples and an
// unknown format name, which must fail without leaving output.
QByteArray bytesDe(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The plain cell as the spreadsheet dialect must show it.
QString naPlanilha(const QString &simples)
{
    // Exactly two decimals make a value, so 27300.45 becomes 27300,45 with no thousands separator,
    // while a code such as 11125001 stays as it is.
    static const QRegularExpression valor(QStringLiteral("^-?\\d+\\.\\d{2}$"));
    static const QRegularExpression data(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    if (valor.match(simples).hasMatch())
        return QString(simples).replace(QLatin1Char('.'), QLatin1Char(','));
    // Only the shape is tested, not the calendar: 2024-03-31 gives 31/03/2024.
    if (const QRegularExpressionMatch m = data.match(simples); m.hasMatch())
        return m.captured(3) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(1);
    return simples;
}

// A failed ASSERT here returns from this helper only, so the calling test still goes on to its
// next file.
void confereMesmasCelulas(const QByteArray &simples, const QByteArray &planilha, const std::string &nome)
{
    SCOPED_TRACE(nome);
    // bytesDe returns empty bytes for a file it cannot open, so an output that was not written
    // fails here.
    ASSERT_FALSE(simples.isEmpty());
    EXPECT_FALSE(simples.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(simples.contains('\r'));
    ASSERT_TRUE(planilha.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(planilha.endsWith("\r\n"));
    // Each LF of the plain file needs one CRLF in the other: three lines ended by LF must give
    // three CRLF.
    EXPECT_EQ(planilha.count("\r\n"), simples.count('\n'));
    const QList<QStringList> a = leCsv(QString::fromUtf8(simples));
    // Skips the three BOM bytes checked above, so that parsing starts at the first cell.
    const QList<QStringList> b = leCsv(QString::fromUtf8(planilha.mid(3)), QLatin1Char(';'));
    // The row count here and the cell count in the loop must match before b is indexed with
    // positions taken from a.
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].size(), b[i].size()) << "linha " << i;
        for (int j = 0; j < a[i].size(); ++j)
            EXPECT_EQ(b[i][j], naPlanilha(a[i][j])) << "linha " << i << ", coluna " << j;
    }
}

class FormatoCsv : public SuiteDiarioGolden {
protected:
    static QStringList periodo() { return {QStringLiteral("--inicio"), QStringLiteral("01/01/2024"), QStringLiteral("--fim"), QStringLiteral("30/04/2024")}; }
    // Used by the refusal test; the tests that do write files make their own folders.
    TempPasta pasta;
};
} // namespace

TEST_F(FormatoCsv, CadaComandoGravaAsMesmasCelulasNoFormatoDaPlanilha)
{
    struct Caso {
        QStringList args;      // before --csv
        // When false, --csv receives the path of t.csv itself instead of the folder.
        bool pasta;            // --csv names a folder (gerar)
        QStringList arquivos;  // what it writes
    };
    const QList<Caso> casos = {
        {QStringList {QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("1")} + periodo(), true, {QStringLiteral("cdsQ1.csv")}},
        {QStringList {QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("5")} + periodo(), true,
         {QStringLiteral("cdsQ5A.csv"), QStringLiteral("cdsQ5B.csv"), QStringLiteral("cdsQ5C.csv")}},
        {QStringList {QStringLiteral("origem"), QStringLiteral("--quadro"), QStringLiteral("3"), QStringLiteral("--linha"), QStringLiteral("1"),
                      QStringLiteral("--coluna"), QStringLiteral("EMPENHADO")} + periodo(),
         false, {QStringLiteral("t.csv")}},
        {QStringList {QStringLiteral("confere"), QStringLiteral("--detalhes")} + periodo(), false, {QStringLiteral("t.csv"), QStringLiteral("t_lancamentos.csv")}},
        {QStringList {QStringLiteral("acompanhamento")}, false, {QStringLiteral("t.csv")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        QMap<QString, QByteArray> gravados[2];
        for (int formato = 0; formato < 2; ++formato) {
            // A new folder for each run: a file from the plain run cannot pass for one that the
            // planilha run failed to write. The bytes are therefore read before the folder goes
            // out of scope.
            TempPasta saida;
            QStringList args = c.args;
            args << QStringLiteral("--csv") << (c.pasta ? saida.path() : saida.file(QStringLiteral("t.csv")));
            // Run 0 leaves the option out and so also exercises the default; run 1 asks for
            // planilha.
            if (formato == 1)
                args << QStringLiteral("--csv-formato") << QStringLiteral("planilha");
            const SaidaVelsaro r = velsaro(args);
            ASSERT_EQ(r.status, 0) << r.saida.toStdString();
            for (const QString &a : c.arquivos)
                gravados[formato][a] = bytesDe(saida.file(a));
        }
        for (const QString &a : c.arquivos)
            confereMesmasCelulas(gravados[0][a], gravados[1][a], a.toStdString());
    }
}

TEST_F(FormatoCsv, CodigosEntreAspasESimplesExplicitoIgualAoPadrao)
{
    TempPasta padrao, simples, planilha;
    const QStringList gerar = QStringList {QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("1")} + periodo();
    ASSERT_EQ(velsaro(gerar + QStringList {QStringLiteral("--csv"), padrao.path()}).status, 0);
    ASSERT_EQ(velsaro(gerar + QStringList {QStringLiteral("--csv"), simples.path(), QStringLiteral("--csv-formato"), QStringLiteral("simples")}).status, 0);
    ASSERT_EQ(velsaro(gerar + QStringList {QStringLiteral("--csv"), planilha.path(), QStringLiteral("--csv-formato"), QStringLiteral("planilha")}).status, 0);
    EXPECT_EQ(bytesDe(simples.file(QStringLiteral("cdsQ1.csv"))), bytesDe(padrao.file(QStringLiteral("cdsQ1.csv"))));
    // A revenue code is text: quoted, so the spreadsheet keeps it as written.
    const QByteArray texto = bytesDe(planilha.file(QStringLiteral("cdsQ1.csv")));
    // Looks at the raw bytes, because the quotes are part of what is checked; the semicolons on
    // both sides show that the code fills a whole cell.
    EXPECT_TRUE(texto.contains(";\"11125001\";")) << texto.left(400).toStdString();
}

TEST_F(FormatoCsv, FormatoDesconhecidoERecusado)
{
    for (const QStringList &args : {QStringList {QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("1")} + periodo(),
                                    QStringList {QStringLiteral("confere")} + periodo(), QStringList {QStringLiteral("acompanhamento")}}) {
        const SaidaVelsaro r = velsaro(args + QStringList {QStringLiteral("--csv"), pasta.file(QStringLiteral("x")), QStringLiteral("--csv-formato"), QStringLiteral("excel")});
        EXPECT_EQ(r.status, 1) << r.saida.toStdString();
        EXPECT_TRUE(r.saida.contains(QStringLiteral("Formato de CSV inválido: \"excel\""))) << r.saida.toStdString();
        // QFile::exists is also true for a folder, so this covers gerar, which would make x a
        // folder, as well as the commands that would write it as a file.
        EXPECT_FALSE(QFile::exists(pasta.file(QStringLiteral("x"))));
    }
}
