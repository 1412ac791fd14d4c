/*
 * Turns the command line into one request, computes the year's health follow-up once and feeds
 * that same result to the CSV, the spreadsheet and the chart. Errors in the options end the run
 * before the database is opened. Requested files are first reserved through one OutputFiles,
 * written under the names it hands out, and get their own names in a single commit at the end.
 * With --projecao the whole request goes to another command function instead.
 */
#include "ComandoAcompanhamento.h"

#include "ComandoMinimo.h"

#include "EntidadeSemJanela.h"
#include "FormatoCsv.h"
#include "UnidadeSemJanela.h"
#include "data/ContextoUsuario.h"
#include "data/TCadCli.h"
#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "platform/cli/optionparser.h"
#include "platform/dataset/csvwriter.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "platform/spreadsheet/xlsxfile.h"
#include "reports/AcompanhamentoSaude.h"
#include "shell/Configuracao.h"
#include "shell/GraficoAcompanhamento.h"

#include <QDir>
#include <QFileInfo>
#include <QDateTime>
#include <QTextStream>

#include <optional>

namespace {
// An empty file name means that output was not asked for. The unit and the dialect start at the
// values the command works with unless the readers in lePedido change them.
struct PedidoAcompanhamento {
    int unidade = 1;
    QString arquivoCsv, arquivoXlsx, arquivoPng;
    CsvDialect dialeto = CsvDialect::Plain;
};

QList<QCommandLineOption> opcoesAcompanhamento()
{
    // The first string of each entry is the key that lePedido and comandoAcompanhamento look up,
    // so a rename has to be made there too. An entry with a third string takes a value; projecao
    // has only two and is a switch.
    return {
        opcaoUnidade(),
        {QStringLiteral("csv"), QStringLiteral("Arquivo onde gravar a tabela em CSV (sem nenhuma saída, a tabela vai para a saída padrão)."),
         QStringLiteral("ARQUIVO")},
        opcaoFormatoCsv(),
        {QStringLiteral("xlsx"), QStringLiteral("Arquivo onde gravar a tabela como planilha (XLSX)."), QStringLiteral("ARQUIVO")},
        {QStringLiteral("png"), QStringLiteral("Arquivo onde gravar o gráfico: PNG, PDF ou SVG, conforme o nome termine em .png, .pdf ou .svg."),
         QStringLiteral("ARQUIVO")},
        {QStringLiteral("projecao"), QStringLiteral("Acrescenta os meses estimados até dezembro (colunas PROJETADO e METODO).")},
    };
}

// Answers an empty string when all is well, else the message to print. It stops at the first error
// and leaves the remaining fields as they were, so p is not to be used after a failure.
QString lePedido(const OptionParser &opcoes, PedidoAcompanhamento &p)
{
    if (const QString erro = leUnidade(opcoes, p.unidade); !erro.isEmpty())
        return erro;
    p.arquivoCsv = opcoes.value(QStringLiteral("csv"));
    if (const QString erro = leFormatoCsv(opcoes, p.dialeto); !erro.isEmpty())
        return erro;
    p.arquivoXlsx = opcoes.value(QStringLiteral("xlsx"));
    p.arquivoPng = opcoes.value(QStringLiteral("png"));
    return QString();
}
} // namespace

