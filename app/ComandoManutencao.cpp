#include "ComandoManutencao.h"

#include "audit/AmbienteAuditoria.h"
#include "audit/MaquinaLocal.h"
#include "audit/uDm_Log.h"
#include "data/TFDConnection.h"
#include "maintenance/TFDScripts.h"
#include "platform/cli/optionparser.h"
#include "platform/db/scriptrunner.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "shell/Configuracao.h"
#include "shell/LigacaoAuditoria.h"
#include "shell/Tdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTextStream>

namespace {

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

QString lePedido(const OptionParser &opcoes, Pedido &p)
{
    const QStringList palavras = opcoes.positionalArguments();
    if (palavras.isEmpty())
        return QStringLiteral("Informe a operação de manutenção.");
    p.acao = palavras.first();
    static const QStringList semArquivo = {QStringLiteral("versao"), QStringLiteral("conectados"), QStringLiteral("valida"),
                                           QStringLiteral("varre"), QStringLiteral("usuario")};
    static const QStringList comArquivo = {QStringLiteral("backup"), QStringLiteral("restaura"), QStringLiteral("script")};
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
    const auto soPara = [&](const char *opcao, const char *operacao) -> QString {
        if (opcoes.isSet(QString::fromLatin1(opcao)) && p.acao != QLatin1String(operacao))
            return QStringLiteral("A opção --%1 vale só para %2.").arg(QString::fromLatin1(opcao), QString::fromLatin1(operacao));
        return QString();
    };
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
    if (!causa.isEmpty())
        return oQue + QStringLiteral(": ") + causa + QStringLiteral(" (") + detalhe + QLatin1Char(')');
    return oQue + QStringLiteral(": ") + detalhe;
}

// The installation's location with another database file (same server).
QString localNoMesmoServidor(const TFDScripts &u, const QString &caminho)
{
    if (!u.pComServidor())
        return caminho;
    return u.pServer() + QLatin1Char('/') + u.pPort() + QLatin1Char(':') + caminho;
}

bool mesmoArquivo(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

class Manutencao {
public:
    Manutencao(const Pedido &pedido, const ContextoUsuario &contexto) : m_pedido(pedido), m_utilitario(&m_dm)
    {
        const QString ano = LeConfiguracao(QStringLiteral("TAVU"), QStringLiteral("ano"), QStringLiteral("2005"));
        m_local = CaminhoBase(QStringLiteral("B")) + NomeArquivoBase(ano);
        m_usuarioContexto = contexto.nome.trimmed().isEmpty() ? MaquinaLocal::usuarioSistema() : contexto.nome.trimmed();
        TParamsConfig &c = m_utilitario._paramsConfig;
        c.Server_Port_Database = m_local;
        c.User_Name = UsuarioBanco();
        c.Password = SenhaBanco();
        c.Default_User_Name = UsuarioAdministradorBanco();
        c.Default_Password = SenhaAdministradorBanco();
        m_utilitario.setParamsConfig();
    }

    int executa()
    {
        int status = 1;
        QString resumo;
        TAcao acao = TAcao::acMsg;
        QString registro;
        try {
            status = despacha(resumo, acao, registro);
        } catch (const Error &e) {
            resumo = descreveFalha(m_falhaDe, e, m_utilitario, m_administrador);
            registro = m_falhaDe + QStringLiteral(": ") + e.message();
            status = 1;
        }
        m_utilitario.closeCnx();
        if (!registro.isEmpty())
            audita(acao, registro);
        (status == 0 ? m_out : m_err) << resumo << Qt::endl;
        return status;
    }

private:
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
        acao = TAcao::acExecutou;
        return script(resumo, registro);
    }

    TLinhasProgresso progresso()
    {
        return TLinhasProgresso([this](const QString &linha) { m_out << linha << Qt::endl; });
    }

    int versao(QString &resumo, QString &registro)
    {
        m_falhaDe = QStringLiteral("Não foi possível ler a versão do servidor");
        m_utilitario.getVrsFD();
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

    int conectados(QString &resumo, QString &registro)
    {
        m_falhaDe = QStringLiteral("Não foi possível listar os programas conectados");
        const QString lista = m_utilitario.getListaProcessosConectados();
        const QStringList linhas = lista.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
        for (const QString &l : linhas)
            m_out << l << Qt::endl;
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

    int valida(QString &resumo, QString &registro)
    {
        m_falhaDe = QStringLiteral("A validação do banco de dados falhou");
        TLinhasProgresso linhas = progresso();
        m_utilitario.execAnalyze(false, &linhas);
        if (!linhas.Lines().isEmpty()) {
            resumo = QStringLiteral("Validação concluída: o servidor relatou problemas no banco de dados (veja acima).");
            registro = resumo + QStringLiteral("\r\n") + linhas.Lines().join(QStringLiteral("\r\n"));
            return 1;
        }
        resumo = QStringLiteral("Validação concluída: nenhum problema encontrado em %1.").arg(m_utilitario.pDatabase());
        registro = resumo;
        return 0;
    }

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
        m_administrador = true;
        if (!m_utilitario.verifFD_addUsrDB()) {
            resumo = QStringLiteral("Não foi possível ler a lista de usuários do servidor.");
            registro = resumo;
            return 1;
        }
        resumo = m_utilitario.pUsuarioIncluido() ? QStringLiteral("Usuário do sistema cadastrado no servidor.")
                                                 : QStringLiteral("O usuário do sistema já está cadastrado no servidor.");
        registro = resumo;
        return 0;
    }

    int backup(QString &resumo, QString &registro)
    {
        const QString arquivo = QFileInfo(m_pedido.arquivo).absoluteFilePath();
        m_falhaDe = QStringLiteral("Não foi possível fazer a cópia de segurança em %1").arg(arquivo);
        const bool existia = QFileInfo::exists(arquivo);
        TLinhasProgresso linhas = progresso();
        try {
            m_utilitario.execBackup(arquivo, false, &linhas);
        } catch (const Error &) {
            if (!existia && QFileInfo::exists(arquivo))
                QFile::remove(arquivo); // a half-written copy is no copy
            throw;
        }
        const QFileInfo info(arquivo);
        resumo = info.exists() ? QStringLiteral("Cópia de segurança de %1 gravada em %2 (%3 bytes).")
                                     .arg(m_utilitario.pDatabase(), arquivo)
                                     .arg(info.size())
                               : QStringLiteral("Cópia de segurança de %1 gravada em %2.").arg(m_utilitario.pDatabase(), arquivo);
        registro = resumo;
        return 0;
    }

    int restaura(QString &resumo, QString &registro)
    {
        const QString arquivo = QFileInfo(m_pedido.arquivo).absoluteFilePath();
        const QString destino = m_pedido.destino.isEmpty() ? m_utilitario.pDatabase()
                                                           : QFileInfo(m_pedido.destino).absoluteFilePath();
        m_falhaDe = QStringLiteral("Não foi possível restaurar %1 em %2").arg(arquivo, destino);
        if (!m_utilitario.pComServidor() && !QFileInfo::exists(arquivo)) {
            resumo = QStringLiteral("Arquivo de cópia de segurança não encontrado: %1").arg(arquivo);
            registro = resumo;
            return 1;
        }
        if (!m_pedido.substituir) {
            if (m_pedido.destino.isEmpty() || mesmoArquivo(destino, m_utilitario.pDatabase())) {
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
        // The restore works on a utility of its own, pointed at the destination.
        QObject dm;
        TFDScripts alvo(&dm);
        alvo._paramsConfig = m_utilitario._paramsConfig;
        alvo._paramsConfig.Server_Port_Database = localNoMesmoServidor(m_utilitario, destino);
        alvo.setParamsConfig();
        const bool existia = QFileInfo::exists(destino);
        TLinhasProgresso linhas = progresso();
        try {
            alvo.execRestore(arquivo, false, &linhas, m_pedido.substituir);
        } catch (const Error &) {
            if (!existia && QFileInfo::exists(destino))
                QFile::remove(destino); // nothing half-restored stays behind
            throw;
        }
        resumo = QStringLiteral("Banco de dados restaurado de %1 em %2.").arg(arquivo, destino);
        registro = resumo;
        return 0;
    }

    int script(QString &resumo, QString &registro)
    {
        m_falhaDe = QStringLiteral("Não foi possível executar o script %1").arg(m_pedido.arquivo);
        QString texto;
        try {
            texto = QString::fromUtf8(readUserFile(m_pedido.arquivo, ScriptRunner::MaxScriptBytes, QStringLiteral("o script")));
        } catch (const Error &e) {
            resumo = e.message();
            return 1;
        }
        const bool ok = m_utilitario.execScripts(texto, 0, m_pedido.transacao, !m_pedido.semLog);
        const QString origem = QFileInfo(m_pedido.arquivo).fileName();
        if (!ok) {
            for (const QString &l : m_utilitario.pErrorScriptExec().split(QLatin1Char('\r'), Qt::SkipEmptyParts))
                m_err << l << Qt::endl;
            resumo = m_pedido.transacao
                         ? QStringLiteral("O script %1 falhou; nada dele foi gravado.").arg(origem)
                         : QStringLiteral("O script %1 falhou; o que foi confirmado antes do erro permanece.").arg(origem);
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
            AmbienteAuditoria ambiente = ambienteAuditoria();
            const QString usuario = m_usuarioContexto;
            ambiente.usuario = [usuario]() { return usuario; };
            DefineAmbienteAuditoria(ambiente);
            TFDConnection conexao;
            conexao.params().database = m_local;
            conexao.params().user = UsuarioBanco();
            conexao.params().password = SenhaBanco();
            conexao.open();
            TdmNewLog log;
            log.setConexaoProjeto(&conexao);
            log.Log_SQL(m_usuarioContexto, QStringLiteral("Manutenção: ") + texto, acao);
            conexao.close();
        } catch (const std::exception &e) {
            const auto *erro = dynamic_cast<const Error *>(&e);
            m_err << QStringLiteral("Aviso: a operação não foi registrada no log de auditoria: ")
                  << (erro ? erro->message() : QString::fromUtf8(e.what())).simplified() << Qt::endl;
        }
    }

    Pedido m_pedido;
    QObject m_dm;
    TFDScripts m_utilitario;
    QString m_local;
    QString m_usuarioContexto;
    QString m_falhaDe;
    bool m_administrador = false;
    QTextStream m_out{stdout};
    QTextStream m_err{stderr};
};

} // namespace

int comandoManutencao(const QStringList &args, const ContextoUsuario &contexto)
{
    OptionParser opcoes(QStringLiteral("velsaro manutencao OPERACAO [ARQUIVO]"), kDescricao, opcoesManutencao());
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
        Manutencao manutencao(pedido, contexto);
        return manutencao.executa();
    } catch (const Error &e) {
        QTextStream(stderr) << QStringLiteral("Não foi possível preparar a manutenção: ") << e.message() << "\n";
        return 1;
    }
}
