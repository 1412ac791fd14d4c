#pragma once
// The main data module: the shared connection, the entity record, the entity row and
// logo that every report heading shows, and the user context handed over at start.
#include "data/ContextoUsuario.h"
#include "data/Entidade.h"
#include "diagnostics/fimdoprograma.h"
#include "shell/Configuracao.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class TFDConnection;
class TFDQuery;
class TClientDataSet;
class DataSetProvider;
class TCadCli;
class QWidget;
class MemDataSet;
class DocumentosXmlDB;
class Report;
class TdmNewLog;
class TdmRelatorios;
struct ContextoPublicacao;

class Tdm : public QObject {
    Q_OBJECT
public:
    // Creates the module (DataModuleCreate runs at once). Throws FimDoPrograma when the
    // database cannot be reached. Start-up makes the program's one module and hands it to
    // the windows and links that need it.
    static Tdm *Cria(const ContextoUsuario &contexto, QObject *parent = nullptr);
    ~Tdm() override;

    TFDConnection *Conexao;
    TFDConnection *ConexaoAnt;
    TCadCli *CADCLI = nullptr;
    bool vPublicaPortal = false;
    // Set at start-up and handed on to whoever needs them: the audit log of the program's
    // own writes (the base data module's, bound to Conexao) and the stored layouts. Null
    // before (and where a test makes neither): nothing audited, built-in layouts.
    TdmNewLog *LogPrograma = nullptr;
    TdmRelatorios *Relatorios = nullptr;
    // The installation start-up resolved, once, for the windows that read beyond the
    // current database (none where a test makes the module alone).
    std::optional<Instalacao> instalacao;

    std::unique_ptr<TFDQuery> sqlCliente;
    std::unique_ptr<DataSetProvider> dspCliente;
    TClientDataSet *cdsCliente;
    std::unique_ptr<TFDQuery> sqlLogo;
    std::unique_ptr<DataSetProvider> dspLogo;
    TClientDataSet *cdsLogo;

    // The signature definitions the dialog edits.
    std::unique_ptr<MemDataSet> CdsAssinatura;

    // Named XML documents in XMLFORFILES (ARQUIVO: year folder + document name).
    void SAVE_XML_DB(MemDataSet &CDS, const QString &ARQUIVO);
    void LOAD_XML_DB(MemDataSet &CDS, const QString &ARQUIVO);
    bool XML_DB_EXISTE(const QString &ARQUIVO);
    DocumentosXmlDB &documentos() { return *m_documentos; }

    // Publishes a printed report to the transparency portal (asks first unless
    // vPublicaPortal); answers whether a row was written.
    bool SALVA_WEB(const QString &Entidade, const QString &SIGLA, const QString &Titulo, const QString &PERIODO, Report &ppreport,
                   const QString &PGRUPO, const QString &PSUBGRUPO, const QString &ITEM);
    // The entity the program works on, as its record loaded it (none before it exists).
    Entidade entidade() const;
    // What publication needs of this module: the connection, entity, user, key.
    ContextoPublicacao contextoPublicacao() const;

    QString getTAVU_Codigo() const { return m_contexto.codigo; }
    QString getTAVU_Usuario() const { return m_contexto.nome; }
    QString getTAVU_Empresa() const { return m_empresaLogin; }
    QString getTAVU_Login() const { return m_empresaLogin; }
    // The login of the user, for telemetry.
    QString loginUsuario() const { return m_contexto.login; }

    // Sets the window's caption to the program's version.
    static void CaptionForm(QWidget *NameForm);

private:
    Tdm(const ContextoUsuario &contexto, QObject *parent);
    void DataModuleCreate();
    void ConexaoBeforeConnect(TFDConnection &conexao, bool anterior);

    ContextoUsuario m_contexto;
    std::unique_ptr<DocumentosXmlDB> m_documentos;
    QString m_empresaLogin;   // no entity code is handed over to this module
};

// The multi-entity fragment of the module's entity, or empty without the module or before
// its entity record exists.
QString FiltraDBAtual(const Tdm *dm, const QString &ALIAS, const QString &TPFILTRO);
