#pragma once
#include <QStringList>

struct ContextoUsuario;
struct Instalacao;

// `velsaro manutencao {versao|conectados|valida|varre|usuario|backup ARQUIVO|
//  restaura ARQUIVO --destino CAMINHO [--substituir]|script ARQUIVO [--transacao] [--sem-log]}`:
// maintenance of the installation's database (the one the configuration names) through the
// maintenance utility. Prints the service's progress lines as they come (user names and
// passwords masked), then a one-line summary; each command is written to the audit log
// under the user of the context. Exit status: 0 done, 1 bad option or failure.
int comandoManutencao(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao);
