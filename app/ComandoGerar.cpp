/*
 * Generates one quadro without a window, writes it to the files asked for and may then publish it.
 * The options are gathered and cross-checked first, then the targets are reserved, and only after
 * that is the entity read and the period settled. The module runs once for all outputs; the files
 * take their names before publication starts, so a refused publication does not undo them. Message
 * boxes raised on the way go to the error stream, and an exception ends as one line with status 1.
 */
#include "ComandoGerar.h"

#include "CaixasSemJanela.h"
#include "EntidadeSemJanela.h"
#include "FormatoCsv.h"
#include "PeriodoSemJanela.h"
#include "RelatoriosSemJanela.h"
#include "TextoErroSemJanela.h"
#include "UnidadeSemJanela.h"
#include "data/ContextoUsuario.h"
#include "audit/uDm_Log.h"
#include "data/TCadCli.h"
#include "data/TFDConnection.h"
#include "platform/cli/optionparser.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "platform/report/report.h"
#include "reports/ModuloQuadroBase.h"
#include "reports/CamposImpressos.h"
#include "reports/ConferenciaDiario.h"
#include "reports/PublicacaoWeb.h"
#include "shell/Configuracao.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace {
// What the options ask for, before the database is consulted. quadro 0 means not given, and an
// empty path means that output is not wanted.
struct PedidoGeracao {
    int quadro = 0;
    PeriodoSemJanela periodo;
    int unidade = 1;
    QString pastaCsv;
    CsvDialect dialeto = CsvDialect::Plain;
    QString arquivoPdf;
    QString arquivoXlsx;
    bool publicar = false;
    bool layoutOriginal = false;
    // When empty, the user code and the database number of the global context stay in force.
    QString codigoUsuario, base;
};

QList<QCommandLineOption> opcoesGerar()
{
    return {
        {QStringLiteral("quadro"), QStringLiteral("O quadro: 1, 2, 3 ou 5."), QStringLiteral("{1|2|3|5}")},
        PeriodoSemJanela::opcaoInicio(),
        PeriodoSemJanela::opcaoFim(),
        opcaoUnidade(),
        {QStringLiteral("csv"), QStringLiteral("Pasta onde gravar os datasets do quadro em CSV (cdsQ1.csv ...)."), QStringLiteral("PASTA")},
        opcaoFormatoCsv(),
        {QStringLiteral("pdf"), QStringLiteral("Arquivo onde gravar o relatório em PDF."), QStringLiteral("ARQUIVO")},
        {QStringLiteral("xlsx"), QStringLiteral("Arquivo onde gravar o quadro como planilha (XLSX)."), QStringLiteral("ARQUIVO")},
        PeriodoSemJanela::opcaoPeriodo(
            QStringLiteral("Trimestre (T1 a T4) ou quadrimestre (Q1 a Q3) do exercício: as datas do período (--inicio/--fim, se dados, prevalecem).")),
        {QStringLiteral("publicar"),
         QStringLiteral("Publica o relatório no Portal da Transparência, sem perguntar (exige --periodo, a entidade publicando e o direito do usuário).")},
        {QStringLiteral("layout-original"),
         QStringLiteral("Imprime com o layout original do quadro, não com o layout padrão guardado no banco.")},
        {QStringLiteral("usuario-codigo"), QStringLiteral("Código do usuário que publica (no lugar do passado antes do comando)."), QStringLiteral("C")},
        {QStringLiteral("base"), QStringLiteral("Número da base de dados (entidade) num banco compartilhado."), QStringLiteral("N")},
    };
}

// Reads the values first and checks how they fit together afterwards, so a malformed value is
// reported before a missing one. An empty answer means p is complete; its period may still lack
// dates, which resolve() supplies later.
QString lePedido(const OptionParser &opcoes, PedidoGeracao &p)
{
    if (opcoes.isSet(QStringLiteral("quadro"))) {
        const QString v = opcoes.value(QStringLiteral("quadro"));
        bool ok = false;
        // Both tests are needed: "abc" fails the conversion, while "4" converts well but names no
        // quadro.
        p.quadro = v.toInt(&ok);
        if (!ok || (p.quadro != 1 && p.quadro != 2 && p.quadro != 3 && p.quadro != 5))
            return QStringLiteral("Quadro inválido: \"%1\" (use 1, 2, 3 ou 5)").arg(v);
    }
    if (const QString e = p.periodo.leDatas(opcoes); !e.isEmpty())
        return e;
    if (const QString erro = leUnidade(opcoes, p.unidade); !erro.isEmpty())
        return erro;
    if (const QString e = p.periodo.leReferencia(opcoes); !e.isEmpty())
        return e;
    p.pastaCsv = opcoes.value(QStringLiteral("csv"));
    if (const QString erro = leFormatoCsv(opcoes, p.dialeto); !erro.isEmpty())
        return erro;
    p.arquivoPdf = opcoes.value(QStringLiteral("pdf"));
    p.arquivoXlsx = opcoes.value(QStringLiteral("xlsx"));
    p.publicar = opcoes.isSet(QStringLiteral("publicar"));
    p.layoutOriginal = opcoes.isSet(QStringLiteral("layout-original"));
    p.codigoUsuario = opcoes.value(QStringLiteral("usuario-codigo"));
    p.base = opcoes.value(QStringLiteral("base"));
    // Zero can only mean that --quadro was absent, since a typed 0 was already refused above.
    if (p.quadro == 0)
        return QStringLiteral("Informe o quadro (--quadro 1, 2, 3 ou 5)");
    // Runs after both leDatas and leReferencia, because either way of giving the period will do.
    if (const QString e = p.periodo.faltaPeriodo(); !e.isEmpty())
        return e;
    if (const QString e = p.periodo.confereOrdem(); !e.isEmpty())
        return e;
    // The portal receives the period by its label, which bare dates do not give.
    if (p.publicar && !p.periodo.temReferencia())
        return QStringLiteral("Para publicar, informe o trimestre ou quadrimestre (--periodo)");
    // Publishing counts as a destination of its own, so --publicar needs no file beside it.
    if (p.pastaCsv.isEmpty() && p.arquivoPdf.isEmpty() && p.arquivoXlsx.isEmpty() && !p.publicar)
        return QStringLiteral("Informe onde gravar o resultado (--csv PASTA, --pdf ARQUIVO, --xlsx ARQUIVO e/ou --publicar)");
    return QString();
}

