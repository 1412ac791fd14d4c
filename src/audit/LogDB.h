#pragma once
// The database log context: on one connection it tells the database session who is
// working and from where (session context variables that the suite's triggers read,
// through the procedure SET_CONTEXTO), switches the database's own logging on or off,
// names tables that must not be logged, and adds free texts to the log (procedure ADDLOG).
//
//     CriaLogDB(conexao)->logLigado().addTextoLog("Backup feito", TAcaoLogDB::BACKUP, -1);
//
// Obtained from CriaLogDB only; an object lives as long as a reference to it.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class DbConnection;

enum class TAcaoLogDB {
    INCLUIU, ALTEROU, EXCLUIU, EXECUTOU, ENTROU, SAIU, SQL, ERRO, MSG, BACKUP, IMPLANTA, REIMPL, ACESSO, TERMO,
    AUTORIZA, LAYOUT, INCORPDE, DESINCDE, DESINCLE, TABDEF
};

// The action's name, as ADDLOG receives it ("INCLUIU", ...).
QString NomeAcaoLogDB(TAcaoLogDB acao);

// A text as the audit log's columns can hold it: the suite's databases keep text in
// WIN1252, so every character that code page lacks (an emoji, CJK, a control of the C1
// range) becomes "?" (one per character) instead of failing the whole row. Everything that
// goes into the log, in either mode, passes here.
QString TextoQueOLogGuarda(const QString &texto);

class ILogDB {
public:
    virtual ~ILogDB() = default;
    virtual ILogDB &iniciaLog() = 0;
    virtual ILogDB &logLigado() = 0;
    virtual ILogDB &logDesligado() = 0;
    virtual ILogDB &logNomeUsuarioTAVU(const QString &ANomeUsuarioTAVU) = 0;
    virtual ILogDB &logCpfUsuarioTAVU(const QString &ACpfUsuarioTAVU) = 0;
    virtual ILogDB &addTabelaIgnoraLog(const QString &ATabelaIgnoraLog) = 0;
    virtual ILogDB &addTextoLog(const QString &ATexto, int ADB) = 0;
    virtual ILogDB &addTextoLog(const QString &ATexto, TAcaoLogDB AAcao, int ADB) = 0;
    virtual ILogDB &addTextoLog(const QString &ATexto, TAcaoLogDB AAcao, const QString &ATabela, int ADB) = 0;
};

using ILogDBPtr = std::shared_ptr<ILogDB>;

// A log context on the connection; connects it (and sends the context) when it is not
// connected. Raises "Obrigado informar a conexão!!!" without a connection.
ILogDBPtr CriaLogDB(DbConnection *conexao);

class TLogDB : public ILogDB {
public:
    // Not for use: raises "Não use o constructor da classe diretamente, recupere a
    // instância ativa com TLogDB.GetInstance".
    TLogDB();
    ~TLogDB() override = default;

    ILogDB &iniciaLog() override;
    ILogDB &logLigado() override;
    ILogDB &logDesligado() override;
    ILogDB &logNomeUsuarioTAVU(const QString &ANomeUsuarioTAVU) override;
    ILogDB &logCpfUsuarioTAVU(const QString &ACpfUsuarioTAVU) override;
    ILogDB &addTabelaIgnoraLog(const QString &ATabelaIgnoraLog) override;
    ILogDB &addTextoLog(const QString &ATexto, int ADB) override;
    ILogDB &addTextoLog(const QString &ATexto, TAcaoLogDB AAcao, int ADB) override;
    ILogDB &addTextoLog(const QString &ATexto, TAcaoLogDB AAcao, const QString &ATabela, int ADB) override;

    // "S" when the program is a library or runs from a network path ("\\" or "//" in it).
    static QString sessaoWeb(const QString &caminho, const QString &nome);
    // A value written as a quoted SQL string.
    static QString QuotedStr(const QString &texto);

private:
    friend ILogDBPtr CriaLogDB(DbConnection *conexao);
    struct Conexao {};
    TLogDB(Conexao, DbConnection *conexao);

    void executaDireto(const QString &sql);
    void executaComParametros(const QString &sql, const QStringList &nomes, const QVariantList &valores);
    void defineContexto(const QString &variavel, const QString &valor);

    DbConnection *FConexaoFD = nullptr;
    QString F_SESSION_EXCEPT_TABLES;
};
