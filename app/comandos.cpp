#include "comandos.h"

#include "ComandoAcompanhamento.h"
#include "ComandoConfere.h"
#include "ComandoDemoSuite.h"
#include "ComandoGerar.h"
#include "ComandoManutencao.h"
#include "ComandoMinimo.h"
#include "ComandoOrigem.h"
#include "ComandoPublicacoes.h"
#include "ComandoLayout.h"
#include "TextoErroSemJanela.h"
#include "Versao.h"
#include "data/ContextoUsuario.h"
#include "demo/comandodemo.h"
#include "diagnostics/aplicacaovelsaro.h"
#include "diagnostics/encerramento.h"
#include "platform/cli/optionparser.h"
#include "platform/errors.h"
#include "shell/Configuracao.h"
#include "shell/Inicializacao.h"
#include "shell/LigacaoAuditoria.h"
#include "shell/LigacaoDiagnostico.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

// The headless commands: a new one is a file with its handler and a row here. The handler
// gets the words after its name, the user context of the global options and the
// installation the dispatcher resolved (its files already protected), and answers the
// process exit status; it answers "velsaro NOME --help" itself. An error it lets out is
// written in the desktop handler's words and ends the command with status 1.
struct Subcomando {
    const char *nome;
    const char *descricao;   // one line
    int (*executa)(const QStringList &argumentos, const ContextoUsuario &contexto, const Instalacao &instalacao);
    // False for the command that makes an installation: its own --pasta names the folder
    // to make, and there is none to resolve yet.
    bool usaInstalacao = true;
};

const Subcomando kSubcomandos[] = {
    {"demo", "Cria uma instalação de demonstração: o Tavu.ini e o banco de um exercício com lançamentos sorteados.",
     [](const QStringList &a, const ContextoUsuario &c, const Instalacao &) { return comandoDemoSuite(a, c); }, false},
    {"gerar", "Gera um quadro no banco que a configuração indica, grava CSV, PDF e/ou planilha e, com --publicar, publica-o no Portal da Transparência.",
     comandoGerar},
    {"publicacoes", "Lista o que o Portal da Transparência (TAB_TRANSP_WEB) guarda para o exercício.", comandoPublicacoes},
    {"acompanhamento", "Acompanhamento da aplicação em saúde: o Quadro 5 de cada fim de mês do exercício, em CSV, planilha e/ou gráfico.",
     comandoAcompanhamento},
    {"minimo", "Quanto falta aplicar em saúde para o mínimo de 15%, por estágio, com a estimativa para 31 de dezembro.", comandoMinimo},
    {"historico", "Histórico da aplicação em saúde: o Quadro 5 em 31 de dezembro de cada exercício que a instalação guarda.", comandoHistorico},
    {"origem", "De onde vem um valor de um quadro: os lançamentos do Diário que o compõem, com a contribuição de cada um.", comandoOrigem},
    {"confere", "Conferência do Diário: os lançamentos que os quadros deixam de fora ou não sabem nomear, por motivo.", comandoConfere},
    {"manutencao", "Manutenção do banco: versão, conectados, validação, varredura, usuário, backup, restauração e scripts.",
     comandoManutencao},
    {"layout", "Exporta o layout embutido de um quadro, importa um arquivo de layout como o padrão do quadro ou volta ao original.",
     [](const QStringList &a, const ContextoUsuario &, const Instalacao &i) { return comandoLayout(a, i); }},
};

const Subcomando *subcomando(const QString &nome)
{
    for (const Subcomando &s : kSubcomandos)
        if (nome == QLatin1String(s.nome))
            return &s;
    return nullptr;
}

const QString kDescricaoPrograma = QStringLiteral("Módulo Saúde: sem comando abre o programa; com um comando, faz o trabalho sem janelas.");

