#pragma once
#include <QStringList>

struct ContextoUsuario;
struct Instalacao;

// `velsaro [--pasta DIR] publicacoes`: lists what TAB_TRANSP_WEB holds for the exercise
// of the database that the configuration names (the entity's rows in a shared database):
// report code, period, title and PDF size. Exit status 0, or 1 on failure.
int comandoPublicacoes(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao);