// Why a publication was refused, in one line.
QString motivoRecusa(RecusaPublicacao recusa, const QString &codigoUsuario)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a new refusal is added. Nenhuma falls through to the empty string.
    switch (recusa) {
    case RecusaPublicacao::EntidadeNaoPublica:
        return QStringLiteral("Publicação recusada: a entidade não publica no Portal da Transparência (CADCLI.TRANSP_WEB não é \"S\").");
    case RecusaPublicacao::UsuarioSemDireito:
        // A blank code gets the advice to name a user, instead of a refusal with an empty name in
        // it.
        return codigoUsuario.trimmed().isEmpty()
                   ? QStringLiteral("Publicação recusada: informe o usuário que publica (--usuario-codigo).")
                   : QStringLiteral("Publicação recusada: o usuário %1 não tem permissão para publicar no Portal da Transparência.").arg(codigoUsuario);
    case RecusaPublicacao::ErroNaVerificacao:
        return QStringLiteral("Publicação recusada: não foi possível verificar a permissão de publicação neste banco de dados.");
    case RecusaPublicacao::Nenhuma: break;
    }
    return QString();
}

// Answers the command's exit status: 0 done, 1 bad period or failed publication, 2 the module
// refused to run, 3 publication refused. pedido is taken by value, so resolve() works on a copy.
int executaGeracao(PedidoGeracao pedido, const ContextoUsuario &contexto, const Instalacao &instalacao)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    auto modulo = CriaModuloQuadro(pedido.quadro, nullptr, AcessoSuite(instalacao.banco));
    // modulo keeps the ownership and base is only a view of it, valid while modulo lives. The cast
    // is unchecked: it relies on CriaModuloQuadro building on ModuloQuadroBase for each quadro
    // that lePedido lets through.
    auto *base = static_cast<ModuloQuadroBase *>(modulo.get());
    base->definePastaDocumentos(instalacao.pastas.localDoAno(instalacao.ano));

    // Every target is checked before the quadro is generated.
    PedidoQuadro execucao;
    // Only 1000 selects thousands; any other value is taken as units of one real.
    execucao.unidade = pedido.unidade == 1000 ? Unidade::mil() : Unidade::real();
    OutputFiles saidas;
    if (!pedido.pastaCsv.isEmpty()) {
        saidas.prepareFolder(pedido.pastaCsv);
        // The datasets are known before the quadro runs, so each file can be reserved now. With
        // --csv saida, cdsQ1 goes to saida/cdsQ1.csv.
        for (const auto &ds : base->dataSets())
            execucao.saidas.csv.append({ds.first, saidas.add(QDir(pedido.pastaCsv).filePath(ds.first + QStringLiteral(".csv")))});
    }
    execucao.saidas.pdf = pedido.arquivoPdf.isEmpty() ? QString() : saidas.add(pedido.arquivoPdf);
    execucao.saidas.xlsx = pedido.arquivoXlsx.isEmpty() ? QString() : saidas.add(pedido.arquivoXlsx);
    execucao.saidas.dialetoCsv = pedido.dialeto;
    // Publishing prints the report as the desktop does.
    execucao.relatorio = pedido.publicar;

    // Only then the database: the entity (the period's dates come from its exercise; the
    // heading, the signatures and the publication are its own).
    const Entidade entidade = AbreEntidade(*base->Conn, contexto)->entidade();
    // Must precede the copy into execucao below: --periodo gets its dates here, from the entity's
    // exercise.
    if (const QString erro = pedido.periodo.resolve(entidade); !erro.isEmpty()) {
        err << erro << "\n";
        return 1;
    }
    execucao.periodo = pedido.periodo.periodo();
    // Refers to the period inside execucao, so the messages and the publication use the same dates
    // the quadro was generated with.
    const Periodo &periodo = execucao.periodo;
    base->defineCabecalho({nullptr, nullptr, entidade});

    // What printing and publishing write to the database (signatures taken from a legacy
    // file, the publication) is audited through a log of this run, on the module's connection.
    TdmNewLog log;
    // log is declared before relatorios, which keeps its address, and is therefore destroyed after
    // it. The publication context further down points to it too.
    log.setConexaoProjeto(base->Conn);
    // The report prints with its stored default layout, as on the desktop.
    std::optional<RelatoriosSemJanela> relatorios;
    // Only a PDF or a publication prints the report, so a run for CSV or XLSX alone skips the
    // stored layouts. The optional lives to the end of the function because the module is given a
    // reference to its dm().
    if ((!execucao.saidas.pdf.isEmpty() || pedido.publicar) && !pedido.layoutOriginal) {
        relatorios.emplace(instalacao.banco, &log);
        base->defineRelatorios(&relatorios->dm());
    }
    // Leaving here skips the commit and the publication, so a refused period puts no file in
    // place.
    if (!base->Executa(execucao))
        return 2;
    // What the figures leave out, in one line (the figures are written all the same).
    if (const QString omitidos = ConferenciaDiario::TextoOmitidos(base->omitidos()); !omitidos.isEmpty())
        err << QStringLiteral("Atenção: %1 Veja-os com: velsaro confere --inicio %2 --fim %3 --detalhes")
                   .arg(omitidos, periodo.inicioTexto(), periodo.fimTexto())
            << "\n";
    // From here on a nonzero status speaks of the publication only, as the files already have
    // their names.
    saidas.commit();
    if (!pedido.publicar)
        return 0;

    // The outputs stay written whatever the publication's fate.
    const QString mesRef = periodo.rotulo();
    ContextoPublicacao c = ContextoPublicacaoSemJanela(*base->Conn, entidade, contexto);
    c.log = &log;
    // Typed dates override those of --periodo. T1 with a --fim in February is generated and
    // written as asked, but it is refused here because its figures are not those of the whole
    // trimester.
    if (!PeriodoPublicacaoConfere(periodo, c.entidade.exercicio)) {
        err << QStringLiteral("Publicação recusada: as datas %1 a %2 não são as do período \"%3\".").arg(periodo.inicioTexto(), periodo.fimTexto(), mesRef)
            << "\n";
        return 3;
    }
    if (const RecusaPublicacao recusa = PublicacaoWeb(c).VerificaPermissao(); recusa != RecusaPublicacao::Nenhuma) {
        err << motivoRecusa(recusa, contexto.codigo) << "\n";
        return 3;
    }
    // A stored default that leaves an amount blank is not published without a person
    // seeing it.
    if (const QStringList omitidos = CamposImpressos::Omitidos(base->layoutOriginal(), base->Relatorio->layout()); !omitidos.isEmpty()) {
        // The built-in layout is compared with the one the report holds now. --layout-original
        // skips the stored layout above, which is why the message offers it as a way out.
        err << QStringLiteral("Publicação recusada: o layout padrão do quadro deixa de imprimir: %1. Corrija o layout ou publique com o "
                              "layout original (--layout-original).")
                   .arg(omitidos.join(QStringLiteral(", ")))
            << "\n";
        return 3;
    }
    // The module needs this context before Publica: it carries the entity, the user and the audit
    // log.
    base->definePublicacao(c);
    if (!base->Publica(periodo))
        return 1;
    out << QStringLiteral("Publicado no Portal da Transparência: %1, período \"%2\".\n").arg(base->descricao().sigla, mesRef);
    return 0;
}
} // namespace

