#include "ComandoManutencao.h"

#include "PontoDeTeste.h"
#include "data/ContextoUsuario.h"
#include "audit/AmbienteAuditoria.h"
#include "audit/MaquinaLocal.h"
#include "audit/uDm_Log.h"
#include "diagnostics/encerramento.h"
#include "diagnostics/tfrmappexception.h"
#include "data/TFDConnection.h"
#include "maintenance/TFDScripts.h"
#include "platform/cli/optionparser.h"
#include "platform/cli/progressreporter.h"
#include "platform/db/query.h"
#include "platform/db/scriptrunner.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "shell/Configuracao.h"
#include "shell/LigacaoAuditoria.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A backup the service may read: a regular file of any believable size.
constexpr qint64 kLimiteCopia = qint64(1) << 40;

// The checked command line. An empty destino means the installation's own database, which restaura
// replaces only when substituir is set.
struct Pedido {
    QString acao;
    QString arquivo;
    QString destino;
    bool substituir = false;
    bool transacao = false;
    bool semLog = false;
};

const QString kDescricao = QStringLiteral(
    "Manutenção do banco de dados da instalação: versao | conectados | valida | varre | usuario | "
    "backup ARQUIVO | restaura ARQUIVO --destino CAMINHO [--substituir] | script ARQUIVO [--transacao] [--sem-log].");

QList<QCommandLineOption> opcoesManutencao()
{
    return {
        {QStringLiteral("destino"), QStringLiteral("restaura: o arquivo do banco a criar."), QStringLiteral("CAMINHO")},
        {QStringLiteral("substituir"), QStringLiteral("restaura: substitui um banco que já existe (também o da instalação).")},
        {QStringLiteral("transacao"), QStringLiteral("script: tudo em uma transação; com um erro, nada fica.")},
        {QStringLiteral("sem-log"), QStringLiteral("script: desliga o log de auditoria do próprio banco enquanto roda.")},
    };
}

// Returns the first problem as text, or an empty string. After success acao is one of the eight
// known operations and arquivo is set for the three that need a file, which despacha relies on.
QString lePedido(const OptionParser &opcoes, Pedido &p)
{
    const QStringList palavras = opcoes.positionalArguments();
    if (palavras.isEmpty())
        return QStringLiteral("Informe a operação de manutenção.");
    p.acao = palavras.first();
    static const QStringList semArquivo = {QStringLiteral("versao"), QStringLiteral("conectados"), QStringLiteral("valida"),
                                           QStringLiteral("varre"), QStringLiteral("usuario")};
    static const QStringList comArquivo = {QStringLiteral("backup"), QStringLiteral("restaura"), QStringLiteral("script")};
    // Operations fall into two groups by whether they take a file, and both refuse extra words:
    // "valida x" is rejected for "x", "backup a b" for "b".
    if (comArquivo.contains(p.acao)) {
        if (palavras.size() < 2)
            return QStringLiteral("Informe o arquivo da operação %1.").arg(p.acao);
        p.arquivo = palavras.at(1);
        if (palavras.size() > 2)
            return QStringLiteral("Argumento a mais: %1").arg(palavras.at(2));
    } else if (!semArquivo.contains(p.acao)) {
        return QStringLiteral("Operação de manutenção desconhecida: %1").arg(p.acao);
    } else if (palavras.size() > 1) {
        return QStringLiteral("Argumento a mais: %1").arg(palavras.at(1));
    }
    // Gives an error when an option is set for an operation it does not belong to, and empty text
    // otherwise.
    const auto soPara = [&](const char *opcao, const char *operacao) -> QString {
        if (opcoes.isSet(QString::fromLatin1(opcao)) && p.acao != QLatin1String(operacao))
            return QStringLiteral("A opção --%1 vale só para %2.").arg(QString::fromLatin1(opcao), QString::fromLatin1(operacao));
        return QString();
    };
    // A misplaced option is refused instead of ignored: "backup a.fbk --destino b" stops with the
    // message that --destino is for restaura.
    for (const auto &[opcao, operacao] : {std::pair{"destino", "restaura"}, std::pair{"substituir", "restaura"},
                                          std::pair{"transacao", "script"}, std::pair{"sem-log", "script"}})
        if (const QString e = soPara(opcao, operacao); !e.isEmpty())
            return e;
    p.destino = opcoes.value(QStringLiteral("destino"));
    p.substituir = opcoes.isSet(QStringLiteral("substituir"));
    p.transacao = opcoes.isSet(QStringLiteral("transacao"));
    p.semLog = opcoes.isSet(QStringLiteral("sem-log"));
    return QString();
}

