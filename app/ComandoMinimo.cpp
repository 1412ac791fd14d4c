/*
 * Computes the health-spending panorama once and writes one of three tables from it, as CSV,
 * spreadsheet, chart or PDF. `comando` builds the options for the chosen Tabela, `lePedido` turns
 * them into a PedidoMinimo and `executa` does the reading and writing; the projected follow-up
 * skips the parsing and enters at `executa` with a request it fills itself. The Tabela value
 * travels the whole way and decides options, dataset, titles, sheet name and chart. Apart from a
 * date outside the exercise, exceptions are not caught here and reach the caller.
 */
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
#include "platform/files/filedoor.h"
#include "platform/spreadsheet/xlsxfile.h"
#include "reports/MinimoSaude.h"
#include "reports/RelatorioMinimoSaude.h"
#include "shell/Configuracao.h"
#include "shell/ExerciciosInstalacao.h"
#include "shell/GraficoAcompanhamento.h"
#include "shell/GraficoProjecao.h"

#include <QTextStream>


namespace {

enum class Tabela { Faltas, Historico, Serie };

// One request, whichever command it came from. An empty path means that output was not asked for,
// and four empty paths send the table to standard output. A null `ate` means that no end date was
// given.
struct PedidoMinimo {
    int unidade = 1;
    QDate ate;
    QString csv, xlsx, png, pdf;
    CsvDialect dialeto = CsvDialect::Plain;
};

QList<QCommandLineOption> opcoesDe(Tabela tabela)
{
    QList<QCommandLineOption> opcoes {
        {QStringLiteral("ate"), QStringLiteral("Data final (padrão: a do último lançamento do exercício)."), QStringLiteral("DD/MM/AAAA")},
        opcaoUnidade(),
        {QStringLiteral("csv"), QStringLiteral("Arquivo onde gravar a tabela em CSV (sem nenhuma saída, a tabela vai para a saída padrão)."),
         QStringLiteral("ARQUIVO")},
        opcaoFormatoCsv(),
        {QStringLiteral("xlsx"), QStringLiteral("Arquivo onde gravar a tabela como planilha (XLSX)."), QStringLiteral("ARQUIVO")},
    };
    // The PDF belongs to the Faltas table and the chart to Historico. `lePedido` repeats these two
    // conditions when it reads the values, so a change here must be made there too.
    if (tabela == Tabela::Faltas)
        opcoes << QCommandLineOption(QStringLiteral("pdf"),
                                     QStringLiteral("Arquivo onde gravar o relatório \"%1\" em PDF (um documento de trabalho: não é publicado).")
                                         .arg(MinimoSaude::Titulo),
                                     QStringLiteral("ARQUIVO"));
    if (tabela == Tabela::Historico)
        opcoes << QCommandLineOption(QStringLiteral("png"),
                                     QStringLiteral("Arquivo onde gravar o gráfico: PNG, PDF ou SVG, conforme o nome termine em .png, .pdf ou .svg."),
                                     QStringLiteral("ARQUIVO"));
    return opcoes;
}

// Answers the message of the first bad option, or an empty string when all are fine. On a message
// `p` is only partly filled and must not be used.
QString lePedido(const OptionParser &opcoes, Tabela tabela, PedidoMinimo &p)
{
    if (const QString erro = leUnidade(opcoes, p.unidade); !erro.isEmpty())
        return erro;
    if (opcoes.isSet(QStringLiteral("ate"))) {
        const QString v = opcoes.value(QStringLiteral("ate"));
        // The text must be a real calendar date: 31/12/2024 passes, while 31/02/2024 gives an
        // invalid QDate and is refused. An --ate given with an empty value is refused the same
        // way, not taken as absent.
        p.ate = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
        if (!p.ate.isValid())
            return QStringLiteral("Data inválida para --ate: \"%1\" (use DD/MM/AAAA)").arg(v);
    }
    p.csv = opcoes.value(QStringLiteral("csv"));
    if (const QString erro = leFormatoCsv(opcoes, p.dialeto); !erro.isEmpty())
        return erro;
    p.xlsx = opcoes.value(QStringLiteral("xlsx"));
    // Read only for the table whose options declare it; for the others the path stays empty and
    // `executa` skips that output.
    if (tabela == Tabela::Historico)
        p.png = opcoes.value(QStringLiteral("png"));
    if (tabela == Tabela::Faltas)
        p.pdf = opcoes.value(QStringLiteral("pdf"));
    return QString();
}

// Computes, then writes the table (and chart) through the file door: every target is
// refused or taken before the years are read, and all take their names together at the end.
int executa(Tabela tabela, const PedidoMinimo &pedido, const ContextoUsuario &contexto, const Instalacao &instalacao)
{
    QTextStream err(stderr);
    const bool comHistorico = tabela == Tabela::Historico || !pedido.pdf.isEmpty();   // the printed report carries the history
    const MinimoSaude::Pedido pedidoAnos = PedidoMinimoInstalacao(&instalacao, pedido.unidade, pedido.ate, comHistorico);
    OutputFiles saidas;
    // `add` answers the path the writers below must use, while `pedido` keeps the name as typed.
    // That is why the kind of chart is worked out from `pedido.png` and not from `png`.
    const QString csv = pedido.csv.isEmpty() ? QString() : saidas.add(pedido.csv);
    const QString xlsx = pedido.xlsx.isEmpty() ? QString() : saidas.add(pedido.xlsx);
    const QString png = pedido.png.isEmpty() ? QString() : saidas.add(pedido.png);
    const QString pdf = pedido.pdf.isEmpty() ? QString() : saidas.add(pedido.pdf);
    // A chart name of another kind is refused before anything is read.
    if (const QString recusa = png.isEmpty() ? QString() : GraficoAcompanhamento::RecusaDoNome(pedido.png); !recusa.isEmpty()) {
        err << recusa << "\n";
        return 1;
    }
    TFDConnection conexao(AcessoSuite(instalacao.banco));
    MinimoSaude::Panorama panorama;
    try {
        // From here until `commit`, each early return or exception leaves the targets without
        // their final names, so a failed run does not leave half of the outputs in place.
        panorama = MinimoSaude::Calcula(&conexao, pedidoAnos);
    } catch (const MinimoSaude::DataForaDoExercicio &e) {
        err << e.message() << "\n";
        return 1;
    }
    // Status 2 keeps an empty journal apart from a failure (1). The text of this status in the
    // help is registered in `comando`, and the two must agree.
    if (panorama.semLancamentos()) {
        err << QStringLiteral("O Diário AUDESP deste exercício ainda não tem lançamentos: não há aplicação a acompanhar.\n");
        return 2;
    }
    TClientDataSet dados;
    QStringList titulos;
    QString nomeFolha;
    // The fill, the titles and the sheet name in a case must belong to the same table, since the
    // titles label the columns of the dataset that was just filled. The CSV, the sheet and
    // standard output are all written from this one dataset.
    switch (tabela) {
    case Tabela::Faltas:
        MinimoSaude::PreencheFaltas(panorama, &dados);
        titulos = MinimoSaude::TitulosFaltas();
        nomeFolha = QStringLiteral("Falta aplicar");
        break;
    case Tabela::Historico:
        MinimoSaude::PreencheHistorico(panorama, &dados);
        titulos = MinimoSaude::TitulosHistorico();
        nomeFolha = QStringLiteral("Histórico");
        break;
    case Tabela::Serie:
        MinimoSaude::PreencheSerieProjetada(panorama, &dados);
        titulos = MinimoSaude::TitulosSerieProjetada();
        nomeFolha = QStringLiteral("Projeção");
        break;
    }
    if (!csv.isEmpty())
        writeCsvFile(dados, csv, pedido.dialeto);
    if (!xlsx.isEmpty()) {
        // The entity is needed only for the heading, so it is opened only when a sheet is wanted.
        // It is copied into a local because the record that AbreEntidade returns is destroyed at
        // the end of this statement.
        const Entidade entidade = AbreEntidade(conexao, contexto)->entidade();
        writeXlsxFile({MinimoSaude::Planilha(nomeFolha, dados, titulos, MinimoSaude::Cabecalho(entidade, panorama, MinimoSaude::Titulo))}, xlsx,
                      {MinimoSaude::Titulo, QStringLiteral("Velsaro")});
    }
    if (!png.isEmpty()) {
        // The projection chart is reached only with Tabela::Serie, because a Faltas request never
        // carries a chart path.
        QChart *grafico = tabela == Tabela::Historico ? GraficoProjecao::CriaHistorico(panorama) : GraficoProjecao::CriaProjecao(panorama);
        // The format is dereferenced without a test; this relies on RecusaDoNome having refused
        // other file endings further up.
        writeFileAtomically(png, GraficoProjecao::Conteudo(grafico, *GraficoAcompanhamento::FormatoDoArquivo(pedido.png)));
    }
    if (!pdf.isEmpty()) {
        const Entidade entidade = AbreEntidade(conexao, contexto)->entidade();
        // The printed report carries the projection chart as a PNG image at print size, whatever
        // other outputs were asked for. Its history comes from `comHistorico`, which a PDF path
        // turns on even though the table is Faltas.
        RelatorioMinimoSaude relatorio(&conexao, panorama, GraficoProjecao::Conteudo(GraficoProjecao::CriaProjecao(panorama), GraficoAcompanhamento::Formato::Png, GraficoProjecao::TamanhoImpressao),
                                       {nullptr, nullptr, entidade});
        relatorio.exportaPdf(pdf);
    }
    // Must stay after the last writer: a target written after this point would not take its name
    // together with the others.
    saidas.commit();
    // The table is printed only when no file was named, in the same CSV dialect a file would get.
    if (csv.isEmpty() && xlsx.isEmpty() && png.isEmpty() && pdf.isEmpty())
        QTextStream(stdout) << QString::fromUtf8(datasetToCsv(dados, pedido.dialeto));
    conexao.close();
    return 0;
}

int comando(Tabela tabela, const QString &nome, const QString &descricao, const QStringList &args, const ContextoUsuario &contexto,
            const Instalacao &instalacao)
{
    OptionParser opcoes(nome, descricao, opcoesDe(tabela));
    opcoes.setExitStatuses(OptionParser::standardExitStatuses() + QList<OptionParser::ExitStatus>{{2, QStringLiteral("o Diário ainda não tem lançamentos")}});
    // A value here means the command ends now with that status; without one the parsing succeeded
    // and the run goes on.
    if (const std::optional<int> saida = opcoes.parseOrExitStatus(args))
        return *saida;
    PedidoMinimo pedido;
    if (const QString erro = lePedido(opcoes, tabela, pedido); !erro.isEmpty()) {
        QTextStream(stderr) << erro << "\n";
        return 1;
    }
    return executa(tabela, pedido, contexto, instalacao);
}

} // namespace

