#include "ComandoGerar.h"

#include "TextoErroSemJanela.h"
#include "audit/uDm_Log.h"
#include "EntidadeSemJanela.h"
#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "diagnostics/caixamensagem.h"
#include "RelatoriosSemJanela.h"
#include "platform/cli/optionparser.h"
#include "platform/dataset/csvwriter.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "platform/report/report.h"
#include "reports/GeracaoQuadro.h"
#include "reports/ModuloQuadroBase.h"
#include "reports/PublicacaoWeb.h"
#include "shell/Configuracao.h"
#include "shell/TCadCli.h"
#include "shell/Tdm.h"
#include "shell/UQuadroGeral.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace {
struct PedidoGeracao {
    int quadro = 0;
    QString inicioTexto, fimTexto;
    QDate inicio, fim;
    int unidade = 1;
    QString pastaCsv;
    QString arquivoPdf;
    QString arquivoXlsx;
    int tipoPeriodo = -1;   // 0 trimester, 1 quadrimester; -1 none
    int numeroPeriodo = 0;
    bool publicar = false;
    QString codigoUsuario, base;
};

QString leData(const QString &texto, QDate &data)
{
    data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        return QStringLiteral("Data inválida: \"%1\" (use DD/MM/AAAA)").arg(texto);
    return QString();
}

QList<QCommandLineOption> opcoesGerar()
{
    return {
        {QStringLiteral("quadro"), QStringLiteral("O quadro: 1, 2, 3 ou 5."), QStringLiteral("{1|2|3|5}")},
        {QStringLiteral("inicio"), QStringLiteral("Data inicial do período."), QStringLiteral("DD/MM/AAAA")},
        {QStringLiteral("fim"), QStringLiteral("Data final do período."), QStringLiteral("DD/MM/AAAA")},
        {QStringLiteral("unidade"), QStringLiteral("Unidade dos valores: 1 (R$1, padrão) ou 1000 (R$1000)."), QStringLiteral("{1|1000}")},
        {QStringLiteral("csv"), QStringLiteral("Pasta onde gravar os datasets do quadro em CSV (cdsQ1.csv ...)."), QStringLiteral("PASTA")},
        {QStringLiteral("pdf"), QStringLiteral("Arquivo onde gravar o relatório em PDF."), QStringLiteral("ARQUIVO")},
        {QStringLiteral("xlsx"), QStringLiteral("Arquivo onde gravar o quadro como planilha (XLSX)."), QStringLiteral("ARQUIVO")},
        {QStringLiteral("periodo"),
         QStringLiteral("Trimestre (T1 a T4) ou quadrimestre (Q1 a Q3) do exercício: as datas do período (--inicio/--fim, se dados, prevalecem)."),
         QStringLiteral("{T1|T2|T3|T4|Q1|Q2|Q3}")},
        {QStringLiteral("publicar"),
         QStringLiteral("Publica o relatório no Portal da Transparência, sem perguntar (exige --periodo, a entidade publicando e o direito do usuário).")},
        {QStringLiteral("usuario-codigo"), QStringLiteral("Código do usuário que publica (no lugar do passado antes do comando)."), QStringLiteral("C")},
        {QStringLiteral("base"), QStringLiteral("Número da base de dados (entidade) num banco compartilhado."), QStringLiteral("N")},
    };
}

