/*
 * Takes over the http, https and file schemes of QDesktopServices while the object lives, so
 * openUrl() calls its slot, which records the address.
 */
#include "support/urlsabertas.h"

#include <QDesktopServices>

namespace {
const char *const kEsquemas[] = {"http", "https", "file"};
}

UrlsAbertas::UrlsAbertas()
{
    // The slot is found by name at run time, so renaming `abre` requires changing this string too.
    for (const char *esquema : kEsquemas)
        QDesktopServices::setUrlHandler(QString::fromLatin1(esquema), this, "abre");
}

UrlsAbertas::~UrlsAbertas()
{
    for (const char *esquema : kEsquemas)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(esquema));
}

void UrlsAbertas::abre(const QUrl &url)
{
    lista << url;
}
