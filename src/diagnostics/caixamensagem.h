#pragma once
// The one way the program shows a message box. Captions, icons and buttons are named
// as the program's messages name them; "\r" line breaks of the message texts become new
// lines on screen. Tests (ours and other modules') swap the presenter for one that
// records the boxes instead of showing them.
#include <QFlags>
#include <QString>
#include <functional>

class QWidget;

class CaixaMensagem {
public:
    enum class Icone { Nenhum, Informacao, Aviso, Erro, Pergunta };

    enum Botao : unsigned {
        Nenhum = 0,
        Ok = 0x1,
        Cancelar = 0x2,
        Sim = 0x4,
        Nao = 0x8,
        Abortar = 0x10,
        Repetir = 0x20,
        Ignorar = 0x40,
        Todos = 0x80,
        NaoParaTodos = 0x100,
        SimParaTodos = 0x200,
        Ajuda = 0x400,
        Fechar = 0x800,
    };
    Q_DECLARE_FLAGS(Botoes, Botao)

    // One box as it was asked for: the text exactly as given (with its "\r").
    struct Pedido {
        QWidget *dono = nullptr;
        QString texto;
        QString titulo;
        Icone icone = Icone::Nenhum;
        Botoes botoes = Ok;
        Botao padrao = Nenhum;
    };

    // Shows the box and answers the button the user pressed (the box's escape button,
    // or the default one, when the box is closed otherwise). With `padrao` Nenhum the
    // first button of the set is the default.
    static Botao mostra(QWidget *dono, const QString &texto, const QString &titulo,
                        Icone icone = Icone::Informacao, Botoes botoes = Ok, Botao padrao = Nenhum);

    // The text as it appears on screen: CR LF and lone CR become LF.
    static QString textoVisivel(const QString &texto);

    // Whatever shows the boxes. An empty presenter means the real QMessageBox.
    using Apresentador = std::function<Botao(const Pedido &)>;
    // Installs `novo` and answers the one it replaces.
    static Apresentador trocaApresentador(Apresentador novo);

    // The QMessageBox presenter itself (what `mostra` uses with no presenter installed).
    // The box is at least as wide as `larguraMinimaParaTitulo` of its caption, and a slash
    // between two letters or digits never ends a line of its text.
    static Botao apresentaNaTela(const Pedido &pedido);

    // Width a box needs for its whole caption in a window manager's bold caption font,
    // with room for the frame's icon and buttons.
    static int larguraMinimaParaTitulo(const QString &titulo);
    static constexpr int kMargemTitulo = 150;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CaixaMensagem::Botoes)
