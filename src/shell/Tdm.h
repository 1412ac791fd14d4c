#pragma once
// The main data module: the shared connection, the entity record, the entity row and
// logo that every report heading shows, and the user context handed over at start.
#include <QObject>
#include <QString>
#include <memory>

class TFDConnection;
class TFDQuery;
class TClientDataSet;
class DataSetProvider;
class TCadCli;
class QWidget;

// What the launching suite hands over at start.
struct ContextoUsuario {
    QString codigo;
    QString nome;
    QString login;
    QString base;   // database (entity) number, blank when none
};

// Raised when a start-up step has shown its message and the program must end.
class FimDoPrograma : public std::exception {
public:
    explicit FimDoPrograma(QString mensagem) : m_mensagem(std::move(mensagem)) {}
    const QString &mensagem() const { return m_mensagem; }
    const char *what() const noexcept override { return "Fim do programa"; }

private:
    QString m_mensagem;
};

class Tdm : public QObject {
    Q_OBJECT
public:
    // Creates the one instance (DataModuleCreate runs at once). Throws FimDoPrograma
    // when the database cannot be reached.
    static Tdm *Cria(const ContextoUsuario &contexto, QObject *parent = nullptr);
    static Tdm *instancia();
    ~Tdm() override;

    TFDConnection *Conexao;
    TFDConnection *ConexaoAnt;
    TCadCli *CADCLI = nullptr;
    bool vPublicaPortal = false;

    std::unique_ptr<TFDQuery> sqlCliente;
    std::unique_ptr<DataSetProvider> dspCliente;
    TClientDataSet *cdsCliente;
    std::unique_ptr<TFDQuery> sqlLogo;
    std::unique_ptr<DataSetProvider> dspLogo;
    TClientDataSet *cdsLogo;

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
    QString m_empresaLogin;   // no entity code is handed over to this module
};

// The multi-entity fragment of the current entity, or empty before the entity record exists.
QString FiltraDBAtual(const QString &ALIAS, const QString &TPFILTRO);
