#include "shell/LigacaoAuditoria.h"

#include "shell/Configuracao.h"
#include "shell/TCadCli.h"
#include "shell/Tdm.h"
#include "audit/AmbienteAuditoria.h"
#include "audit/LogDB.h"
#include "audit/uDm_Log.h"
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "data/uDm_Base.h"
#include "maintenance/TFDScripts.h"

#include <QObject>

void LigaAuditoria()
{
    AmbienteAuditoria a;
    a.entidadeExiste = []() { return Tdm::instancia() && Tdm::instancia()->CADCLI; };
    a.estruturaDB = []() { return Tdm::instancia() && Tdm::instancia()->CADCLI && Tdm::instancia()->CADCLI->GetEstruturaDB(); };
    a.numeroDB = []() { return Tdm::instancia() && Tdm::instancia()->CADCLI ? Tdm::instancia()->CADCLI->GetDB() : -1; };
    a.filtraDB = [](const QString &alias, const QString &tipo) { return FiltraDBAtual(alias, tipo); };
    a.usuario = []() { return Tdm::instancia() ? Tdm::instancia()->getTAVU_Usuario() : QString(); };
    a.versaoPrograma = []() { return VersaoPrograma(); };
    a.tipoConexao = []() {
        return LeConfiguracao(QStringLiteral("TAVU"), QStringLiteral("Tipo"), QStringLiteral("TERMINAL"));
    };
    a.versaoServidor = [](const QString &local, const QString &usuario, const QString &senha) {
        // A temporary utility on a data module of its own, freed afterwards.
        QObject dm;
        TFDScripts utilitario(&dm);
        utilitario._paramsConfig.Server_Port_Database = local;
        utilitario._paramsConfig.User_Name = usuario;
        utilitario._paramsConfig.Password = senha;
        utilitario.setParamsConfig();
        return utilitario.getVrsFD();
    };
    DefineAmbienteAuditoria(std::move(a));
    TFDScripts::defineDesligaLog([](DbConnection &conexao) { CriaLogDB(&conexao)->logDesligado(); });
}

QString UsuarioAdministradorBanco()
{
    return LeConfiguracao(QStringLiteral("VELSARO"), QStringLiteral("AdministradorBanco"),
                          TFDScripts::usuarioAdministradorPadrao());
}

QString SenhaAdministradorBanco()
{
    return LeConfiguracao(QStringLiteral("VELSARO"), QStringLiteral("SenhaAdministradorBanco"),
                          TFDScripts::senhaAdministradorPadrao());
}

ModulosAuditoria CriaModulosBase(QObject *dono)
{
    ModulosAuditoria m;
    Tdm *dm = Tdm::instancia();
    OrigemTdmBase origem;
    if (dm) {
        origem.conexao = dm->Conexao;
        origem.empresa = [dm]() { return dm->getTAVU_Empresa(); };
        origem.usuario = [dm]() { return dm->getTAVU_Usuario(); };
        origem.codigo = [dm]() { return dm->getTAVU_Codigo(); };
        origem.login = [dm]() { return dm->getTAVU_Login(); };
        origem.textoSqlLogo = [dm]() { return dm->sqlLogo ? dm->sqlLogo->sql() : QString(); };
    }
    origem.criaLog = []() -> std::unique_ptr<ModuloLog> { return std::make_unique<TdmNewLog>(); };
    m.base = new TdmBase(std::move(origem), dono);
    // The program's own writes are audited through the base module's log, which is bound
    // to the shared connection; the main data module hands it on.
    if (dm)
        dm->LogPrograma = static_cast<TdmNewLog *>(m.base->_Log());
    // The second audit log: created at start, its connection never set.
    m.log = new TdmNewLog(dono);
    return m;
}