int comandoAcompanhamento(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao)
{
    QTextStream err(stderr);
    OptionParser opcoes(QStringLiteral("velsaro acompanhamento"),
                        QStringLiteral("Acompanhamento da Aplicação em Saúde: o Quadro 5 de cada fim de mês, de janeiro ao último mês com lançamentos no exercício."),
                        opcoesAcompanhamento());
    opcoes.setExitStatuses(OptionParser::standardExitStatuses() + QList<OptionParser::ExitStatus>{{2, QStringLiteral("o Diário ainda não tem lançamentos")}});
    if (const std::optional<int> saida = opcoes.parseOrExitStatus(args))
        return *saida;
    PedidoAcompanhamento pedido;
    if (const QString erro = lePedido(opcoes, pedido); !erro.isEmpty()) {
        err << erro << "\n";
        return 1;
    }
    // This branch comes before saidas exists: the projected command gets the names as typed, and
    // no target is reserved twice.
    if (opcoes.isSet(QStringLiteral("projecao")))
        return comandoAcompanhamentoProjetado(pedido.unidade, pedido.arquivoCsv, pedido.dialeto, pedido.arquivoXlsx, pedido.arquivoPng, contexto, instalacao);
    // Every target goes through the file door before the year is computed; the outputs
    // take their names together at the end.
    OutputFiles saidas;
    // csv, xlsx and png hold the names to write to, while pedido keeps the names as typed. Empty
    // still means not asked for, and the later steps test just that.
    const QString csv = pedido.arquivoCsv.isEmpty() ? QString() : saidas.add(pedido.arquivoCsv);
    const QString xlsx = pedido.arquivoXlsx.isEmpty() ? QString() : saidas.add(pedido.arquivoXlsx);
    const QString png = pedido.arquivoPng.isEmpty() ? QString() : saidas.add(pedido.arquivoPng);
    // The suffix is judged on the typed name, not on the reserved one. The unchecked dereference
    // of FormatoDoArquivo below counts on this test having passed.
    if (const QString recusa = png.isEmpty() ? QString() : GraficoAcompanhamento::RecusaDoNome(pedido.arquivoPng); !recusa.isEmpty()) {
        err << recusa << "\n";
        return 1;
    }
    TFDConnection conexao(AcessoSuite(instalacao.banco));
    const AcompanhamentoSaude::Resultado resultado = AcompanhamentoSaude::Calcula(&conexao, pedido.unidade);
    // Returning here comes before the commit, so a year without postings puts no file in place.
    if (resultado.semLancamentos()) {
        err << QStringLiteral("O Diário AUDESP deste exercício ainda não tem lançamentos: não há acompanhamento a mostrar.\n");
        return 2;
    }
    TClientDataSet tabela;
    AcompanhamentoSaude::PreencheTabela(resultado, &tabela);
    // The spreadsheet's heading and the chart's line name the same entity and exercise.
    std::optional<PlanilhaQuadro::Cabecalho> cabecalho;
    // The entity is read only for a heading or a chart line. A CSV-only run leaves cabecalho
    // empty, and both uses of it sit under the same xlsx or png tests.
    if (!xlsx.isEmpty() || !png.isEmpty())
        cabecalho = AcompanhamentoSaude::Cabecalho(AbreEntidade(conexao, contexto)->entidade(), resultado);
    if (!csv.isEmpty())
        writeCsvFile(tabela, csv, pedido.dialeto);
    if (!xlsx.isEmpty())
        writeXlsxFile({AcompanhamentoSaude::Planilha(resultado, *cabecalho)},
                      xlsx,
                      {AcompanhamentoSaude::Titulo, QStringLiteral("Velsaro")});
    // With --png saude.svg the format comes from the typed suffix, .svg, while the bytes go to the
    // reserved name in png.
    if (!png.isEmpty())
        writeFileAtomically(png, GraficoAcompanhamento::Conteudo(resultado, *GraficoAcompanhamento::FormatoDoArquivo(pedido.arquivoPng),
                                                                 GraficoAcompanhamento::TamanhoPadrao,
                                                                 {cabecalho->entidade, cabecalho->exercicio, QDateTime::currentDateTime()}));
    saidas.commit();
    // One requested file is enough to keep the table off standard output: with --png alone nothing
    // is printed there.
    if (csv.isEmpty() && xlsx.isEmpty() && png.isEmpty())
        QTextStream(stdout) << QString::fromUtf8(datasetToCsv(tabela, pedido.dialeto));
    conexao.close();
    return 0;
}
