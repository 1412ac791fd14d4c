#pragma once
// What the layout module needs of the program, given by the shell: the connection, the
// entity record's filter and number, the configuration's folders, the version, the user
// and the dimming backdrop.
#include "reports/UdmRelatorios.h"

class TCadCli;

// Over `conexao` and `cadcli` (both outlive the module; the entity's number and filter are
// read from `cadcli` once, here); `usuario` is the user's name.
// `comJanelas`: windows open over the dimming backdrop (the desktop program); without,
// they open on their own (the command line has no backdrop). Layout changes are audited
// through `log` (null: not audited).
AmbienteRelatorios AmbienteRelatoriosDe(DbConnection *conexao, TCadCli *cadcli, const QString &usuario, bool comJanelas, TdmNewLog *log = nullptr);
