#include "ComandoMinimo.h"

#include "EntidadeSemJanela.h"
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
#include "shell/TCadCli.h"
#include "shell/Tdm.h"

#include <QTextStream>

namespace {

enum class Tabela { Faltas, Historico, Serie };

struct PedidoMinimo {
    int unidade = 1;
    QDate ate;
    QString csv, xlsx, png, pdf;
};

QList<QCommandLineOption> opcoesDe(Tabela tabela)
{
    QList<QCommandLineOption> opcoes {
        {QStringLiteral("ate"), QStringLiteral("Data final (padrão: a do último lançamento do exercício)."), QStringLiteral("DD/MM/AAAA")},
        {QStringLiteral("unidade"), QStringLiteral("Unidade dos valores: 1 (R$1, padrão) ou 1000 (R$1000)."), QStringLiteral("{1|1000}")},
        {QStringLiteral("csv"), QStringLiteral("Arquivo onde gravar a tabela em CSV (sem nenhuma saída, a tabela vai para a saída padrão)."),
         QStringLiteral("ARQUIVO")},
        {QStringLiteral("xlsx"), QStringLiteral("Arquivo onde gravar a tabela como planilha (XLSX)."), QStringLiteral("ARQUIVO")},
    };
    if (tabela == Tabela::Faltas)
        opcoes << QCommandLineOption(QStringLiteral("pdf"),
                                     QStringLiteral("Arquivo onde gravar o relatório \"%1\" em PDF (um documento de trabalho: não é publicado).")
                                         .arg(MinimoSaude::Titulo),
                                     QStringLiteral("ARQUIVO"));
    if (tabela == Tabela::Historico)
        opcoes << QCommandLineOption(QStringLiteral("png"), QStringLiteral("Arquivo onde gravar o gráfico em PNG (em PDF quando o nome termina em .pdf)."),
                                     QStringLiteral("ARQUIVO"));
    return opcoes;
}

QString lePedido(const OptionParser &opcoes, Tabela tabela, PedidoMinimo &p)
{
    if (opcoes.isSet(QStringLiteral("unidade"))) {
        const QString v = opcoes.value(QStringLiteral("unidade"));
        if (v != QLatin1String("1") && v != QLatin1String("1000"))
            return QStringLiteral("Unidade inválida: \"%1\" (use 1 ou 1000)").arg(v);
        p.unidade = v.toInt();
    }
    if (opcoes.isSet(QStringLiteral("ate"))) {
        const QString v = opcoes.value(QStringLiteral("ate"));
        p.ate = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
        if (!p.ate.isValid())
            return QStringLiteral("Data inválida para --ate: \"%1\" (use DD/MM/AAAA)").arg(v);
    }
    p.csv = opcoes.value(QStringLiteral("csv"));
    p.xlsx = opcoes.value(QStringLiteral("xlsx"));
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
    // The previous exercises' databases are in use too: no output may take their place.
    const bool comHistorico = tabela == Tabela::Historico || !pedido.pdf.isEmpty();   // the printed report carries the history
    const MinimoSaude::Pedido pedidoAnos = PedidoMinimoInstalacao(pedido.unidade, pedido.ate, comHistorico);
    for (const MinimoSaude::ExercicioAnterior &ex : pedidoAnos.anteriores)
        if (!ex.arquivo.isEmpty())
            ProtectedFiles::add(ex.arquivo, QStringLiteral("o banco de dados do exercício %1").arg(ex.ano));
    OutputFiles saidas;
    const QString csv = pedido.csv.isEmpty() ? QString() : saidas.add(pedido.csv);
    const QString xlsx = pedido.xlsx.isEmpty() ? QString() : saidas.add(pedido.xlsx);
    const QString png = pedido.png.isEmpty() ? QString() : saidas.add(pedido.png);
    const QString pdf = pedido.pdf.isEmpty() ? QString() : saidas.add(pedido.pdf);
    TFDConnection conexao(AcessoSuite(instalacao.banco));
    const MinimoSaude::Panorama panorama = MinimoSaude::Calcula(&conexao, pedidoAnos);
    if (panorama.semLancamentos()) {
        err << QStringLiteral("O Diário AUDESP deste exercício ainda não tem lançamentos: não há aplicação a acompanhar.\n");
        return 2;
    }
    TClientDataSet dados;
    QStringList titulos;
    QString nomeFolha;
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
        writeCsvFile(dados, csv);
    if (!xlsx.isEmpty()) {
        const Entidade entidade = AbreEntidade(conexao, contexto)->entidade();
        writeXlsxFile({MinimoSaude::Planilha(nomeFolha, dados, titulos, MinimoSaude::Cabecalho(entidade, panorama, MinimoSaude::Titulo))}, xlsx,
                      {MinimoSaude::Titulo, QStringLiteral("Velsaro")});
    }
    if (!png.isEmpty()) {
        QChart *grafico = tabela == Tabela::Historico ? GraficoProjecao::CriaHistorico(panorama) : GraficoProjecao::CriaProjecao(panorama);
        writeFileAtomically(png, GraficoProjecao::Conteudo(grafico, GraficoAcompanhamento::NomeDePdf(pedido.png)));
    }
    if (!pdf.isEmpty()) {
        const Entidade entidade = AbreEntidade(conexao, contexto)->entidade();
        RelatorioMinimoSaude relatorio(&conexao, panorama, GraficoProjecao::Conteudo(GraficoProjecao::CriaProjecao(panorama), false, GraficoProjecao::TamanhoImpressao),
                                       {nullptr, nullptr, entidade});
        relatorio.exportaPdf(pdf);
    }
    saidas.commit();
    if (csv.isEmpty() && xlsx.isEmpty() && png.isEmpty() && pdf.isEmpty())
        QTextStream(stdout) << QString::fromUtf8(datasetToCsv(dados));
    conexao.close();
    return 0;
}

int comando(Tabela tabela, const QString &nome, const QString &descricao, const QStringList &args, const ContextoUsuario &contexto,
            const Instalacao &instalacao)
{
    OptionParser opcoes(nome, descricao, opcoesDe(tabela));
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

int comandoAcompanhamentoProjetado(int unidade, const QString &csv, const QString &xlsx, const QString &png, const ContextoUsuario &contexto,
                                   const Instalacao &instalacao)
{
    PedidoMinimo pedido;
    pedido.unidade = unidade;
    pedido.csv = csv;
    pedido.xlsx = xlsx;
    pedido.png = png;
    return executa(Tabela::Serie, pedido, contexto, instalacao);
}
