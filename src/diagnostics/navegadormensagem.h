#pragma once
// The message area of the HTML dialog: a read-only rich-text view that never fetches
// anything from the network and opens a clicked link only in the desktop's own browser.
#include <QTextBrowser>

class NavegadorMensagem : public QTextBrowser {
    Q_OBJECT
public:
    explicit NavegadorMensagem(QWidget *pai = nullptr);

    // Whether a resource of that address may be loaded (local and embedded ones only).
    static bool recursoPermitido(const QUrl &endereco);

    // Every image and style sheet of the document comes through here.
    QVariant loadResource(int tipo, const QUrl &endereco) override;

private:
    void abreLink(const QUrl &endereco);
};
