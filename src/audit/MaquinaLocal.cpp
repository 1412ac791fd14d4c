/*
 * Reads the host name, IPv4 address and login from Qt and the POSIX user database, and turns a
 * failed reading into an empty text or "Unknown" instead of an error. The overloads with arguments
 * hold the rules; those without read the machine and pass the values on.
 */
#include "audit/MaquinaLocal.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace MaquinaLocal {

QString nomeComputador()
{
    return QSysInfo::machineHostName().trimmed().left(15);
}

QString enderecoComputador()
{
    const QString host = QHostInfo::localHostName();
    if (host.isEmpty())
        return QString();
    // This lookup is synchronous, so the caller waits until the name is resolved or fails.
    const QHostInfo info = QHostInfo::fromName(host);
    QString endereco;
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            endereco = a.toString();
    return endereco;
}

QString usuarioSistema()
{
    // A buffer of 20 characters with its terminating null: names of up to 19 fit.
    QString nome;
    // The effective user is looked up first; USER serves only when that gives no name.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        nome = QString::fromLocal8Bit(pw->pw_name);
    if (nome.isEmpty())
        nome = qEnvironmentVariable("USER");
    return usuarioSistema(nome);
}

QString usuarioSistema(const QString &lido)
{
    if (lido.isEmpty() || lido.size() > 19)
        return QStringLiteral("Unknown");
    return lido;
}

QString textoComputador(const QString &nome, const QString &endereco)
{
    const QString n = nome.trimmed();
    const QString e = endereco.trimmed();
    if (!n.isEmpty() && !e.isEmpty())
        return n + QStringLiteral(" (") + e + QLatin1Char(')');
    return !n.isEmpty() ? n : e;
}

QString textoComputador()
{
    return textoComputador(nomeComputador(), enderecoComputador());
}

} // namespace MaquinaLocal
