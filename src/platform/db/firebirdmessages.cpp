/*
 * Finds the folder that holds firebird.msg and publishes it to the client library through this
 * process's FIREBIRD_MSG variable, leaving a value that is already set untouched.
 */
#include "platform/db/firebirdmessages.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdlib>
#include <mutex>

void locateFirebirdMessages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!qEnvironmentVariableIsEmpty("FIREBIRD_MSG"))
            return;
        // The order decides, because the first folder with the file wins: FIREBIRD=/opt/fb makes
        // /opt/fb/firebird.msg the first path tried. With no hit the variable stays unset.
        QStringList folders;
        if (!qEnvironmentVariableIsEmpty("FIREBIRD"))
            folders << qEnvironmentVariable("FIREBIRD");
        // Where the distributions' client packages put it.
        folders << QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0") << QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0")
                << QStringLiteral("/usr/lib/firebird/3.0") << QStringLiteral("/usr/lib64/firebird") << QStringLiteral("/usr/lib/firebird")
                << QStringLiteral("/opt/firebird") << QStringLiteral("/usr/share/firebird");
        for (const QString &folder : std::as_const(folders)) {
            if (QFileInfo(folder + QStringLiteral("/firebird.msg")).isFile()) {
                ::setenv("FIREBIRD_MSG", QFile::encodeName(folder).constData(), 0);
                return;
            }
        }
    });
}
