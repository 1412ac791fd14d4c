#include "ComandoGerar.h"

#include "SaidasGerar.h"
#include "TextoErroSemJanela.h"

#include "platform/cli/optionparser.h"
#include "platform/dataset/csvwriter.h"
#include "platform/errors.h"
#include "reports/GeracaoQuadro.h"
#include "reports/ModuloQuadroBase.h"
#include "data/TClientDataSet.h"
#include "shell/Configuracao.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {
struct PedidoGeracao {
    int quadro = 0;
    QString inicioTexto, fimTexto;
    QDate inicio, fim;
    int unidade = 1;
    QString pastaCsv;
    QString arquivoPdf;
    QString arquivoXlsx;
};

QString leData(const QString &texto, QDate &data)
{
    data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        return QStringLiteral("Data inválida: \"%1\" (use DD/MM/AAAA)").arg(texto);
    return QString();
}

QList<QCommandLineOption> opcoesGerar()
{
    return {
        {QStringLiteral("quadro"), QStringLiteral("O quadro: 1, 2, 3 ou 5."), QStringLiteral("{1|2|3|5}")},
        {QStringLiteral("inicio"), QStringLiteral("Data inicial do período."), QStringLiteral("DD/MM/AAAA")},
        {QStringLiteral("fim"), QStringLiteral("Data final do período."), QStringLiteral("DD/MM/AAAA")},
        {QStringLiteral("unidade"), QStringLiteral("Unidade dos valores: 1 (R$1, padrão) ou 1000 (R$1000)."), QStringLiteral("{1|1000}")},
        {QStringLiteral("csv"), QStringLiteral("Pasta onde gravar os datasets do quadro em CSV (cdsQ1.csv ...)."), QStringLiteral("PASTA")},
        {QStringLiteral("pdf"), QStringLiteral("Arquivo onde gravar o relatório em PDF."), QStringLiteral("ARQUIVO")},
        {QStringLiteral("xlsx"), QStringLiteral("Arquivo onde gravar o quadro como planilha (XLSX)."), QStringLiteral("ARQUIVO")},
    };
}

QString lePedido(const OptionParser &opcoes, PedidoGeracao &p)
{
    if (opcoes.isSet(QStringLiteral("quadro"))) {
        const QString v = opcoes.value(QStringLiteral("quadro"));
        bool ok = false;
        p.quadro = v.toInt(&ok);
        if (!ok || (p.quadro != 1 && p.quadro != 2 && p.quadro != 3 && p.quadro != 5))
            return QStringLiteral("Quadro inválido: \"%1\" (use 1, 2, 3 ou 5)").arg(v);
    }
    if (opcoes.isSet(QStringLiteral("inicio"))) {
        p.inicioTexto = opcoes.value(QStringLiteral("inicio"));
        if (const QString e = leData(p.inicioTexto, p.inicio); !e.isEmpty())
            return e;
    }
    if (opcoes.isSet(QStringLiteral("fim"))) {
        p.fimTexto = opcoes.value(QStringLiteral("fim"));
        if (const QString e = leData(p.fimTexto, p.fim); !e.isEmpty())
            return e;
    }
    if (opcoes.isSet(QStringLiteral("unidade"))) {
        const QString v = opcoes.value(QStringLiteral("unidade"));
        if (v != QLatin1String("1") && v != QLatin1String("1000"))
            return QStringLiteral("Unidade inválida: \"%1\" (use 1 ou 1000)").arg(v);
        p.unidade = v.toInt();
    }
    p.pastaCsv = opcoes.value(QStringLiteral("csv"));
    p.arquivoPdf = opcoes.value(QStringLiteral("pdf"));
    p.arquivoXlsx = opcoes.value(QStringLiteral("xlsx"));
    if (p.quadro == 0)
        return QStringLiteral("Informe o quadro (--quadro 1, 2, 3 ou 5)");
    if (!p.inicio.isValid() || !p.fim.isValid())
        return QStringLiteral("Informe as datas inicial e final (--inicio e --fim)");
    if (p.pastaCsv.isEmpty() && p.arquivoPdf.isEmpty() && p.arquivoXlsx.isEmpty())
        return QStringLiteral("Informe onde gravar o resultado (--csv PASTA, --pdf ARQUIVO e/ou --xlsx ARQUIVO)");
    return QString();
}

