#pragma once
// TdmNewLog: the audit log that screens (and the program's own writes) call. Per database
// it works in one of two modes:
// - table mode: the module inserts one LOG_DB row per event;
// - trigger mode (the catalogue holds the trigger TLOG_CADCLI): the database logs data
//   changes by itself; the module tells the session who is working, switches the
//   database's logging on or off and adds explicit texts through the log context (TLogDB).
#include "audit/LogDB.h"
#include "data/ModuloLog.h"
#include "platform/db/fielddef.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class DbConnection;
class TFDQuery;
class MemDataSet;
struct MemChange;

enum class TAcao {
    acIncluiu, acAlterou, acExcluiu, acExecutou, acEntrou, acSaiu, acSQL, acErro, acMsg, acLayout, acImplanta,
    acTermo, acAutoriza, acBackup
};

// The word written to LOG_DB.ACAO ("INCLUIU" ...) and the log context's action of the
// same name.
QString PalavraAcao(TAcao acao);
TAcaoLogDB AcaoLogDB(TAcao acao);

enum class TUpdateKind { ukModify, ukInsert, ukDelete, ukOutro };

// One field of a pending change, with its old and new values. A new value is "assigned"
// when the change sets it (every non-null value of an insert, the changed fields of a
// modify); an old value when the row had one (modify and delete).
struct CampoAlteracao {
    QString nome;
    FieldType tipo = FieldType::String;
    QVariant antigo;
    QVariant novo;
    bool antigoAtribuido = false;
    bool novoAtribuido = false;
};
using RegistroAlteracao = QList<CampoAlteracao>;

// The pending change of a client dataset as the log reads it.
RegistroAlteracao RegistroDaAlteracao(const MemDataSet &dataSet, const MemChange &alteracao);
TUpdateKind TipoDaAlteracao(const MemChange &alteracao);

// A field value as the change text writes it ("Em branco" for an empty one).
QString TextoValorLog(const QVariant &valor, bool atribuido, FieldType tipo);

class TdmNewLog : public QObject, public ModuloLog {
    Q_OBJECT
public:
    explicit TdmNewLog(QObject *parent = nullptr);
    ~TdmNewLog() override;

    // Audits one of the program's own operations (a signature save, a publication, a
    // layout change) under the user of the user context. Answers the error text when the
    // row could not be written, empty when it was. Whoever does the operation gets the log
    // from whoever set it up (the shell's is the base data module's, bound to the shared
    // connection; `gerar` makes one on the module's connection).
    QString RegistraOperacao(TAcao acao, const QString &texto);
    // The same under the user the caller names (the context's when blank).
    QString RegistraOperacao(TAcao acao, const QString &texto, const QString &usuario);

    DbConnection *ConexaoProjeto() const override { return FCnxProjeto; }
    void setConexaoProjeto(DbConnection *conexao) override;
    bool IgnoraLog() const { return FIgnoraLog; }
    void setIgnoraLog(bool valor) { FIgnoraLog = valor; }

    TAcao _Acao = TAcao::acIncluiu;

    void Log(const QString &_Usuario, const QString &_Tabela, const RegistroAlteracao &_DataSet, TUpdateKind _UpdateKind);
    void Log(const QString &_Usuario, const QString &_CPF, const QString &_Tabela, const RegistroAlteracao &_DataSet,
             TUpdateKind _UpdateKind);
    void Log_Login(const QString &_Usuario);
    void Log_Login(const QString &_Usuario, const QString &_CPF);
    void Log_Login_Completo(const QString &_Usuario, const QString &_Computador, const QString &_UserWindows,
                            const QString &_Ip);
    void Log_Login_Completo(const QString &_Usuario, const QString &_CPF, const QString &_Computador,
                            const QString &_UserWindows, const QString &_Ip);
    void Log_Logout(const QString &_Usuario);
    void Log_Logout(const QString &_Usuario, const QString &_CPF);
    void Log_SQL(const QString &_Usuario, const QString &_Log, TAcao _Acao);
    void Log_SQL(const QString &_Usuario, const QString &_CPF, const QString &_Log, TAcao _Acao);
    // `_Params`: the statement's parameters, name and value, in order.
    void Log_ExecSQL(const QString &_Usuario, const QString &_Log, const QList<QPair<QString, QVariant>> &_Params);
    void Log_ExecSQL(const QString &_Usuario, const QString &_CPF, const QString &_Log,
                     const QList<QPair<QString, QVariant>> &_Params);
    void Log_Login_Erro(const QString &_Usuario);
    void Log_Login_Erro(const QString &_Usuario, const QString &_CPF);
    void Log_Msg(const QString &_Usuario, const QString &_Log);
    void Log_Msg(const QString &_Usuario, const QString &_CPF, const QString &_Log);
    void Log_Implanta(const QString &_Usuario, const QString &_Log);
    void Log_Implanta(const QString &_Usuario, const QString &_CPF, const QString &_Log);

    bool logPorTriggers();
    void logEstruturaDB();
    QVariant getUsuarioCPF(const QString &_Usuario, const QString &_CPF);
    void setUsuarioCPF(const QString &_vTAVU_Login, const QString &_vTAVU_Usuario, const QString &_vTAVU_UsuarioCPF);
    QString GetEnvVarValue(const QString &VarName) const;

    // The change text of Log for a record (table mode's LOG column).
    QString TextoAlteracao(const QString &_Tabela, const RegistroAlteracao &_DataSet, TUpdateKind _UpdateKind);
    // The text of Log_ExecSQL.
    static QString TextoExecSQL(const QString &_Log, const QList<QPair<QString, QVariant>> &_Params);

    // The CPF cache, for inspection.
    QString usuarioAtivo() const { return vUsuarioAtivo; }
    QString usuarioCPF() const { return vUsuarioCPF; }
    // The insert statement as logEstruturaDB prepared it.
    QString textoSqlLog() const;

    std::unique_ptr<TFDQuery> qrPK, qrUnqIXU, sqlLog, sqlAux;

private:
    void DataModuleCreate();
    // The frame of every logging operation.
    void registra(const QString &_Usuario, const QString &_CPF, TAcao acao, const QString &palavra,
                  const QString &tabela, const QString &textoTabela, const QString &textoTrigger, bool comTextoTrigger);
    void registraCom(const QString &_Usuario, const QString &_CPF, TAcao acao, const QString &palavra,
                     const QString &tabela, const std::function<QString()> &textoTabela, const QString &textoTrigger,
                     bool comTextoTrigger);
    QString linhasMaquina() const;
    QString linhaChaves(const QString &titulo, TFDQuery &consulta, const RegistroAlteracao &registro,
                        TUpdateKind tipo);
    bool multiEntidade() const;
    QString filtroEntidade() const;

    DbConnection *FCnxProjeto = nullptr;
    bool FIgnoraLog = false;
    QString vUsuarioAtivo;
    QString vUsuarioCPF;
    QString vCamCnxDataBase;
    bool vLogPorTriggers = false;
};