// The program's own options, before the command: the installation's folder (also after the
// command name, see kOpcoesEmQualquerPosicao) and the user context the launching suite
// hands over.
QList<QCommandLineOption> opcoesGlobais()
{
    return {
        {QStringLiteral("pasta"),
         QStringLiteral("Pasta da instalação (onde está o Tavu.ini), no lugar da pasta do programa; vale também depois do nome do comando."),
         QStringLiteral("DIR")},
        {QStringLiteral("usuario-codigo"), QStringLiteral("Código do usuário, passado pelo sistema."), QStringLiteral("C")},
        {QStringLiteral("usuario-nome"), QStringLiteral("Nome do usuário, passado pelo sistema."), QStringLiteral("N")},
        {QStringLiteral("usuario-login"), QStringLiteral("Login do usuário, passado pelo sistema."), QStringLiteral("L")},
        {QStringLiteral("base"), QStringLiteral("Número da base de dados (entidade), passado pelo sistema."), QStringLiteral("N")},
        {{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Mostra a versão do programa, o commit da compilação e as versões do Qt e do cliente Firebird.")},
    };
}

// What names the installation may be given before or after the command name; it is read
// here, once, and never by a command.
const QStringList kOpcoesEmQualquerPosicao {QStringLiteral("pasta")};

QString ajudaGeral(const OptionParser &opcoes)
{
    QString texto = opcoes.helpText();
    texto.replace(QStringLiteral("Uso: velsaro [opções]"), QStringLiteral("Uso: velsaro [opções] [COMANDO [opções do comando]]"));
    texto += QStringLiteral("\nComandos:\n");
    for (const Subcomando &s : kSubcomandos)
        texto += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(s.nome).leftJustified(14), QString::fromUtf8(s.descricao));
    texto += QStringLiteral("\nAjuda de um comando: velsaro COMANDO --help\n\n");
    // With a command, the status is the command's own, which its help lists.
    texto += OptionParser::exitStatusText(OptionParser::standardExitStatuses())
             + QStringLiteral("  (com um comando, os códigos do comando: velsaro COMANDO --help)\n");
    return texto;
}

// Headless runs draw their reports off screen and, without a desktop session, get a
// runtime folder of their own (Qt would complain on every run).
void preparaSemJanela()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString pasta = QDir::tempPath() + QStringLiteral("/runtime-velsaro-") + QString::number(getuid());
        if (QDir().mkpath(pasta)) {
            QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", pasta.toLocal8Bit());
        }
    }
}
// What the command wrote to standard output must have arrived: a full disk, a closed pipe
// or an output that takes no writing makes the command fail, whatever it answered.
int confereSaidaPadrao(int status, QTextStream &err)
{
    errno = 0;
    const bool falhou = std::fflush(stdout) != 0 || std::ferror(stdout);
    if (!falhou)
        return status;
    int erro = errno;
    // A write that failed before (the help's stream, a full buffer) left no errno: a pipe
    // whose reader has gone says so when it is polled.
    pollfd saida {STDOUT_FILENO, POLLOUT, 0};
    if (erro == 0 && ::poll(&saida, 1, 0) == 1 && (saida.revents & POLLERR))
        erro = EPIPE;
    QString motivo;
    switch (erro) {
    case ENOSPC: motivo = QStringLiteral("não há espaço no dispositivo"); break;
    case EPIPE: motivo = QStringLiteral("quem lia a saída a fechou"); break;
    case EBADF: motivo = QStringLiteral("a saída não aceita escrita"); break;
    case EIO: motivo = QStringLiteral("erro de entrada e saída"); break;
    case 0: motivo = QStringLiteral("a escrita falhou"); break;
    default: motivo = QStringLiteral("erro %1 do sistema").arg(erro); break;
    }
    err << QStringLiteral("Não foi possível escrever na saída padrão: %1; o resultado do comando não foi entregue.\n").arg(motivo);
    err.flush();
    return status != 0 ? status : 1;
}
} // namespace