QString lePedido(const OptionParser &opcoes, PedidoGeracao &p)
{
    if (opcoes.isSet(QStringLiteral("quadro"))) {
        const QString v = opcoes.value(QStringLiteral("quadro"));
        bool ok = false;
        p.quadro = v.toInt(&ok);
        if (!ok || (p.quadro != 1 && p.quadro != 2 && p.quadro != 3 && p.quadro != 5))
            return QStringLiteral("Quadro inválido: \"%1\" (use 1, 2, 3 ou 5)").arg(v);
    }
    if (opcoes.isSet(QStringLiteral("inicio"))) {
        p.inicioTexto = opcoes.value(QStringLiteral("inicio"));
        if (const QString e = leData(p.inicioTexto, p.inicio); !e.isEmpty())
            return e;
    }
    if (opcoes.isSet(QStringLiteral("fim"))) {
        p.fimTexto = opcoes.value(QStringLiteral("fim"));
        if (const QString e = leData(p.fimTexto, p.fim); !e.isEmpty())
            return e;
    }
    if (opcoes.isSet(QStringLiteral("unidade"))) {
        const QString v = opcoes.value(QStringLiteral("unidade"));
        if (v != QLatin1String("1") && v != QLatin1String("1000"))
            return QStringLiteral("Unidade inválida: \"%1\" (use 1 ou 1000)").arg(v);
        p.unidade = v.toInt();
    }
    if (opcoes.isSet(QStringLiteral("periodo"))) {
        const QString v = opcoes.value(QStringLiteral("periodo"));
        const QString t = v.trimmed().toUpper();
        const int n = t.mid(1).toInt();
        if (t.size() != 2 || !((t.at(0) == QLatin1Char('T') && n >= 1 && n <= 4) || (t.at(0) == QLatin1Char('Q') && n >= 1 && n <= 3)))
            return QStringLiteral("Período inválido: \"%1\" (use T1, T2, T3, T4, Q1, Q2 ou Q3)").arg(v);
        p.tipoPeriodo = t.at(0) == QLatin1Char('T') ? 0 : 1;
        p.numeroPeriodo = n;
    }
    p.pastaCsv = opcoes.value(QStringLiteral("csv"));
    p.arquivoPdf = opcoes.value(QStringLiteral("pdf"));
    p.arquivoXlsx = opcoes.value(QStringLiteral("xlsx"));
    p.publicar = opcoes.isSet(QStringLiteral("publicar"));
    p.codigoUsuario = opcoes.value(QStringLiteral("usuario-codigo"));
    p.base = opcoes.value(QStringLiteral("base"));
    if (p.quadro == 0)
        return QStringLiteral("Informe o quadro (--quadro 1, 2, 3 ou 5)");
    if (p.tipoPeriodo < 0 && (!p.inicio.isValid() || !p.fim.isValid()))
        return QStringLiteral("Informe o período (--periodo) ou as datas inicial e final (--inicio e --fim)");
    if (p.publicar && p.tipoPeriodo < 0)
        return QStringLiteral("Para publicar, informe o trimestre ou quadrimestre (--periodo)");
    if (p.pastaCsv.isEmpty() && p.arquivoPdf.isEmpty() && p.arquivoXlsx.isEmpty() && !p.publicar)
        return QStringLiteral("Informe onde gravar o resultado (--csv PASTA, --pdf ARQUIVO, --xlsx ARQUIVO e/ou --publicar)");
    return QString();
}

// The dates of the chosen period in the exercise year, where --inicio/--fim did not set them.
QString aplicaPeriodo(PedidoGeracao &p, const QString &exercicio)
{
    bool ok = false;
    const int ano = exercicio.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("O exercício da entidade (CADCLI.MEXER = \"%1\") não é um ano.").arg(exercicio);
    const QPair<QString, QString> datas = TFrmQuadroGeral::DatasDoPeriodo(p.tipoPeriodo, p.numeroPeriodo, ano);
    if (!p.inicio.isValid()) {
        p.inicioTexto = datas.first;
        leData(datas.first, p.inicio);
    }
    if (!p.fim.isValid()) {
        p.fimTexto = datas.second;
        leData(datas.second, p.fim);
    }
    return QString();
}