// The files the run must never write over: the year's database (as the server and as
// this machine see it) and the configuration file in use.
QList<SaidasGerar::Protegido> arquivosEmUso(const QString &arquivoBanco)
{
    QList<SaidasGerar::Protegido> protegidos;
    const QString banco = QStringLiteral("o banco de dados em uso");
    QString caminhoB = CaminhoBase(QStringLiteral("B")) + arquivoBanco;
    // "host:path" names a file on the database server; the path part is this machine's
    // when the server is this machine.
    const int doisPontos = int(caminhoB.indexOf(QLatin1Char(':')));
    if (doisPontos > 1)
        caminhoB = caminhoB.mid(doisPontos + 1);
    protegidos.append({caminhoB, banco});
    protegidos.append({CaminhoBase(QStringLiteral("D")) + arquivoBanco, banco});
    protegidos.append({CaminhoTavuIni(), QStringLiteral("o arquivo de configuração em uso")});
    return protegidos;
}

int executaGeracao(const PedidoGeracao &pedido)
{
    QTextStream err(stderr);
    // Without the configuration file every location would be a guess: say which file is missing.
    const QString ini = CaminhoTavuIni();
    if (!QFileInfo::exists(ini)) {
        err << QStringLiteral("O arquivo de configuração não foi encontrado: %1\n").arg(QDir::toNativeSeparators(ini));
        return 1;
    }
    const QString arquivoBanco = ArquivoBaseDoAno();
    auto modulo = CriaModuloQuadro(pedido.quadro, nullptr, AcessoSuite(CaminhoBaseDoAno()));
    auto *base = static_cast<ModuloQuadroBase *>(modulo.get());
    base->grUnidIndex = pedido.unidade == 1000 ? 1 : 0;

    // Every target is checked before the quadro is generated.
    SaidasGerar saidas(arquivosEmUso(arquivoBanco));
    QList<QPair<TClientDataSet *, QString>> csvs;
    if (!pedido.pastaCsv.isEmpty()) {
        saidas.preparaPasta(pedido.pastaCsv);
        for (const auto &ds : base->dataSets())
            csvs.append({ds.second, saidas.adiciona(QDir(pedido.pastaCsv).filePath(ds.first + QStringLiteral(".csv")))});
    }
    const QString pdf = pedido.arquivoPdf.isEmpty() ? QString() : saidas.adiciona(pedido.arquivoPdf);
    const QString xlsx = pedido.arquivoXlsx.isEmpty() ? QString() : saidas.adiciona(pedido.arquivoXlsx);

    if (!base->GeraDados(pedido.fim)) {
        err << GeracaoQuadro::MensagemPeriodoAlemDoDiario() << "\n";
        return 2;
    }
    for (const auto &csv : std::as_const(csvs))
        writeCsvFile(*csv.first, csv.second);
    if (!pdf.isEmpty())
        base->exportaPdf(pedido.inicioTexto, pedido.fimTexto, pdf);
    if (!xlsx.isEmpty())
        base->exportaPlanilha(pedido.inicioTexto, pedido.fimTexto, xlsx);
    saidas.confirma();
    return 0;
}
} // namespace

int comandoGerar(const QStringList &args)
{
    QTextStream err(stderr);
    OptionParser opcoes(QStringLiteral("velsaro gerar"),
                        QStringLiteral("Gera um quadro no banco que a configuração indica, como o relatório faz antes de mostrá-lo."), opcoesGerar());
    if (const std::optional<int> saida = opcoes.parseOrExitStatus(args))
        return *saida;
    PedidoGeracao pedido;
    if (const QString erro = lePedido(opcoes, pedido); !erro.isEmpty()) {
        err << erro << "\n";
        return 1;
    }
    try {
        return executaGeracao(pedido);
    } catch (...) {
        err << TextoErroSemJanela(std::current_exception()) << "\n";
        return 1;
    }
}
