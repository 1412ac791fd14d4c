#pragma once
// The message routine: a text with HTML mark-up goes to the program's own HTML dialog,
// any other text to the standard message dialog.
#include "diagnostics/caixamensagem.h"

#include <QSize>
#include <QString>
#include <functional>

class QDialog;

// The dialog type: selects the icon and the window title.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The Portuguese word of the type ("Atenção", "Erro", "Informação", "Confirme", "Mensagem").
QString PalavraTipo(TMsgDlgType tipo);
CaixaMensagem::Icone IconeTipo(TMsgDlgType tipo);

// Shows `Msg` and returns when the user has closed the dialog. Which button was pressed
// is not reported.
void MostraMensagem(const QString &Msg, TMsgDlgType DlgType, CaixaMensagem::Botoes Buttons);

class TTAVUMsgDlgHTMLUtil {
public:
    // Shows `ACorpoMsg` as an HTML document in a modal dialog of the type's icon.
    static void Show(const QString &ACorpoMsg, TMsgDlgType ATipo);

    // Occurrences of `x` in `texto`, case-sensitive, without overlap.
    static int Conta(const QString &texto, const QString &x);
    // Nearest integer, halves to the even neighbour.
    static int ArredondaPar(double valor);
    // The line estimate of the mark-up, from which the dialog takes its size.
    static int EstimativaLinhas(const QString &ACorpoMsg);
    // The whole document: the text alone when it has "<body>", else the fixed head, the
    // text, and the closing tags.
    static QString Documento(const QString &ACorpoMsg);

    struct Medidas {
        QSize cliente;             // client width and height
        int alturaExterna = 0;     // outer height; only set when the work area limited it
        bool limitadaPelaTela = false;
    };
    // Size rules for the estimate `a`, on a work area of the given height, with `moldura`
    // the difference between the window's outer and client heights.
    static Medidas Dimensiona(int a, int alturaAreaTrabalho, int moldura);

    // What runs the finished dialog: exec() unless replaced. Tests replace it to read the
    // dialog back instead of waiting for a user. Answers the one replaced.
    using Execucao = std::function<void(QDialog &)>;
    static Execucao TrocaExecucao(Execucao nova);
};
