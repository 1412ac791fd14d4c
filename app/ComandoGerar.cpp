#include "ComandoGerar.h"

#include "RelatoriosSemJanela.h"
#include "platform/cli/optionparser.h"
#include "platform/dataset/csvwriter.h"
#include "platform/errors.h"
#include "reports/GeracaoQuadro.h"
#include "reports/ModuloQuadroBase.h"
#include "data/TClientDataSet.h"
#include "shell/Configuracao.h"

#include <QDate>
#include <QDir>
#include <QTextStream>

namespace {
struct PedidoGeracao {
    int quadro = 0;
    QString inicioTexto, fimTexto;
    QDate inicio, fim;
    int unidade = 1;
    QString pastaCsv;
    QString arquivoPdf;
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
    if (p.quadro == 0)
        return QStringLiteral("Informe o quadro (--quadro 1, 2, 3 ou 5)");
    if (!p.inicio.isValid() || !p.fim.isValid())
        return QStringLiteral("Informe as datas inicial e final (--inicio e --fim)");
    if (p.pastaCsv.isEmpty() && p.arquivoPdf.isEmpty())
        return QStringLiteral("Informe onde gravar o resultado (--csv PASTA e/ou --pdf ARQUIVO)");
    return QString();
}
} // namespace

int comandoGerar(const QStringList &args)
{
    QTextStream err(stderr);
    OptionParser opcoes(QStringLiteral("velsaro gerar"),
                        QStringLiteral("Gera um quadro no banco que a configuração indica, como o relatório faz antes de mostrá-lo."), opcoesGerar());
    switch (opcoes.parse(args)) {
    case OptionParser::Outcome::Help:
        QTextStream(stdout) << opcoes.helpText();
        return 0;
    case OptionParser::Outcome::Error:
        err << opcoes.errorText() << "\n\n" << opcoes.helpText();
        return 1;
    case OptionParser::Outcome::Run:
        break;
    }
    PedidoGeracao pedido;
    if (const QString erro = lePedido(opcoes, pedido); !erro.isEmpty()) {
        err << erro << "\n";
        return 1;
    }
    try {
        auto modulo = CriaModuloQuadro(pedido.quadro, nullptr, AcessoSuite(CaminhoBaseDoAno()));
        auto *base = static_cast<ModuloQuadroBase *>(modulo.get());
        base->grUnidIndex = pedido.unidade == 1000 ? 1 : 0;
        if (!base->GeraDados(pedido.fim)) {
            err << GeracaoQuadro::MensagemPeriodoAlemDoDiario() << "\n";
            return 2;
        }
        if (!pedido.pastaCsv.isEmpty()) {
            if (!QDir().mkpath(pedido.pastaCsv))
                throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(pedido.pastaCsv));
            for (const auto &ds : base->dataSets())
                writeCsvFile(*ds.second, QDir(pedido.pastaCsv).filePath(ds.first + QStringLiteral(".csv")));
        }
        if (!pedido.arquivoPdf.isEmpty()) {
            // The quadro prints with its stored default layout, as on the desktop.
            RelatoriosSemJanela relatorios;
            base->exportaPdf(pedido.inicioTexto, pedido.fimTexto, pedido.arquivoPdf);
        }
    } catch (const Error &e) {
        err << e.message() << "\n";
        return 1;
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    return 0;
}
