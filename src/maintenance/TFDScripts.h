#pragma once
// The suite's toolbox for work on a Firebird database and its server: server and
// on-disk structure versions, the other programs attached, SQL scripts (optionally in
// one transaction and with the database's own audit logging off), validation, sweep,
// backup and restore, the server's folder and the suite's user on the server.
//
// It works through a connection of its own and through the Firebird service manager,
// never through the program's shared connection. A location that names a server
// ("srv/3050:path", "srv:path") reaches the server's service manager over TCP; a plain
// path (or an alias) uses the embedded engine in this process.
#include "data/TFDConnection.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DbConnection;
class DbQuery;
class FirebirdServiceManager;
struct ServiceLogin;

// The settings.
struct TParamsConfig {
    QString Server_Port_Database;  // server/port:path, a plain path, or an alias
    QString User_Name;             // the suite's database user
    QString Password;
    QString ClientLib;             // file of the Firebird client library
    QString PageSize;              // page size for restores
    QString DefaultCharacter;      // character set of the connection and the scripts
    QString Default_User_Name;     // the server administrator
    QString Default_Password;
    int EsperaConexao = EsperaConexaoPadrao;   // seconds a connect waits for the server to answer
};

// The answers.
struct TGetParams {
    QString GetFD, GetDescFD, GetSiglaFD, GetVrsFBClientRequired;
    QString GetODS, GetDescODS, GetSiglaODS, GetPageSize, GetDescPageSize;
};

// Lines a service's progress goes to: kept, and handed on as they come.
class TLinhasProgresso {
public:
    TLinhasProgresso() = default;
    explicit TLinhasProgresso(std::function<void(const QString &)> aoAdicionar) : m_aoAdicionar(std::move(aoAdicionar)) {}
    void Add(const QString &linha);
    const QStringList &Lines() const { return m_linhas; }

private:
    QStringList m_linhas;
    std::function<void(const QString &)> m_aoAdicionar;
};

class TFDScripts {
public:
    // The file name of the platform's Firebird client library.
    static QString bibliotecaClientePadrao();
    // The administrator's defaults; the deployment's settings override them.
    static QString usuarioAdministradorPadrao() { return QStringLiteral("SYSDBA"); }
    static QString senhaAdministradorPadrao() { return QStringLiteral("vorpaluxe"); }

    // How the database's own logging is switched off on a connection (the audit layer
    // installs it at start-up: a log context that sends SESSION_LOG 'N').
    // The family, short code and required client of a server version text (GetFD), and
    // the family of an on-disk structure (GetODS).
    static void ClassificaFD(TGetParams &g);
    static void ClassificaODS(TGetParams &g);
    // The client library file for a setting (`pastaExe` ends with "/"). This process uses
    // the client library it is linked with; the answer is what the setting names.
    static QString BibliotecaCliente(const QString &clientLib, const QString &pastaExe);

    static void defineDesligaLog(std::function<void(DbConnection &)> desliga);

    // `_dm` owns the components (the connection and queries), as a data module would.
    explicit TFDScripts(QObject *_dm);
    virtual ~TFDScripts();
    TFDScripts(const TFDScripts &) = delete;
    TFDScripts &operator=(const TFDScripts &) = delete;

    TParamsConfig _paramsConfig;
    TGetParams _getParams;

    void setParamsConfig();
    bool testCnx(bool vMsgError);
    void closeCnx();
    QString getVrsFD();
    QString getVrsDB();
    QString getCaminhoFD();
    QString getListaProcessosConectados();
    bool verifFD_addUsrDB();
    // Whether the last verifFD_addUsrDB added the suite's user to the server.
    bool pUsuarioIncluido() const { return FUsuarioIncluido; }
    bool execScripts(const QString &_sqls, int _nroScript, bool usaTransaction, bool logLigado);
    bool execAnalyze(bool showUserNameMsgProgress, TLinhasProgresso *vMemoLines);
    bool execSweep(bool showUserNameMsgProgress, TLinhasProgresso *vMemoLines);
    bool execBackup(const QString &pathBackupFile, bool showUserNameMsgProgress, TLinhasProgresso *vMemoLines);
    // Restores into the database of the location; `substitui` lets it overwrite a database
    // that exists there.
    bool execRestore(const QString &pathBackupFile, bool showUserNameMsgProgress, TLinhasProgresso *vMemoLines,
                     bool substitui = true);

    // Takes the database of the location offline (full shutdown: no new attachment, also
    // through the server; refused while other programs are attached) and puts it back.
    void desligaBanco();
    void religaBanco();

    QObject *pDM() const { return FDM; }
    QString pDatabase() const { return vDatabase; }
    QString pServer() const { return vServer; }
    QString pPort() const { return vPort; }
    // Whether the services go to a server over TCP (else the embedded engine).
    bool pComServidor() const { return FComServidor; }
    QString pClientLib() const { return FClientLib; }
    // The connection string the utility's connection uses.
    QString pLocalConexao() const;
    int pNroScriptExec() const { return FNroScriptExec; }
    QString pErrorScriptExec() const { return FErrorScriptExec; }
    QString pErrorValidateExec() const { return FErrorValidateExec; }
    QString pErrorBackupExec() const { return FErrorBackupExec; }
    QString pErrorRestoreExec() const { return FErrorRestoreExec; }

    // The utility's own connection (opened by testCnx).
    DbConnection *conexao() const { return _FDConnection; }

private:
    void divideLocal();
    void configuraConexao();
    ServiceLogin loginServico(bool administrador) const;
    // A progress line as it is shown: names (and passwords) of the logins masked.
    QString linhaProgresso(const QString &linha, bool mostraUsuario) const;
    std::function<void(const QString &)> saidaProgresso(bool mostraUsuario, TLinhasProgresso *linhas) const;
    // Answers how many statements failed (collected in pErrorScriptExec) when the script
    // does not run in one transaction; in one, the first failure is thrown.
    int executaScript(const QString &texto, bool usaTransaction);

    QObject *FDM;
    DbConnection *_FDConnection;
    std::unique_ptr<DbQuery> _FDQuery;
    QString vServer, vPort, vDatabase;
    bool FComServidor = false;
    QString FClientLib;
    bool FUsuarioIncluido = false;
    int FNroScriptExec = -1;
    QString FScript;
    QString FErrorScriptExec, FErrorValidateExec, FErrorBackupExec, FErrorRestoreExec;
};
