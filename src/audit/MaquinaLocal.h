#pragma once
// The facts of this machine that the audit trail records: the computer's name (at most
// 15 characters, as a NetBIOS name), its address, and the name of the user running the
// program.
#include <QString>

namespace MaquinaLocal {
// The host name cut to 15 characters; empty when it cannot be read.
QString nomeComputador();
// The last IPv4 address the host name resolves to, dotted; empty when it does not resolve.
QString enderecoComputador();
// The login name of the process's user; "Unknown" when it cannot be read or has 20
// characters or more.
QString usuarioSistema();
// The rule on a name as read ("Unknown" for an empty one or one of 20 characters or more).
QString usuarioSistema(const QString &lido);
// name + " (" + address + ")" when both are known, else whichever is, else empty.
QString textoComputador(const QString &nome, const QString &endereco);
QString textoComputador();
} // namespace MaquinaLocal
