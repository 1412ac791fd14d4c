#pragma once
#include <QStringList>

struct ContextoUsuario;
struct Instalacao;

// `velsaro confere (--periodo P | --inicio D --fim D) [--csv ARQUIVO] [--detalhes]`: the
// check of the journal, the postings the quadros leave out or cannot name, by reason
// (MOTIVO,QUANTIDADE,DEBITO,CREDITO, every reason in its order); with --detalhes also the
// postings of each reason. Without --csv the table goes to standard output. Exit status:
// 0 done, 1 bad option or failure.
int comandoConfere(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao);
