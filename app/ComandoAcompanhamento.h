#pragma once
#include <QStringList>

struct ContextoUsuario;
struct Instalacao;

// `velsaro acompanhamento [--pasta DIR] [--unidade 1|1000] [--csv ARQUIVO] [--xlsx ARQUIVO]
//  [--png ARQUIVO]`: the year's follow-up of the application in health on the database the
// configuration names: per month end, Quadro 5's base, minimum and net health expenditure
// with their percentages, as CSV, spreadsheet and/or chart (PNG, or PDF by the suffix).
// Without an output option the CSV goes to standard output. Exit status: 0 done, 1 bad
// option or failure, 2 the journal has no postings yet. The spreadsheet's heading is the
// entity's of `contexto` (its database number in a shared database).
int comandoAcompanhamento(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao);
