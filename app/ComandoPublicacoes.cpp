/*
 * Prints the portal's stored reports for the entity's exercise as tab-separated lines under a
 * count and a heading. Failures are not caught here and reach the caller as exceptions.
 */
#include "ComandoPublicacoes.h"

#include "EntidadeSemJanela.h"
#include "data/ContextoUsuario.h"
#include "data/TCadCli.h"
#include "data/TFDConnection.h"
#include "platform/cli/optionparser.h"
#include "platform/errors.h"
#include "reports/PublicacaoWeb.h"
#include "shell/Configuracao.h"

#include <QTextStream>

int comandoPublicacoes(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao)
{
    QTextStream out(stdout);
    OptionParser opcoes(QStringLiteral("velsaro publicacoes"),
                        QStringLiteral("Lista o que o Portal da Transparência (TAB_TRANSP_WEB) guarda para o exercício."), {});
    opcoes.setExitStatuses(OptionParser::standardExitStatuses());
    if (const std::optional<int> saida = opcoes.parseOrExitStatus(args))
        return *saida;
    TFDConnection conexao(AcessoSuite(instalacao.banco));
    // AbreEntidade also opens `conexao`, so it has to run before anything is queried. The context
    // keeps a copy of the entity but only a pointer to the connection, which must stay open until
    // Publicados has returned.
    const ContextoPublicacao c = ContextoPublicacaoSemJanela(conexao, AbreEntidade(conexao, contexto)->entidade(), contexto);
    const QList<PublicacaoWeb::Publicado> lista = PublicacaoWeb(c).Publicados(c.entidade.exercicio);
    // With nothing stored the count reads 0 and the column heading still follows, so the output
    // keeps its shape.
    out << QStringLiteral("Publicações no Portal da Transparência, exercício %1: %2\n").arg(c.entidade.exercicio).arg(lista.size());
    out << QStringLiteral("CODIGOREL\tPERIODO\tRELATORIO\tPDF (bytes)\n");
    for (const PublicacaoWeb::Publicado &p : lista)
        out << p.codigoRel << '\t' << p.periodo << '\t' << p.relatorio << '\t' << p.tamanhoPdf << '\n';
    conexao.close();
    return 0;
}
