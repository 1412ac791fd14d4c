#pragma once
#include <QStringList>

struct ContextoUsuario;
struct Instalacao;

// `velsaro origem --quadro {1|2|3|5} [--conjunto NOME] --linha L --coluna COLUNA
//  (--periodo P | --inicio D --fim D) [--unidade {1|1000}] [--csv ARQUIVO] [--xlsx ARQUIVO]`:
// the journal postings that make up one cell of a quadro's dataset (named as `gerar --csv`
// names its files; the row is the 1-based data row of that CSV), each with its signed
// contribution. Without --csv or --xlsx the postings go to standard output as CSV; the
// output ends with "Total: <valor>" (with unit 1000 preceded by the value the quadro shows).
// Exit status: 0 done, 1 bad input (a cell that is not a sum of postings, a row or column
// that does not exist) or failure.
int comandoOrigem(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao);
