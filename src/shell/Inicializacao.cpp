#include "shell/Inicializacao.h"

#include "shell/Configuracao.h"

#include "shell/IdentidadePrograma.h"
#include "shell/PrimeiroInicio.h"
#include "shell/ClienteTelemetria.h"
#include "shell/Configuracao.h"
#include "shell/PrincipalVelsaro.h"
#include "shell/Tdm.h"
#include "shell/Utilitarios.h"
#include "shell/LigacaoAuditoria.h"
#include "shell/LigacaoDiagnostico.h"
#include "shell/AmbienteRelatoriosShell.h"
#include "data/TCadCli.h"
#include "data/TFDConnection.h"
#include "diagnostics/aplicacaovelsaro.h"
#include "diagnostics/caixamensagem.h"
#include "diagnostics/tfrmappexception.h"
#include "diagnostics/encerramento.h"

#include <QApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QScreen>
#include <memory>

namespace {
void mostraErroInicio(const QString &texto)
{
    FimDoPrograma(texto).mostra();
}
} // namespace

QString MensagemBibliotecaAusente(const QString &biblioteca)
{
    return QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (")
        + biblioteca
        + QStringLiteral(") !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a "
                         "opção \"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado.");
}

namespace {
// Words of Qt's file dialogs that its Portuguese catalogue lacks (the file icon provider's
// kinds moved to a class of their own that the catalogue does not know yet).
class TraducoesComplementares : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *contexto, const char *texto, const char *desambiguacao, int n) const override
    {
        Q_UNUSED(desambiguacao);
        Q_UNUSED(n);
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0 && qstrcmp(contexto, "QFileSystemModel") != 0)
            return QString();
        static const struct {
            const char *de;
            const char *para;
        } palavras[] = {{"Folder", "Pasta"}, {"Drive", "Unidade"}, {"File", "Arquivo"}, {"Unknown", "Desconhecido"}, {"Shortcut", "Atalho"},
                        {"Alias", "Atalho"}, {"File Folder", "Pasta de arquivos"}};
        for (const auto &p : palavras)
            if (qstrcmp(texto, p.de) == 0)
                return QString::fromUtf8(p.para);
        return QString();
    }
};
} // namespace

bool AplicaIdiomaPortugues()
{
    // The program speaks Brazilian Portuguese whatever the environment's locale: dates,
    // numbers, month names of the calendar, and Qt's own dialogs (save, open, print).
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brasil);
    static QTranslator *traducaoQt = nullptr;
    if (traducaoQt)
        return true;
    auto *traducao = new QTranslator(QCoreApplication::instance());
    if (!traducao->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    QCoreApplication::installTranslator(traducao);
    QCoreApplication::installTranslator(new TraducoesComplementares(QCoreApplication::instance()));
    traducaoQt = traducao;
    return true;
}

bool BibliotecaClienteDisponivel(const OpcoesInicio &opcoes)
{
    QLibrary biblioteca(opcoes.bibliotecaCliente);
    // The library stays loaded: the connections use it for the whole run.
    return biblioteca.load();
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
    // What is remembered per user (Qt's settings: periods, folders, windows) lies under
    // the suite's maker in the user's configuration folder.
    QApplication::setOrganizationName(QStringLiteral("Veltrana"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kIdAplicacao));
    CarregaRecursosShell();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/recursos/icone.svg")));

    // 3. The exception handler, installed before the main data module's first
    //    configuration lookup; then the modules, in their order. Each lives until the
    //    program ends.
    //    Its hooks into the shell (the shared connection, the main window) come with it, so
    //    a reconnection it starts runs the connect rule like any other connect.
    TfrmAppException::instala();
    LigaDiagnosticos(nullptr);
    // An installed program's first start: no installation yet, and the user may ask for a
    // demonstration to start on.
    if (const std::optional<ProcuraConfiguracao> procura = ConfiguracaoNaoEncontrada(); procura && opcoes.criaDemonstracao) {
        switch (OfereceDemonstracao(*procura, PastaDemonstracaoUsuario(), opcoes.criaDemonstracao)) {
        case ResultadoPrimeiroInicio::Pronto: break;
        case ResultadoPrimeiroInicio::Recusado: return 0;
        case ResultadoPrimeiroInicio::Falhou: return 1;
        }
    }
    std::unique_ptr<Tdm> dm;
    try {
        dm.reset(Tdm::Cria(contexto));
    } catch (const FimDoPrograma &fim) {
        fim.mostra();
        return 1;
    } catch (...) {
        // Any other failure of the first connection: reported as the handler reports errors.
        if (AplicacaoVelsaro *aplicacao = AplicacaoVelsaro::instancia())
            aplicacao->trataExcecao(nullptr, std::current_exception());
        else
            mostraErroInicio(QStringLiteral("Não foi possível iniciar o sistema. O Sistema será finalizado."));
        return 1;
    }
    // Start-up owns the module and hands it on: to the handler's hooks, to the audit rows
    // (its entity and user), to the modules below and to the main window.
    LigaDiagnosticos(dm.get());
    const AuditoriaDoModulo auditoria(*dm);
    // Nothing the user saves may overwrite the database or the configuration in use.
    dm->instalacao = ResolveInstalacao();
    RegistraArquivosEmUso(*dm->instalacao);
    // DMImg: the pictures are the shell's resources, registered above.
    // TdmBase (with its own audit log), then the second TdmNewLog, then the layouts.
    const ModulosAuditoria modulos = CriaModulosBase(*dm);
    Q_UNUSED(modulos);
    TdmRelatorios relatorios(AmbienteRelatoriosDe(dm->Conexao, dm->CADCLI, dm->getTAVU_Usuario(), true, dm->LogPrograma));
    dm->Relatorios = &relatorios;

    // Page views of the program's windows; the client itself is made by the first of them.
    LigaTelemetria(dm.get());

    // The main window, then the message loop until it closes.
    TFrmPrincipalVelsaro principal(dm.get());
    principal.defineCompilacao(opcoes.compilacao);
    // Maximised; the geometry is set too, for a display without a window manager.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        principal.setGeometry(tela->availableGeometry());
    principal.showMaximized();
    // SIGTERM, SIGINT and SIGHUP close the windows and the connection as a user's close would.
    const TerminoPorSinal termino;
    const int resultado = app.exec();
    dm->Relatorios = nullptr;
    EncerraTelemetria();
    return resultado;
}
