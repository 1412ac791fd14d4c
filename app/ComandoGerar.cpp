#include "ComandoGerar.h"

#include "RelatoriosSemJanela.h"
#include "dataset/csvwriter.h"
#include "errors.h"
#include "reports/GeracaoQuadro.h"
#include "reports/ModuloQuadroBase.h"
#include "data/TClientDataSet.h"
#include "shell/Configuracao.h"
#include "shell/Tdm.h"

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

QString lePedido(const QStringList &args, PedidoGeracao &p)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (i + 1 >= args.size())
            return QStringLiteral("Falta o valor da opção %1").arg(a);
        const QString v = args.at(++i);
        if (a == QLatin1String("--quadro")) {
            bool ok = false;
            p.quadro = v.toInt(&ok);
            if (!ok || (p.quadro != 1 && p.quadro != 2 && p.quadro != 3 && p.quadro != 5))
                return QStringLiteral("Quadro inválido: \"%1\" (use 1, 2, 3 ou 5)").arg(v);
        } else if (a == QLatin1String("--inicio")) {
            p.inicioTexto = v;
            if (const QString e = leData(v, p.inicio); !e.isEmpty())
                return e;
        } else if (a == QLatin1String("--fim")) {
            p.fimTexto = v;
            if (const QString e = leData(v, p.fim); !e.isEmpty())
                return e;
        } else if (a == QLatin1String("--unidade")) {
            if (v != QLatin1String("1") && v != QLatin1String("1000"))
                return QStringLiteral("Unidade inválida: \"%1\" (use 1 ou 1000)").arg(v);
            p.unidade = v.toInt();
        } else if (a == QLatin1String("--csv")) {
            p.pastaCsv = v;
        } else if (a == QLatin1String("--pdf")) {
            p.arquivoPdf = v;
        } else {
            return QStringLiteral("Opção desconhecida: %1").arg(a);
        }
    }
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
    PedidoGeracao pedido;
    if (const QString erro = lePedido(args, pedido); !erro.isEmpty()) {
        err << erro << "\n";
        return 1;
    }
    try {
        const QString ano = LeConfiguracao(QStringLiteral("TAVU"), QStringLiteral("ano"), QStringLiteral("2005"));
        const QString strConn = CaminhoBase(QStringLiteral("B")) + Tdm::NomeArquivoBase(ano);
        auto modulo = CriaModuloQuadro(pedido.quadro, nullptr, strConn);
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
