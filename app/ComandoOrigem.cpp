/*
 * Traces one cell of a quadro back to the journal postings behind it and writes them with their
 * total. `lePedido` checks the options, then `executa` fixes the period against the entity's
 * exercise and lets OrigemQuadro::Percorre push the postings through two callbacks, one for the
 * heading and one for each row. Rows flow to the CSV in pieces and are gathered in memory only for
 * a spreadsheet. Files take their names after everything is written, and the total is printed
 * last.
 */
#include "ComandoOrigem.h"

#include "CaixasSemJanela.h"
#include "EntidadeSemJanela.h"
#include "FormatoCsv.h"
#include "PeriodoSemJanela.h"
#include "TextoErroSemJanela.h"
#include "UnidadeSemJanela.h"
#include "data/ContextoUsuario.h"
#include "data/TCadCli.h"
#include "data/TFDConnection.h"
#include "platform/cli/optionparser.h"
#include "platform/cli/progressreporter.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "reports/OrigemQuadro.h"
#include "shell/Configuracao.h"

#include <QFile>
#include <QTextStream>

namespace {
QList<QCommandLineOption> opcoesOrigem()
{
    QList<QCommandLineOption> o = {
        {QStringLiteral("quadro"), QStringLiteral("O quadro: 1, 2, 3 ou 5."), QStringLiteral("{1|2|3|5}")},
        {QStringLiteral("conjunto"), QStringLiteral("O conjunto de dados, como gerar --csv nomeia seu arquivo (cdsQ1, cdsQ5A ...); padrão: o único do quadro."),
         QStringLiteral("NOME")},
        {QStringLiteral("linha"), QStringLiteral("A linha de dados (a partir de 1) no CSV do conjunto."), QStringLiteral("L")},
        {QStringLiteral("coluna"), QStringLiteral("O nome da coluna no CSV do conjunto (ACUMULADO, PAGO ...)."), QStringLiteral("COLUNA")},
        opcaoUnidade(),
        {QStringLiteral("csv"), QStringLiteral("Arquivo onde gravar os lançamentos em CSV."), QStringLiteral("ARQUIVO")},
        opcaoFormatoCsv(),
        {QStringLiteral("xlsx"), QStringLiteral("Arquivo onde gravar os lançamentos como planilha (XLSX)."), QStringLiteral("ARQUIVO")},
    };
    o += PeriodoSemJanela::opcoes();
    return o;
}

// The zeros in `quadro` and `linha` are not valid values: `lePedido` must replace both before
// `executa` runs. `conjunto` may stay empty, which leaves the choice of dataset to the reading
// code.
struct PedidoComando {
    int quadro = 0;
    QString conjunto, coluna, csv, xlsx;
    int linha = 0;
    int unidade = 1;
    CsvDialect dialeto = CsvDialect::Plain;
    PeriodoSemJanela periodo;
};

// Checks the options in a fixed order and answers only the first message, so a command with a bad
// quadro and a bad row hears about the quadro. Empty means that `p` is complete, except for the
// year of a reference period.
QString lePedido(const OptionParser &opcoes, PedidoComando &p)
{
    const QString quadro = opcoes.value(QStringLiteral("quadro"));
    if (quadro.isEmpty())
        return QStringLiteral("Informe o quadro (--quadro 1, 2, 3 ou 5)");
    bool ok = false;
    p.quadro = quadro.toInt(&ok);
    // The accepted numbers have a gap: 4 converts well and is still refused.
    if (!ok || (p.quadro != 1 && p.quadro != 2 && p.quadro != 3 && p.quadro != 5))
        return QStringLiteral("Quadro inválido: \"%1\" (use 1, 2, 3 ou 5)").arg(quadro);
    p.conjunto = opcoes.value(QStringLiteral("conjunto")).trimmed();
    const QString linha = opcoes.value(QStringLiteral("linha"));
    if (linha.isEmpty())
        return QStringLiteral("Informe a linha (--linha L, a partir de 1)");
    p.linha = linha.trimmed().toInt(&ok);
    // Two cases are caught here: "abc" fails the conversion, while "0" converts but lies below the
    // first data row.
    if (!ok || p.linha < 1)
        return QStringLiteral("Linha inválida: \"%1\" (use um número a partir de 1)").arg(linha);
    p.coluna = opcoes.value(QStringLiteral("coluna")).trimmed();
    if (p.coluna.isEmpty())
        return QStringLiteral("Informe a coluna (--coluna NOME, como no CSV do conjunto)");
    if (const QString erro = leUnidade(opcoes, p.unidade); !erro.isEmpty())
        return erro;
    p.csv = opcoes.value(QStringLiteral("csv"));
    if (const QString erro = leFormatoCsv(opcoes, p.dialeto); !erro.isEmpty())
        return erro;
    p.xlsx = opcoes.value(QStringLiteral("xlsx"));
    return p.periodo.le(opcoes);
}

// The request is not const because resolving the period stores the exercise year in it.
int executa(PedidoComando &pedido, const ContextoUsuario &contexto, const Instalacao &instalacao)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    // Every target is checked before the quadro is generated.
    OutputFiles saidas;
    const QString csv = pedido.csv.isEmpty() ? QString() : saidas.add(pedido.csv);
    const QString xlsx = pedido.xlsx.isEmpty() ? QString() : saidas.add(pedido.xlsx);