int comandoGerar(const QStringList &args, const ContextoUsuario &contextoGlobal, const Instalacao &instalacao)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    OptionParser opcoes(QStringLiteral("velsaro gerar"),
                        QStringLiteral("Gera um quadro no banco que a configuração indica, como o relatório faz antes de mostrá-lo."), opcoesGerar());
    opcoes.setExitStatuses(OptionParser::standardExitStatuses()
                           + QList<OptionParser::ExitStatus>{{2, QStringLiteral("o período vai além do último mês do Diário")},
                                                             {3, QStringLiteral("publicação recusada (o CSV, o PDF e a planilha são gravados assim mesmo)")}});
    if (const std::optional<int> saida = opcoes.parseOrExitStatus(args))
        return *saida;
    PedidoGeracao pedido;
    if (const QString erro = lePedido(opcoes, pedido); !erro.isEmpty()) {
        err << erro << "\n";
        return 1;
    }
    // Options after the command win over the ones given before it. The copy leaves the caller's
    // context unchanged.
    ContextoUsuario contexto = contextoGlobal;
    if (!pedido.codigoUsuario.isEmpty())
        contexto.codigo = pedido.codigoUsuario;
    if (!pedido.base.isEmpty())
        contexto.base = pedido.base;
    // Declared outside the try block, so boxes are still redirected while an exception is being
    // reported. It writes to err, which is declared earlier and so outlives it.
    const CaixasSemJanela caixas(err);
    try {
        return executaGeracao(pedido, contexto, instalacao);
    } catch (...) {
        err << TextoErroSemJanela(std::current_exception()) << "\n";
        return 1;
    }
}