// A failure as one Portuguese line, with the server's first words for the specialist.
QString descreveFalha(const QString &oQue, const Error &e, const TFDScripts &u, bool administrador)
{
    QString detalhe = e.message().split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts).join(QStringLiteral(" - "));
    long codigo = 0;
    if (const auto *s = dynamic_cast<const ServerError *>(&e))
        codigo = s->statusCode();
    const QString servidor = u.pComServidor() ? u.pServer() + QLatin1Char('/') + u.pPort() : QStringLiteral("local");
    QString causa;
    if (codigo == 335544721 || detalhe.contains(QLatin1String("Unable to complete network request")))
        causa = QStringLiteral("servidor de banco de dados inacessível (%1)").arg(servidor);
    else if (codigo == 335544472 || detalhe.contains(QLatin1String("user name and password are not defined")))
        causa = administrador ? QStringLiteral("usuário ou senha do administrador do servidor recusados")
                              : QStringLiteral("usuário ou senha do banco de dados recusados");
    if (causa.isEmpty())
        causa = TraducaoMensagemMotor(e);
    if (!causa.isEmpty())
        return oQue + QStringLiteral(": ") + causa + QStringLiteral(" (") + detalhe + QLatin1Char(')');
    return oQue + QStringLiteral(": ") + detalhe;
}

// The installation's location with another database file (same server).
QString localNoMesmoServidor(const TFDScripts &u, const QString &caminho)
{
    if (!u.pComServidor())
        return caminho;
    // For server "srv", port "3050" and path "/dados/x.fdb" this gives "srv/3050:/dados/x.fdb".
    // Without a server the bare path is the whole location.
    return u.pServer() + QLatin1Char('/') + u.pPort() + QLatin1Char(':') + caminho;
}

class Manutencao {
public:
    Manutencao(const Pedido &pedido, const ContextoUsuario &contexto, const Instalacao &instalacao) : m_pedido(pedido), m_utilitario(&m_dm)
    {
        m_local = instalacao.banco;
        m_usuarioContexto = contexto.nome.trimmed().isEmpty() ? MaquinaLocal::usuarioSistema() : contexto.nome.trimmed();
        TParamsConfig &c = m_utilitario._paramsConfig;
        c.Server_Port_Database = m_local;
        c.User_Name = UsuarioBanco();
        c.Password = SenhaBanco();
        c.Default_User_Name = UsuarioAdministradorBanco();
        c.Default_Password = SenhaAdministradorBanco();
        c.EsperaConexao = EsperaConexao();
        m_utilitario.setParamsConfig();
    }

    int executa()
    {
        int status = 1;
        QString resumo;
        TAcao acao = TAcao::acMsg;
        QString registro;
        bool servidorMudo = false;
        try {
            status = despacha(resumo, acao, registro);
        } catch (const Error &e) {
            resumo = descreveFalha(m_falhaDe, e, m_utilitario, m_administrador);
            registro = m_falhaDe + QStringLiteral(": ") + e.message();
            status = 1;
            // The connection's wait already ran out once: the audit row would only wait as long again.
            servidorMudo = e.message().contains(QLatin1String("No answer from server \""));
        }
        m_utilitario.closeCnx();
        if (servidorMudo)
            m_err << QStringLiteral("Aviso: a operação não foi registrada no log de auditoria: o servidor de banco de dados não "
                                    "respondeu.")
                  << Qt::endl;
        else if (!registro.isEmpty())
            audita(acao, registro);
        (status == 0 ? m_out : m_err) << resumo << Qt::endl;
        return status;
    }

private:
    // Chooses the operation and the kind of audit entry. The kind is set before the operation
    // runs, so that a failure is recorded under it too; the first five keep the acMsg given by
    // executa.
    int despacha(QString &resumo, TAcao &acao, QString &registro)
    {
        const QString &op = m_pedido.acao;
        if (op == QLatin1String("versao"))
            return versao(resumo, registro);
        if (op == QLatin1String("conectados"))
            return conectados(resumo, registro);
        if (op == QLatin1String("valida"))
            return valida(resumo, registro);
        if (op == QLatin1String("varre"))
            return varre(resumo, registro);
        if (op == QLatin1String("usuario"))
            return usuario(resumo, registro);
        if (op == QLatin1String("backup")) {
            acao = TAcao::acBackup;
            return backup(resumo, registro);
        }
        if (op == QLatin1String("restaura")) {
            acao = TAcao::acBackup;
            return restaura(resumo, registro);
        }
        // lePedido admits no unknown operation, so what is left here is the script.
        acao = TAcao::acExecutou;
        return script(resumo, registro);
    }

