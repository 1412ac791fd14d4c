#pragma once
#include <QStringList>

// `velsaro demo --pasta DIR [--ano AAAA] [--lancamentos N] [--semente S]`:
// makes the demonstration installation. `args` holds the words after "demo".
// Answers the process exit status.
int comandoDemo(const QStringList &args);