    const AcessoBanco acesso = AcessoSuite(instalacao.banco);
    // A reference period's dates come from the entity's exercise, and every date must lie
    // in it.
    {
        // This connection serves only to read the entity and is closed before the long reading
        // starts; Percorre receives the access data, not this connection.
        TFDConnection conexao(acesso);
        const Entidade entidade = AbreEntidade(conexao, contexto)->entidade();
        conexao.close();
        // Must come before `p.fim` is taken below: until it is resolved, a reference period such
        // as T1 has no year and so no usable end date.
        if (const QString erro = pedido.periodo.resolve(entidade); !erro.isEmpty()) {
            err << erro << "\n";
            return 1;
        }
    }
    PedidoOrigem p;
    p.acesso = acesso;
    p.quadro = pedido.quadro;
    p.conjunto = pedido.conjunto;
    p.linha = pedido.linha;
    p.coluna = pedido.coluna;
    p.fim = pedido.periodo.periodo().fim();
    p.divisor = pedido.unidade;
    ProgressReporter progresso(QStringLiteral("Gerando o Quadro %1").arg(pedido.quadro));
    // Captures `progresso` by reference, so the reporter must outlive the call to Percorre.
    p.progresso = [&progresso](int feitos, int total) { progresso.report(feitos, total); };
    // The CSV (to its file, or to the output without files) is written as the postings
    // are read, a piece at a time, none kept; only a spreadsheet needs them all.
    CsvWriter linhasCsv(pedido.dialeto);
    const bool paraSaida = csv.isEmpty() && xlsx.isEmpty();
    ResultadoOrigem cabecalho;
    QList<QVariantList> todas;
    // The bytes are taken out of the writer in each case. With only a spreadsheet asked for they
    // are dropped, which keeps the unused CSV text from growing in memory.
    auto escreve = [&] {
        const QByteArray pedaco = linhasCsv.takeBytes();
        if (!csv.isEmpty())
            appendTemporary(csv, pedaco);
        else if (paraSaida)
            out << QString::fromUtf8(pedaco);
    };
    qint64 naoEscritas = 0;
    ResultadoOrigem r;
    try {
        // The heading callback has to come before the first row, because each row is written with
        // the help of `cabecalho`. The result `r` cannot serve for that: it is assigned only once
        // Percorre has returned.
        r = OrigemQuadro::Percorre(
            p,
            [&](const ResultadoOrigem &c) {
                // Ends the progress display before CSV text may reach the terminal. The calls
                // after Percorre and in the handler cover a run that did not get as far as the
                // heading.
                progresso.finish();
                cabecalho = c;
                OrigemQuadro::CabecalhoCsv(linhasCsv, cabecalho);
            },
            [&](const QVariantList &linha) {
                OrigemQuadro::LinhaCsv(linhasCsv, cabecalho, linha);
                if (!xlsx.isEmpty())
                    todas << linha;
                // Writes in pieces of 1024 rows. With 2500 postings this fires twice, at 1024 and
                // 2048, and the 452 left over wait for the call after the loop.
                if (++naoEscritas == 1024) {
                    escreve();
                    naoEscritas = 0;
                }
            });
        progresso.finish();
    } catch (const CelulaSemOrigem &e) {
        progresso.finish();
        err << e.message() << "\n";
        return 1;
    }
    // Writes the rows since the last full piece, or just the heading when the cell has no
    // postings.
    escreve();
    if (!xlsx.isEmpty()) {
        // The sheet is built from `r`, so the gathered rows are moved into it instead of being
        // copied.
        r.lancamentos = std::move(todas);
        writeXlsxFile({OrigemQuadro::Planilha(r)}, xlsx, {QStringLiteral("De onde vem este valor"), QStringLiteral("Velsaro")});
    }
    saidas.commit();
    // The description is left out when the CSV itself went to standard output; the total still
    // follows the rows there, so a program reading that output must not take its last line for a
    // posting.
    if (!paraSaida)
        out << OrigemQuadro::Descricao(r) << QStringLiteral(": %1 lançamento(s)\n").arg(r.quantidade);
    if (r.divisor == 1000)
        out << QStringLiteral("Valor no quadro (R$ 1000): %1\n").arg(OrigemQuadro::textoValor(r.valorQuadro));
    out << QStringLiteral("Total: %1\n").arg(OrigemQuadro::textoCentavos(r.totalCentavos));
    return 0;
}
} // namespace

int comandoOrigem(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao)
{
    QTextStream err(stderr);
    OptionParser opcoes(QStringLiteral("velsaro origem"),
                        QStringLiteral("De onde vem um valor de um quadro: os lançamentos do Diário AUDESP que o compõem, cada um com sua "
                                       "contribuição."),
                        opcoesOrigem());
    opcoes.setExitStatuses(OptionParser::standardExitStatuses());
    if (const std::optional<int> saida = opcoes.parseOrExitStatus(args))
        return *saida;
    PedidoComando pedido;
    if (const QString erro = lePedido(opcoes, pedido); !erro.isEmpty()) {
        err << erro << "\n";
        return 1;
    }
    // Needs a name: an unnamed temporary would be destroyed before `executa` starts.
    const CaixasSemJanela caixas(err);
    try {
        return executa(pedido, contexto, instalacao);
    } catch (...) {
        // By now the stack of `executa` has been unwound without a commit. A cell that cannot be
        // traced does not come this way, as `executa` answers it itself.
        err << TextoErroSemJanela(std::current_exception()) << "\n";
        return 1;
    }
}
