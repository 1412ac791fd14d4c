#pragma once
#include <QString>

// What "velsaro --version" prints: the program's four-part version, the commit it was built
// from, and the Qt and Firebird client versions it runs with, one per line.
QString TextoVersao();
// The commit the executable was built from.
QString CommitDaCompilacao();
