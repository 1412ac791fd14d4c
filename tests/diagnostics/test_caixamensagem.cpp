// The message-box helper on screen (offscreen): caption, icon, text with its line breaks,
// Portuguese buttons, the default button and the answer.
#include "ambiente.h"

#include "diagnostics/caixamensagem.h"
#include "diagnostics/gravadorcaixas.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the message box offscreen and checks what the user would see and what answer comes back. A
// callback queued before the modal call copies the open box into a CaixaLida and then ends it by a
// button or by closing, which lets the blocking call return its answer. The recorder test needs no
// real window, since GravadorCaixas takes the calls instead.
struct CaixaLida {
    QString titulo;
    QString texto;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    Qt::TextFormat formato = Qt::AutoText;
    QStringList botoes;
    QString padrao;
};

// Reads the box that is open and presses the button with the given caption.
CaixaMensagem::Botao mostraELe(CaixaLida &lida, const QString &pressiona, const QString &texto, const QString &titulo,
                               CaixaMensagem::Icone icone, CaixaMensagem::Botoes botoes,
                               CaixaMensagem::Botao padrao = CaixaMensagem::Nenhum)
{
    // This must be queued before mostra, which blocks while the box is open; the zero timer fires
    // once the box's own event loop runs. Capturing lida by reference is sound because the
    // caller's object outlives that loop.
    QTimer::singleShot(0, [&lida, pressiona] {
        auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caixa)
            return;
        lida.titulo = caixa->windowTitle();
        lida.texto = caixa->text();
        lida.icone = caixa->icon();
        lida.formato = caixa->textFormat();
        QAbstractButton *alvo = nullptr;
        for (QAbstractButton *b : caixa->buttons()) {
            lida.botoes.append(b->text());
            if (b->text() == pressiona)
                alvo = b;
        }
        if (caixa->defaultButton())
            lida.padrao = caixa->defaultButton()->text();
        // A null or unknown caption matches no button, so alvo stays null and the box is closed
        // instead.
        if (alvo)
            alvo->click();
        else
            caixa->close();  // as the window's close button: the escape button answers
    });
    return CaixaMensagem::mostra(nullptr, texto, titulo, icone, botoes, padrao);
}

TEST(CaixaMensagem, MostraTextoComQuebrasETituloEIcone)
{
    CaixaLida lida;
    // A lone \r and a \r\n pair each become one \n, and the tags must survive as typed, hence the
    // plain text format checked below.
    const auto resposta = mostraELe(lida, QStringLiteral("&OK"), QStringLiteral("Linha 1\rLinha 2\r\n<b>3</b>"),
                                    QStringLiteral("Atenção"), CaixaMensagem::Icone::Aviso, CaixaMensagem::Ok);
    EXPECT_EQ(resposta, CaixaMensagem::Ok);
    EXPECT_EQ(lida.titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(lida.texto, QStringLiteral("Linha 1\nLinha 2\n<b>3</b>"));
    EXPECT_EQ(lida.formato, Qt::PlainText);
    EXPECT_EQ(lida.icone, QMessageBox::Warning);
    EXPECT_EQ(lida.botoes, QStringList{QStringLiteral("&OK")});
}

TEST(CaixaMensagem, SimNaoComPadraoEResposta)
{
    CaixaLida lida;
    const auto resposta = mostraELe(lida, QStringLiteral("&Não"), QStringLiteral("Publicar?"), QStringLiteral("Confirme"),
                                    CaixaMensagem::Icone::Pergunta, CaixaMensagem::Sim | CaixaMensagem::Nao,
                                    CaixaMensagem::Nao);
    EXPECT_EQ(resposta, CaixaMensagem::Nao);
    EXPECT_EQ(lida.icone, QMessageBox::Question);
    // Only membership is checked, so the test does not depend on the order in which the buttons
    // are listed.
    EXPECT_TRUE(lida.botoes.contains(QStringLiteral("&Sim")));
    EXPECT_TRUE(lida.botoes.contains(QStringLiteral("&Não")));
    EXPECT_EQ(lida.padrao, QStringLiteral("&Não"));
}

TEST(CaixaMensagem, FecharSemBotaoRespondeOEscape)
{
    CaixaLida lida;
    const auto resposta = mostraELe(lida, QString(), QStringLiteral("Erro"), QStringLiteral("Erro"),
                                    CaixaMensagem::Icone::Erro, CaixaMensagem::Ok | CaixaMensagem::Cancelar);
    EXPECT_EQ(lida.icone, QMessageBox::Critical);
    EXPECT_EQ(lida.padrao, QStringLiteral("&OK"));  // the first of the set by default
    EXPECT_EQ(resposta, CaixaMensagem::Cancelar);
}

TEST(CaixaMensagem, GravadorRegistraEDevolveOApresentadorAnterior)
{
    {
        // The recorders nest: the inner one takes the calls while it lives, and its destruction
        // hands them back to the outer one. They must therefore end in reverse order of creation.
        GravadorCaixas externo;
        {
            GravadorCaixas interno;
            interno.respondeCom(CaixaMensagem::Sim);
            EXPECT_EQ(CaixaMensagem::mostra(nullptr, QStringLiteral("a"), QStringLiteral("t"),
                                            CaixaMensagem::Icone::Pergunta, CaixaMensagem::Sim | CaixaMensagem::Nao),
                      CaixaMensagem::Sim);
            EXPECT_EQ(interno.textos(), QStringList{QStringLiteral("a")});
        }
        // With icon and buttons left out the recorder answers Ok, and the text lands in externo
        // because interno is gone.
        EXPECT_EQ(CaixaMensagem::mostra(nullptr, QStringLiteral("b"), QStringLiteral("t")), CaixaMensagem::Ok);
        EXPECT_EQ(externo.textos(), QStringList{QStringLiteral("b")});
        EXPECT_EQ(externo.titulos(), QStringList{QStringLiteral("t")});
    }
    // The swap returns the presenter that was installed, so a false result proves that both
    // recorders put back the empty one.
    EXPECT_FALSE(CaixaMensagem::trocaApresentador(nullptr));
}

TEST(CaixaMensagem, TextoVisivel)
{
    // The two \r in a row give two line breaks, so the blank line is kept, while \r\n counts as
    // one.
    EXPECT_EQ(CaixaMensagem::textoVisivel(QStringLiteral("a\r\rb\r\nc\nd")), QStringLiteral("a\n\nb\nc\nd"));
}

} // namespace