    // The service's lines as they come; `aCadaLinha` runs after each one is written.
    TLinhasProgresso progresso(std::function<void()> aCadaLinha = {})
    {
        return TLinhasProgresso([this, aCadaLinha = std::move(aCadaLinha)](const QString &linha) {
            // A signal held while the database is out of use stops the work here.
            if (TerminoSemJanela::Adiado::sinalRecebido())
                throw Error(QStringLiteral("a operação foi interrompida por um sinal"));
            m_out << linha << Qt::endl;
            if (aCadaLinha)
                aCadaLinha();
        });
    }

    // The server version is required, the database details are not: if the database does not open,
    // a warning is printed and the status stays 0.
    int versao(QString &resumo, QString &registro)
    {
        m_falhaDe = QStringLiteral("Não foi possível ler a versão do servidor");
        m_utilitario.getVrsFD();
        // A reference, so the fields that getVrsDB fills in later are seen through it as well.
        const TGetParams &g = m_utilitario._getParams;
        m_out << QStringLiteral("Servidor: ") << g.GetFD << Qt::endl;
        QString banco;
        try {
            m_utilitario.getVrsDB();
            banco = QStringLiteral("; banco de dados: ODS %1 (%2), página de %3 bytes").arg(g.GetODS, g.GetDescODS, g.GetPageSize);
            m_out << QStringLiteral("Banco de dados: ") << m_utilitario.pDatabase() << QStringLiteral(" - ODS ") << g.GetODS
                  << QStringLiteral(" (") << g.GetDescODS << QStringLiteral("), ") << g.GetDescPageSize << Qt::endl;
        } catch (const Error &e) {
            m_err << QStringLiteral("Aviso: ") << descreveFalha(QStringLiteral("não foi possível abrir o banco de dados"), e, m_utilitario, false)
                  << Qt::endl;
        }
        const QString familia = g.GetDescFD.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(g.GetDescFD);
        resumo = QStringLiteral("Versão do servidor: %1%2%3.").arg(g.GetFD, familia, banco);
        registro = resumo;
        return 0;
    }

    // Prints the programs and counts them. Entries are separated by carriage returns, and a last
    // entry of "..." says that the list was cut short.
    int conectados(QString &resumo, QString &registro)
    {
        m_falhaDe = QStringLiteral("Não foi possível listar os programas conectados");
        const QString lista = m_utilitario.getListaProcessosConectados();
        const QStringList linhas = lista.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
        for (const QString &l : linhas)
            m_out << l << Qt::endl;
        // The "..." entry is not a program. A list of "A", "B" and "..." has three lines, n
        // becomes 2, and the summary reads "Ao menos 2 programa(s)".
        int n = int(linhas.size());
        if (!linhas.isEmpty() && linhas.last() == QLatin1String("..."))
            --n;
        resumo = n == 0 ? QStringLiteral("Nenhum outro programa do sistema conectado ao banco de dados.")
                        : QStringLiteral("%1%2 programa(s) do sistema conectado(s) ao banco de dados.")
                              .arg(lista.endsWith(QLatin1String("...")) ? QStringLiteral("Ao menos ") : QString())
                              .arg(n);
        registro = resumo;
        return 0;
    }

    // Any line from the service counts as a problem found, so an empty collector is the sign of a
    // good database.
    int valida(QString &resumo, QString &registro)
    {
        m_falhaDe = QStringLiteral("A validação do banco de dados falhou");
        TLinhasProgresso linhas = progresso();
        m_utilitario.execAnalyze(false, &linhas);
        if (!linhas.Lines().isEmpty()) {
            resumo = QStringLiteral("Validação concluída: o servidor relatou problemas no banco de dados (veja acima).");
            // The screen has already shown the lines through the collector; the audit text repeats
            // them so that the record stands alone.
            registro = resumo + QStringLiteral("\r\n") + linhas.Lines().join(QStringLiteral("\r\n"));
            return 1;
        }
        resumo = QStringLiteral("Validação concluída: nenhum problema encontrado em %1.").arg(m_utilitario.pDatabase());
        registro = resumo;
        return 0;
    }