QString umaLinha(const QString &texto)
{
    return CaixaMensagem::textoVisivel(texto).split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

// Why a publication was refused, in one line.
QString motivoRecusa(RecusaPublicacao recusa, const QString &codigoUsuario)
{
    switch (recusa) {
    case RecusaPublicacao::EntidadeNaoPublica:
        return QStringLiteral("Publicação recusada: a entidade não publica no Portal da Transparência (CADCLI.TRANSP_WEB não é \"S\").");
    case RecusaPublicacao::UsuarioSemDireito:
        return codigoUsuario.trimmed().isEmpty()
                   ? QStringLiteral("Publicação recusada: informe o usuário que publica (--usuario-codigo).")
                   : QStringLiteral("Publicação recusada: o usuário %1 não tem permissão para publicar no Portal da Transparência.").arg(codigoUsuario);
    case RecusaPublicacao::ErroNaVerificacao:
        return QStringLiteral("Publicação recusada: não foi possível verificar a permissão de publicação neste banco de dados.");
    case RecusaPublicacao::Nenhuma: break;
    }
    return QString();
}

int executaGeracao(PedidoGeracao pedido, const ContextoUsuario &contexto)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    // Without the configuration file every location would be a guess: say which file is missing.
    const QString ini = CaminhoTavuIni();
    if (!QFileInfo::exists(ini)) {
        err << QStringLiteral("O arquivo de configuração não foi encontrado: %1\n").arg(QDir::toNativeSeparators(ini));
        return 1;
    }
    auto modulo = CriaModuloQuadro(pedido.quadro, nullptr, AcessoSuite(CaminhoBaseDoAno()));
    auto *base = static_cast<ModuloQuadroBase *>(modulo.get());
    base->grUnidIndex = pedido.unidade == 1000 ? 1 : 0;
    base->definePastaDocumentos(CaminhoBase(QStringLiteral("D")));

    // Every target is checked before the quadro is generated.
    OutputFiles saidas;
    QList<QPair<TClientDataSet *, QString>> csvs;
    if (!pedido.pastaCsv.isEmpty()) {
        saidas.prepareFolder(pedido.pastaCsv);
        for (const auto &ds : base->dataSets())
            csvs.append({ds.second, saidas.add(QDir(pedido.pastaCsv).filePath(ds.first + QStringLiteral(".csv")))});
    }
    const QString pdf = pedido.arquivoPdf.isEmpty() ? QString() : saidas.add(pedido.arquivoPdf);
    const QString xlsx = pedido.arquivoXlsx.isEmpty() ? QString() : saidas.add(pedido.arquivoXlsx);

    // Only then the database: the entity record (the period's dates come from its exercise).
    const std::unique_ptr<TCadCli> entidade = AbreEntidade(*base->Conn, contexto);
    if (pedido.tipoPeriodo >= 0)
        if (const QString erro = aplicaPeriodo(pedido, entidade->Exercicio()); !erro.isEmpty()) {
            err << erro << "\n";
            return 1;
        }

    if (!base->GeraDados(pedido.fim)) {
        err << GeracaoQuadro::MensagemPeriodoAlemDoDiario() << "\n";
        return 2;
    }
    for (const auto &csv : std::as_const(csvs))
        writeCsvFile(*csv.first, csv.second);
    // What printing and publishing write to the database (signatures taken from a legacy
    // file, the publication) is audited through a log of this run, on the module's connection.
    TdmNewLog log;
    log.setConexaoProjeto(base->Conn);
    // The report prints with its stored default layout, as on the desktop.
    std::optional<RelatoriosSemJanela> relatorios;
    if (!pdf.isEmpty() || pedido.publicar) {
        relatorios.emplace(&log);
        base->defineRelatorios(&relatorios->dm());
    }
    if (!pdf.isEmpty())
        base->exportaPdf(pedido.inicioTexto, pedido.fimTexto, pdf);
    if (!xlsx.isEmpty())
        base->exportaPlanilha(pedido.inicioTexto, pedido.fimTexto, xlsx);
    saidas.commit();
    if (!pedido.publicar)
        return 0;

    // The outputs stay written whatever the publication's fate.
    const QString mesRef = TFrmQuadroGeral::PeriodosDeReferencia(pedido.tipoPeriodo).value(pedido.numeroPeriodo - 1);
    ContextoPublicacao c = ContextoPublicacaoSemJanela(*base->Conn, *entidade, contexto);
    c.log = &log;
    if (!PeriodoPublicacaoConfere(pedido.tipoPeriodo, mesRef, pedido.inicioTexto, pedido.fimTexto, c.exercicio)) {
        err << QStringLiteral("Publicação recusada: as datas %1 a %2 não são as do período \"%3\".").arg(pedido.inicioTexto, pedido.fimTexto, mesRef)
            << "\n";
        return 3;
    }
    PublicacaoWeb publicacao(c);
    if (const RecusaPublicacao recusa = publicacao.VerificaPermissao(); recusa != RecusaPublicacao::Nenhuma) {
        err << motivoRecusa(recusa, contexto.codigo) << "\n";
        return 3;
    }
    if (pdf.isEmpty())
        base->preparaExportacao(pedido.inicioTexto, pedido.fimTexto);
    const DescricaoQuadro &d = base->descricao();
    if (!publicacao.PublicaRelatorioWeb(c.exercicio, c.empresa, ModuloQuadroBase::GrupoPublicacao(), ModuloQuadroBase::SubgrupoPublicacao(), d.sigla,
                                        d.tituloPublicacao, mesRef, QString(), base->Relatorio.get(), ModuloQuadroBase::ItemPublicacao()))
        return 1;
    out << QStringLiteral("Publicado no Portal da Transparência: %1, período \"%2\".\n").arg(d.sigla, mesRef);
    return 0;
}
} // namespace

int comandoGerar(const QStringList &args, const ContextoUsuario &contextoGlobal)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    OptionParser opcoes(QStringLiteral("velsaro gerar"),
                        QStringLiteral("Gera um quadro no banco que a configuração indica, como o relatório faz antes de mostrá-lo."), opcoesGerar());
    if (const std::optional<int> saida = opcoes.parseOrExitStatus(args))
        return *saida;
    PedidoGeracao pedido;
    if (const QString erro = lePedido(opcoes, pedido); !erro.isEmpty()) {
        err << erro << "\n";
        return 1;
    }
    ContextoUsuario contexto = contextoGlobal;
    if (!pedido.codigoUsuario.isEmpty())
        contexto.codigo = pedido.codigoUsuario;
    if (!pedido.base.isEmpty())
        contexto.base = pedido.base;
    // No one is at the screen: every message goes to the error output as one line, and a
    // question is answered with its default.
    CaixaMensagem::Apresentador anterior = CaixaMensagem::trocaApresentador([&err](const CaixaMensagem::Pedido &p) {
        err << umaLinha(p.texto) << "\n";
        err.flush();
        return p.padrao != CaixaMensagem::Nenhum ? p.padrao : CaixaMensagem::Ok;
    });
    struct Restaura {
        CaixaMensagem::Apresentador &anterior;
        ~Restaura() { CaixaMensagem::trocaApresentador(std::move(anterior)); }
    } restaura{anterior};
    try {
        return executaGeracao(pedido, contexto);
    } catch (...) {
        err << TextoErroSemJanela(std::current_exception()) << "\n";
        return 1;
    }
}
