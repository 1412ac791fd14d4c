/*
 * Holds one CADCLI row and serves it in two ways. The const getters answer from members, so they
 * show the row as it was last loaded, while the other readers are non-const methods that go back
 * to the database. Both kinds depend on the connection passed to the constructor or to
 * setContextoDB. Writes go by column name through SetCampo, which the two lock setters also use.
 */
#pragma once
// The entity record: the single CADCLI row of the public entity whose accounts the
// database holds, the multi-entity filter fragment, and the suite's parameter table.
#include "data/Entidade.h"

#include <QString>
#include <memory>

class DbConnection;
class TFDQuery;
class TClientDataSet;
class DataSetProvider;

class TCadCli {
public:
    TCadCli(DbConnection *_Conexao, int _db);
    // Defined out of line because the unique_ptr members point to types that are only
    // forward-declared here; an inline destructor would need their full definitions in this
    // header.
    virtual ~TCadCli();

    // The queries and the dataset have a single owner, so pass this object by reference or
    // pointer, or carry the plain Entidade value instead.
    TCadCli(const TCadCli &) = delete;
    TCadCli &operator=(const TCadCli &) = delete;

    void refreshConnection(int _db);
    void setContextoDB(DbConnection *_Conexao);
    QString FiltraDB(const QString &ALIAS, const QString &TPFILTRO);
    QString GetCampo(const QString &campo);
    void SetCampo(const QString &campo, const QString &valor);
    QString RETORNA_PARAMETRO(const QString &MODULO, const QString &PARAMETRO);
    void FECHA_CDS_PARAMETRO();

    bool GetEstruturaDB();
    int GetDB();
    // The entity as loaded (row, number, code): what a run carries instead of this record.
    Entidade entidade();

    // Loaded values
    QString Exercicio() const { return FExercicio; }
    QString Estado() const { return FEstado; }
    QString CNPJ() const { return FCNPJ; }
    QString CLNT1() const { return FCLNT1; }
    QString CIDADE() const { return FCidade; }
    QString ENDERECO() const { return FENDERECO; }
    QString Cidade_IBGE() const { return FCidade_IBGE; }
    bool SEMXML() const { return FSEMXML; }
    bool CARREGAXML() const { return FCarregaXML; }
    bool CONTROLE_RESERVA() const { return FCONTROLE_RESERVA; }
    bool PCASP() const { return FPCASP; }
    bool GeraOrdemCreditoAutomatico() const { return FOrdcre; }
    int CICLO_PPA() const { return FCicloPPA; }
    int NROSCRIPT() const { return vNROSCRIPT; }

    // Read from the database each time
    QString Empresa();
    QString EmpresaTipo();
    QString CHAVE();
    bool EstruturaDB() { return GetEstruturaDB(); }
    int DB() { return GetDB(); }
    bool Implantado();
    QString LeiPPAInicial();
    QString LeiLDOInicial();
    QString PKLeiPPAInicial();
    QString PKLeiLDOInicial();
    QString LeiLOAInicial();
    QString TRAVA();
    QString TRAVADIARIO();
    // Hands the column name and text to SetCampo; this body does not assign FTRAVA itself.
    void setTRAVA(const QString &valor) { SetCampo(QStringLiteral("TRAVA"), valor); }
    void setTRAVADIARIO(const QString &valor) { SetCampo(QStringLiteral("TRAVADIARIO"), valor); }

private:
    void CarregaDados();
    void AtualizaEstrutura();
    bool conectado() const;
    QString umCampo(const QString &sql, const QString &campo);
    QString leiDoTipo(const QString &campoResultado, const QString &tipo);

    int vNROSCRIPT = -1;
    std::unique_ptr<TFDQuery> FQuery, FQryAux, FSqlConfig_TAVU;
    std::unique_ptr<DataSetProvider> FDspConfig_TAVU;
    std::unique_ptr<TClientDataSet> FCdsConfig_TAVU;
    // A plain pointer, unlike the members above: it does not keep the connection alive, so the
    // connection must outlast its use here.
    DbConnection *FConexao = nullptr;
    bool FAtualizado = false;
    QString FExercicio, FEstado, FCNPJ;
    bool FSEMXML = false;
    QString FCLNT1;
    int FCicloPPA = 0;
    bool FCONTROLE_RESERVA = false;
    QString FCidade, FENDERECO;
    bool FPCASP = false;
    QString FCidade_IBGE;
    bool FEstruturaDB = false;
    // Starts at the same -1 that TClientDataSet takes for a database with one entity; keep the two
    // defaults alike.
    int FDB = -1;
    QString FTRAVA, FTRAVADIARIO;
    bool FCarregaXML = false;
    bool FOrdcre = false;
    QString FEmpresa;   // EMPRESA as loaded with the row
};