    // Unlike valida, the lines here are progress to show and do not decide the result; a sweep
    // fails by exception.
    int varre(QString &resumo, QString &registro)
    {
        m_falhaDe = QStringLiteral("A varredura (sweep) do banco de dados falhou");
        TLinhasProgresso linhas = progresso();
        m_utilitario.execSweep(false, &linhas);
        resumo = QStringLiteral("Varredura (sweep) concluída em %1.").arg(m_utilitario.pDatabase());
        registro = resumo;
        return 0;
    }

    int usuario(QString &resumo, QString &registro)
    {
        m_falhaDe = QStringLiteral("Não foi possível verificar o usuário do sistema no servidor");
        // This operation logs in as the server's administrator, so descreveFalha must blame those
        // credentials when the login is refused.
        m_administrador = true;
        if (!m_utilitario.verifFD_addUsrDB()) {
            resumo = QStringLiteral("Não foi possível ler a lista de usuários do servidor.");
            registro = resumo;
            return 1;
        }
        // Added just now or already there: both are success and differ only in the message.
        resumo = m_utilitario.pUsuarioIncluido() ? QStringLiteral("Usuário do sistema cadastrado no servidor.")
                                                 : QStringLiteral("O usuário do sistema já está cadastrado no servidor.");
        registro = resumo;
        return 0;
    }

    int backup(QString &resumo, QString &registro)
    {
        const QString arquivo = m_pedido.arquivo.trimmed().isEmpty() ? m_pedido.arquivo : QFileInfo(m_pedido.arquivo).absoluteFilePath();
        m_falhaDe = QStringLiteral("Não foi possível fazer a cópia de segurança em \"%1\"").arg(arquivo);
        // The service writes beside the target; the copy takes its name only when whole, so
        // an interrupted backup leaves the previous one as it was.
        OutputFiles saida;
        const QString temporario = saida.add(arquivo);
        // Where a test holds the program to kill it halfway: the copy has bytes, no name yet.
        bool parcialVisto = false;
        const auto copiaParcial = [&]() {
            if (!parcialVisto && QFileInfo(temporario).size() > 0) {
                parcialVisto = true;
                pontoDeTeste("backup-copia-parcial");
            }
        };
        TLinhasProgresso linhas = progresso(copiaParcial);
        m_utilitario.execBackup(temporario, false, &linhas);
        copiaParcial();
        saida.commit();
        const QFileInfo info(arquivo);
        resumo = QStringLiteral("Cópia de segurança de %1 gravada em %2 (%3 bytes).").arg(m_utilitario.pDatabase(), arquivo).arg(info.size());
        registro = resumo;
        return 0;
    }

