#pragma once
#include <QStringList>

// `velsaro gerar --quadro {1|2|3|5} --inicio DD/MM/AAAA --fim DD/MM/AAAA [--unidade {1|1000}]
//  [--csv PASTA] [--pdf ARQUIVO] [--xlsx ARQUIVO]`: generates a quadro on the database that the configuration
// names, as the report module does before it shows the report, and writes its datasets as
// CSV and/or the report as PDF. Exit status: 0 done, 1 bad option or failure, 2 period
// refused (the journal does not reach it).
int comandoGerar(const QStringList &args);
