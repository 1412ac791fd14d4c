#include "shell/LigacaoAuditoria.h"

#include "shell/Configuracao.h"
#include "shell/Tdm.h"
#include "audit/AmbienteAuditoria.h"
#include "audit/LogDB.h"
#include "audit/uDm_Log.h"
#include "data/TCadCli.h"
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "data/uDm_Base.h"
#include "maintenance/TFDScripts.h"

#include <QObject>

namespace {
// Without a main data module: no entity, no user.
AmbienteAuditoria ambienteSemEntidade()
{
    AmbienteAuditoria a;
    a.entidadeExiste = []() { return false; };
    a.estruturaDB = []() { return false; };
    a.numeroDB = []() { return -1; };
    a.filtraDB = [](const QString &, const QString &) { return QString(); };
    a.usuario = []() { return QString(); };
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
        utilitario._paramsConfig.EsperaConexao = EsperaConexao();
        utilitario.setParamsConfig();
        return utilitario.getVrsFD();
    };
    return a;
}
} // namespace

void LigaAuditoria()
{
    DefineAmbienteAuditoria(ambienteSemEntidade());
    TFDScripts::defineDesligaLog([](DbConnection &conexao) { CriaLogDB(&conexao)->logDesligado(); });
}

namespace {
// What is installed, with the entity and the user of the module `dm`.
AmbienteAuditoria ambienteDoModulo(Tdm &dm)
{
    AmbienteAuditoria a = ambienteAuditoria();
    const AmbienteAuditoria semEntidade = ambienteSemEntidade();
    a.entidadeExiste = semEntidade.entidadeExiste;
    a.estruturaDB = semEntidade.estruturaDB;
    a.numeroDB = semEntidade.numeroDB;
    a.filtraDB = semEntidade.filtraDB;
    if (TCadCli *cadcli = dm.CADCLI) {
        // The entity does not change while the module lives: its record's answers are taken once.
        const bool estrutura = cadcli->GetEstruturaDB();
        const int numero = cadcli->GetDB();
        const Entidade entidade = dm.entidade();
        a.entidadeExiste = []() { return true; };
        a.estruturaDB = [estrutura]() { return estrutura; };
        a.numeroDB = [numero]() { return numero; };
        a.filtraDB = [entidade](const QString &alias, const QString &tipo) { return entidade.filtro(alias, tipo); };
    }
    const QString usuario = dm.getTAVU_Usuario();
    a.usuario = [usuario]() { return usuario; };
    return a;
}
} // namespace

AuditoriaDoModulo::AuditoriaDoModulo(Tdm &dm) : m_ambiente(ambienteDoModulo(dm)) {}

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

ModulosAuditoria CriaModulosBase(Tdm &dm)
{
    ModulosAuditoria m;
    OrigemTdmBase origem;
    Tdm *modulo = &dm;
    origem.conexao = dm.Conexao;
    origem.empresa = [modulo]() { return modulo->getTAVU_Empresa(); };
    origem.usuario = [modulo]() { return modulo->getTAVU_Usuario(); };
    origem.codigo = [modulo]() { return modulo->getTAVU_Codigo(); };
    origem.login = [modulo]() { return modulo->getTAVU_Login(); };
    origem.textoSqlLogo = [modulo]() { return modulo->sqlLogo ? modulo->sqlLogo->sql() : QString(); };
    origem.criaLog = []() -> std::unique_ptr<ModuloLog> { return std::make_unique<TdmNewLog>(); };
    m.base = new TdmBase(std::move(origem), &dm);
    // The program's own writes are audited through the base module's log, which is bound
    // to the shared connection; the main data module hands it on.
    dm.LogPrograma = static_cast<TdmNewLog *>(m.base->_Log());
    // The second audit log: created at start, its connection never set.
    m.log = new TdmNewLog(&dm);
    return m;
}
