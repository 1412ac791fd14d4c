#include "ComandoPublicacoes.h"

#include "EntidadeSemJanela.h"
#include "data/TFDConnection.h"
#include "platform/cli/optionparser.h"
#include "platform/errors.h"
#include "reports/PublicacaoWeb.h"
#include "shell/Configuracao.h"
#include "shell/TCadCli.h"
#include "shell/Tdm.h"

#include <QTextStream>

int comandoPublicacoes(const QStringList &args, const ContextoUsuario &contexto)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    OptionParser opcoes(QStringLiteral("velsaro publicacoes"),
                        QStringLiteral("Lista o que o Portal da Transparência (TAB_TRANSP_WEB) guarda para o exercício."), {});
    switch (opcoes.parse(args)) {
    case OptionParser::Outcome::Help:
        out << opcoes.helpText();
        return 0;
    case OptionParser::Outcome::Error:
        err << opcoes.errorText() << "\n\n" << opcoes.helpText();
        return 1;
    case OptionParser::Outcome::Run:
        break;
    }
    try {
        TFDConnection conexao(AcessoSuite(CaminhoBaseDoAno()));
        const std::unique_ptr<TCadCli> entidade = AbreEntidade(conexao, contexto);
        const ContextoPublicacao c = ContextoPublicacaoSemJanela(conexao, *entidade, contexto);
        const QList<PublicacaoWeb::Publicado> lista = PublicacaoWeb(c).Publicados(c.exercicio);
        out << QStringLiteral("Publicações no Portal da Transparência, exercício %1: %2\n").arg(c.exercicio).arg(lista.size());
        out << QStringLiteral("CODIGOREL\tPERIODO\tRELATORIO\tPDF (bytes)\n");
        for (const PublicacaoWeb::Publicado &p : lista)
            out << p.codigoRel << '\t' << p.periodo << '\t' << p.relatorio << '\t' << p.tamanhoPdf << '\n';
        conexao.close();
    } catch (const Error &e) {
        err << e.message() << "\n";
        return 1;
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    return 0;
}
