#include "ComandoLayout.h"

#include "RelatoriosSemJanela.h"
#include "platform/errors.h"
#include "reports/LayoutsQuadros.h"
#include "reports/ModuloQuadroBase.h"
#include "reports/UdmRelatorios.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {
struct PedidoLayout {
    QString acao;
    int quadro = 0;
    QString arquivo;
};

QString lePedido(const QStringList &args, PedidoLayout &p)
{
    if (args.isEmpty())
        return QStringLiteral("Informe a ação: exportar, importar ou original");
    p.acao = args.first();
    if (p.acao != QLatin1String("exportar") && p.acao != QLatin1String("importar") && p.acao != QLatin1String("original"))
        return QStringLiteral("Ação desconhecida: \"%1\" (use exportar, importar ou original)").arg(p.acao);
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (a == QLatin1String("--quadro")) {
            if (i + 1 >= args.size())
                return QStringLiteral("Falta o valor da opção %1").arg(a);
            bool ok = false;
            p.quadro = args.at(++i).toInt(&ok);
            if (!ok || LayoutsQuadros::Recurso(p.quadro).isEmpty())
                return QStringLiteral("Quadro inválido: \"%1\" (use 1, 2, 3 ou 5)").arg(args.at(i));
        } else if (a.startsWith(QLatin1String("--"))) {
            return QStringLiteral("Opção desconhecida: %1").arg(a);
        } else if (p.arquivo.isEmpty()) {
            p.arquivo = a;
        } else {
            return QStringLiteral("Argumento a mais: %1").arg(a);
        }
    }
    if (p.quadro == 0)
        return QStringLiteral("Informe o quadro (--quadro 1, 2, 3 ou 5)");
    if (p.acao != QLatin1String("original") && p.arquivo.isEmpty())
        return QStringLiteral("Informe o arquivo do layout");
    return QString();
}

void exporta(const PedidoLayout &p)
{
    QSaveFile arquivo(p.arquivo);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(LayoutsQuadros::Modelo(p.quadro)) < 0 || !arquivo.commit())
        throw Error(QStringLiteral("Não foi possível gravar o layout em \"%1\": %2").arg(p.arquivo, arquivo.errorString()));
}

bool importa(const PedidoLayout &p)
{
    QFile arquivo(p.arquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível abrir o layout \"%1\": %2").arg(p.arquivo, arquivo.errorString()));
    const QByteArray bytes = arquivo.readAll();
    RelatoriosSemJanela relatorios;
    return relatorios.dm().GravaComoPadrao(ModuloQuadroBase::NomeFormulario(p.quadro), ModuloQuadroBase::NomeRelatorio(),
                                           QFileInfo(p.arquivo).fileName(), bytes);
}

bool original(const PedidoLayout &p)
{
    RelatoriosSemJanela relatorios;
    return relatorios.dm().LimpaPadroes(ModuloQuadroBase::NomeFormulario(p.quadro), ModuloQuadroBase::NomeRelatorio());
}
} // namespace

int comandoLayout(const QStringList &args)
{
    QTextStream err(stderr);
    PedidoLayout pedido;
    if (const QString erro = lePedido(args, pedido); !erro.isEmpty()) {
        err << erro << "\n";
        return 1;
    }
    try {
        if (pedido.acao == QLatin1String("exportar")) {
            exporta(pedido);
            return 0;
        }
        const bool feito = pedido.acao == QLatin1String("importar") ? importa(pedido) : original(pedido);
        return feito ? 0 : 1;
    } catch (const Error &e) {
        err << e.message() << "\n";
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << "\n";
    }
    return 1;
}
