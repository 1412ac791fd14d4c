/*
 * Shows the program's two help windows, the quick guide and the About box, as modal dialogs around
 * read-only HTML. The text is built apart from the window: TextoGuia and TextoSobre return HTML
 * without opening anything, and the two Mostra functions pass it to one shared dialog routine. The
 * guide is constant text, while the About table is put together on each call from the build, the
 * libraries, the configuration and the open database.
 */
#include "shell/JanelaAjuda.h"

#include "shell/Configuracao.h"
#include "shell/LigacaoDiagnostico.h"
#include "shell/Tdm.h"
#include "data/TFDConnection.h"
#include "diagnostics/contextodiagnostico.h"
#include "platform/db/firebirdversion.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace JanelaAjuda {

namespace {
// Blocks until the user closes the window. The html argument is rendered as it stands, so whoever
// builds it must already have escaped inserted values.
void mostra(QWidget *dono, const QString &titulo, const QString &nome, const QString &html, const QSize &tamanho)
{
    QDialog janela(dono);
    janela.setObjectName(nome);
    janela.setWindowTitle(titulo);
    auto *layout = new QVBoxLayout(&janela);
    auto *texto = new QTextBrowser(&janela);
    texto->setObjectName(QStringLiteral("texto"));
    // Links go to the desktop's own handler; otherwise the text browser would try to load the
    // target in place of the help text.
    texto->setOpenExternalLinks(true);
    texto->setHtml(html);
    // The stretch of 1 gives the text the extra height when the window grows, while the buttons
    // keep theirs.
    layout->addWidget(texto, 1);
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Close, &janela);
    botoes->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fechar"));
    // A Close button has the reject role, so the box reports it through rejected and never through
    // accepted.
    QObject::connect(botoes, &QDialogButtonBox::rejected, &janela, &QDialog::reject);
    layout->addWidget(botoes);
    janela.resize(tamanho);
    // Runs its own event loop until the dialog closes. The dialog is on the stack, and its
    // destruction on return also frees the layout, text and buttons parented to it.
    janela.exec();
}

QString escapa(const QString &t)
{
    return t.toHtmlEscaped();
}
} // namespace

// Nothing is inserted at run time, so nothing needs escaping. Shortcuts, button names and the 15 %
// minimum are written out here, not read from the code that defines them, so a change there has to
// be repeated in this text.
QString TextoGuia()
{
    return QStringLiteral(
        "<h2>Módulo de Saúde — guia rápido</h2>"
        "<p>O programa calcula, imprime e publica os demonstrativos da saúde da AUDESP (Quadros 1, 2, 3 e 5) a partir do "
        "banco de dados do exercício.</p>"
        "<h3>Imprimir um quadro</h3>"
        "<ol><li><b>Demonstrativos</b> (barra à esquerda, Alt+D) abre a relação de quadros.</li>"
        "<li>Um clique num quadro abre a janela do período: escolha <b>Trimestre</b> ou <b>Quadrimestre</b> e o período de "
        "referência (as datas se preenchem), ou digite as duas datas (dd/mm/aaaa), e a unidade (R$1 ou R$1000).</li>"
        "<li><b>Imprimir</b> (Enter) gera o quadro e mostra a visualização; dela se imprime (Ctrl+P) ou salva em PDF "
        "(Ctrl+S) ou planilha.</li>"
        "<li>Com um trimestre ou quadrimestre escolhido e as datas dele, o programa oferece a publicação no Portal da "
        "Transparência (usuário com o direito de publicar); a barra de situação da visualização diz quando não oferece e "
        "por quê.</li></ol>"
        "<h3>De onde vem um valor</h3>"
        "<p>Na visualização, um duplo clique num valor (ou as setas para escolhê-lo e Enter; Shift+F10 ou a tecla de menu "
        "abrem o menu do valor) lista os lançamentos do Diário que o compõem. Em R$ 1000 os valores são arredondados por "
        "linha antes de somar, como mandam as regras: um total pode diferir da soma exata em alguns centavos de milhar.</p>"
        "<h3>Menus</h3>"
        "<ul><li><b>Configurações e Parâmetros</b>: a origem da previsão do Quadro 2 (Cancelar ou Esc deixam a "
        "configuração como estava) e as assinaturas dos relatórios por entidade.</li>"
        "<li><b>Acompanhamento</b>: a aplicação em saúde mês a mês contra o mínimo de 15 %, e a <b>Conferência do "
        "Diário</b>, que conta os lançamentos que os quadros deixam de fora, por motivo (Enter ou duplo clique num "
        "motivo lista os lançamentos, com total e exportação em CSV e planilha).</li>"
        "<li><b>Ajuda</b>: este guia (F1) e a janela Sobre, com a versão, o banco em uso e o contato do suporte.</li></ul>"
        "<h3>Layouts</h3>"
        "<p>No período de um quadro, <b>Layouts</b> abre o gerenciador: incluir, alterar no editor (Ctrl+Z desfaz, Ctrl+Y "
        "refaz), copiar, tornar padrão ou voltar ao original. Um layout que deixa de imprimir um valor do original é "
        "avisado ao salvar e ao publicar.</p>"
        "<h3>Teclado</h3>"
        "<p>Tab percorre os campos; Enter confirma; Esc fecha a janela (perguntando antes de perder o que foi digitado); "
        "Alt com a letra sublinhada abre um menu ou aciona um botão.</p>");
}

