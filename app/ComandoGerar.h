#pragma once
#include <QStringList>

struct ContextoUsuario;
struct Instalacao;

// `velsaro gerar --quadro {1|2|3|5} (--periodo {T1..T4|Q1..Q3} | --inicio DD/MM/AAAA --fim
//  DD/MM/AAAA) [--unidade {1|1000}] [--csv PASTA] [--pdf ARQUIVO] [--xlsx ARQUIVO] [--publicar]
//  [--usuario-codigo C] [--base N]`: generates a quadro on the database that the
// configuration names, as the report module does before it shows the report, writes its
// datasets as CSV, the report as PDF and/or the quadro as a spreadsheet, and with --publicar
// stores the report in the transparency portal without asking, for the user of the code.
// --periodo sets the dates of that trimester or quadrimester of the exercise year
// (--inicio/--fim, when given too, override them). Exit status: 0 done, 1 bad option or
// failure (a date outside the exercise or the end before the start too), 2 period refused (the journal does not reach it), 3 publication refused (entity
// switch off, no right, dates not the period), after the outputs were written.
int comandoGerar(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao);
