#include "ComandoAcompanhamento.h"

#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "platform/cli/optionparser.h"
#include "platform/dataset/csvwriter.h"
#include "platform/errors.h"
#include "platform/spreadsheet/xlsxfile.h"
#include "reports/AcompanhamentoSaude.h"
#include "shell/Configuracao.h"
#include "shell/GraficoAcompanhamento.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {
struct PedidoAcompanhamento {
    int unidade = 1;
    QString arquivoCsv, arquivoXlsx, arquivoPng;
};

QList<QCommandLineOption> opcoesAcompanhamento()
{
    return {
        {QStringLiteral("pasta"), QStringLiteral("Pasta da instalação (onde está o Tavu.ini), no lugar da pasta do programa."), QStringLiteral("DIR")},
        {QStringLiteral("unidade"), QStringLiteral("Unidade dos valores: 1 (R$1, padrão) ou 1000 (R$1000)."), QStringLiteral("{1|1000}")},
        {QStringLiteral("csv"), QStringLiteral("Arquivo onde gravar a tabela em CSV (sem nenhuma saída, a tabela vai para a saída padrão)."),
         QStringLiteral("ARQUIVO")},
        {QStringLiteral("xlsx"), QStringLiteral("Arquivo onde gravar a tabela como planilha (XLSX)."), QStringLiteral("ARQUIVO")},
        {QStringLiteral("png"), QStringLiteral("Arquivo onde gravar o gráfico em PNG (em PDF quando o nome termina em .pdf)."), QStringLiteral("ARQUIVO")},
    };
}

// A target that cannot be written is refused before the year is computed.
QString verificaDestino(const QString &arquivo)
{
    if (arquivo.isEmpty())
        return QString();
    const QFileInfo info(arquivo);
    const QString pasta = QDir::toNativeSeparators(info.absolutePath());
    if (info.isDir())
        return QStringLiteral("Não foi possível gravar \"%1\": o nome é de uma pasta.").arg(arquivo);
    if (!info.absoluteDir().exists())
        return QStringLiteral("Não foi possível gravar \"%1\": a pasta \"%2\" não existe.").arg(arquivo, pasta);
    if (!QFileInfo(info.absolutePath()).isWritable())
        return QStringLiteral("Não foi possível gravar \"%1\": a pasta \"%2\" não aceita gravação.").arg(arquivo, pasta);
    return QString();
}

QString lePedido(const OptionParser &opcoes, PedidoAcompanhamento &p)
{
    if (opcoes.isSet(QStringLiteral("unidade"))) {
        const QString v = opcoes.value(QStringLiteral("unidade"));
        if (v != QLatin1String("1") && v != QLatin1String("1000"))
            return QStringLiteral("Unidade inválida: \"%1\" (use 1 ou 1000)").arg(v);
        p.unidade = v.toInt();
    }
    const QString pasta = opcoes.value(QStringLiteral("pasta"));
    if (!pasta.isEmpty()) {
        if (!QDir(pasta).exists())
            return QStringLiteral("A pasta informada não existe: %1").arg(pasta);
        DefinePastaExecutavel(pasta);
    }
    p.arquivoCsv = opcoes.value(QStringLiteral("csv"));
    p.arquivoXlsx = opcoes.value(QStringLiteral("xlsx"));
    p.arquivoPng = opcoes.value(QStringLiteral("png"));
    for (const QString &arquivo : {p.arquivoCsv, p.arquivoXlsx, p.arquivoPng})
        if (const QString erro = verificaDestino(arquivo); !erro.isEmpty())
            return erro;
    return QString();
}
} // namespace

int comandoAcompanhamento(const QStringList &args)
{
    QTextStream err(stderr);
    OptionParser opcoes(QStringLiteral("velsaro acompanhamento"),
                        QStringLiteral("Acompanhamento da Aplicação em Saúde: o Quadro 5 de cada fim de mês, de janeiro ao último mês com lançamentos no exercício."),
                        opcoesAcompanhamento());
    if (const std::optional<int> saida = opcoes.parseOrExitStatus(args))
        return *saida;
    PedidoAcompanhamento pedido;
    if (const QString erro = lePedido(opcoes, pedido); !erro.isEmpty()) {
        err << erro << "\n";
        return 1;
    }
    TFDConnection conexao(AcessoSuite(CaminhoBaseDoAno()));
    const AcompanhamentoSaude::Resultado resultado = AcompanhamentoSaude::Calcula(&conexao, pedido.unidade);
    if (resultado.semLancamentos()) {
        err << QStringLiteral("O Diário AUDESP deste exercício ainda não tem lançamentos: não há acompanhamento a mostrar.\n");
        return 2;
    }
    TClientDataSet tabela;
    AcompanhamentoSaude::PreencheTabela(resultado, &tabela);
    if (!pedido.arquivoCsv.isEmpty())
        writeCsvFile(tabela, pedido.arquivoCsv);
    if (!pedido.arquivoXlsx.isEmpty())
        writeXlsxFile({AcompanhamentoSaude::Planilha(resultado, AcompanhamentoSaude::Cabecalho(&conexao, resultado))}, pedido.arquivoXlsx,
                      {AcompanhamentoSaude::Titulo, QStringLiteral("Velsaro")});
    if (!pedido.arquivoPng.isEmpty())
        GraficoAcompanhamento::Salva(resultado, pedido.arquivoPng);
    if (pedido.arquivoCsv.isEmpty() && pedido.arquivoXlsx.isEmpty() && pedido.arquivoPng.isEmpty())
        QTextStream(stdout) << QString::fromUtf8(datasetToCsv(tabela));
    conexao.close();
    return 0;
}
