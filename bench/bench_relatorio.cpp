// Times the Quadro 3 report of a journal with many distinct expenditure combinations: the
// generation (five aggregate passes per line), then the rendering of the report and its
// PDF, with pages per second and the process's peak memory after each step. Not run by
// ctest.
//
//     build/bench/bench_relatorio [LINHAS]     default 5000 rows of Quadro 3
//
// The database is made here, as the test fixtures make theirs (db/schema.sql on an
// embedded file of the suite's user), in a temporary folder removed at the end.
#include "platform/db/firebirdbulkinserter.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/scriptrunner.h"
#include "platform/report/report.h"
#include "reports/ExportaPDF.h"
#include "reports/uDm_QuadroSaude.h"
#include "data/TClientDataSet.h"
#include "shell/Configuracao.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {
long picoMb()
{
    // ru_maxrss is in kilobytes on Linux and is a high-water mark: it does not fall when memory is
    // freed, so each step's figure includes the steps before it.
    rusage uso {};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024;
}

// Every row a combination of its own: subfunction, source, linkage code and category.
void criaDiario(const QString &arquivo, int linhas)
{
    createDatabase(arquivo, UsuarioBanco(), SenhaBanco(), QStringLiteral("WIN1252"), 8192, false);
    FirebirdAttachment banco(arquivo, UsuarioBanco(), SenhaBanco());
    ScriptRunner(banco).runFile(QStringLiteral(VELSARO_SOURCE_DIR "/db/schema.sql"));
    banco.execute(QStringLiteral("INSERT INTO CADCLI (CLNT1, ENDERE, CGC, MEXER, EMPRESA) VALUES ('PREFEITURA MUNICIPAL DE BANCADA', "
                                 "'PRAÇA DA MATRIZ, 1 - CENTRO', '46.523.171/0001-04', '2024', 1)"));
    const QStringList subfuncoes {QStringLiteral("301"), QStringLiteral("302"), QStringLiteral("303"), QStringLiteral("304"),
                                  QStringLiteral("305"), QStringLiteral("306"), QStringLiteral("122")};
    const QStringList colunas {QStringLiteral("DATAE"), QStringLiteral("BALCO"), QStringLiteral("IE"), QStringLiteral("DEBIT"),
                               QStringLiteral("CREDI"), QStringLiteral("FONGRUPO"), QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"),
                               QStringLiteral("CDFUNCAO"), QStringLiteral("CDSUBFUNCAO"), QStringLiteral("CDCATEC")};
    FirebirdBulkInserter insere(banco, QStringLiteral("CONDIA_TCE"), colunas);
    for (int i = 0; i < linhas; ++i) {
        // The fields turn like the wheels of a counter: the subfunction changes at each row, the
        // source every 7, the code every 35 and the category's fourth part every 35000, so the
        // first 350000 rows are distinct. Row 40 gets subfunction 306, source 01, code 001 and
        // category 3.3.90.30.40.
        const QString sub = subfuncoes[i % subfuncoes.size()];
        const QString fonte = QStringLiteral("0%1").arg(1 + (i / subfuncoes.size()) % 5);
        const QString codigo = QStringLiteral("%1").arg((i / (subfuncoes.size() * 5)) % 1000, 3, 10, QLatin1Char('0'));
        const QString catec = QStringLiteral("3.3.90.%1.%2").arg(30 + (i / 35000) % 10).arg(i % 100, 2, 10, QLatin1Char('0'));
        const auto lanca = [&](const char *conta, double debito, double credito) {
            // The indexes follow the order of colunas. The dates stay within 1 to 28 March, before
            // the closing date main gives to GeraDados.
            insere.setDate(0, QDate(2024, 3, 1 + i % 28));
            insere.setText(1, QString::fromLatin1(conta));
            insere.setInteger(2, 1);
            insere.setDouble(3, debito);
            insere.setDouble(4, credito);
            insere.setText(5, fonte);
            insere.setText(6, QStringLiteral("310"));
            insere.setText(7, codigo);
            insere.setText(8, QStringLiteral("10"));
            insere.setText(9, sub);
            insere.setText(10, catec);
            insere.addRow();
        };
        // Two postings with the same classification make one combination, a debit in one account
        // and a credit in the other; row 3 gets 1003.00 and 501.50. This is why main reports twice
        // as many postings as rows.
        lanca("522110100", 1000 + i, 0);
        lanca("622130400", 0, 500 + i / 2.0);
    }
    insere.finish();
    // The report module opens the same file through its own access, so this attachment is given up
    // first.
    banco.detach();
}
} // namespace

int main(int argc, char *argv[])
{
    // Must come before QApplication, which chooses its platform plugin when constructed; offscreen
    // lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int linhas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;

    // Declared before modulo and therefore destroyed after it, so the folder is removed only once
    // the module is gone.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("TAVU2024.FDB"));
    QElapsedTimer t;
    t.start();
    criaDiario(arquivo, linhas);
    out << QStringLiteral("diário: %1 lançamentos em %2 s\n").arg(2 * linhas).arg(t.nsecsElapsed() / 1e9, 0, 'f', 2);
    out.flush();

    TdmQuadroSaude3 modulo(nullptr, AcessoSuite(arquivo));
    // The baseline is taken after the module is built and the journal loaded, so the growth
    // printed below belongs to the generation.
    const long antes = picoMb();
    // Restarted here to leave the module's construction out of the generation time.
    t.restart();
    modulo.GeraDados(QDate(2024, 3, 31));
    const double geracao = t.nsecsElapsed() / 1e9;
    const long depoisGeracao = picoMb();
    out << QStringLiteral("geração do Quadro 3: %1 linhas em %2 s (pico de memória %3 MB, antes %4 MB)\n")
               .arg(modulo.cdsQ3->recordCount())
               .arg(geracao, 0, 'f', 2)
               .arg(depoisGeracao)
               .arg(antes);
    out.flush();

    // The period text is set before the report is prepared, and both steps stay outside the
    // rendering time.
    modulo.ppPeriodo = ModuloQuadroBase::TextoPeriodo(QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"));
    modulo.preparaRelatorio();
    t.restart();
    // Kept to the end because its page count also serves the PDF line; its memory is therefore
    // part of the last peak.
    const RenderedDocument documento = modulo.Relatorio->render();
    const double composicao = t.nsecsElapsed() / 1e9;
    const long depoisComposicao = picoMb();
    out << QStringLiteral("composição: %1 páginas em %2 s, %3 páginas/s (pico %4 MB)\n")
               .arg(documento.pageCount())
               .arg(composicao, 0, 'f', 2)
               .arg(documento.pageCount() / composicao, 0, 'f', 1)
               .arg(depoisComposicao);
    out.flush();

    const QString pdf = pasta.filePath(QStringLiteral("quadro3.pdf"));
    t.restart();
    // The export composes the report again from the period it is given, so its time is not
    // comparable with writing the file alone.
    modulo.exportaPdf(QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"), pdf);
    const double exportacao = t.nsecsElapsed() / 1e9;
    out << QStringLiteral("PDF (composição e gravação): %1 páginas em %2 s, %3 páginas/s, %4 MB no disco (pico %5 MB)\n")
               .arg(documento.pageCount())
               .arg(exportacao, 0, 'f', 2)
               .arg(documento.pageCount() / exportacao, 0, 'f', 1)
               .arg(QFileInfo(pdf).size() / 1048576.0, 0, 'f', 1)
               .arg(picoMb());
    return 0;
}
