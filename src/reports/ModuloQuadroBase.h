#pragma once
// The shape the four quadro report modules share: their own connection, the work query,
// the generation steps, the report with its heading pipelines, and the run of Imprime.
// Each module adds its datasets, generator calls, layout and band handlers.
#include "reports/ModuloQuadro.h"
#include "quadros/ContextoGeracao.h"
#include "quadros/QuadroGerado.h"
#include "reports/PedidoQuadro.h"
#include "reports/PublicacaoWeb.h"

#include <QList>
#include <QPair>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TFDConnection;
class TFDQuery;
class TClientDataSet;
class MemDataSet;
class Report;
class ReportContext;
class ReportTemplate;
class DadosCabecalho;
class FonteDataSet;
class QuadroGerado;
class ProgressoGeracao;
class CancelamentoGeracao;

// What tells the quadros apart outside their layouts.
struct DescricaoQuadro {
    int numero = 0;
    QString legenda;            // the version caption of the page footer (the dialog appends its suffix)
    QString sigla;              // publication code: "QUADRO 1_SAÚDE" ...
    QString tituloPublicacao;   // "QUADRO 1 - RECEITAS DE IMPOSTOS" ...
};

class ModuloQuadroBase : public ModuloQuadro {
    Q_OBJECT
public:
    ModuloQuadroBase(QObject *AOwner, const AcessoBanco &acesso, DescricaoQuadro descricao);
    ~ModuloQuadroBase() override;

    bool Imprime(const Periodo &periodo, bool imprimir) override;

    // Carries out a request: the journal check (false, and nothing generated, when the
    // journal does not reach the period), the generation under the waiting window, the
    // report made ready when anything draws it, the files, the preview, and publication
    // offered after it. Database and file errors propagate.
    bool Executa(const PedidoQuadro &pedido);
    // The one way to the transparency web: publishes the report made ready for `periodo`
    // through the publication context handed over (asking first unless it says not to).
    // Answers whether a row was written.
    bool Publica(const Periodo &periodo);

    QString legendaVersao() const override { return m_legendaVersao; }
    void defineLegendaVersao(const QString &texto) override { m_legendaVersao = texto; }
    int numeroQuadro() const override { return m_descricao.numero; }
    const DescricaoQuadro &descricao() const { return m_descricao; }
    void defineCabecalho(const CabecalhoEntidade &cabecalho) override;
    void defineJanelas(JanelasRelatorio *janelas) override { m_janelas = janelas; }

    // Steps 2 and 4 to 6 of Imprime (Imprime also shows the waiting window): the journal
    // check, the revenue-code refresh, the generator's context and the generation. False
    // (nothing generated) when the journal does not reach the period's end. Database
    // errors propagate. With `progresso` it reports its steps; with `cancelamento` it stops
    // (Abort) at the next step once asked.
    bool GeraDados(const QDate &dataFimDate, ProgressoGeracao *progresso = nullptr, const CancelamentoGeracao *cancelamento = nullptr);

    // The quadro's datasets with their names ("cdsQ1" ...), in generation order.
    virtual QList<QPair<QString, TClientDataSet *>> dataSets() const = 0;

    // The next generations read the journal keeping the postings' keys, so the generated
    // quadro answers where each figure comes from without reading them again (a test's
    // comparison; no print and no origin asks for them).
    void defineChaves(bool chaves) { m_chaves = chaves; }
    // A generation whose only use is the origin of one of its figures (headless): its read
    // keeps the postings aside in a scratch file (unless the keys are kept in memory) and
    // counts nothing of what the quadro leaves out.
    void defineParaOrigem(bool paraOrigem) { m_paraOrigem = paraOrigem; }
    // The quadro last generated, which the datasets, the outputs and the origin of a figure
    // read; null before a generation, and once the preview that printed it is closed.
    const std::shared_ptr<const QuadroGerado> &quadroGerado() const { return m_quadro; }
    // What the last generation left out, counted in its own read by the journal check's
    // reasons (kept after the preview lets the quadro go), and the same in one line for the
    // user; empty when it left nothing out.
    const QuadroGerado::Omitidos &omitidos() const { return m_omitidos; }
    QString textoOmitidos() const;
    // The dataset name ("cdsQ1" ...) a report pipeline prints; empty for the heading's.
    QString conjuntoDoPipeline(const QString &pipeline) const;

    // The exercise's year folder (path kind "D"), where an old signature file would lie;
    // empty: there is none to look at.
    void definePastaDocumentos(const QString &pasta) override { m_pastaDocumentos = pasta; }
    // What publication after a print needs; without it nothing is offered.
    void definePublicacao(const ContextoPublicacao &contexto) override { m_publicacao = contexto; }
    const std::optional<ContextoPublicacao> &publicacao() const { return m_publicacao; }
    void defineRelatorios(TdmRelatorios *relatorios) override { m_relatorios = relatorios; }

    // The code, title, group, subgroup and item under which the quadro is published.
    static QString GrupoPublicacao() { return QStringLiteral("PRESTACAO"); }
    static QString SubgrupoPublicacao() { return QStringLiteral("RELPRESTACAO"); }
    static QString ItemPublicacao() { return QStringLiteral("Anexos da Saúde - Audesp"); }

    // Renders the generated quadro to a PDF file, with the period, unit and version
    // labels the dialog would set. Throws Error when the file cannot be written; no
    // partial file is left then.
    void exportaPdf(const QString &dataIniText, const QString &dataFimText, const QString &arquivo);
    // What exportaPdf does before it writes: period, version, signatures, heading.
    void preparaExportacao(const QString &dataIniText, const QString &dataFimText);

