// `velsaro gerar ... --pdf`: the quadro through its report module into a PDF, without a
// display, beside the CSV files.
#include "diarioquadros.h"

#include "support/pdftexto.h"
#include "support/temppasta.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// What a run leaves behind. The status begins at -1, so a value that was never filled in is not
// taken for success.
struct Saida {
    int status = -1;
    QString erro;
};

// The fixture holds no attachment between calls, so the program can open the file.
Saida gerar(const QString &pastaIni, const QStringList &opcoes)
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Both variables go, so the program inherits neither a display nor a choice of Qt platform
    // from whoever runs the tests and has to manage without a screen on its own.
    ambiente.remove(QStringLiteral("DISPLAY"));
    ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
    processo.setProcessEnvironment(ambiente);
    processo.start(QStringLiteral(VELSARO_BINARY), QStringList {QStringLiteral("--pasta"), pastaIni, QStringLiteral("gerar")} + opcoes);
    // Allows two minutes. A timeout is reported as a failure here, and the caller still gets a
    // result to compare.
    EXPECT_TRUE(processo.waitForFinished(120000));
    return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardError())};
}

// One call asks for PDF and CSV together, so the test also shows that neither output displaces the
// other.
TEST(ComandoGerarPdf, QuadroEmPdfECsvSemTela)
{
    DiarioQuadros diario;
    TempPasta pasta;
    // The program finds the fixture's database through the settings written to this folder, the
    // same one passed as --pasta.
    diario.banco.escreveTavuIni(pasta.path());
    const QString pdf = pasta.file(QStringLiteral("quadro3.pdf"));
    const QString csv = pasta.file(QStringLiteral("csv"));
    const Saida s = gerar(pasta.path(), {QStringLiteral("--quadro"), QStringLiteral("3"), QStringLiteral("--inicio"), InicioTrimestre,
                                         QStringLiteral("--fim"), FimTrimestre, QStringLiteral("--unidade"), QStringLiteral("1000"),
                                         QStringLiteral("--pdf"), pdf, QStringLiteral("--csv"), csv});
    // Stops with the program's own error text, because without a successful run there is no PDF to
    // read.
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(QFile::exists(QDir(csv).filePath(QStringLiteral("cdsQ3.csv"))));
    const QString t = PdfTexto::texto(pdf);
    EXPECT_TRUE(contemTexto(t, QStringLiteral("Despesas com Saúde  -  (Layout de acordo com Quadro 3 - AUDESP) - Planilha Saúde - Versão 2024")))
        << t.toStdString();
    EXPECT_TRUE(contemTexto(t, QStringLiteral("Período: 01/01/2024  até  31/03/2024")));
    // The unit given as --unidade 1000 has to reach the printed page.
    EXPECT_TRUE(t.contains(QStringLiteral("R$ 1000")));
    EXPECT_TRUE(t.contains(QStringLiteral("PREFEITURA MUNICIPAL DE TESTE")));
    EXPECT_TRUE(t.contains(QStringLiteral("Página 1 de 1")));
    EXPECT_EQ(PdfTexto::info(pdf).value(QStringLiteral("Author")), QStringLiteral("Veltrana"));
    // For the archive: what it is in its subject, PDF/A-1b, nothing qpdf objects to.
    EXPECT_EQ(PdfTexto::info(pdf).value(QStringLiteral("Subject")),
              QStringLiteral("QUADRO 3 - DESPESAS ORÇAMENTÁRIAS - Período: 01/01/2024 até 31/03/2024 - PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_TRUE(PdfTexto::metadados(pdf).contains(QStringLiteral("<pdfaid:part>1</pdfaid:part>")));
    // An empty answer means that the checker reported no problem, and comparing the text puts any
    // complaint in the failure message.
    EXPECT_EQ(PdfTexto::problemasQpdf(pdf), QString());
}

TEST(ComandoGerarPdf, ArquivoQueNaoSePodeGravarFalhaComMensagem)
{
    DiarioQuadros diario;
    TempPasta pasta;
    diario.banco.escreveTavuIni(pasta.path());
    // The folder is never created, so the path is well formed but cannot be written.
    const QString pdf = pasta.file(QStringLiteral("nao-existe/quadro1.pdf"));
    const Saida s = gerar(pasta.path(), {QStringLiteral("--quadro"), QStringLiteral("1"), QStringLiteral("--inicio"), InicioTrimestre,
                                         QStringLiteral("--fim"), FimTrimestre, QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(s.status, 1);
    // The target is refused before the quadro is generated, naming the file and why.
    EXPECT_TRUE(s.erro.contains(QStringLiteral("Não foi possível gravar \"%1\"").arg(pdf))) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains(QStringLiteral("não existe"))) << s.erro.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