int comandoMinimo(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao)
{
    return comando(Tabela::Faltas, QStringLiteral("velsaro minimo"),
                   QStringLiteral("Quanto falta aplicar em saúde para o mínimo de 15%: por estágio, o mínimo do exercício e até o período, "
                                  "o aplicado, a diferença e a estimativa para 31 de dezembro."),
                   args, contexto, instalacao);
}

int comandoHistorico(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao)
{
    return comando(Tabela::Historico, QStringLiteral("velsaro historico"),
                   QStringLiteral("Histórico da aplicação em saúde: o Quadro 5 em 31 de dezembro de cada exercício da instalação."), args,
                   contexto, instalacao);
}

// Fills the request from values the caller has already parsed, so neither `lePedido` nor its
// checks run here. `ate` stays null and `pdf` empty, which leaves the end date to the default and
// the history out of the calculation.
int comandoAcompanhamentoProjetado(int unidade, const QString &csv, CsvDialect dialeto, const QString &xlsx, const QString &png,
                                   const ContextoUsuario &contexto, const Instalacao &instalacao)
{
    PedidoMinimo pedido;
    pedido.unidade = unidade;
    pedido.csv = csv;
    pedido.dialeto = dialeto;
    pedido.xlsx = xlsx;
    pedido.png = png;
    return executa(Tabela::Serie, pedido, contexto, instalacao);
}
