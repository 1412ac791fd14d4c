// MostraMensagem's routing, the HTML dialog's line estimate and size rules, and one
// dialog built offscreen whose rendered text is read back.
#include "ambiente.h"

#include "diagnostics/gravadorcaixas.h"
#include "diagnostics/mostramensagem.h"
#include "diagnostics/navegadormensagem.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

using U = TTAVUMsgDlgHTMLUtil;

// Records the HTML dialogs instead of running them.
class GravadorDialogos {
public:
    // Installs a lambda in place of the function that runs the dialog and keeps the previous one
    // for the destructor. The lambda captures this, so the recorder must stay at the same address
    // while it is installed.
    GravadorDialogos()
    {
        m_anterior = U::TrocaExecucao([this](QDialog &dialogo) {
            auto *navegador = dialogo.findChild<QTextBrowser *>();
            // A dialog without a text browser still adds an empty string, so the size of the list
            // equals the number of dialogs run.
            m_textos.append(navegador ? navegador->toPlainText() : QString());
            if (m_aoExecutar)
                m_aoExecutar(dialogo);
        });
    }
    // Puts the earlier function back; nested recorders must be destroyed in reverse order, or a
    // lambda pointing to a dead recorder would stay installed.
    ~GravadorDialogos() { U::TrocaExecucao(std::move(m_anterior)); }
    QStringList m_textos;
    // Optional step run after the text is recorded, while the dialog still exists. When it is
    // empty the dialog is never shown.
    std::function<void(QDialog &)> m_aoExecutar;

private:
    U::Execucao m_anterior;
};

// One routing case: html tells whether the HTML dialog is expected rather than the plain message
// box.
struct Rota {
    const char *nome;
    QString msg;
    CaixaMensagem::Botoes botoes;
    bool html;
};

TEST(MostraMensagem, RoteiaPeloTextoEPelosBotoes)
{
    // The HTML dialog needs both mark-up that closes and Ok as the only button. "a < b" has no
    // closing, "a/b/> c" has no opening, and the bold text goes to the plain box as soon as a
    // second button is asked for.
    const QList<Rota> rotas = {
        {"menor_sem_fechamento", QStringLiteral("a < b"), CaixaMensagem::Ok, false},
        {"pares_com_sim_e_nao", QStringLiteral("<b>negrito</b>"), CaixaMensagem::Sim | CaixaMensagem::Nao, false},
        {"pares_com_ok_e_cancelar", QStringLiteral("<b>negrito</b>"), CaixaMensagem::Ok | CaixaMensagem::Cancelar, false},
        {"so_br_fechado", QStringLiteral("linha 1<br/>linha 2"), CaixaMensagem::Ok, true},
        {"pares_com_ok", QStringLiteral("<p>Período</p>"), CaixaMensagem::Ok, true},
        {"barra_sem_menor", QStringLiteral("a/b/> c"), CaixaMensagem::Ok, false},
        {"texto_simples", QStringLiteral("As datas devem ser exatamente as do trimestre."), CaixaMensagem::Ok, false},
    };
    for (const Rota &rota : rotas) {
        SCOPED_TRACE(rota.nome);
        // Both recorders are created anew for each row, so the counts start at zero and one route
        // cannot hide behind the other.
        GravadorCaixas caixas;
        GravadorDialogos dialogos;
        MostraMensagem(rota.msg, mtWarning, rota.botoes);
        if (rota.html) {
            EXPECT_TRUE(caixas.caixas().isEmpty());
            EXPECT_EQ(dialogos.m_textos.size(), 1);
        } else {
            EXPECT_TRUE(dialogos.m_textos.isEmpty());
            // ASSERT stops here when nothing was recorded, because the lines below index the first
            // box.
            ASSERT_EQ(caixas.caixas().size(), 1);
            EXPECT_EQ(caixas.caixas()[0].texto, rota.msg);  // shown literally, mark-up and all
            EXPECT_EQ(caixas.caixas()[0].titulo, QStringLiteral("Atenção"));
            EXPECT_EQ(caixas.caixas()[0].icone, CaixaMensagem::Icone::Aviso);
            EXPECT_EQ(caixas.caixas()[0].botoes, rota.botoes);
        }
    }
}

