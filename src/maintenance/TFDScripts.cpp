#include "maintenance/TFDScripts.h"

#include "platform/db/connection.h"
#include "platform/db/firebirdservice.h"
#include "platform/db/query.h"
#include "platform/db/scriptrunner.h"
#include "platform/db/transaction.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QFileInfo>

#include <optional>

namespace {
// One function for the whole process, shared by every TFDScripts object and empty until
// defineDesligaLog is called. Being a local static, it is built at first use, whatever the order
// in which other static objects start.
std::function<void(DbConnection &)> &desligaLog()
{
    static std::function<void(DbConnection &)> funcao;
    return funcao;
}

// The result ends in a slash; callers append a file name to it directly.
QString pastaExecutavel()
{
    QString pasta = QCoreApplication::applicationDirPath();
    if (pasta.isEmpty())
        pasta = QDir::currentPath();
    return pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

// Appends a text to an error property: after a line break when it holds one already.
void acrescentaErro(QString &propriedade, const QString &texto)
{
    // A property holding only blanks counts as empty and gets no line break.
    if (!propriedade.trimmed().isEmpty())
        propriedade += QLatin1Char('\r');
    propriedade += texto;
}

const char *const kSqlConectados =
    "SELECT FIRST 20 DISTINCT TRIM(SUBSTRING(COALESCE(A.MON$REMOTE_ADDRESS, '') FROM 1 FOR POSITION('/', "
    "(COALESCE(A.MON$REMOTE_ADDRESS, '') || '/')))) AS IP, COALESCE(A.MON$REMOTE_PROCESS, '') AS PROCESSO "
    "FROM MON$ATTACHMENTS A WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND (NOT ((TRIM(SUBSTRING("
    "COALESCE(A.MON$REMOTE_ADDRESS, '') FROM 1 FOR POSITION('/', (COALESCE(A.MON$REMOTE_ADDRESS, '') || '/')))) "
    "=            (SELECT FIRST 1 TRIM(SUBSTRING(COALESCE(X.MON$REMOTE_ADDRESS, '') FROM 1 FOR POSITION('/', "
    "(COALESCE(X.MON$REMOTE_ADDRESS, '') || '/'))))             FROM MON$ATTACHMENTS X             WHERE "
    "X.MON$ATTACHMENT_ID = CURRENT_CONNECTION))           AND           "
    "((UPPER(A.MON$REMOTE_PROCESS) LIKE UPPER('%TAVU8.EXE%')) OR (UPPER(A.MON$REMOTE_PROCESS) LIKE "
    "UPPER('%RODALOTE.EXE%')))"
    ")) "
    "ORDER BY 2, 1";
} // namespace

// ---------------------------------------------------------------- progress lines

void TLinhasProgresso::Add(const QString &linha)
{
    // The line is stored before the callback runs, so a callback that reads the list already finds
    // it there.
    m_linhas.append(linha);
    if (m_aoAdicionar)
        m_aoAdicionar(linha);
}

// ---------------------------------------------------------------- construction

QString TFDScripts::bibliotecaClientePadrao()
{
    return QStringLiteral("libfbclient.so.2");
}

void TFDScripts::defineDesligaLog(std::function<void(DbConnection &)> desliga)
{
    desligaLog() = std::move(desliga);
}

// The defaults must be in place before setParamsConfig, which reads them. Later changes to
// Server_Port_Database or ClientLib take effect only when setParamsConfig is called again.
TFDScripts::TFDScripts(QObject *_dm)
    : FDM(_dm), _FDConnection(new DbConnection(_dm)), _FDQuery(std::make_unique<DbQuery>())
{
    vServer = QStringLiteral("localhost");
    vPort = QStringLiteral("3050");
    _paramsConfig.ClientLib = pastaExecutavel() + bibliotecaClientePadrao();
    _paramsConfig.PageSize = QStringLiteral("8192");
    _paramsConfig.DefaultCharacter = QStringLiteral("WIN1252");
    _paramsConfig.Default_User_Name = usuarioAdministradorPadrao();
    _paramsConfig.Default_Password = senhaAdministradorPadrao();
    setParamsConfig();
}

TFDScripts::~TFDScripts()
{
    // The query goes first because it was given this connection and must not outlive it.
    _FDQuery.reset();
    // The connection belongs to the data module, but the utility frees what it made.
    delete _FDConnection;
}

// ---------------------------------------------------------------- configuration

void TFDScripts::divideLocal()
{
    // Splits the configured location into server, port and path. A blank one leaves the earlier
    // values as they were.
    const QString local = _paramsConfig.Server_Port_Database;
    if (local.trimmed().isEmpty())
        return;
    const int doisPontos = int(local.count(QLatin1Char(':')));
    // A backslash marks a Windows path, whose drive letter brings a colon of its own, so a server
    // is present only from the second colon on: C:\dados\a.fdb is local, srv:C:\dados\a.fdb has
    // the server srv. Without a backslash, exactly one colon marks a server.
    const bool divide = local.contains(QLatin1Char('\\')) ? doisPontos >= 2 : doisPontos == 1;
    if (!divide) {
        vDatabase = local.trimmed();
        // vServer and vPort keep their old values here; pLocalConexao and loginServico ignore them
        // while this flag is false.
        FComServidor = false;
        return;
    }
    const int primeiroDoisPontos = int(local.indexOf(QLatin1Char(':')));
    const int barra = int(local.indexOf(QLatin1Char('/')));
    // A slash before the first colon introduces the port; a later one belongs to the path. So
    // srv/3051:/dados/a.fdb gives srv, 3051 and /dados/a.fdb, while srv:/dados/a.fdb has its slash
    // after the colon and takes the other branch.
    if (barra >= 0 && barra < primeiroDoisPontos) {
        // server/port:path
        vServer = local.left(barra).trimmed();
        const QString resto = local.mid(barra + 1);
        const int p = int(resto.indexOf(QLatin1Char(':')));
        vPort = resto.left(p).trimmed();
        vDatabase = resto.mid(p + 1).trimmed();
    } else {
        // server:path, without a port: the server's usual port.
        vServer = local.left(primeiroDoisPontos).trimmed();
        vPort = QStringLiteral("3050");
        vDatabase = local.mid(primeiroDoisPontos + 1).trimmed();
    }
    FComServidor = !vServer.isEmpty();
}

// Puts the parts of divideLocal together again, in the form server/port:path, with the port left
// out when empty. A local database is its path alone.
QString TFDScripts::pLocalConexao() const
{
    if (!FComServidor)
        return vDatabase;
    return vServer + (vPort.isEmpty() ? QString() : QLatin1Char('/') + vPort) + QLatin1Char(':') + vDatabase;
}

void TFDScripts::setParamsConfig()
{
    // The split comes first, since configuraConexao builds the database name from its parts.
    divideLocal();

    FClientLib = BibliotecaCliente(_paramsConfig.ClientLib, pastaExecutavel());

    configuraConexao();
}

QString TFDScripts::BibliotecaCliente(const QString &clientLib, const QString &pastaExe)
{
    // One of another name is used where it is given; the platform's own always from the
    // executable's folder.
    const QString padrao = pastaExe + bibliotecaClientePadrao();
    QString biblioteca = clientLib.trimmed();
    if (biblioteca.isEmpty())
        biblioteca = padrao;
    else if (!biblioteca.contains(QLatin1Char('/')))
        biblioteca = pastaExe + biblioteca;
    const QFileInfo info(biblioteca);
    // A file that does not exist falls back to the standard library, and a path to a file with the
    // standard name is replaced by the one beside the executable: /opt/x/libfbclient.so.2 gives
    // the copy in pastaExe. The fallback itself is not checked for existence.
    if (!info.exists() || info.fileName().trimmed().toLower() == bibliotecaClientePadrao().toLower())
        biblioteca = padrao;
    return biblioteca;
}

void TFDScripts::configuraConexao()
{
    _FDConnection->close();
    ConnectionParams &p = _FDConnection->params();
    p.database = pLocalConexao();
    p.user = _paramsConfig.User_Name.trimmed();
    p.password = _paramsConfig.Password.trimmed();
    // Text travels as UTF-8; the server keeps the database's own character set.
    p.charset = QStringLiteral("UTF8");
    p.connectTimeoutSeconds = _paramsConfig.EsperaConexao;
    _FDQuery->setConnection(_FDConnection);
}

ServiceLogin TFDScripts::loginServico(bool administrador) const
{
    ServiceLogin login;
    login.connectTimeoutSeconds = _paramsConfig.EsperaConexao;
    if (FComServidor)
        login.host = vServer + (vPort.isEmpty() ? QString() : QLatin1Char('/') + vPort);
    if (administrador) {
        login.user = _paramsConfig.Default_User_Name.trimmed();
        login.password = _paramsConfig.Default_Password.trimmed();
        login.role = QStringLiteral("RDB$ADMIN");
    } else {
        login.user = _paramsConfig.User_Name.trimmed();
        login.password = _paramsConfig.Password.trimmed();
    }
    return login;
}

// ---------------------------------------------------------------- connection

bool TFDScripts::testCnx(bool vMsgError)
{
    try {
        // An open connection is closed and opened again, so success shows that the current
        // settings work and not that an older session is still alive. Anything uncommitted on it
        // must be settled before the call.
        _FDConnection->close();
        _FDConnection->open();
        return true;
    } catch (const Error &) {
        // Closing inside the handler does not lose the error: the bare throw below passes on the
        // one being handled.
        _FDConnection->close();
        if (vMsgError)
            throw;
        return false;
    }
}

void TFDScripts::closeCnx()
{
    _FDQuery->close();
    _FDConnection->close();
}

// ---------------------------------------------------------------- versions

QString TFDScripts::getVrsFD()
{
    // Cleared first, so that a failed service call leaves no version from an earlier server.
    _getParams.GetFD.clear();
    _getParams.GetDescFD.clear();
    _getParams.GetSiglaFD.clear();
    _getParams.GetVrsFBClientRequired.clear();

    {
        FirebirdServiceManager servico(loginServico(false));
        _getParams.GetFD = servico.serverVersion();
    }

    ClassificaFD(_getParams);
    return _getParams.GetFD;
}

// Fills in description, short code and required client version from the server's version text. The
// first family whose name occurs in the text wins. When none does, the description and code are
// copied from GetODS, which getVrsDB fills, so the fallback has a value only if that ran before.
void TFDScripts::ClassificaFD(TGetParams &g)
{
    struct Familia {
        const char *nome;
        const char *sigla;
        const char *clienteExigido;
    };
    static const Familia familias[] = {
        {"FireBird 1.0", "FB10", ""}, {"FireBird 1.5", "FB15", ""}, {"FireBird 2.0", "FB20", ""},
        {"FireBird 2.1", "FB21", ""}, {"FireBird 2.5", "FB25", "2.5.9.27139"}, {"FireBird 3.0", "FB30", ""},
        {"FireBird 4.0", "FB40", ""}, {"FireBird 5.0", "FB50", "5.0.0.0"},
    };
    // Both sides are compared in capitals, because the table writes FireBird and the server may
    // use another case.
    const QString versao = g.GetFD.toUpper();
    bool achou = false;
    for (const Familia &f : familias) {
        if (!versao.contains(QString::fromLatin1(f.nome).toUpper()))
            continue;
        achou = true;
        g.GetDescFD = QString::fromLatin1(f.nome);
        g.GetSiglaFD = QString::fromLatin1(f.sigla);
        g.GetVrsFBClientRequired = QString::fromLatin1(f.clienteExigido);
        // For this family the required client is the server's own build, read from the first "5."
        // up to the next space: LI-V5.0.1.1469 Firebird 5.0 gives 5.0.1.1469.
        if (g.GetSiglaFD == QLatin1String("FB50")) {
            const int i = int(g.GetFD.indexOf(QLatin1String("5.")));
            if (i >= 0) {
                const QString resto = g.GetFD.mid(i);
                const int branco = int(resto.indexOf(QLatin1Char(' ')));
                g.GetVrsFBClientRequired = branco < 0 ? resto : resto.left(branco);
            }
        }
        break;
    }
    if (!achou) {
        g.GetDescFD = g.GetODS;
        g.GetSiglaFD = g.GetODS;
    }
}

QString TFDScripts::getVrsDB()
{
    _getParams.GetODS.clear();
    _getParams.GetDescODS.clear();
    _getParams.GetSiglaODS.clear();
    _getParams.GetPageSize.clear();
    _getParams.GetDescPageSize.clear();
    // Opens the connection or throws. The results were cleared above, so a failure leaves them
    // empty.
    testCnx(true);

    DbQuery &q = *_FDQuery;
    bool leu = false;
    try {
        q.setSql(QStringLiteral("SELECT I.MON$ODS_MAJOR AS ODS_MAJOR, I.MON$ODS_MINOR AS ODS_MINOR, "
                                "I.MON$PAGE_SIZE AS PAGE_SIZE FROM MON$DATABASE I"));
        q.open();
        leu = true;
    } catch (const Error &) {
        try {
            q.setSql(QStringLiteral("SELECT * FROM MON$DATABASE"));
            q.open();
            leu = true;
        } catch (const Error &) {
            leu = false;
        }
    }
    // Monitoring tables came with Firebird 2.1, so a database that answers neither query is taken
    // for an older one and given fixed values in place of read ones.
    if (!leu) {
        // A database without monitoring tables.
        _getParams.GetODS = QStringLiteral("10.1");
        _getParams.GetDescODS = QStringLiteral("FireBird 1.5");
        _getParams.GetSiglaODS = QStringLiteral("FB15");
        _getParams.GetPageSize = QStringLiteral("4096");
        _getParams.GetDescPageSize = QStringLiteral("Pag. ") + QStringLiteral("4096");
        return QStringLiteral("FireBird 1.5");
    }
    try {
        // With no row the description stays empty, and that is what the method returns.
        if (!q.eof()) {
            _getParams.GetODS = q.asString(QStringLiteral("ODS_MAJOR")).trimmed() + QLatin1Char('.')
                                + q.asString(QStringLiteral("ODS_MINOR")).trimmed();
            _getParams.GetPageSize = q.asString(QStringLiteral("PAGE_SIZE")).trimmed();
            if (!_getParams.GetPageSize.isEmpty())
                _getParams.GetDescPageSize = QStringLiteral("Pag. ") + _getParams.GetPageSize;
            ClassificaODS(_getParams);
        }
    } catch (...) {
        // The query member is shared with other methods, so it is closed on failure too before the
        // error goes on.
        q.close();
        throw;
    }
    q.close();
    return _getParams.GetDescODS;
}

void TFDScripts::ClassificaODS(TGetParams &g)
{
    struct Ods {
        const char *ods;
        const char *descricao;
        const char *sigla;
    };
    static const Ods tabela[] = {
        {"10.0", "FireBird 1.0", "FB10"}, {"10.1", "FireBird 1.5", "FB15"}, {"11.0", "FireBird 2.0", "FB20"},
        {"11.1", "FireBird 2.1", "FB21"}, {"11.2", "FireBird 2.5", "FB25"}, {"12.0", "FireBird 3.0", "FB30"},
        {"13.0", "FireBird 4.0", "FB40"}, {"13.1", "FireBird 5.0", "FB50"},
    };
    // The fallback is written first and overwritten on an exact match: 13.1 becomes FireBird 5.0
    // and FB50, while an unlisted 13.2 stays FireBird OSD 13.2 with 13.2 as its code.
    g.GetDescODS = QStringLiteral("FireBird OSD ") + g.GetODS;
    g.GetSiglaODS = g.GetODS;
    for (const Ods &o : tabela) {
        if (g.GetODS == QLatin1String(o.ods)) {
            g.GetDescODS = QString::fromLatin1(o.descricao);
            g.GetSiglaODS = QString::fromLatin1(o.sigla);
            break;
        }
    }
}

QString TFDScripts::getCaminhoFD()
{
    FirebirdServiceManager servico(loginServico(true));
    return servico.rootDirectory();
}

// ---------------------------------------------------------------- attachments, users

QString TFDScripts::getListaProcessosConectados()
{
    QString resposta;
    testCnx(true);
    DbQuery &q = *_FDQuery;
    try {
        q.setSql(QString::fromLatin1(kSqlConectados));
        q.open();
        int linhas = 0;
        for (; !q.eof(); q.next()) {
            // The outer trim removes the space left when the address or the process is empty. Each
            // entry ends in \r, the last one included.
            resposta += (q.asString(QStringLiteral("IP")).trimmed() + QLatin1Char(' ')
                         + q.asString(QStringLiteral("PROCESSO")).trimmed())
                            .trimmed()
                        + QLatin1Char('\r');
            ++linhas;
        }
        // The query stops at 20 rows, so a full list may have been cut. Exactly 20 entries also
        // get the dots.
        if (linhas == 20)
            resposta += QStringLiteral("...");
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
    return resposta;
}

// Makes sure the configured user exists on the server, logging in as administrator.
// FUsuarioIncluido tells a user added now from one already there, since both return true.
bool TFDScripts::verifFD_addUsrDB()
{
    FUsuarioIncluido = false;
    FirebirdServiceManager servico(loginServico(true));
    const QList<ServerUser> usuarios = servico.users();
    // An empty list ends the call with false, and no user is added.
    if (usuarios.isEmpty())
        return false;
    const QString usuario = _paramsConfig.User_Name.trimmed();
    // Names are compared exactly, case included.
    for (const ServerUser &u : usuarios)
        if (u.name == usuario)
            return true;
    servico.addUser(usuario, _paramsConfig.Password.trimmed());
    FUsuarioIncluido = true;
    return true;
}

// ---------------------------------------------------------------- scripts

bool TFDScripts::execScripts(const QString &_sqls, int _nroScript, bool usaTransaction, bool logLigado)
{
    // A blank script counts as done and leaves the number, text and errors of the previous run
    // untouched.
    if (_sqls.trimmed().isEmpty())
        return true;
    try {
        FNroScriptExec = _nroScript;
        FScript = _sqls;
        FErrorScriptExec.clear();
        configuraConexao();
        // The switch is made on the connection that will run the script, and after
        // configuraConexao, which would close the session it was made on.
        if (!logLigado) {
            try {
                if (!desligaLog())
                    throw Error(QStringLiteral("o registro de auditoria não está disponível"));
                _FDConnection->open();
                desligaLog()(*_FDConnection);
            } catch (const std::exception &) {
                // The script runs all the same; the database may then log its changes.
            }
        }
        // Without a single transaction, errors do not throw: they are counted, their texts gather
        // in FErrorScriptExec, and false comes back after the whole script was tried.
        const int erros = executaScript(FScript, usaTransaction);
        configuraConexao();
        return erros == 0;
    } catch (const Error &e) {
        acrescentaErro(FErrorScriptExec, e.message());
        try {
            if (_FDConnection->inTransaction())
                _FDConnection->rollback();
        } catch (const Error &) {
            // the connection is closed below all the same
        }
        configuraConexao();
        return false;
    }
}

namespace {
// ROLLBACK TO [SAVEPOINT] x undoes part of the transaction and keeps it going.
bool voltaAoPontoSalvo(const QString &texto)
{
    // simplified() turns line breaks and repeated blanks into one space, so the fixed beginnings
    // also match a command spread over several lines.
    const QString u = texto.simplified().toUpper();
    return u.startsWith(QLatin1String("ROLLBACK TO ")) || u.startsWith(QLatin1String("ROLLBACK WORK TO "));
}

// Statements that end or replace the running transaction.
bool controlaTransacao(const QString &texto)
{
    const ScriptCommand tipo = ScriptRunner::classify(texto);
    // EXIT is left out on purpose of this test: it commits and ends the run, so nothing follows
    // that could fall outside the single transaction. QUIT would undo the work and still end
    // without an error.
    if (tipo == ScriptCommand::Commit || tipo == ScriptCommand::Quit)
        return true;
    if (tipo == ScriptCommand::Rollback)
        return !voltaAoPontoSalvo(texto);
    const QString u = texto.simplified().toUpper();
    return u == QLatin1String("SET TRANSACTION") || u.startsWith(QLatin1String("SET TRANSACTION "));
}
} // namespace

// Runs the statements in order and returns how many failed. With usaTransaction everything stands
// or falls together and the first failure throws. Otherwise a script with its own COMMIT keeps a
// transaction open between its commits, and one without has each statement committed separately.
int TFDScripts::executaScript(const QString &texto, bool usaTransaction)
{
    const QList<ScriptStatement> comandos = ScriptRunner::split(texto);
    if (usaTransaction) {
        // A script run as one transaction may not end it halfway: what came before a COMMIT
        // would stay although the script failed.
        QStringList recusados;
        // All offending commands are gathered before throwing, so the message lists them together
        // and the database has not been touched yet.
        for (const ScriptStatement &s : comandos)
            if (controlaTransacao(s.text))
                recusados << ScriptRunner::where(s);
        if (!recusados.isEmpty())
            throw Error(QStringLiteral("Erro script %1: o script tem comandos que encerram a transação (COMMIT, ROLLBACK, "
                                       "SET TRANSACTION, QUIT), que não cabem num script executado em uma transação; "
                                       "nenhum comando foi executado.\r%2")
                            .arg(FNroScriptExec)
                            .arg(recusados.join(QLatin1Char('\r'))));
    }
    // A script that commits by itself runs without automatic commit.
    const QString maiusculo = texto.toUpper();
    const bool autoCommit = !(maiusculo.contains(QLatin1String("COMMIT WORK;")) || maiusculo.contains(QLatin1String("COMMIT;")));
    DbConnection &c = *_FDConnection;
    c.open();
    // Holds a value only while a transaction spans several statements; empty means that none is
    // open or that each statement commits by itself.
    std::optional<TransactionGuard> transacao;
    if (usaTransaction)
        transacao.emplace(c);
    int erros = 0;
    // In one transaction the first error ends the script (and undoes it); otherwise each
    // error is collected and the script goes on.
    const auto falha = [&](const QString &mensagem) {
        if (usaTransaction)
            throw Error(mensagem);
        acrescentaErro(FErrorScriptExec, mensagem);
        ++erros;
    };

    for (const ScriptStatement &s : comandos) {
        ScriptCommand tipo = ScriptRunner::classify(s.text);
        // A return to a savepoint must reach the server as a plain statement. Handled as a
        // ROLLBACK, it would end the whole transaction.
        if (tipo == ScriptCommand::Rollback && voltaAoPontoSalvo(s.text))
            tipo = ScriptCommand::Statement;
        switch (tipo) {
        case ScriptCommand::Commit:
            // Nothing is open when no statement has run since the last commit or when each one
            // commits alone; the command is then skipped.
            if (transacao) {
                transacao->commit();
                transacao.reset();
            }
            continue;
        case ScriptCommand::Rollback:
            if (transacao) {
                transacao->rollback();
                transacao.reset();
            }
            continue;
        case ScriptCommand::Exit:
            if (transacao)
                transacao->commit();
            return erros;
        case ScriptCommand::Quit:
            if (transacao)
                transacao->rollback();
            return erros;
        case ScriptCommand::Ignored:
            continue;
        case ScriptCommand::BadDialect:
            falha(QStringLiteral("Erro script %1: somente o dialeto SQL 3 é aceito.\r%2").arg(FNroScriptExec).arg(ScriptRunner::where(s)));
            continue;
        case ScriptCommand::Unsupported:
            falha(QStringLiteral("Erro script %1: comando não suportado.\r%2").arg(FNroScriptExec).arg(ScriptRunner::where(s)));
            continue;
        case ScriptCommand::Statement:
            break;
        }
        // Opened only when a statement needs it. In "insert a; insert b; COMMIT; insert c;" the
        // first two share a transaction, and c opens a second one that the commit after the loop
        // closes.
        if (!autoCommit && !transacao)
            transacao.emplace(c);
        try {
            if (transacao) {
                // After a failure here in a script with its own commits, the transaction stays
                // open and the next commit covers the statements that worked.
                c.executeDirect(s.text);
            } else {
                // Each statement committed on its own, and a refused commit is its failure.
                TransactionGuard propria(c);
                c.executeDirect(s.text);
                propria.commit();
            }
        } catch (const Error &e) {
            falha(QStringLiteral("Erro script %1: %2\r%3").arg(FNroScriptExec).arg(e.message(), ScriptRunner::where(s)));
        }
    }
    // Closes the single transaction, or the statements after a script's last COMMIT. An error here
    // is not counted but goes up to execScripts.
    if (transacao)
        transacao->commit();
    return erros;
}

// ---------------------------------------------------------------- services

QString TFDScripts::linhaProgresso(const QString &linha, bool mostraUsuario) const
{
    if (mostraUsuario || linha.trimmed().isEmpty())
        return linha;
    QString texto = linha;
    const QString mascara = QStringLiteral("*****");
    // Names first, then the passwords a connection string may carry.
    for (const QString &segredo : {_paramsConfig.User_Name.trimmed(), _paramsConfig.Default_User_Name.trimmed(),
                                   _paramsConfig.Password.trimmed(), _paramsConfig.Default_Password.trimmed()}) {
        // An empty setting must be skipped: QString::replace with an empty search text would
        // insert the mask between all the characters.
        if (!segredo.isEmpty())
            texto.replace(segredo, mascara, Qt::CaseSensitive);
    }
    return texto;
}

std::function<void(const QString &)> TFDScripts::saidaProgresso(bool mostraUsuario, TLinhasProgresso *linhas) const
{
    // The function keeps this object and `linhas` by pointer, so both must live until the service
    // call ends. With a null `linhas` the progress is dropped.
    return [this, mostraUsuario, linhas](const QString &linha) {
        if (linhas)
            linhas->Add(linhaProgresso(linha, mostraUsuario));
    };
}

bool TFDScripts::execAnalyze(bool showUserNameMsgProgress, TLinhasProgresso *vMemoLines)
{
    FErrorValidateExec.clear();
    try {
        FirebirdServiceManager servico(loginServico(false));
        servico.repair(vDatabase, FirebirdServiceManager::ValidateDb | FirebirdServiceManager::FullValidation,
                       saidaProgresso(showUserNameMsgProgress, vMemoLines));
    } catch (const Error &e) {
        // The stored text is masked even when the caller asked to see user names in the progress.
        // The error is then thrown again, so a failed validation never comes back as false.
        acrescentaErro(FErrorValidateExec, linhaProgresso(e.message(), false));
        throw;
    }
    return true;
}

bool TFDScripts::execSweep(bool showUserNameMsgProgress, TLinhasProgresso *vMemoLines)
{
    // Shares its error text with execAnalyze, so each of the two erases what the other left.
    FErrorValidateExec.clear();
    try {
        FirebirdServiceManager servico(loginServico(false));
        servico.repair(vDatabase, FirebirdServiceManager::SweepDb, saidaProgresso(showUserNameMsgProgress, vMemoLines));
    } catch (const Error &e) {
        acrescentaErro(FErrorValidateExec, linhaProgresso(e.message(), false));
        throw;
    }
    return true;
}

bool TFDScripts::execBackup(const QString &pathBackupFile, bool showUserNameMsgProgress, TLinhasProgresso *vMemoLines)
{
    FErrorBackupExec.clear();
    // A blank file name returns false with an empty error text, while a failure of the service
    // throws; callers must handle both.
    if (pathBackupFile.trimmed().isEmpty())
        return false;
    try {
        FirebirdServiceManager servico(loginServico(false));
        servico.backup(vDatabase, pathBackupFile.trimmed(), true, saidaProgresso(showUserNameMsgProgress, vMemoLines));
    } catch (const Error &e) {
        acrescentaErro(FErrorBackupExec, linhaProgresso(e.message(), false));
        throw;
    }
    return true;
}

namespace {
// The suite's user may change a database it owns; one owned by the server's administrator
// is changed with the administrator's login.
template <typename Acao>
void comoDonoOuAdministrador(const ServiceLogin &usuario, const ServiceLogin &administrador, Acao acao)
{
    try {
        FirebirdServiceManager servico(usuario);
        acao(servico);
    } catch (const ServerError &e) {
        const QString t = e.message();
        if (!t.contains(QLatin1String("SYSDBA or owner")) && !t.contains(QLatin1String("no permission")))
            throw;
        try {
            FirebirdServiceManager servico(administrador);
            acao(servico);
        } catch (const Error &) {
            throw e;
        }
    }
}
} // namespace

void TFDScripts::desligaBanco()
{
    comoDonoOuAdministrador(loginServico(false), loginServico(true),
                            [this](FirebirdServiceManager &servico) { servico.shutdownFull(vDatabase, 0); });
}

void TFDScripts::religaBanco()
{
    comoDonoOuAdministrador(loginServico(false), loginServico(true),
                            [this](FirebirdServiceManager &servico) { servico.bringOnline(vDatabase); });
}

bool TFDScripts::execRestore(const QString &pathBackupFile, bool showUserNameMsgProgress, TLinhasProgresso *vMemoLines,
                             bool substitui)
{
    FErrorRestoreExec.clear();
    if (pathBackupFile.trimmed().isEmpty())
        return false;
    try {
        RestoreOptions opcoes;
        opcoes.replace = substitui;
        opcoes.useAllSpace = true;
        opcoes.pageSize = (QStringLiteral("0") + _paramsConfig.PageSize.trimmed()).toInt();
        FirebirdServiceManager servico(loginServico(false));
        if (substitui) {
            // The engine drops the database it replaces before it finds out that the file
            // is no backup (or a broken one): the backup is first restored beside it, and
            // only a backup that restores whole replaces the database.
            RestoreOptions prova = opcoes;
            prova.replace = false;
            // A name of this run's own: a file that was there is never removed.
            const QString ensaio = vDatabase + QStringLiteral(".restaurando.%1.%2")
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            try {
                servico.restore(pathBackupFile.trimmed(), ensaio, prova, false, {});
            } catch (...) {
                QFile::remove(ensaio);
                throw;
            }
            QFile::remove(ensaio);
        }
        servico.restore(pathBackupFile.trimmed(), vDatabase, opcoes, true, saidaProgresso(showUserNameMsgProgress, vMemoLines));
    } catch (const Error &e) {
        acrescentaErro(FErrorRestoreExec, linhaProgresso(e.message(), false));
        throw;
    }
    return true;
}
