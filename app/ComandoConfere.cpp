/*
 * Checks the journal up to the end of a period and reports, by reason, the postings the quadros
 * cannot use. The outer function parses the options and turns an exception into one error line;
 * the inner one reserves the outputs, settles the period against the entity, reads the journal
 * once and formats the result. The formatted tables go either to files, which take their names
 * together, or to standard output.
 */
#include "ComandoConfere.h"

#include "EntidadeSemJanela.h"
#include "FormatoCsv.h"
#include "PeriodoSemJanela.h"
#include "TextoErroSemJanela.h"
#include "data/ContextoUsuario.h"
#include "data/TCadCli.h"
#include "data/TFDConnection.h"
#include "platform/cli/optionparser.h"
#include "platform/cli/progressreporter.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "reports/ConferenciaDiario.h"
#include "shell/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
QList<QCommandLineOption> opcoesConfere()
{
    QList<QCommandLineOption> o = {
        {QStringLiteral("csv"), QStringLiteral("Arquivo onde gravar a tabela dos motivos em CSV."), QStringLiteral("ARQUIVO")},
        opcaoFormatoCsv(),
        {QStringLiteral("detalhes"),
         QStringLiteral("Lista também os lançamentos de cada motivo (na saída padrão, ou, com --csv, num arquivo ao lado: NOME_lancamentos.csv).")},
    };
    // The period options are declared by the same class that reads them in le(), so their names
    // are kept in one place.
    o += PeriodoSemJanela::opcoes();
    return o;
}

// Only the last suffix is dropped and the folder is kept: /tmp/diario.final.csv gives
// /tmp/diario.final_lancamentos.csv.
QString arquivoDetalhes(const QString &csv)
{
    const QFileInfo info(csv);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_lancamentos.csv"));
}

// Answers 0, or 1 when the period does not fit the entity. Exceptions are left to comandoConfere,
// which prints them.
int executa(PeriodoSemJanela &periodo, const QString &arquivoCsv, CsvDialect dialeto, bool detalhes, const ContextoUsuario &contexto,
            const Instalacao &instalacao)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    OutputFiles saidas;
    const QString csv = arquivoCsv.isEmpty() ? QString() : saidas.add(arquivoCsv);
    // The second file needs both --csv and --detalhes. With --detalhes alone the postings follow
    // the first table on standard output.
    const QString csvDetalhes = arquivoCsv.isEmpty() || !detalhes ? QString() : saidas.add(arquivoDetalhes(arquivoCsv));

    TFDConnection conexao(AcessoSuite(instalacao.banco));
    // A reference period's dates come from the entity's exercise, and every date must lie
    // in it.
    {
        const Entidade entidade = AbreEntidade(conexao, contexto)->entidade();
        // This has to come before periodo.periodo() is used: a period given by reference has no
        // dates until the entity's exercise is known.
        if (const QString erro = periodo.resolve(entidade); !erro.isEmpty()) {
            err << erro << "\n";
            return 1;
        }
    }
    // One read of the journal, every reason at once; the postings are kept only when they
    // are asked for. The listing of every posting is the long run: it shows its read.
    ConferenciaDiario::Resultado r;
    {
        ProgressReporter leitura(QStringLiteral("Conferindo o Diário"));
        // Without --detalhes this stays an empty function. When set, it holds a reference to
        // leitura, so it must not be used outside this block.
        ConferenciaDiario::Progresso mostra;
        if (detalhes)
            mostra = [&leitura](qint64 feitos, qint64 total) { leitura.report(feitos, total); };
        r = ConferenciaDiario::Confere(&conexao, periodo.periodo().fim(), detalhes, mostra);
        leitura.finish();
    }
    // Both tables are turned into bytes in memory first, so the connection can be closed before a
    // file is written.
    const QByteArray tabela = ConferenciaDiario::Csv(r, dialeto);
    const QByteArray lancamentos = detalhes ? ConferenciaDiario::CsvLancamentos(r, dialeto) : QByteArray();
    conexao.close();
    if (!csv.isEmpty())
        writeTemporary(csv, tabela);
    if (!csvDetalhes.isEmpty())
        writeTemporary(csvDetalhes, lancamentos);
    saidas.commit();
    if (csv.isEmpty()) {
        out << QString::fromUtf8(tabela);
        // The second table goes on in the same text: one byte-order mark, at its start.
        if (detalhes)
            out << (dialeto == CsvDialect::Spreadsheet ? "\r\n" : "\n") << QString::fromUtf8(lancamentos).remove(0, lancamentos.startsWith("\xEF\xBB\xBF") ? 1 : 0);
    }
    return 0;
}
} // namespace

int comandoConfere(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao)
{
    QTextStream err(stderr);
    OptionParser opcoes(QStringLiteral("velsaro confere"),
                        QStringLiteral("Conferência do Diário AUDESP: os lançamentos que os quadros deixam de fora ou não sabem nomear, por motivo."),
                        opcoesConfere());
    opcoes.setExitStatuses(OptionParser::standardExitStatuses());
    if (const std::optional<int> saida = opcoes.parseOrExitStatus(args))
        return *saida;
    PeriodoSemJanela periodo;
    CsvDialect dialeto = CsvDialect::Plain;
    // Only the first error is kept: the dialect is read once the period options are good, so the
    // user sees one message at a time.
    QString erro = periodo.le(opcoes);
    if (erro.isEmpty())
        erro = leFormatoCsv(opcoes, dialeto);
    if (!erro.isEmpty()) {
        err << erro << "\n";
        return 1;
    }
    // Failures of the database and of the files both end here as status 1. The text is taken
    // inside the handler, where std::current_exception() still has the exception.
    try {
        return executa(periodo, opcoes.value(QStringLiteral("csv")), dialeto, opcoes.isSet(QStringLiteral("detalhes")), contexto, instalacao);
    } catch (...) {
        err << TextoErroSemJanela(std::current_exception()) << "\n";
        return 1;
    }
}
