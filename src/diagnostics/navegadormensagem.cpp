/*
 * Limits what a document can reach by checking the scheme of each address. With automatic opening
 * off, a click just emits anchorClicked, which abreLink answers; resources pass through
 * loadResource, which gives an empty value for a refused address.
 */
#include "diagnostics/navegadormensagem.h"

#include <QDesktopServices>

NavegadorMensagem::NavegadorMensagem(QWidget *pai) : QTextBrowser(pai)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    connect(this, &QTextBrowser::anchorClicked, this, &NavegadorMensagem::abreLink);
}

bool NavegadorMensagem::recursoPermitido(const QUrl &endereco)
{
    const QString esquema = endereco.scheme().toLower();
    if (!endereco.host().isEmpty())
        return false;
    return esquema.isEmpty() || esquema == QLatin1String("file") || esquema == QLatin1String("qrc")
           || esquema == QLatin1String("data");
}

QVariant NavegadorMensagem::loadResource(int tipo, const QUrl &endereco)
{
    if (!recursoPermitido(endereco))
        return QVariant();
    return QTextBrowser::loadResource(tipo, endereco);
}

void NavegadorMensagem::abreLink(const QUrl &endereco)
{
    const QString esquema = endereco.scheme().toLower();
    if (esquema == QLatin1String("http") || esquema == QLatin1String("https") || esquema == QLatin1String("mailto"))
        QDesktopServices::openUrl(endereco);
}
