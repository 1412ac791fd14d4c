/*
 * Manages the printed layout of a quadro: writes the built-in one to a file, stores a file as the
 * default, or clears the stored defaults. The words after the options choose the action and are
 * fully checked before a file or the database is touched. Export works without the database; the
 * other two go through RelatoriosSemJanela and report success as a bool, which becomes the exit
 * status.
 */
#include "ComandoLayout.h"

#include "RelatoriosSemJanela.h"
#include "platform/cli/optionparser.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "platform/report/report.h"
#include "platform/report/reportserializer.h"
#include "reports/LayoutsQuadros.h"
#include "reports/ModuloQuadroBase.h"
#include "reports/UdmRelatorios.h"
#include "shell/Configuracao.h"

#include <QFileInfo>
#include <QTextStream>

namespace {
// arquivo stays empty for "original", which takes no file.
struct PedidoLayout {
    QString acao;
    int quadro = 0;
    QString arquivo;
};

QList<QCommandLineOption> opcoesLayout()
{
    return {{QStringLiteral("quadro"), QStringLiteral("O quadro: 1, 2, 3 ou 5."), QStringLiteral("N")}};
}

// The words after the options: the action, then the file (none for "original").
QString lePedido(const OptionParser &opcoes, PedidoLayout &p)
{
    const QStringList palavras = opcoes.positionalArguments();
    if (palavras.isEmpty())
        return QStringLiteral("Informe a ação: exportar, importar ou original");
    p.acao = palavras.first();
    if (p.acao != QLatin1String("exportar") && p.acao != QLatin1String("importar") && p.acao != QLatin1String("original"))
        return QStringLiteral("Ação desconhecida: \"%1\" (use exportar, importar ou original)").arg(p.acao);
    if (!opcoes.isSet(QStringLiteral("quadro")))
        return QStringLiteral("Informe o quadro (--quadro 1, 2, 3 ou 5)");
    bool ok = false;
    p.quadro = opcoes.value(QStringLiteral("quadro")).toInt(&ok);
    // A quadro is accepted when it has a built-in layout resource, so this check follows
    // LayoutsQuadros and keeps no list of its own. The numbers in the message are fixed text.
    if (!ok || LayoutsQuadros::Recurso(p.quadro).isEmpty())
        return QStringLiteral("Quadro inválido: \"%1\" (use 1, 2, 3 ou 5)").arg(opcoes.value(QStringLiteral("quadro")));
    // How many words must follow the action. For "importar a.rtm b.rtm" one is wanted and two are
    // there, so the word at index 2, b.rtm, is named as the extra; for "original a.rtm" it is the
    // one at index 1.
    const int arquivos = p.acao == QLatin1String("original") ? 0 : 1;
    if (palavras.size() - 1 < arquivos)
        return QStringLiteral("Informe o arquivo do layout");
    if (palavras.size() - 1 > arquivos)
        return QStringLiteral("Argumento a mais: %1").arg(palavras.at(arquivos + 1));
    if (arquivos)
        p.arquivo = palavras.at(1);
    return QString();
}

// The write is atomic, so a failure halfway does not leave a partial layout under the target's
// name.
void exporta(const PedidoLayout &p)
{
    writeFileAtomically(p.arquivo, LayoutsQuadros::Modelo(p.quadro));
}

// Makes a user's layout file the default for the quadro. The answer is that of GravaComoPadrao; a
// failed read throws instead.
bool importa(const PedidoLayout &p, const QString &banco)
{
    // The file is read, with a size limit, before the database is opened, so an unreadable one
    // changes nothing there.
    const QByteArray bytes = readUserFile(p.arquivo, ReportSerializer::MaxLayoutBytes, QStringLiteral("o layout"));
    RelatoriosSemJanela relatorios(banco);
    // The quadro's own report judges the layout: its bands, components and pipelines.
    const std::unique_ptr<ModuloQuadro> modulo = CriaModuloQuadro(p.quadro, nullptr, AcessoSuite(banco));
    const Report &relatorio = *static_cast<ModuloQuadroBase *>(modulo.get())->Relatorio;
    // Only the file's own name is passed on with the bytes, without its folder.
    return relatorios.dm().GravaComoPadrao(ModuloQuadroBase::NomeFormulario(p.quadro), relatorio, QFileInfo(p.arquivo).fileName(), bytes);
}

// Clears the defaults under the form name that importa stores to, so both must keep using
// NomeFormulario.
bool original(const PedidoLayout &p, const QString &banco)
{
    RelatoriosSemJanela relatorios(banco);
    return relatorios.dm().LimpaPadroes(ModuloQuadroBase::NomeFormulario(p.quadro), ModuloQuadroBase::NomeRelatorio());
}
} // namespace

int comandoLayout(const QStringList &args, const Instalacao &instalacao)
{
    QTextStream err(stderr);
    OptionParser opcoes(QStringLiteral("velsaro layout {exportar ARQUIVO|importar ARQUIVO|original} --quadro N"),
                        QStringLiteral("Exporta o layout embutido de um quadro para ARQUIVO, importa ARQUIVO como o único layout padrão "
                                       "do quadro, ou volta ao layout original."),
                        opcoesLayout());
    opcoes.setExitStatuses(OptionParser::standardExitStatuses());
    // The true lets words without dashes through; lePedido then reads them as the action and the
    // file.
    if (const std::optional<int> saida = opcoes.parseOrExitStatus(args, true))
        return *saida;
    PedidoLayout pedido;
    if (const QString erro = lePedido(opcoes, pedido); !erro.isEmpty()) {
        err << erro << "\n";
        return 1;
    }
    if (pedido.acao == QLatin1String("exportar")) {
        exporta(pedido);
        return 0;
    }
    // lePedido has refused any other word and exportar has already returned, so what is not
    // importar here is original.
    const bool feito = pedido.acao == QLatin1String("importar") ? importa(pedido, instalacao.banco) : original(pedido, instalacao.banco);
    return feito ? 0 : 1;
}
