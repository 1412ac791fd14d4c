#pragma once
// TdmBase: general services for screens that edit the suite's tables: five scratch
// queries on the shared connection, the message and focus texts a screen fills while it
// validates, the state of the edit, the user context, an audit log of its own, and
// saving named client datasets in one transaction, the next key of a table, a number
// with a mask, collecting error texts.
#include "data/ModuloLog.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class DbConnection;
class TFDQuery;
class TClientDataSet;
class DataSetProvider;

enum class tCondicao { tIndefinida, tConsultando, tIncluindo, tAlterando, tExcluindo };

// What the base data module takes from the main data module; the start-up fills it.
struct OrigemTdmBase {
    DbConnection *conexao = nullptr;                 // Tdm.Conexao (none: Tdm does not exist)
    std::function<QString()> empresa, usuario, codigo, login;
    std::function<QString()> textoSqlLogo;           // Tdm.sqlLogo's text; empty when there is none
    std::function<std::unique_ptr<ModuloLog>()> criaLog;
};

class TdmBase : public QObject {
    Q_OBJECT
public:
    explicit TdmBase(OrigemTdmBase origem, QObject *parent = nullptr);
    ~TdmBase() override;

    DbConnection *Conexao() const { return FConexao; }
    void setConexao(DbConnection *Value);

    QString MsgSucesso() const { return FMsgSucesso; }
    void setMsgSucesso(const QString &v) { FMsgSucesso = v; }
    QString MsgErro() const { return FMsgErro; }
    void setMsgErro(const QString &v) { FMsgErro = v; }
    QString MsgPergunta() const { return FMsgPergunta; }
    void setMsgPergunta(const QString &v) { FMsgPergunta = v; }
    QString ComponenteFocus() const { return FComponenteFocus; }
    void setComponenteFocus(const QString &v) { FComponenteFocus = v; }
    QString TabFocus() const { return FTabFocus; }
    void setTabFocus(const QString &v) { FTabFocus = v; }
    QString TabFocus2() const { return FTabFocus2; }
    void setTabFocus2(const QString &v) { FTabFocus2 = v; }
    QString ComponenteClick() const { return FComponenteClick; }
    void setComponenteClick(const QString &v) { FComponenteClick = v; }
    tCondicao Condicao() const { return FCondicao; }
    void setCondicao(tCondicao c) { FCondicao = c; }
    bool Incluindo() const { return FCondicao == tCondicao::tIncluindo; }
    bool Alterando() const { return FCondicao == tCondicao::tAlterando; }

    QString Tavu_Empresa() const;
    QString Tavu_Usuario() const;
    QString Tavu_Codigo() const;
    QString Tavu_Login() const;

    void LimparMsgs();
    QString FormataComMascara(const QString &vMascara, const QVariant &vValor) const;
    void Tratar_Erro_Base(const QString &vErro);
    QVariant Gerar_PGE(const QString &vTabela);
    // `Tabelas`: a dataset name or a list of names; `Dados`: a data packet or a list of
    // packets in the same order; `Retorno` receives the first dataset's packet.
    void _Salvar(const QVariant &Tabelas, const QVariant &Dados, QVariant &Retorno);

    // The statement Gerar_PGE runs; the table name goes as its parameter TABELA.
    static QString SqlGerarPGE();
    static QString TabelaGerarPGE(const QString &vTabela) { return vTabela.trimmed().toUpper(); }

    // Components of modules built on this one: queries and client datasets by name (with
    // the provider that writes a dataset's changes).
    void registraQuery(const QString &nome, TFDQuery *query);
    void registraDataSet(const QString &nome, TClientDataSet *dataSet, DataSetProvider *provider);

    ModuloLog *_Log() const { return F_Log.get(); }
    int Erros = 0;

    std::unique_ptr<TFDQuery> sqlAux, sqlValida, sqlBusca, sqlAtualiza, sqlPGE;

private:
    void DataModuleCreate();

    OrigemTdmBase FOrigem;
    DbConnection *FConexao = nullptr;
    QString FMsgSucesso, FMsgErro, FMsgPergunta, FComponenteFocus, FTabFocus, FTabFocus2, FComponenteClick;
    tCondicao FCondicao = tCondicao::tIndefinida;
    std::unique_ptr<ModuloLog> F_Log;
    QList<QPair<QString, TFDQuery *>> FQueries;
    struct DataSetRegistrado {
        QString nome;
        TClientDataSet *dataSet;
        DataSetProvider *provider;
    };
    QList<DataSetRegistrado> FDataSets;
};