    int restaura(QString &resumo, QString &registro)
    {
        const QString arquivo = QFileInfo(m_pedido.arquivo).absoluteFilePath();
        const QString pedido = m_pedido.destino.isEmpty() ? m_utilitario.pDatabase()
                                                          : QFileInfo(m_pedido.destino).absoluteFilePath();
        // A symbolic link is followed: the database is restored where the link leads (on its
        // disk, beside the file it replaces) and the link stays as it is.
        const QString destino = segueVinculo(pedido);
        m_falhaDe = QStringLiteral("Não foi possível restaurar %1 em %2").arg(arquivo, destino);
        if (destino != pedido)
            m_out << QStringLiteral("O destino %1 é um vínculo simbólico: o banco será restaurado em %2, e o vínculo fica como está.")
                         .arg(pedido, destino)
                  << Qt::endl;
        // The backup is read by the service; here it must at least be a regular file (a
        // server elsewhere reads a path of its own machine).
        if (!m_utilitario.pComServidor() || QFileInfo::exists(arquivo))
            checkInputFile(arquivo, kLimiteCopia, QStringLiteral("a cópia de segurança"));
        if (QFileInfo::exists(destino) && sameFile(arquivo, destino))
            throw Error(QStringLiteral("o destino é a própria cópia de segurança (%1): informe em --destino outro arquivo").arg(destino));
        const bool bancoDaInstalacao = sameFile(destino, m_utilitario.pDatabase());
        if (!m_pedido.substituir) {
            if (m_pedido.destino.isEmpty() || bancoDaInstalacao) {
                resumo = QStringLiteral("A restauração substituiria o banco de dados da instalação (%1): informe --destino "
                                        "com outro arquivo, ou --substituir para confirmar.")
                             .arg(m_utilitario.pDatabase());
                return 1;
            }
            if (QFileInfo::exists(destino)) {
                resumo = QStringLiteral("O arquivo de destino já existe: %1 (use --substituir para substituí-lo).").arg(destino);
                return 1;
            }
        }
        // Only the installation's database may be replaced on purpose; any other target is
        // checked as every output is (no device, folder, configuration file ...).
        if (!bancoDaInstalacao)
            checkOutputTarget(destino);
        else if (const QFileInfo info(destino); info.exists() && !info.isFile())
            throw Error(QStringLiteral("O destino \"%1\" não é um arquivo comum.").arg(destino));
        const bool existe = QFileInfo::exists(destino);
        const EstadoDestino estado = existe ? recusaSeEmUso(destino) : EstadoDestino::NaoEhBanco;

        // From here to the end a signal waits for the database to be back in use: the
        // restore notices it at its next line and gives up.
        const TerminoSemJanela::Adiado adiado;
        QObject dmAtual;
        TFDScripts atual(&dmAtual);
        atual._paramsConfig = m_utilitario._paramsConfig;
        atual._paramsConfig.Server_Port_Database = localNoMesmoServidor(m_utilitario, destino);
        atual.setParamsConfig();
        // The database to be replaced is taken out of use first (no program may attach while
        // the backup is restored and swapped in, so no one's work is lost in the swap), and
        // is put back in use on every way out.
        struct Religa {
            TFDScripts *banco = nullptr;
            QTextStream *err = nullptr;
            ~Religa()
            {
                if (!banco)
                    return;
                try {
                    banco->religaBanco();
                } catch (const Error &e) {
                    *err << QStringLiteral("Aviso: não foi possível pôr de volta em uso o banco de dados %1 (%2); peça ao "
                                           "administrador do servidor que o reative (gfix -online).")
                                .arg(banco->pDatabase(), e.message().simplified())
                         << Qt::endl;
                }
            }
        } religa;
        // A database already out of use (by the administrator, or by a restore that could not
        // end) stays as it was found: only what this run took out of use is put back.
        if (estado == EstadoDestino::EmUso) {
            try {
                atual.desligaBanco();
            } catch (const Error &e) {
                throw Error(QStringLiteral("o banco de dados %1 não pôde ser tirado de uso para a troca: há programas conectados a "
                                           "ele ou o servidor recusou (%2); feche os programas conectados e tente de novo (nada foi "
                                           "alterado)")
                                .arg(destino, e.message().simplified()));
            }
            religa.banco = &atual;
            religa.err = &m_err;
        }

        // The backup is restored into a new file beside the target and proven there; the
        // target is not touched until then.
        const QString novo = reserveEngineTemporary(destino, "restaurando");
        struct Libera {
            QString caminho;
            bool manter = false;
            ~Libera() { releaseTemporary(caminho, manter); }
        } libera{novo};
        QObject dm;
        TFDScripts alvo(&dm);
        alvo._paramsConfig = m_utilitario._paramsConfig;
        alvo._paramsConfig.Server_Port_Database = localNoMesmoServidor(m_utilitario, novo);
        alvo.setParamsConfig();
        // The engine's restore asks on the terminal for the next volume of a truncated
        // backup; nobody is there to answer a headless command.
        if (const int nulo = ::open("/dev/null", O_RDONLY | O_CLOEXEC); nulo >= 0) {
            ::dup2(nulo, STDIN_FILENO);
            ::close(nulo);
        }
        TLinhasProgresso linhas = progresso();
        alvo.execRestore(arquivo, false, &linhas, false);
        // After the service's last word the restored database is validated and put in
        // place: a long silence without this.
        ProgressReporter conferencia(QStringLiteral("Conferindo o banco restaurado"), stderr, ProgressReporter::Mode::Auto,
                                     std::chrono::milliseconds(0));
        conferencia.report(0, 2);
        provaRestauracao(alvo, linhas.Lines());
        conferencia.report(1, 2);

        QString anterior;
        if (existe) {
            anterior = trocaArquivo(novo, destino);
            // The previous database, kept under its new name, goes back in use there.
            if (religa.banco) {
                atual._paramsConfig.Server_Port_Database = localNoMesmoServidor(m_utilitario, anterior);
                atual.setParamsConfig();
            }
        } else if (std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(destino).constData()) != 0) {
            throw Error(QStringLiteral("não foi possível dar ao banco restaurado o nome %1: %2").arg(destino, systemErrorText(errno)));
        }
        conferencia.report(2, 2);
        conferencia.finish();
        libera.manter = true;
        resumo = QStringLiteral("Banco de dados restaurado de %1 em %2.").arg(arquivo, destino);
        if (!anterior.isEmpty())
            resumo += QStringLiteral(" O banco anterior foi guardado em %1.").arg(anterior);
        registro = resumo;
        return 0;
    }

    // The file a path names, symbolic links followed (a dangling link: the file it names).
    static QString segueVinculo(const QString &caminho)
    {
        const QFileInfo info(caminho);
        if (!info.isSymLink())
            return caminho;
        if (const QString real = info.canonicalFilePath(); !real.isEmpty())
            return real;
        return QDir::cleanPath(QDir(info.absolutePath()).absoluteFilePath(info.symLinkTarget()));
    }

    enum class EstadoDestino { NaoEhBanco, EmUso, ForaDeUso };

    // Refuses a target that another program has open: replacing it under them would lose
    // their work or hand them a file that changes under their feet. Answers what the target
    // is: no database (damaged, something else), a database in use, or one out of use.
    EstadoDestino recusaSeEmUso(const QString &destino)
    {
        QObject dm;
        TFDScripts alvo(&dm);
        alvo._paramsConfig = m_utilitario._paramsConfig;
        alvo._paramsConfig.Server_Port_Database = localNoMesmoServidor(m_utilitario, destino);
        alvo.setParamsConfig();
        int outras = 0;
        try {
            alvo.testCnx(true);
            DbQuery q(alvo.conexao());
            q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                    "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0"));
            q.open();
            outras = q.asInteger(QStringLiteral("N"));
            q.close();
        } catch (const Error &e) {
            alvo.closeCnx();
            // Another process (or a server) holding the file keeps this one from opening it.
            const QString t = e.message();
            if (t.contains(QLatin1String("already opened"), Qt::CaseInsensitive) || t.contains(QLatin1String("\"lock\""))
                || t.contains(QLatin1String("lock\" operation")))
                throw Error(QStringLiteral("o banco de dados %1 está em uso por outro programa; feche os programas conectados a ele "
                                           "e tente de novo (nada foi alterado)").arg(destino));
            if (t.contains(QLatin1String("shutdown"), Qt::CaseInsensitive))
                return EstadoDestino::ForaDeUso;
            // A target that does not open at all (damaged, not a database) may be replaced.
            return EstadoDestino::NaoEhBanco;
        }
        alvo.closeCnx();
        if (outras > 0)
            throw Error(QStringLiteral("o banco de dados %1 está em uso: %2 outra(s) conexão(ões) aberta(s); feche os programas "
                                       "conectados a ele e tente de novo (nada foi alterado)").arg(destino).arg(outras));
        return EstadoDestino::EmUso;
    }

    // A restored database is taken only when the service finished without a word of error,
    // the engine's validation finds nothing and the suite's key tables are there with the
    // entity row.
    void provaRestauracao(TFDScripts &alvo, const QStringList &saida)
    {
        // A match anywhere in a line counts, in any case, so "error" stops the restore just as
        // "ERROR" does.
        static const QRegularExpression falha(QStringLiteral("ERROR|incomplete|Done with volume|unexpected end"),
                                              QRegularExpression::CaseInsensitiveOption);
        for (const QString &linha : saida)
            if (linha.contains(falha))
                throw Error(QStringLiteral("a cópia de segurança está incompleta ou danificada (%1)").arg(linha.simplified()));
        // Has no callback, so the findings are not printed as they come; they go into the
        // exception text instead.
        TLinhasProgresso validacao;
        alvo.execAnalyze(false, &validacao);
        if (!validacao.Lines().isEmpty())
            throw Error(QStringLiteral("a validação do banco restaurado encontrou problemas: %1")
                            .arg(validacao.Lines().join(QStringLiteral(" - ")).simplified()));
        // Validation looks at the file's structure; these queries look at its content, since a
        // sound database may still lack the suite's tables or its entity.
        try {
            alvo.testCnx(true);
            DbQuery q(alvo.conexao());
            for (const char *tabela : {"CADCLI", "CONDIA_TCE"}) {
                // Asks the catalogue instead of the table itself, so a missing table gives a count
                // of 0 and a clear message, not an SQL error.
                q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(QLatin1String(tabela)));
                q.open();
                const bool existe = q.asInteger(QStringLiteral("N")) > 0;
                q.close();
                if (!existe)
                    throw Error(QStringLiteral("o banco restaurado não tem a tabela %1 do sistema").arg(QLatin1String(tabela)));
            }
            // Must follow the loop, which has established that CADCLI exists.
            q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM CADCLI"));
            q.open();
            const int entidades = q.asInteger(QStringLiteral("N"));
            q.close();
            if (entidades == 0)
                throw Error(QStringLiteral("o banco restaurado não tem o registro da entidade (CADCLI vazia): a cópia de segurança "
                                           "está incompleta"));
        } catch (...) {
            // The connection has to go before the exception leaves, because removeNovo then
            // deletes the file it is open on.
            alvo.closeCnx();
            throw;
        }
        // On success too the file must be closed, as the caller renames it next.
        alvo.closeCnx();
    }

    // Puts `novo` in the place of `destino`; the old file stays as "<destino>.anterior" (or,
    // when that name is taken, "<destino>.anterior-<AAAAMMDD-HHMMSS>", with a counter when
    // that is taken too). Nothing that was there is removed. Answers the kept file's name.
    static QString trocaArquivo(const QString &novo, const QString &destino)
    {
        const QByteArray alvo = QFile::encodeName(destino);
        const QByteArray restaurado = QFile::encodeName(novo);
        struct stat antigo;
        if (::stat(alvo.constData(), &antigo) == 0) {
            // The restored file gets the owner and permissions of the one it replaces.
            if (::chown(restaurado.constData(), antigo.st_uid, antigo.st_gid) != 0) {
                // not the owner's to give: it keeps this process's owner
            }
            ::chmod(restaurado.constData(), antigo.st_mode & 07777);
        }
        const QString carimbo = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString anterior;
        for (int vez = 0;; ++vez) {
            anterior = destino + QStringLiteral(".anterior");
            if (vez > 0)
                anterior += QLatin1Char('-') + carimbo;
            if (vez > 1)
                anterior += QLatin1Char('-') + QString::number(vez);
            // A new name only: link() never takes one that exists.
            if (::link(alvo.constData(), QFile::encodeName(anterior).constData()) == 0)
                break;
            if (errno != EEXIST || vez >= 1000)
                throw Error(QStringLiteral("não foi possível guardar o banco atual como %1: %2 (o banco atual não foi alterado)")
                                .arg(anterior, systemErrorText(errno)));
        }
        if (std::rename(restaurado.constData(), alvo.constData()) != 0) {
            const QString motivo = systemErrorText(errno);
            ::unlink(QFile::encodeName(anterior).constData());   // the link made just now
            throw Error(QStringLiteral("não foi possível pôr o banco restaurado no lugar de %1: %2 (o banco atual não foi alterado)")
                            .arg(destino, motivo));
        }
        return anterior;
    }

    // Reads the script, runs it and words the outcome. On failure the summary depends on whether
    // one transaction held everything or each command stood alone.
    int script(QString &resumo, QString &registro)
    {
        m_falhaDe = QStringLiteral("Não foi possível executar o script %1").arg(m_pedido.arquivo);
        QString texto;
        // Caught here and not in executa, so that the user sees the file's own message without the
        // "could not execute" prefix, and no audit row is written for a script that did not start.
        try {
            texto = QString::fromUtf8(readUserFile(m_pedido.arquivo, ScriptRunner::MaxScriptBytes, QStringLiteral("o script")));
        } catch (const Error &e) {
            resumo = e.message();
            return 1;
        }
        // The last argument says whether the database's own audit log stays on, hence the negation
        // of semLog.
        const bool ok = m_utilitario.execScripts(texto, 0, m_pedido.transacao, !m_pedido.semLog);
        const QString origem = QFileInfo(m_pedido.arquivo).fileName();
        if (!ok) {
            for (const QString &l : m_utilitario.pErrorScriptExec().split(QLatin1Char('\r'), Qt::SkipEmptyParts))
                m_err << l << Qt::endl;
            // Failed commands are counted by their heading in the error text: two occurrences give
            // "2 comando(s) com erro". With a transaction the count is not shown, since nothing
            // was kept.
            const int falhas = int(m_utilitario.pErrorScriptExec().count(QStringLiteral("Erro script ")));
            if (m_pedido.transacao)
                resumo = QStringLiteral("O script %1 falhou; nada dele foi gravado.").arg(origem);
            else if (falhas > 0)
                resumo = QStringLiteral("O script %1 terminou com %2 comando(s) com erro (acima); os demais comandos foram "
                                        "executados e gravados.")
                             .arg(origem)
                             .arg(falhas);
            else
                resumo = QStringLiteral("O script %1 falhou (veja acima).").arg(origem);
            // The audit text carries the summary, the errors and the whole script, so the record
            // shows what was run and not just its file name.
            registro = resumo + QStringLiteral("\r\n") + m_utilitario.pErrorScriptExec() + QStringLiteral("\r\n") + texto;
            return 1;
        }
        resumo = QStringLiteral("Script %1 executado%2.")
                     .arg(origem, m_pedido.transacao ? QStringLiteral(" em uma transação") : QString());
        registro = resumo + QStringLiteral("\r\n") + texto;
        return 0;
    }

    // Each command goes to the audit log of the installation's database.
    void audita(TAcao acao, const QString &texto)
    {
        try {
            // The row names the user the command was given, for this row only.
            AmbienteAuditoria ambiente = ambienteAuditoria();
            const QString usuario = m_usuarioContexto;
            ambiente.usuario = [usuario]() { return usuario; };
            const AmbienteAuditoriaTemporario comUsuario(std::move(ambiente));
            TFDConnection conexao(AcessoSuite(m_local));
            conexao.open();
            TdmNewLog log;
            log.setConexaoProjeto(&conexao);
            log.Log_SQL(m_usuarioContexto, QStringLiteral("Manutenção: ") + texto, acao);
            conexao.close();
        } catch (const std::exception &e) {
            const auto *erro = dynamic_cast<const Error *>(&e);
            const QString original = (erro ? erro->message() : QString::fromUtf8(e.what())).simplified();
            const QString traducao = TraducaoMensagemMotor(e);
            m_err << QStringLiteral("Aviso: a operação não foi registrada no log de auditoria: ")
                  << (traducao.isEmpty() ? original : traducao + QStringLiteral(" (") + original + QLatin1Char(')')) << Qt::endl;
        }
    }

    Pedido m_pedido;
    // Declared before m_utilitario, which receives its address on construction; members are built
    // in this order and destroyed in reverse.
    QObject m_dm;
    TFDScripts m_utilitario;
    QString m_local;
    QString m_usuarioContexto;
    // What failed, in words, for example the backup and its path. executa puts it before the
    // cause.
    QString m_falhaDe;
    // True while the operation logs in as the server's administrator; it changes only how a
    // refused login is worded.
    bool m_administrador = false;
    QTextStream m_out{stdout};
    QTextStream m_err{stderr};
};

} // namespace

int comandoManutencao(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao)
{
    OptionParser opcoes(QStringLiteral("velsaro manutencao OPERACAO [ARQUIVO]"), kDescricao, opcoesManutencao());
    opcoes.setExitStatuses(OptionParser::standardExitStatuses());
    const OptionParser::Outcome resultado = opcoes.parse(args, true);
    if (resultado == OptionParser::Outcome::Help) {
        QTextStream(stdout) << opcoes.helpText();
        return 0;
    }
    Pedido pedido;
    QString erro = resultado == OptionParser::Outcome::Error ? opcoes.errorText() : lePedido(opcoes, pedido);
    if (!erro.isEmpty()) {
        QTextStream(stderr) << erro << "\n\n" << opcoes.helpText();
        return 1;
    }
    try {
        Manutencao manutencao(pedido, contexto, instalacao);
        return manutencao.executa();
    } catch (const Error &e) {
        QTextStream(stderr) << QStringLiteral("Não foi possível preparar a manutenção: ") << e.message() << "\n";
        return 1;
    }
}
