/*
 * Fills a ContextoDiagnostico with functions over the shell and installs it, so the diagnostics
 * reach the main window, the shared connection and the settings through it. The functions run when
 * the diagnostics call them, so they see the window, the module and the configuration as they are
 * at that moment.
 */
#include "shell/LigacaoDiagnostico.h"

#include "shell/Configuracao.h"
#include "shell/Tdm.h"
#include "data/TFDConnection.h"
#include "diagnostics/contextodiagnostico.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {
QWidget *janelaPrincipal()
{
    // Matched by class name through the meta-object, so the main window's header is not needed
    // here.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("TFrmPrincipalVelsaro"))
            return w;
    return nullptr;
}

// The shared connection's parameters, one "Nome=Valor" line each, as the connection holds them.
QString parametrosConexao(const Tdm *dm)
{
    // Without a module the parameter text is empty.
    if (!dm)
        return QString();
    const ConnectionParams &p = dm->Conexao->params();
    QStringList linhas;
    linhas << QStringLiteral("DriverID=FB") << QStringLiteral("Database=") + p.database << QStringLiteral("User_Name=") + p.user
           << QStringLiteral("Password=") + p.password << QStringLiteral("RoleName=") + p.role << QStringLiteral("ServerCharSet=WIN1252")
           << QStringLiteral("SQLDialect=3") << QStringLiteral("IsolationLevel=ReadCommitted");
    return linhas.join(QLatin1Char('\n'));
}
} // namespace

ContatoSuporte ContatoSuporteConfigurado()
{
    return ContatoSuporte{LeConfiguracao(QStringLiteral("VELSARO"), QStringLiteral("ContatoSuporte"), QStringLiteral("o suporte da Veltrana")),
                          LeConfiguracao(QStringLiteral("VELSARO"), QStringLiteral("EmailSuporte"), QStringLiteral("suporte@veltrana.com.br"))};
}

void LigaDiagnosticos(Tdm *modulo)
{
    // The module may go before the handler does (tests make several): once gone, the
    // handler sees none.
    const QPointer<Tdm> dm(modulo);
    ContextoDiagnostico c;
    c.janelaPrincipal = janelaPrincipal;
    c.conexaoCompartilhadaExiste = [dm] { return dm && dm->Conexao; };
    c.parametrosConexao = [dm] { return parametrosConexao(dm.data()); };
    c.credenciaisBanco = [] { return CredenciaisBanco{UsuarioBanco(), SenhaBanco()}; };
    // The open after the close goes through the module's before-connect handler, which tests the
    // base and sets the access again. Without a module nothing happens.
    c.reconectaConexao = [dm] {
        if (dm) {
            dm->Conexao->close();
            dm->Conexao->open();
        }
    };
    c.abreConexaoParametros = [] {
        // Takes the access from the settings, not from the module, so it works with a null `dm`
        // too.
        const AcessoBanco acesso = AcessoSuite(CaminhoBaseDoAno());
        return ConexaoParametrosFirebird::abre(acesso.banco, acesso.usuario, acesso.senha);
    };
    c.filtraDBAtual = [dm](const QString &alias, const QString &tipo) { return FiltraDBAtual(dm.data(), alias, tipo); };
    c.contatoSuporte = [] { return ContatoSuporteConfigurado(); };
    ContextoDiagnostico::define(std::move(c));
}
