/*
 * Builds a one-line description of the loaded client library: its API version, then the file that
 * dladdr reports for one of the library's own functions.
 */
#include "platform/db/firebirdversion.h"

#include "platform/db/firebirdclient.h"

#include <firebird/Interface.h>

#include <QFileInfo>

#include <dlfcn.h>

QString firebirdClientVersion()
{
    const unsigned version = firebirdUtil()->getClientVersion();
    QString text = QStringLiteral("%1.%2").arg(version >> 8).arg(version & 0xFF);
    Dl_info info {};
    if (dladdr(reinterpret_cast<void *>(&Firebird::fb_get_master_interface), &info) != 0 && info.dli_fname) {
        // Symbolic links are followed; empty when no such file exists.
        const QString file = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
        if (!file.isEmpty())
            text += QStringLiteral(" (%1)").arg(QFileInfo(file).fileName());
    }
    return text;
}
