#include "ComandoAcompanhamento.h"

#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "dataset/csvwriter.h"
#include "errors.h"
#include "platform/spreadsheet/xlsxfile.h"
#include "reports/AcompanhamentoSaude.h"
#include "reports/GeracaoQuadro.h"
#include "shell/Configuracao.h"
#include "shell/GraficoAcompanhamento.h"
#include "shell/Tdm.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {
struct PedidoAcompanhamento {
    QString pasta;
    int unidade = 1;
    QString arquivoCsv, arquivoXlsx, arquivoPng;
};

QString lePedido(const QStringList &args, PedidoAcompanhamento &p)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (i + 1 >= args.size())
            return QStringLiteral("Falta o valor da opção %1").arg(a);
        const QString v = args.at(++i);
        if (a == QLatin1String("--pasta")) {
            p.pasta = v;
        } else if (a == QLatin1String("--unidade")) {
            if (v != QLatin1String("1") && v != QLatin1String("1000"))
                return QStringLiteral("Unidade inválida: \"%1\" (use 1 ou 1000)").arg(v);
            p.unidade = v.toInt();
        } else if (a == QLatin1String("--csv")) {
            p.arquivoCsv = v;
        } else if (a == QLatin1String("--xlsx")) {
            p.arquivoXlsx = v;
        } else if (a == QLatin1String("--png")) {
            p.arquivoPng = v;
        } else {
            return QStringLiteral("Opção desconhecida: %1").arg(a);
        }
    }
    return QString();
}

// A target that cannot be written is refused before the year is computed.
QString verificaDestino(const QString &arquivo)
{
    if (arquivo.isEmpty())
        return QString();
    const QFileInfo info(arquivo);
    if (info.isDir())
        return QStringLiteral("Não foi possível gravar \"%1\": o nome é de uma pasta.").arg(arquivo);
    if (!info.absoluteDir().exists())
        return QStringLiteral("Não foi possível gravar \"%1\": a pasta \"%2\" não existe.").arg(arquivo, QDir::toNativeSeparators(info.absolutePath()));
    if (!QFileInfo(info.absolutePath()).isWritable())
        return QStringLiteral("Não foi possível gravar \"%1\": a pasta \"%2\" não aceita gravação.").arg(arquivo, QDir::toNativeSeparators(info.absolutePath()));
    return QString();
}
} // namespace

int comandoAcompanhamento(const QStringList &args)
{
    QTextStream err(stderr);
    PedidoAcompanhamento pedido;
    if (const QString erro = lePedido(args, pedido); !erro.isEmpty()) {
        err << erro << "\n";
        return 1;
    }
    if (!pedido.pasta.isEmpty()) {
        if (!QDir(pedido.pasta).exists()) {
            err << QStringLiteral("A pasta informada não existe: %1\n").arg(pedido.pasta);
            return 1;
        }
        DefinePastaExecutavel(pedido.pasta);
    }
    for (const QString &arquivo : {pedido.arquivoCsv, pedido.arquivoXlsx, pedido.arquivoPng})
        if (const QString erro = verificaDestino(arquivo); !erro.isEmpty()) {
            err << erro << "\n";
            return 1;
        }
    try {
        const QString ano = LeConfiguracao(QStringLiteral("TAVU"), QStringLiteral("ano"), QStringLiteral("2005"));
        TFDConnection conexao;
        GeracaoQuadro::ConfiguraConexao(conexao, CaminhoBase(QStringLiteral("B")) + Tdm::NomeArquivoBase(ano));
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
    } catch (const Error &e) {
        err << e.message() << "\n";
        return 1;
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    return 0;
}
