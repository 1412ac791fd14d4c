// `velsaro layout exportar|importar|original`: the built-in layout out to a file, changed
// by hand, stored as the default that `velsaro gerar` prints, and gone again.
#include "diarioquadros.h"

#include "support/pdftexto.h"
#include "support/temppasta.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Takes quadro 1's layout through a full cycle by running the program once per step, with the
// database as the only memory between runs. Each step is checked twice where possible: in the rows
// of RB_RELATORIOS and in the text of a PDF generated afterwards. The order matters, since every
// step starts from what the one before left in the table. A second test feeds in a bad file and
// bad options and expects refusal with nothing stored.
struct Saida {
    int status = -1;
    QString erro;
};

// The caller supplies the whole subcommand, so one helper serves both layout and gerar. Standard
// error is read after the process ends and decoded as UTF-8, because the expected messages contain
// accents.
Saida velsaro(const QString &pastaIni, const QStringList &argumentos)
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("DISPLAY"));
    ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
    processo.setProcessEnvironment(ambiente);
    processo.start(QStringLiteral(VELSARO_BINARY), QStringList {QStringLiteral("--pasta"), pastaIni} + argumentos);
    EXPECT_TRUE(processo.waitForFinished(120000));
    return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardError())};
}

// Generates quadro 1 with whatever layout is the default at that moment and returns the PDF's
// text. It uses EXPECT because GoogleTest's fatal ASSERT macros cannot be used in a function that
// returns a value; a failed run is recorded and the caller goes on.
QString geraPdf(const QString &pastaIni, const QString &pdf)
{
    const Saida s = velsaro(pastaIni, {QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("1"), QStringLiteral("--inicio"),
                                       InicioTrimestre, QStringLiteral("--fim"), FimTrimestre, QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(s.status, 0) << s.erro.toStdString();
    return PdfTexto::texto(pdf);
}

TEST(ComandoLayout, ExportaAlteraImportaEVoltaAoOriginal)
{
    DiarioQuadros diario;
    TempPasta pasta;
    diario.banco.escreveTavuIni(pasta.path());
    const QString arquivo = pasta.file(QStringLiteral("quadro1.RTM"));

    Saida s = velsaro(pasta.path(), {QStringLiteral("layout"), QStringLiteral("exportar"), QStringLiteral("--quadro"), QStringLiteral("1"), arquivo});
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    f.close();
    // replace does nothing when the text is absent, so this stops the test here instead of letting
    // an unchanged layout be imported.
    ASSERT_TRUE(xml.contains("text=\"Receitas de Impostos\""));
    // A label's text and a font, changed by hand in the file.
    xml.replace("text=\"Receitas de Impostos\"", "text=\"Impostos do Município de Teste\"");
    xml.replace("fontFamily=\"Courier New\"", "fontFamily=\"Times New Roman\"");
    // Truncate drops the exported content before the edited bytes go in, and the close below
    // flushes them to disk before the child process reads the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml);
    f.close();

    s = velsaro(pasta.path(), {QStringLiteral("layout"), QStringLiteral("importar"), QStringLiteral("--quadro"), QStringLiteral("1"), arquivo});
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    // PADRAO = 'S' marks the layout in force for the form; exactly one row may carry it.
    EXPECT_EQ(diario.banco.valor(QStringLiteral("SELECT COUNT(*) FROM RB_RELATORIOS WHERE FORMULARIO = 'TDMQUADROSAUDE1' AND PADRAO = 'S'")).toInt(), 1);
    const QString pdf = pasta.file(QStringLiteral("q1.pdf"));
    QString t = geraPdf(pasta.path(), pdf);
    EXPECT_TRUE(t.contains(QStringLiteral("Impostos do Município de Teste"))) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("Receitas de Impostos")), 1);   // only the footer's caption
    QProcess fontes;
    // pdffonts must be on the PATH. It lists the names of the fonts in the PDF, where Times New
    // Roman may appear as a substitute, so the check looks for "Serif" in the name.
    fontes.start(QStringLiteral("pdffonts"), {pdf});
    fontes.waitForFinished();
    const QString listaFontes = QString::fromUtf8(fontes.readAllStandardOutput());
    EXPECT_TRUE(listaFontes.contains(QStringLiteral("Serif"))) << listaFontes.toStdString();

    // A second import leaves one default: the new one.
    s = velsaro(pasta.path(), {QStringLiteral("layout"), QStringLiteral("importar"), QStringLiteral("--quadro"), QStringLiteral("1"), arquivo});
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    EXPECT_EQ(diario.banco.valor(QStringLiteral("SELECT COUNT(*) FROM RB_RELATORIOS WHERE FORMULARIO = 'TDMQUADROSAUDE1' AND PADRAO = 'S'")).toInt(), 1);
    // The earlier import stays in the table without the mark: two rows for the form, one of them
    // the default.
    EXPECT_EQ(diario.banco.valor(QStringLiteral("SELECT COUNT(*) FROM RB_RELATORIOS WHERE FORMULARIO = 'TDMQUADROSAUDE1'")).toInt(), 2);

    s = velsaro(pasta.path(), {QStringLiteral("layout"), QStringLiteral("original"), QStringLiteral("--quadro"), QStringLiteral("1")});
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    t = geraPdf(pasta.path(), pdf);
    // Back to two occurrences, the label and the footer's caption; under the imported layout only
    // the caption was left.
    EXPECT_EQ(t.count(QStringLiteral("Receitas de Impostos")), 2) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Impostos do Município de Teste")));
}

TEST(ComandoLayout, ArquivoQueNaoEhLayoutNaoEntraEOpcoesRuins)
{
    DiarioQuadros diario;
    TempPasta pasta;
    diario.banco.escreveTavuIni(pasta.path());
    const QString arquivo = pasta.file(QStringLiteral("ruim.RTM"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<velsaroReport version=\"1\"><report><component type=\"nada\"/></report></velsaroReport>");
    f.close();
    Saida s = velsaro(pasta.path(), {QStringLiteral("layout"), QStringLiteral("importar"), QStringLiteral("--quadro"), QStringLiteral("2"), arquivo});
    EXPECT_EQ(s.status, 1);
    EXPECT_TRUE(s.erro.contains(QStringLiteral("não é um layout de relatório válido"))) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains(QStringLiteral("linha 1"))) << s.erro.toStdString();
    // A refused file must not leave even a row that is not the default.
    EXPECT_EQ(diario.banco.valor(QStringLiteral("SELECT COUNT(*) FROM RB_RELATORIOS")).toInt(), 0);

    // Number 4 is rejected by the quadro check, so the message is about the quadro and not about
    // the file.
    s = velsaro(pasta.path(), {QStringLiteral("layout"), QStringLiteral("exportar"), QStringLiteral("--quadro"), QStringLiteral("4"), arquivo});
    EXPECT_EQ(s.status, 1);
    EXPECT_TRUE(s.erro.contains(QStringLiteral("Quadro inválido"))) << s.erro.toStdString();
    // An action other than exportar, importar or original must also end with status 1.
    s = velsaro(pasta.path(), {QStringLiteral("layout"), QStringLiteral("apagar"), QStringLiteral("--quadro"), QStringLiteral("1")});
    EXPECT_EQ(s.status, 1);
}

} // namespace
