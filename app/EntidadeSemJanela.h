#pragma once
// What the headless commands need of the database that the configuration names: a
// connection of their own and the entity record over it, as the desktop's main data module
// has them.
#include "data/Entidade.h"

#include <QString>
#include <memory>

class TFDConnection;
class TCadCli;
struct ContextoPublicacao;
struct ContextoUsuario;

// The entity record over `conexao` (opened first), for the entity number of `contexto`
// when one was handed over. Throws Error.
std::unique_ptr<TCadCli> AbreEntidade(TFDConnection &conexao, const ContextoUsuario &contexto);

// Publication without a question, for the entity and the user of `contexto`, over `conexao`.
ContextoPublicacao ContextoPublicacaoSemJanela(TFDConnection &conexao, const Entidade &entidade, const ContextoUsuario &contexto);
