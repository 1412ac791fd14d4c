/*
 * Opens the entity record over a caller's connection and builds from it the context for
 * publishing. Both results point to that connection, which must outlive them.
 */
#include "EntidadeSemJanela.h"

#include "data/ContextoUsuario.h"
#include "data/TCadCli.h"
#include "data/TFDConnection.h"
#include "platform/errors.h"
#include "reports/PublicacaoWeb.h"
#include "shell/Configuracao.h"

std::unique_ptr<TCadCli> AbreEntidade(TFDConnection &conexao, const ContextoUsuario &contexto)
{
    conexao.open();
    auto entidade = std::make_unique<TCadCli>(&conexao, -1);
    const QString base = contexto.base.trimmed();
    // With no number handed over, the record stays as the constructor with -1 left it. Otherwise
    // the text must be a whole number: "12" switches the record, "12a" throws.
    if (!base.isEmpty()) {
        bool ok = false;
        const int numero = base.toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("O número da base de dados informado (\"%1\") não é um número válido.").arg(base));
        entidade->refreshConnection(numero);
    }
    return entidade;
}

ContextoPublicacao ContextoPublicacaoSemJanela(TFDConnection &conexao, const Entidade &entidade, const ContextoUsuario &contexto)
{
    ContextoPublicacao c;
    c.conexao = &conexao;
    c.entidade = entidade;
    c.codigoUsuario = contexto.codigo;
    c.nomeUsuario = contexto.nome;
    c.chaveCifra = ChaveCifra();
    c.vPublicaPortal = true;
    return c;
}