// An empty banco is shown as "nenhum aberto", and an empty commit drops that part of the build
// line.
QString TextoSobre(const QString &banco, const QString &commit)
{
    const ContatoSuporte suporte = ContatoSuporteConfigurado();
    const QString firebird = firebirdClientVersion();
    // The build line grows piece by piece: tweak 12 with commit abc123 begins as "compilação 12,
    // commit abc123", followed by the compiler and the kind of build.
    QString compilacao = QStringLiteral("compilação %1").arg(VELSARO_VERSION_TWEAK);
    if (!commit.isEmpty())
        compilacao += QStringLiteral(", commit %1").arg(commit);
#if defined(__VERSION__)
    // A compiler that does not define __VERSION__ simply leaves this part out.
    compilacao += QStringLiteral(", GCC %1").arg(QString::fromLatin1(__VERSION__));
#endif
#if defined(NDEBUG)
    // NDEBUG, the macro that also turns off assert, chooses between the two words.
    compilacao += QStringLiteral(", otimizada");
#else
    compilacao += QStringLiteral(", de depuração");
#endif
    // Only the value is escaped, so a path with an ampersand or angle bracket shows as typed;
    // labels must be valid HTML already. Both arguments go into one arg call, which replaces them
    // in a single pass: a value containing %1 stays intact, where chained calls would substitute
    // into it.
    auto linha = [](const QString &rotulo, const QString &valor) {
        return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(rotulo, escapa(valor));
    };
    // Rows appear in the order they are joined here. The support row shows the name alone when no
    // e-mail is configured, without a dangling dash.
    return QStringLiteral("<h2>Módulo de Saúde — Velsaro</h2><table cellspacing=\"4\">") + linha(QStringLiteral("Versão"), VersaoPrograma())
        + linha(QStringLiteral("Compilação"), compilacao) + linha(QStringLiteral("Qt"), QString::fromLatin1(qVersion()))
        + linha(QStringLiteral("Firebird (cliente)"), firebird.isEmpty() ? QStringLiteral("não informado") : firebird)
        + linha(QStringLiteral("Configuração"), QDir::toNativeSeparators(CaminhoTavuIni()))
        + linha(QStringLiteral("Banco de dados"), banco.isEmpty() ? QStringLiteral("nenhum aberto") : banco)
        + linha(QStringLiteral("Suporte"), suporte.email.isEmpty() ? suporte.nome : QStringLiteral("%1 — %2").arg(suporte.nome, suporte.email))
        + QStringLiteral("</table>");
}

void MostraGuia(QWidget *dono)
{
    mostra(dono, QStringLiteral("Ajuda - Módulo de Saúde"), QStringLiteral("JanelaGuia"), TextoGuia(), QSize(720, 620));
}

// Works without a module or a connection: either one being null leaves the database name empty,
// and the table then says that none is open. With both present, the name comes from the
// connection's access data and no query is run here.
void MostraSobre(QWidget *dono, const Tdm *dm, const QString &compilacao)
{
    const QString banco = dm && dm->Conexao ? dm->Conexao->acesso().banco : QString();
    mostra(dono, QStringLiteral("Sobre o Módulo de Saúde"), QStringLiteral("JanelaSobre"), TextoSobre(banco, compilacao), QSize(620, 360));
}

} // namespace JanelaAjuda
