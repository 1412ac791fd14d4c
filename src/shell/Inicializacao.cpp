#include "shell/Inicializacao.h"

#include "shell/AmbienteRelatoriosShell.h"
#include "data/TFDConnection.h"
#include "shell/PrincipalVelsaro.h"
#include "shell/Tdm.h"
#include "shell/Utilitarios.h"
#include "shell/TCadCli.h"
#include "diagnostics/aplicacaovelsaro.h"
#include "diagnostics/caixamensagem.h"

#include <QApplication>
#include <QLibrary>
#include <QScreen>
#include <QSqlDatabase>
#include <memory>

namespace {
const QString kTituloErroBase = QStringLiteral("Erro na Base de Dados");

void mostraErroInicio(const QString &texto)
{
    CaixaMensagem::mostra(nullptr, texto, kTituloErroBase, CaixaMensagem::Icone::Nenhum, CaixaMensagem::Ok);
}
} // namespace

QString MensagemBibliotecaAusente(const QString &biblioteca)
{
    return QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (")
        + biblioteca
        + QStringLiteral(") !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a "
                         "opção \"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado.");
}

bool BibliotecaClienteDisponivel(const OpcoesInicio &opcoes)
{
    QLibrary biblioteca(opcoes.bibliotecaCliente);
    if (!biblioteca.load())
        return false;
    // The library stays loaded: the driver uses it for the whole run.
    return QSqlDatabase::isDriverAvailable(opcoes.driverSql);
}

int IniciaPrograma(QApplication &app, const ContextoUsuario &contexto)
{
    return IniciaPrograma(app, contexto, OpcoesInicio());
}

int IniciaPrograma(QApplication &app, const ContextoUsuario &contexto, const OpcoesInicio &opcoes)
{
    // 1. The client library.
    if (!BibliotecaClienteDisponivel(opcoes)) {
        mostraErroInicio(MensagemBibliotecaAusente(opcoes.bibliotecaCliente));
        return 1;
    }

    // 2. The title.
    // The application's name, not its display name: Qt would append a display name to
    // every window's caption, and each window has its own caption.
    QApplication::setApplicationName(TituloAplicacao());
    CarregaRecursosShell();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/recursos/icone.svg")));

    // 3. The modules, in their order. Each lives until the program ends.
    std::unique_ptr<Tdm> dm;
    try {
        dm.reset(Tdm::Cria(contexto));
    } catch (const FimDoPrograma &fim) {
        mostraErroInicio(fim.mensagem());
        return 1;
    } catch (...) {
        // Any other failure of the first connection: reported as the handler reports errors.
        if (AplicacaoVelsaro *aplicacao = AplicacaoVelsaro::instancia())
            aplicacao->trataExcecao(nullptr, std::current_exception());
        else
            mostraErroInicio(QStringLiteral("Não foi possível iniciar o sistema. O Sistema será finalizado."));
        return 1;
    }
    // DMImg: the pictures are the shell's resources, registered above.
    // TdmBase and TdmNewLog come here, in this order, once they exist; then the layouts.
    const TdmRelatorios relatorios(AmbienteRelatoriosDe(dm->Conexao, dm->CADCLI, dm->getTAVU_Usuario(), true));

    // The main window, then the message loop until it closes.
    TFrmPrincipalVelsaro principal;
    // Maximised; the geometry is set too, for a display without a window manager.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        principal.setGeometry(tela->availableGeometry());
    principal.showMaximized();
    const int resultado = app.exec();
    return resultado;
}