    // Writes the generated quadro as a spreadsheet (XLSX) with the period, unit and entity
    // the report shows, whole or not at all. Throws Error when the file cannot be written.
    void exportaPlanilha(const QString &dataIniText, const QString &dataFimText, const QString &arquivo);
    // The same for the report now shown (its period already set): "Salvar como planilha".
    void salvaPlanilha(const QString &arquivo);

    // Opens the heading pipelines and fits the signature region: what the report needs
    // before it renders (the period, unit and version reach each run's copy of the layout).
    void preparaRelatorio();

    // The period label of the report heading.
    QString ppPeriodo;

    TFDConnection *Conn;
    std::unique_ptr<TFDQuery> qrx;
    // The report: the quadro's layout, its pipelines and band handlers.
    std::unique_ptr<Report> Relatorio;

    static QString TextoPeriodo(const QString &dataIniText, const QString &dataFimText);
    // The PDF's subject: "QUADRO 1 - RECEITAS DE IMPOSTOS - Período: 01/01/2024  até  30/04/2024 - <entidade>".
    static QString AssuntoPdf(const QString &titulo, const QString &periodo, const QString &entidade);
    // The file name the preview's save dialogs propose (without suffix): the quadro, the
    // period and the entity, "Quadro 1 - 01-01-2024 a 31-03-2024 - PREFEITURA ...".
    static QString NomeArquivoProposto(int quadro, const QString &dataIniText, const QString &dataFimText, const QString &entidade);
    // What the user is told after a publication: the report and the period.
    static QString TextoPublicado(const QString &titulo, const Periodo &periodo);
    // The unit label of the heading: "R$ 1000" for thousands, else "R$ 1".
    static QString TextoUnidade(bool mil);

    // The names under which a quadro's layouts are stored: the module ("TdmQuadroSaude1"),
    // and the report within it ("Relatorio").
    static QString NomeFormulario(int quadro);
    static QString NomeRelatorio() { return QStringLiteral("Relatorio"); }

    // The report's built-in layout again, then the stored default when there is one
    // (through the layout module): what every print starts from.
    void CarregaLayoutPadrao();
    void AbrirGerenciadorLayout(QWidget *pai) override;
    const ReportTemplate &layoutOriginal() const { return *m_layoutOriginal; }

protected:
    // Whether this quadro checks that the journal reaches the period (Quadros 2, 3, 5).
    virtual bool verificaDiario() const { return true; }
    // Whether this quadro refreshes the revenue codes first (Quadro 1).
    virtual bool atualizaCodigosReceita() const { return false; }
    // Runs the generator calls with the run's context: the generated quadro.
    virtual QuadroGerado executaGerador(const ContextoGeracao &contexto) = 0;

    // Step 8: fills the signature region from the stored definitions.
    virtual void preencheAssinaturas();
    // Step 9: shows the report through the windows handed over.
    virtual void mostraRelatorio();
    // Step 9, after the preview: offers the report to the transparency web when a
    // reference period was chosen and the dates are exactly that period.
    virtual void publicaRelatorio(const Periodo &periodo);

    // Installs the quadro's built-in layout, the heading pipelines and RelatorioBeforePrint.
    // The modules register their band handlers first and name in `componentes` what the
    // handlers look for: a layout without them is refused.
    void montaRelatorio(const QStringList &componentes);
    void definePipeline(const QString &nome, const MemDataSet *dados);

    void RelatorioBeforePrint(ReportContext &context);
    void DataModuleDestroy();

private:
    bool periodoAceito(const QDate &dataFimDate);
    // `origemDosValores`: its figures' origin may be asked (a preview).
    void gera(const QDate &dataFimDate, ProgressoGeracao *progresso, const CancelamentoGeracao *cancelamento, bool origemDosValores);
    // The report made ready to draw: heading, version, stored default layout, signatures.
    void preparaImpressao(const QString &dataIniText, const QString &dataFimText);
    // Keeps this print's period and version and what preparaRelatorio left in the signature
    // components, for each run's copy of the layout.
    void guardaTextosFixos();
    struct TextoFixo {
        QString nome;
        QString texto;
        bool visivel = true;
    };
    QList<TextoFixo> m_textosFixos;
    void ajustaRegiaoAssinatura();
    QString exercicio();
    JanelasRelatorio &janelas();

    DescricaoQuadro m_descricao;
    JanelasRelatorio *m_janelas = nullptr;
    QString m_legendaVersao;
    std::unique_ptr<DadosCabecalho> m_cabecalho;
    std::vector<std::unique_ptr<FonteDataSet>> m_fontes;
    double m_alturaResumo = -1;   // the summary band's height in the layout
    QString m_pastaDocumentos;
    std::optional<ContextoPublicacao> m_publicacao;
    std::unique_ptr<ReportTemplate> m_layoutOriginal;
    bool m_chaves = false;
    bool m_paraOrigem = false;
    std::shared_ptr<const QuadroGerado> m_quadro;
    TdmRelatorios *m_relatorios = nullptr;
    AcessoBanco m_acesso;
    QDate m_dataFim;   // of the last generation
    QuadroGerado::Omitidos m_omitidos;   // of the last generation
    QList<QPair<QString, const MemDataSet *>> m_pipelines;
};