int executaPrograma(int argc, char *argv[])
{
    QStringList palavras;
    for (int i = 1; i < argc; ++i)
        palavras << QString::fromLocal8Bit(argv[i]);
    OptionParser opcoes(QStringLiteral("velsaro"), kDescricaoPrograma, opcoesGlobais());
    // Everything after the command belongs to the command, but for the installation's
    // folder, which the command that makes one keeps as its own.
    const OptionParser::Outcome resultado = opcoes.parseCommandLine(palavras, [](const QString &comando) {
        const Subcomando *s = subcomando(comando);
        return s && !s->usaInstalacao ? QStringList() : kOpcoesEmQualquerPosicao;
    });
    const QStringList resto = opcoes.positionalArguments();
    const bool ajuda = resultado == OptionParser::Outcome::Help;
    // Answered before anything starts: no display, no configuration, no database needed.
    if (resultado == OptionParser::Outcome::Run && opcoes.isSet(QStringLiteral("version"))) {
        std::signal(SIGPIPE, SIG_IGN);
        QTextStream err(stderr);
        QTextStream(stdout) << TextoVersao();
        return confereSaidaPadrao(0, err);
    }
    if (resultado == OptionParser::Outcome::Error || ajuda || !resto.isEmpty())
        preparaSemJanela();

    AplicacaoVelsaro app(argc, argv);
    AplicaIdiomaPortugues();
    LigaAuditoria();
    QTextStream err(stderr);
    // A closed pipe is a write error to report (confereSaidaPadrao), not a signal that ends
    // the run: the same for the help and for every command.
    std::signal(SIGPIPE, SIG_IGN);
    if (resultado == OptionParser::Outcome::Error) {
        err << opcoes.errorText() << "\n\n" << ajudaGeral(opcoes);
        return 1;
    }
    const QString pasta = opcoes.value(QStringLiteral("pasta"));
    if (opcoes.isSet(QStringLiteral("pasta"))) {
        // An empty value (an unset variable in a script) would mean the program's own folder:
        // another installation than the one meant.
        if (pasta.trimmed().isEmpty()) {
            err << QStringLiteral("A pasta da instalação (--pasta) veio vazia: informe a pasta onde está o Tavu.ini.\n");
            return 1;
        }
        const QFileInfo informada(pasta);
        if (!informada.exists()) {
            err << QStringLiteral("A pasta informada não existe: %1\n").arg(pasta);
            return 1;
        }
        if (!informada.isDir()) {
            err << QStringLiteral("O caminho informado em --pasta não é uma pasta: %1 (informe a pasta onde está o Tavu.ini)\n").arg(pasta);
            return 1;
        }
        DefinePastaExecutavel(pasta);
    }
    if (ajuda) {
        QTextStream(stdout) << ajudaGeral(opcoes);
        return confereSaidaPadrao(0, err);
    }
    ContextoUsuario contexto;
    contexto.codigo = opcoes.value(QStringLiteral("usuario-codigo"));
    contexto.nome = opcoes.value(QStringLiteral("usuario-nome"));
    contexto.login = opcoes.value(QStringLiteral("usuario-login"));
    contexto.base = opcoes.value(QStringLiteral("base"));
    if (!resto.isEmpty()) {
        if (const Subcomando *s = subcomando(resto.constFirst())) {
            // The handler's hooks into the suite (its connection settings, the parameter
            // lookups); the desktop's start-up makes them itself.
            LigaDiagnosticos(nullptr);
            const QStringList argumentos = resto.mid(1);
            try {
                // The installation, resolved once, here: its files are protected before the
                // command runs, and the command opens the database named here. A
                // configuration that cannot serve ends the run, but for the command's help.
                Instalacao instalacao;
                if (s->usaInstalacao) {
                    try {
                        instalacao = ResolveInstalacao();
                    } catch (const Error &e) {
                        // The message says what to fix in the configuration: one line.
                        if (!OptionParser::asksForHelp(argumentos)) {
                            err << e.message() << "\n";
                            return 1;
                        }
                    }
                    if (!instalacao.banco.isEmpty())
                        RegistraArquivosEmUso(instalacao);
                }
                // A signal ends the command at once and cleanly, also during a wait.
                const TerminoSemJanela termino;
                return confereSaidaPadrao(s->executa(argumentos, contexto, instalacao), err);
            } catch (...) {
                err << TextoErroSemJanela(std::current_exception()) << "\n";
                return 1;
            }
        }
        err << QStringLiteral("Comando desconhecido: %1\n\n").arg(resto.constFirst()) << ajudaGeral(opcoes);
        return 1;
    }
    OpcoesInicio inicio;
    inicio.compilacao = CommitDaCompilacao();
    return IniciaPrograma(app, contexto, inicio);
}