TEST(MostraMensagem, DialogoPadraoTemAPalavraDoTipo)
{
    // The order of this list matters: the checks below pair each recorded box with its type by
    // position.
    const QList<QPair<TMsgDlgType, QString>> tipos = {{mtWarning, QStringLiteral("Atenção")},
                                                      {mtError, QStringLiteral("Erro")},
                                                      {mtInformation, QStringLiteral("Informação")},
                                                      {mtConfirmation, QStringLiteral("Confirme")},
                                                      {mtCustom, QStringLiteral("Mensagem")}};
    GravadorCaixas caixas;
    for (const auto &[tipo, palavra] : tipos)
        MostraMensagem(QStringLiteral("texto"), tipo, CaixaMensagem::Ok);
    ASSERT_EQ(caixas.caixas().size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(caixas.caixas()[i].titulo, tipos[i].second);
    EXPECT_EQ(caixas.caixas()[0].icone, CaixaMensagem::Icone::Aviso);
    EXPECT_EQ(caixas.caixas()[1].icone, CaixaMensagem::Icone::Erro);
    EXPECT_EQ(caixas.caixas()[2].icone, CaixaMensagem::Icone::Informacao);
    EXPECT_EQ(caixas.caixas()[3].icone, CaixaMensagem::Icone::Pergunta);
    EXPECT_EQ(caixas.caixas()[4].icone, CaixaMensagem::Icone::Nenhum);
}

TEST(DialogoHTML, ArredondamentoBancario)
{
    // Ties go to the even neighbour, so 0.5 gives 0 and 2.5 gives 2, while 1.5 and 3.5 go up to 2
    // and 4. Other values go to the nearest integer.
    EXPECT_EQ(U::ArredondaPar(0.5), 0);
    EXPECT_EQ(U::ArredondaPar(1.5), 2);
    EXPECT_EQ(U::ArredondaPar(2.5), 2);
    EXPECT_EQ(U::ArredondaPar(3.5), 4);
    EXPECT_EQ(U::ArredondaPar(3.2), 3);
    EXPECT_EQ(U::ArredondaPar(2.2), 2);
}

TEST(DialogoHTML, ContagemSemSobreposicao)
{
    // The search goes on after the end of each match: "aaaa" matches at 0 and 2, giving 2 and not
    // 3. The second check shows that case matters.
    EXPECT_EQ(U::Conta(QStringLiteral("aaaa"), QStringLiteral("aa")), 2);
    EXPECT_EQ(U::Conta(QStringLiteral("<BR/><br/>"), QStringLiteral("<br/>")), 1);
}

// A body and the line estimate a expected for it; nome only labels a failure.
struct Estimativa {
    const char *nome;
    QString corpo;
    int a;
};

TEST(DialogoHTML, EstimativaDeLinhas)
{
    const auto vezes = [](const char *x, int n) { return QString::fromLatin1(x).repeated(n); };
    // The rows fix the weight of each tag: a br adds 1, an hr 2, a ul, ol or p 2 each. List items
    // add half their count rounded to even, so 1, 3 and 5 items give 0, 2 and 2. In the last row,
    // 3 for the h2, 4 for two paragraphs and 1 for the br make 8.
    const QList<Estimativa> casos = {
        {"um_br", QStringLiteral("a<br/>b"), 1},
        {"br_dos_dois_jeitos", QStringLiteral("a<br>b<br/>c<br>"), 3},
        {"hr", QStringLiteral("<hr><hr/>"), 4},
        {"listas_e_paragrafo", QStringLiteral("<ul></ul><ol></ol><p>x</p>"), 6},
        {"tabela", QStringLiteral("<table><tr></tr><tr></tr></table>"), 4},
        {"um_li", vezes("<li>x</li>", 1), 0},
        {"tres_li", vezes("<li>x</li>", 3), 2},
        {"cinco_li", vezes("<li>x</li>", 5), 2},
        {"padding_5_e_50", QStringLiteral("padding: 5px; padding: 50px; padding: 5"), 2},
        {"padding_10_nao_conta_no_5", QStringLiteral("padding: 10px"), 1},
        {"padding_top_bottom", QStringLiteral("padding-top: 1px; padding-bottom: 2px; padding-top: 3px"), 1},
        {"um_h1", QStringLiteral("<h1>T</h1>"), 5},
        {"um_h2", QStringLiteral("<h2>T</h2>"), 3},
        {"um_h3", QStringLiteral("<h3>T</h3>"), 3},
        {"um_h4", QStringLiteral("<h4>T</h4>"), 2},
        {"um_h5", QStringLiteral("<h5>T</h5>"), 2},
        {"maiusculas_nao_contam", QStringLiteral("<BR/><P>x</P>"), 0},
        {"mistura", QStringLiteral("<h2>Aviso</h2><p>Um</p><p>Dois</p><br/>"), 8},
    };
    for (const Estimativa &caso : casos)
        EXPECT_EQ(U::EstimativaLinhas(caso.corpo), caso.a) << caso.nome;
}

// Expected client size in pixels for an estimate of a lines.
struct Tamanho {
    int a;
    int largura;
    int altura;
};

TEST(DialogoHTML, TamanhoPelaEstimativa)
{
    // Height is 25·a + 50 but at least 150: a = 4 gives exactly 150, a = 5 gives 175 and a = 20
    // gives 550. Width grows in steps, and the rows sit on both sides of the changes at 4, 6 and
    // 10.
    const QList<Tamanho> casos = {{0, 470, 150}, {1, 470, 150}, {3, 470, 150}, {4, 520, 150}, {5, 520, 175},
                                  {6, 570, 200}, {9, 570, 275}, {10, 700, 300}, {20, 700, 550}};
    for (const Tamanho &caso : casos) {
        // A work area 1000 high and a 30-pixel frame leave room for all these heights, so the
        // limit must not be reported.
        const U::Medidas m = U::Dimensiona(caso.a, 1000, 30);
        EXPECT_EQ(m.cliente, QSize(caso.largura, caso.altura)) << "a = " << caso.a;
        EXPECT_FALSE(m.limitadaPelaTela) << "a = " << caso.a;
    }
}

TEST(DialogoHTML, EstimativaMuitoGrandeLimitaPelaAreaDeTrabalho)
{
    // 25·40 + 50 = 1050 plus a 30-pixel frame does not fit in 1000 − 50.
    const U::Medidas m = U::Dimensiona(40, 1000, 30);
    EXPECT_TRUE(m.limitadaPelaTela);
    EXPECT_EQ(m.cliente.width(), 900);
    EXPECT_EQ(m.alturaExterna, 950);
    // The outer height includes the frame, so the client area gets 950 − 30 = 920.
    EXPECT_EQ(m.cliente.height(), 920);
    // Just fitting: 25·34 + 50 = 900, outer 930 ≤ 950.
    EXPECT_FALSE(U::Dimensiona(34, 1000, 30).limitadaPelaTela);
    // One line more passes the limit: 25·35 + 50 = 925, and with the frame 955 > 950.
    EXPECT_TRUE(U::Dimensiona(35, 1000, 30).limitadaPelaTela);
}

TEST(DialogoHTML, DocumentoComCabecalhoFixo)
{
    // The comparison is exact, including the \r\n line ends and the body text placed directly
    // before </body> with no break between them.
    const QString esperado = QStringLiteral(
        "<!DOCTYPE html>\r\n"
        "<html lang=\"pt-br\">\r\n"
        "<head>\r\n"
        "    <meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\r\n"
        "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\r\n"
        "    <title>Mensagem</title>\r\n"
        "    <style>\r\n"
        "        * {\r\n"
        "            font-family: 'Segoe UI', Tahoma, Geneva, Verdana, sans-serif;\r\n"
        "            font-size: small\r\n"
        "        }\r\n"
        "    </style>\r\n"
        "</head>\r\n"
        "<body>\r\n"
        "<p>Olá</p></body>\r\n"
        "</html>");
    EXPECT_EQ(U::Documento(QStringLiteral("<p>Olá</p>")), esperado);
}

TEST(DialogoHTML, TextoComBodyEODocumentoInteiro)
{
    const QString corpo = QStringLiteral("<html><body><p>Só isto</p></body></html>");
    // Text that already holds a lowercase <body> is returned unchanged, so no second head is
    // wrapped around it.
    EXPECT_EQ(U::Documento(corpo), corpo);
    // "<BODY>" is not "<body>": the head is added.
    EXPECT_TRUE(U::Documento(QStringLiteral("<BODY>x</BODY>")).startsWith(QStringLiteral("<!DOCTYPE html>\r\n")));
}

TEST(DialogoHTML, DialogoOffscreenMostraOTextoOIconeEOBotao)
{
    GravadorDialogos dialogos;
    QString titulo;
    QSize cliente;
    bool temIcone = false;
    QRect botao;
    QString textoBotao;
    int larguraFaixa = 0;
    QColor fundoFaixa;
    // Runs inside the MostraMensagem call below, while the dialog exists, and copies out what is
    // needed because the widgets cannot be used after it returns. The locals captured by reference
    // are still alive then.
    dialogos.m_aoExecutar = [&](QDialog &dialogo) {
        dialogo.show();
        // Geometry is settled only once the dialog is shown and its pending events are handled;
        // sizes read earlier could be those from before the layout.
        QApplication::processEvents();
        titulo = dialogo.windowTitle();
        cliente = dialogo.size();
        auto *icone = dialogo.findChild<QLabel *>(QStringLiteral("ImagemIcone"));
        temIcone = icone && !icone->pixmap().isNull();
        auto *faixa = dialogo.findChild<QWidget *>(QStringLiteral("PanelImagem"));
        // A child that is not found leaves a neutral value, so the checks below fail instead of
        // dereferencing null.
        larguraFaixa = faixa ? faixa->width() : 0;
        fundoFaixa = faixa ? faixa->palette().color(QPalette::Window) : QColor();
        auto *ok = dialogo.findChild<QPushButton *>(QStringLiteral("BtnOk"));
        botao = ok ? ok->geometry() : QRect();
        textoBotao = ok ? ok->text() : QString();
        dialogo.accept();
    };

    const QString corpo = QStringLiteral("<h2>Publicação</h2><p>O período <b>não</b> corresponde ao trimestre.</p>"
                                         "<ul><li>Início: 01/01/2024</li><li>Fim: 31/03/2024</li></ul>");
    MostraMensagem(corpo, mtInformation, CaixaMensagem::Ok);

    ASSERT_EQ(dialogos.m_textos.size(), 1);
    const QString texto = dialogos.m_textos.first();
    EXPECT_TRUE(texto.contains(QStringLiteral("Publicação"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("O período não corresponde ao trimestre."))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Fim: 31/03/2024"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("<p>")));
    EXPECT_FALSE(texto.contains(QStringLiteral("font-family")));  // the head is not text

    // a = 3 (h2) + 2 (p) + 2 (ul) + 1 (two li) = 8: 570 wide, 250 high.
    EXPECT_EQ(U::EstimativaLinhas(corpo), 8);
    EXPECT_EQ(titulo, QStringLiteral("Informação"));
    // With a = 8 the height is 25·8 + 50 = 250, and 8 lies in the 570-wide step.
    EXPECT_EQ(cliente, QSize(570, 250));
    EXPECT_TRUE(temIcone);
    EXPECT_EQ(larguraFaixa, 50);
    EXPECT_EQ(fundoFaixa, QColor(Qt::white));
    EXPECT_EQ(textoBotao, QStringLiteral("&OK"));
    // The 75 by 25 button is centred in a strip 570 wide and 40 high; integer division puts it at
    // x = 247, y = 7, relative to its parent.
    EXPECT_EQ(botao, QRect((570 - 75) / 2, (40 - 25) / 2, 75, 25));
}

TEST(DialogoHTML, TipoPersonalizadoNaoTemIcone)
{
    GravadorDialogos dialogos;
    // Starts as true so that the false expected below also proves that the step ran.
    bool temIcone = true;
    QString titulo;
    dialogos.m_aoExecutar = [&](QDialog &dialogo) {
        auto *icone = dialogo.findChild<QLabel *>(QStringLiteral("ImagemIcone"));
        temIcone = icone && !icone->pixmap().isNull();
        titulo = dialogo.windowTitle();
    };
    // Calls the HTML dialog directly, so the routing by text and buttons plays no part here.
    U::Show(QStringLiteral("x<br/>"), mtCustom);
    EXPECT_FALSE(temIcone);
    EXPECT_EQ(titulo, QStringLiteral("Mensagem"));
}

TEST(DialogoHTML, NavegadorNaoBuscaNadaNaRede)
{
    // Remote addresses are refused, including one with a host but no scheme and a file URL that
    // names a server. Resources built into the program and local files without a host are allowed.
    EXPECT_FALSE(NavegadorMensagem::recursoPermitido(QUrl(QStringLiteral("http://exemplo.com/a.png"))));
    EXPECT_FALSE(NavegadorMensagem::recursoPermitido(QUrl(QStringLiteral("https://exemplo.com/estilo.css"))));
    EXPECT_FALSE(NavegadorMensagem::recursoPermitido(QUrl(QStringLiteral("//exemplo.com/a.png"))));
    EXPECT_FALSE(NavegadorMensagem::recursoPermitido(QUrl(QStringLiteral("file://servidor/share/a.png"))));
    EXPECT_TRUE(NavegadorMensagem::recursoPermitido(QUrl(QStringLiteral("qrc:/icones/a.png"))));
    EXPECT_TRUE(NavegadorMensagem::recursoPermitido(QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))));

    // A remote image in the text is never fetched: the document shows no image for it.
    NavegadorMensagem navegador;
    navegador.setHtml(QStringLiteral("<p>x</p><img src=\"http://127.0.0.1:9/a.png\">"));
    // With both settings off, clicking a link neither replaces the message nor opens an outside
    // program.
    EXPECT_FALSE(navegador.openLinks());
    EXPECT_FALSE(navegador.openExternalLinks());
    // An invalid QVariant is how loadResource reports that there is no data.
    EXPECT_FALSE(navegador.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://127.0.0.1:9/a.png")))
                     .isValid());
}

} // namespace
