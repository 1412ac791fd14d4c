/*
 * Asks the user for consent, runs the generator it was handed behind a waiting window, and then
 * copies the new configuration to the user's folder. Only when both the creation and the copy
 * succeed is the answer Pronto. A refusal or a cancellation gives Recusado, and an Error in either
 * step is shown to the user and gives Falhou.
 */
#include "shell/PrimeiroInicio.h"

#include "shell/AguardeVista.h"
#include "data/ArquivoIni.h"
#include "diagnostics/caixamensagem.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kTitulo = QStringLiteral("Instalação não encontrada");

QString textoOferta(const ProcuraConfiguracao &procura, const QString &pastaDemo)
{
    // The three paths go in through one arg call, so a path that itself holds "%1" is not
    // substituted again.
    return QStringLiteral("Nenhuma instalação do sistema foi encontrada.\r\rO arquivo de configuração Tavu.ini foi procurado em:\r"
                          "  %1 (pasta do programa)\r  %2 (pasta do usuário)\r\r"
                          "Para usar a instalação do sistema da sua entidade, copie o Tavu.ini dela para a pasta do usuário "
                          "ou inicie o programa com velsaro --pasta DIR.\r\r"
                          "Deseja criar agora uma instalação de demonstração (um município fictício, com um exercício completo) "
                          "e abri-la? Ela ficará em:\r  %3")
        .arg(QDir::toNativeSeparators(procura.arquivoPrograma), QDir::toNativeSeparators(procura.arquivoUsuario),
             QDir::toNativeSeparators(pastaDemo));
}

void mostraFalha(const QString &texto)
{
    CaixaMensagem::mostra(nullptr, texto, kTitulo, CaixaMensagem::Icone::Erro);
}
} // namespace

ResultadoPrimeiroInicio OfereceDemonstracao(const ProcuraConfiguracao &procura, const QString &pastaDemo, const CriaDemonstracao &cria)
{
    // Any answer other than Sim counts as a refusal, and the generator is not called.
    if (CaixaMensagem::mostra(nullptr, textoOferta(procura, pastaDemo), kTitulo, CaixaMensagem::Icone::Pergunta,
                              CaixaMensagem::Sim | CaixaMensagem::Nao, CaixaMensagem::Sim)
        != CaixaMensagem::Sim)
        return ResultadoPrimeiroInicio::Recusado;
    QString iniDemo;
    try {
        iniDemo = EmSegundoPlano(nullptr, QStringLiteral("Criando a instalação de demonstração..."), [&](JanelaAguarde &aguarde) {
            return cria(pastaDemo, [&aguarde](qint64 feitos, qint64 total) {
                // Checked at each report, before the bar moves: a cancellation leaves the
                // generator as Abort and reaches the handler below. On the bar, 250 of 2000 gives
                // 125 of 1000, and a total of zero gives 0 instead of a division by zero.
                aguarde.cancelamento().verifica();
                // The bar counts in thousandths: the journal's rows do not fit its int.
                aguarde.progresso(total > 0 ? int(feitos * 1000 / total) : 0, 1000);
            });
        });
    } catch (const Abort &) {
        // Cancelling is the user's choice, so it ends as Recusado and shows an information box,
        // not the error box of mostraFalha.
        CaixaMensagem::mostra(nullptr, QStringLiteral("A criação da demonstração foi cancelada; nada foi gravado. O Sistema será finalizado."),
                              kTitulo, CaixaMensagem::Icone::Informacao);
        return ResultadoPrimeiroInicio::Recusado;
    } catch (const Error &e) {
        mostraFalha(QStringLiteral("Não foi possível criar a demonstração: %1\r\rO Sistema será finalizado.").arg(e.message()));
        return ResultadoPrimeiroInicio::Falhou;
    }
    // The demonstration's configuration names its folder from the root, so a copy of it in
    // the user's folder serves every start from now on.
    try {
        // Read before the user's folder is made, so a failed read leaves that folder untouched.
        const QByteArray conteudo = ArquivoIni(iniDemo).conteudo();
        const QString pastaUsuario = QFileInfo(procura.arquivoUsuario).absolutePath();
        // mkpath also answers true for a folder that already exists. It reports failure only by
        // its result, which is turned into an Error so that it ends in the same message as a
        // failed write.
        if (!QDir().mkpath(pastaUsuario))
            throw Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(pastaUsuario)));
        writeFileAtomically(procura.arquivoUsuario, conteudo);
    } catch (const Error &e) {
        // The text names %1 twice, and the one argument fills both places.
        mostraFalha(QStringLiteral("A demonstração foi criada em %1, mas sua configuração não pôde ser gravada na pasta do usuário: %2\r\r"
                                   "Inicie o programa com velsaro --pasta %1. O Sistema será finalizado.")
                        .arg(QDir::toNativeSeparators(pastaDemo), e.message()));
        // The demonstration stays in its folder; the message tells the user how to start with it
        // directly.
        return ResultadoPrimeiroInicio::Falhou;
    }
    return ResultadoPrimeiroInicio::Pronto;
}
