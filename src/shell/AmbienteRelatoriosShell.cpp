/*
 * Fills the set of callbacks through which the report module reaches the program. The entity's
 * filter, its number and the user's name are copied in when the set is built, while the folders
 * and the print stamp are looked up again at each call.
 */
#include "shell/AmbienteRelatoriosShell.h"

#include "reports/URelatorio.h"
#include "reports/uRelatorioImp.h"
#include "shell/Configuracao.h"
#include "shell/Fundo.h"
#include "data/TCadCli.h"
#include "platform/errors.h"

AmbienteRelatorios AmbienteRelatoriosDe(DbConnection *conexao, TCadCli *cadcli, const QString &usuario, bool comJanelas, TdmNewLog *log)
{
    AmbienteRelatorios a;
    a.Conexao = conexao;
    a.Log = log;
    // The entity does not change while the module lives: its number is taken once.
    const Entidade entidade = cadcli ? cadcli->entidade() : Entidade {};
    a.FiltraDB = [entidade](const QString &ALIAS, const QString &TPFILTRO) { return entidade.filtro(ALIAS, TPFILTRO); };
    a.GetDB = [numero = entidade.numeroDB] { return numero; };
    a.CaminhoBase = [](const QString &Tipo) { return CaminhoBase(Tipo); };
    a.VersaoPrograma = [] { return VersaoPrograma(); };
    a.Usuario = [usuario] { return usuario; };
    // The pointer itself is captured and read at each call, so it must outlive every copy of this
    // function.
    a.DataHoraRel = [cadcli]() -> QString {
        if (!cadcli)
            return QString();
        try {
            return cadcli->GetCampo(QStringLiteral("DATAHORAREL"));
        } catch (const DataError &) {
            return QString();   // a database without the column prints without the stamp
        }
    };
    // Without windows these three members stay as AmbienteRelatorios initialises them.
    if (comJanelas) {
        a.AbreFundo = [](QDialog *janela) { return AbreFundo(janela); };
        a.Gerenciador = &TFRelatorio::Abre;
        a.Escolha = &TFRelatorioImp::Escolhe;
    }
    return a;
}
