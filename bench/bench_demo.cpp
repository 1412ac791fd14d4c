// Times `velsaro demo` (the demonstration database) and the two ways of loading rows
// through the Firebird client API. Not part of ctest; see bench/README.md.
//
//     bench_demo [N ...]      journal sizes to time (default 100000 1000000)
#include "demo/geradordemo.h"
#include "platform/db/firebirdbulkinserter.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/scriptrunner.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream &out()
{
    // Built at the first call and kept until exit, so both benchmarks write through one buffer;
    // each flushes after its line, and a result shows as soon as it is measured.
    static QTextStream s(stdout);
    return s;
}

void mede(qint64 lancamentos)
{
    // The folder and the database generated in it go when this function returns, so the file size
    // has to be read before then.
    QTemporaryDir pasta;
    OpcoesDemo opcoes;
    opcoes.pasta = pasta.path();
    opcoes.lancamentos = lancamentos;
    // A fixed seed, so that runs of the same size ask the generator for the same data.
    opcoes.semente = 1;
    QElapsedTimer relogio;
    relogio.start();
    const ResultadoDemo r = GeradorDemo(opcoes).gera();
    const double segundos = double(relogio.elapsed()) / 1000.0;
    const double megas = double(QFileInfo(r.arquivoBanco).size()) / (1024.0 * 1024.0);
    // The rate is end to end, since the clock covers the whole of gera(): 100000 postings in 4 s
    // print as 25000 per second.
    out() << QStringLiteral("demo %1 lançamentos: %2 s, %3 lançamentos/s, %4 empenhos, arquivo %5 MB\n")
                 .arg(lancamentos, 9)
                 .arg(segundos, 7, 'f', 1)
                 .arg(qint64(double(lancamentos) / segundos), 8)
                 .arg(r.empenhos, 7)
                 .arg(megas, 7, 'f', 1);
    out().flush();
}

// Journal-shaped rows through each loading method, secondary indexes active.
void comparaMetodos(qint64 linhas)
{
    // Each method loads a new database in a folder of its own, so the second does not start with
    // the first one's rows.
    for (const auto metodo : {FirebirdBulkInserter::Method::PreparedInsert, FirebirdBulkInserter::Method::ExecuteBlock}) {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("BENCH.FDB"));
        createDatabase(arquivo, GeradorDemo::usuario(), GeradorDemo::senha(), QStringLiteral("WIN1252"), 8192, false);
        FirebirdAttachment banco(arquivo, GeradorDemo::usuario(), GeradorDemo::senha());
        // The structure is created before the clock starts; the time covers preparing the inserter
        // and loading the rows.
        ScriptRunner(banco).run(GeradorDemo::scriptEstrutura(QStringLiteral("schema.sql")));
        QElapsedTimer relogio;
        relogio.start();
        // The position in this list is the index the setters below take: 0 is PK_CONDIA_TCE and 11
        // is PKEMP.
        FirebirdBulkInserter ins(banco, QStringLiteral("CONDIA_TCE"),
                                 {"PK_CONDIA_TCE", "DATAE", "BALCO", "IE", "DEBIT", "CREDI", "CODRE", "FONGRUPO",
                                  "VINGRUPO", "VINCODIGO", "FICHA_DES", "PKEMP"},
                                 metodo);
        for (qint64 i = 0; i < linhas; ++i) {
            ins.setInteger(0, i + 1);
            // The day stops at 28 so that the date is valid in every month; i = 30 gives 3 July
            // 2024.
            ins.setDate(1, QDate(2024, 1 + int(i % 12), 1 + int(i % 28)));
            ins.setUtf8(2, i % 2 ? "622130400" : "621200000", 9);
            ins.setInteger(3, 22);
            // The amount is an integer with a decimal scale: 12345 with -2 is 123.45, and the
            // cycle ends at 133.44.
            ins.setDecimal(4, 12345 + i % 1000, -2);
            ins.setDecimal(5, 0, -2);
            ins.setUtf8(6, "11125001", 8);
            ins.setUtf8(7, "01", 2);
            ins.setUtf8(8, "310", 3);
            ins.setUtf8(9, "000", 3);
            ins.setInteger(10, 100 + int(i % 40));
            ins.setInteger(11, 1 + i % 5000);
            ins.addRow();
            // Keeps a long load from being one huge transaction. The 200000 rows main asks for
            // stay below this step and are closed by finish() alone.
            if ((i + 1) % 250000 == 0)
                ins.commit();
        }
        ins.finish();
        // Read after finish(), so that the work left to it counts in the method's time.
        const double segundos = double(relogio.elapsed()) / 1000.0;
        out() << QStringLiteral("%1 (%2 linhas por execução): %3 linhas em %4 s, %5 linhas/s\n")
                     .arg(metodo == FirebirdBulkInserter::Method::PreparedInsert ? QStringLiteral("INSERT preparado")
                                                                                  : QStringLiteral("EXECUTE BLOCK   "))
                     .arg(ins.rowsPerBlock(), 3)
                     .arg(linhas)
                     .arg(segundos, 6, 'f', 1)
                     .arg(qint64(double(linhas) / segundos));
        out().flush();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<qint64> tamanhos;
    for (int i = 1; i < argc; ++i)
        tamanhos << QByteArray(argv[i]).toLongLong();
    if (tamanhos.isEmpty())
        tamanhos = {100000, 1000000};
    // The comparison runs first and at a fixed size, whatever sizes were asked for. An exception
    // ends the run with status 1, and the lines already flushed remain.
    try {
        comparaMetodos(200000);
        for (qint64 n : tamanhos)
            mede(n);
    } catch (const std::exception &e) {
        QTextStream(stderr) << "bench_demo: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
