#include "reports/ModuloQuadroBase.h"
#include "reports/ErroLayout.h"
#include "reports/CamposImpressos.h"
#include "reports/ConferenciaDiario.h"
#include "reports/OrigemQuadro.h"

#include "reports/DadosCabecalho.h"
#include "reports/ExportaPDF.h"
#include "reports/FonteDataSet.h"
#include "reports/GeracaoQuadro.h"
#include "reports/JanelasRelatorio.h"
#include "reports/LayoutsQuadros.h"
#include "reports/LigacaoQuadro.h"
#include "reports/PlanilhaQuadro.h"
#include "reports/UdmRelatorios.h"
#include "reports/uDmAssinatura.h"
#include "platform/dataset/csvwriter.h"
#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "diagnostics/caixamensagem.h"
#include "platform/report/report.h"
#include "quadros/ProgressoGeracao.h"
#include "quadros/QuadroGerado.h"
#include "quadros/arredonda.h"

#include <algorithm>

namespace {
// A module without windows of its own: messages through the message routine, no waiting
// window, the preview without an owner.
class SemJanelas : public JanelasRelatorio {
public:
    void aviso(const QString &texto) override
    {
        CaixaMensagem::mostra(nullptr, texto, QStringLiteral("Atenção"), CaixaMensagem::Icone::Informacao);
    }
    // Imprime tests this pointer before it passes progress on, so null simply means no progress is
    // shown.
    std::unique_ptr<Espera> aguarde() override { return nullptr; }
    void mostra(Report &relatorio) override { relatorio.preview(nullptr); }
};

const QString PipelineCliente = QStringLiteral("Cliente");
const QString PipelineLogotipo = QStringLiteral("Logotipo");

} // namespace

QString TextoVersaoPlanilha(const QString &exercicio)
{
    return QStringLiteral(" - Planilha Saúde - Versão ") + exercicio;
}

// `descricao` is moved away, so the legend is read from the member; this holds only while
// m_descricao is declared ahead of m_legendaVersao in the class. Likewise Conn has to be declared
// ahead of the query and the heading data, which are built on it.
ModuloQuadroBase::ModuloQuadroBase(QObject *AOwner, const AcessoBanco &acesso, DescricaoQuadro descricao)
    : ModuloQuadro(AOwner), Conn(new TFDConnection(acesso, this)), qrx(std::make_unique<TFDQuery>(Conn)), Relatorio(std::make_unique<Report>()),
      m_descricao(std::move(descricao)), m_legendaVersao(m_descricao.legenda), m_cabecalho(std::make_unique<DadosCabecalho>(Conn)),
      m_acesso(acesso)
{
}

ModuloQuadroBase::~ModuloQuadroBase()
{
    DataModuleDestroy();
}

// The heading data and the query were created on Conn, so they are released before the connection
// closes.
void ModuloQuadroBase::DataModuleDestroy()
{
    m_cabecalho.reset();
    qrx.reset();
    if (Conn)
        Conn->close();
}

void ModuloQuadroBase::defineCabecalho(const CabecalhoEntidade &cabecalho)
{
    m_cabecalho->defineEntidade(cabecalho);
}

// Answers a reference in either case, so callers need no null test; modules without windows share
// the one static fallback.
JanelasRelatorio &ModuloQuadroBase::janelas()
{
    static SemJanelas semJanelas;
    return m_janelas ? *m_janelas : semJanelas;
}

QString ModuloQuadroBase::TextoUnidade(bool mil)
{
    return (mil ? Unidade::mil() : Unidade::real()).texto();
}

QString ModuloQuadroBase::TextoPublicado(const QString &titulo, const Periodo &periodo)
{
    // The four texts go in through a single arg call, so a "%2" inside the title is not taken for
    // a place to fill.
    return QStringLiteral("%1 publicado no Portal da Transparência.\rPeríodo: %2 (%3 a %4).")
        .arg(titulo, periodo.ordinal(), periodo.inicioTexto(), periodo.fimTexto());
}

// Slashes become hyphens because a file name cannot hold them: quadro 2 with 01/01/2024 and
// 30/04/2024 gives "Quadro 2 - 01-01-2024 a 30-04-2024", and the entity follows only when it is
// not blank.
QString ModuloQuadroBase::NomeArquivoProposto(int quadro, const QString &dataIniText, const QString &dataFimText, const QString &entidade)
{
    auto data = [](QString texto) { return texto.trimmed().replace(QLatin1Char('/'), QLatin1Char('-')); };
    QString nome = QStringLiteral("Quadro %1 - %2 a %3").arg(quadro).arg(data(dataIniText), data(dataFimText));
    if (!entidade.trimmed().isEmpty())
        nome += QStringLiteral(" - ") + entidade.trimmed();
    return nome;
}

QString ModuloQuadroBase::TextoPeriodo(const QString &dataIniText, const QString &dataFimText)
{
    return QStringLiteral("Período: ") + dataIniText + QStringLiteral("  até  ") + dataFimText;
}

// The form name handed to the stored layouts both when a print loads the default and when the
// manager opens; the two uses must keep agreeing, or a print would ask for layouts under another
// name than the manager edits.
QString ModuloQuadroBase::NomeFormulario(int quadro)
{
    return QStringLiteral("TdmQuadroSaude%1").arg(quadro);
}

void ModuloQuadroBase::montaRelatorio(const QStringList &componentes)
{
    Relatorio->setName(NomeRelatorio());
    Relatorio->setRequiredNames(QStringList {QStringLiteral("ppUnidade")} + componentes);
    // Every pipeline is in place before a layout loads: a layout naming another is refused.
    Relatorio->setPipeline(PipelineCliente, &m_cabecalho->cliente());
    Relatorio->setPipeline(PipelineLogotipo, &m_cabecalho->logotipo());
    CarregaLayout(*Relatorio, LayoutsQuadros::Modelo(m_descricao.numero), LayoutsQuadros::Recurso(m_descricao.numero));
    m_layoutOriginal = Relatorio->layout().clone();
    Relatorio->setBeforePrint([this](ReportContext &context) { RelatorioBeforePrint(context); });
    Relatorio->setDocumentInfo(InformacaoDocumentoPdf());
    Relatorio->addPreviewExport({QStringLiteral("Salvar como planilha"), QStringLiteral("Planilha do Excel (*.xlsx)"), QStringLiteral("xlsx"),
                                 [this](const QString &arquivo) { salvaPlanilha(arquivo); }});
    // A value of the quadro opens the postings it is made of, looked up in the quadro the
    // preview printed.
    Relatorio->setPreviewCellAction({QStringLiteral("De onde vem este valor?"), [this](const DataCellRef &celula, QWidget *pai) {
                                         const QString conjunto = conjuntoDoPipeline(celula.pipeline);
                                         if (conjunto.isEmpty() || !m_dataFim.isValid())
                                             return;
                                         PedidoOrigem pedido;
                                         pedido.gerado = m_quadro;
                                         pedido.conexao = Conn;
                                         pedido.acesso = m_acesso;
                                         pedido.quadro = m_descricao.numero;
                                         pedido.conjunto = conjunto;
                                         pedido.linha = celula.row + 1;
                                         pedido.coluna = celula.field;
                                         pedido.fim = m_dataFim;
                                         pedido.divisor = unidade().divisor();
                                         if (celula.sum)
                                             for (const auto &ds : dataSets())
                                                 if (ds.first == conjunto)
                                                     pedido.semOrigem = OrigemQuadro::TextoSoma(conjunto, *ds.second, celula.row, celula.field, celula.groupField);
                                         janelas().origem(pedido, pai);
                                     }});
}

// Goes from the pipeline name to its dataset and from there, by address, to the name the dataset
// has in dataSets(). The heading pipelines are set directly on the report and never enter
// m_pipelines, so they answer an empty text.
QString ModuloQuadroBase::conjuntoDoPipeline(const QString &pipeline) const
{
    for (const auto &p : m_pipelines) {
        if (p.first != pipeline)
            continue;
        for (const auto &ds : dataSets())
            if (ds.second == p.second)
                return ds.first;
    }
    return QString();
}

// The report gets a plain pointer while m_fontes owns the source; each source sits in its own
// allocation, so its address stays good when the vector grows. `dados` is not owned and is also
// the key conjuntoDoPipeline compares.
void ModuloQuadroBase::definePipeline(const QString &nome, const MemDataSet *dados)
{
    m_fontes.push_back(std::make_unique<FonteDataSet>(dados));
    Relatorio->setPipeline(nome, m_fontes.back().get());
    m_pipelines.append({nome, dados});
}

void ModuloQuadroBase::RelatorioBeforePrint(ReportContext &context)
{
    context.setText(QStringLiteral("ppUnidade"), unidade().texto());
    // The facts of this print (period, version, signatures) reach the run's copy of the
    // layout, so a layout loaded after the last preparation (the manager's and the
    // designer's previews) shows them as the print does.
    for (const TextoFixo &t : m_textosFixos) {
        ReportComponent *c = context.findComponent(t.nome);
        if (!c)
            continue;
        c->setVisible(t.visivel);
        if (auto *rotulo = dynamic_cast<LabelComponent *>(c))
            rotulo->setText(t.texto);
    }
}

void ModuloQuadroBase::guardaTextosFixos()
{
    m_textosFixos.clear();
    QStringList nomes {QStringLiteral("ppPeriodo"), QStringLiteral("ppLabelVersao"), QStringLiteral("RegionAssinatura")};
    for (const char *lado : {"ESQ_", "CEN_", "DIR_"})
        for (const char *parte : {"LINHA", "NOME", "CARGO", "CPF"})
            nomes << QString::fromLatin1(lado) + QString::fromLatin1(parte);
    for (const QString &nome : nomes)
        if (const ReportComponent *c = Relatorio->component(nome)) {
            const auto *rotulo = dynamic_cast<const LabelComponent *>(c);
            QString texto = rotulo ? rotulo->text() : QString();
            // The period and the version are this print's, never written into the layout.
            if (nome == QLatin1String("ppPeriodo") && !ppPeriodo.isEmpty())
                texto = ppPeriodo;
            else if (nome == QLatin1String("ppLabelVersao"))
                texto = m_legendaVersao;
            m_textosFixos.append({nome, texto, c->isVisible()});
        }
}

bool ModuloQuadroBase::periodoAceito(const QDate &dataFimDate)
{
    // A quadro that does not check the journal is accepted without running the query.
    return !verificaDiario() || GeracaoQuadro::DiarioAlcancaPeriodo(*qrx, dataFimDate);
}

bool ModuloQuadroBase::GeraDados(const QDate &dataFimDate, ProgressoGeracao *progresso, const CancelamentoGeracao *cancelamento)
{
    if (!periodoAceito(dataFimDate))
        return false;
    gera(dataFimDate, progresso, cancelamento, false);
    return true;
}

void ModuloQuadroBase::gera(const QDate &dataFimDate, ProgressoGeracao *progresso, const CancelamentoGeracao *cancelamento, bool origemDosValores)
{
    if (atualizaCodigosReceita())
        GeracaoQuadro::AtualizaCodigosReceita(*qrx);
    for (const auto &ds : dataSets()) {
        // Errors of a dataset name it as the module does ("cdsQ1: Field 'X' not found").
        ds.second->setObjectName(ds.first);
        if (ds.second->active())
            ds.second->emptyDataSet();
    }
    m_dataFim = dataFimDate;
    m_quadro.reset();
    m_omitidos = {};
    ContextoGeracao contexto{dataFimDate, unidade().divisor(), nullptr, progresso, cancelamento};
    contexto.Chaves = m_chaves;
    // Where its figures may be asked about (a preview, the headless origin), the read keeps
    // the postings it meets aside in a scratch file, not in memory.
    contexto.ChavesEmArquivo = origemDosValores || m_paraOrigem;
    // What the quadro leaves out is counted in its own read, by the check's reasons; the
    // period lies within the exercise (Periodo::confereDatas), so its end's year is it.
    const PedidoConferencia conferencia = ConferenciaDiario::Pedido(dataFimDate.year(), dataFimDate);
    contexto.Omitidos = m_paraOrigem ? nullptr : &conferencia;
    auto quadro = std::make_shared<const QuadroGerado>(executaGerador(contexto));
    LigacaoQuadro::preenche(*quadro, dataSets());
    m_omitidos = quadro->omitidos();
    m_quadro = std::move(quadro);
    if (progresso)
        progresso->conclui();
}

bool ModuloQuadroBase::Imprime(const Periodo &periodo, bool imprimir)
{
    PedidoQuadro pedido;
    pedido.periodo = periodo;
    pedido.unidade = unidade();
    pedido.relatorio = true;
    pedido.mostrar = imprimir;
    pedido.oferecePublicacao = imprimir && periodo.temReferencia();
    return Executa(pedido);
}

bool ModuloQuadroBase::Executa(const PedidoQuadro &pedido)
{
    const Periodo &periodo = pedido.periodo;
    defineUnidade(pedido.unidade);
    const QDate dataFimDate = periodo.fim();
    const QString dataIniText = periodo.inicioTexto();
    const QString dataFimText = periodo.fimTexto();
    if (!periodoAceito(dataFimDate)) {
        // Every quadro that checks the journal says why nothing is printed.
        janelas().aviso(GeracaoQuadro::MensagemPeriodoAlemDoDiario());
        return false;
    }
    {
        // Closed on every way out, a database error included, before the error goes on.
        const auto aguarde = janelas().aguarde();
        ProgressoGeracao progresso([espera = aguarde.get()](int feitos, int total) {
            if (espera)
                espera->progresso(feitos, total);
        });
        // A preview answers where its figures come from from the quadro it printed, with no
        // read of the database: its read keeps the postings it meets aside.
        const auto trabalho = [&] { gera(dataFimDate, &progresso, aguarde ? aguarde->cancelamento() : nullptr, pedido.mostrar); };
        aguarde ? aguarde->executa(trabalho) : trabalho();
    }
    ppPeriodo = TextoPeriodo(dataIniText, dataFimText);
    for (const auto &csv : pedido.saidas.csv)
        for (const auto &ds : dataSets())
            if (ds.first == csv.first)
                writeCsvFile(*ds.second, csv.second, pedido.saidas.dialetoCsv);
    if (pedido.relatorio || pedido.mostrar || pedido.oferecePublicacao || !pedido.saidas.pdf.isEmpty())
        preparaImpressao(dataIniText, dataFimText);
    if (!pedido.saidas.pdf.isEmpty())
        ExportaPDF(*Relatorio, QStringLiteral("PDF"), pedido.saidas.pdf);
    if (!pedido.saidas.xlsx.isEmpty())
        salvaPlanilha(pedido.saidas.xlsx);
    if (pedido.mostrar) {
        // Whether the publication will be offered after the preview, and why not.
        QString nota = TextoOfertaPublicacao(m_publicacao, periodo);
        if (unidade().emMilhares())
            nota = QStringLiteral("Em R$ 1000: %1.%2%3").arg(NotaArredondamentoMil(), nota.isEmpty() ? QString() : QStringLiteral("  "), nota);
        Relatorio->setPreviewNote(nota);
        // What the figures leave out, with the way to the postings themselves.
        PreviewNoteLink conferencia;
        if (const QString omitidos = ConferenciaDiario::TextoOmitidos(m_omitidos); !omitidos.isEmpty())
            conferencia = {omitidos + QStringLiteral(" Veja:"), QStringLiteral("Conferência do Diário"),
                           [this, fim = dataFimDate](QWidget *pai) { janelas().conferencia(m_acesso, fim, pai); }};
        Relatorio->setPreviewNoteLink(conferencia);
        mostraRelatorio();
        // The preview was the one to ask where its figures come from: once it is closed the
        // journal read is let go (the datasets keep the figures).
        m_quadro.reset();
    }
    if (pedido.oferecePublicacao)
        publicaRelatorio(periodo);
    return true;
}

bool ModuloQuadroBase::Publica(const Periodo &periodo)
{
    if (!m_publicacao)
        return false;
    VerificaPeriodoPublicacao(periodo, m_publicacao->entidade.exercicio);
    // A layout that leaves an amount blank is named before the question.
    // and so are the postings the figures leave out.
    QStringList avisos = {CamposImpressos::TextoOmitidos(CamposImpressos::Omitidos(*m_layoutOriginal, Relatorio->layout())), textoOmitidos()};
    avisos.removeAll(QString());
    return PublicacaoWeb(*m_publicacao).SALVA_WEB(QString(), m_descricao.sigla, m_descricao.tituloPublicacao, periodo.rotulo(), *Relatorio,
                                                  GrupoPublicacao(), SubgrupoPublicacao(), ItemPublicacao(), avisos.join(QStringLiteral("\r\r")));
}

QString ModuloQuadroBase::textoOmitidos() const
{
    const QString texto = ConferenciaDiario::TextoOmitidos(m_omitidos);
    return texto.isEmpty() ? texto : texto + QStringLiteral(" Veja-os na Conferência do Diário.");
}

void ModuloQuadroBase::preencheAssinaturas()
{
    // A signature module for this print only.
    TdmAssinatura assinatura(Conn, m_pastaDocumentos, m_relatorios ? m_relatorios->ambiente().Log : nullptr);
    assinatura.VerificaAssinatura(*Relatorio, m_cabecalho->empresa());
}

void ModuloQuadroBase::mostraRelatorio()
{
    preparaRelatorio();
    janelas().mostra(*Relatorio);
}

void ModuloQuadroBase::publicaRelatorio(const Periodo &periodo)
{
    if (Publica(periodo))
        janelas().informa(TextoPublicado(m_descricao.tituloPublicacao, periodo));
}

// A signature region with no place shown takes no room: the summary band shrinks to what
// lies above it, so a report never ends on a page of nothing but hidden signatures.
void ModuloQuadroBase::ajustaRegiaoAssinatura()
{
    auto *regiao = Relatorio->componentAs<RegionComponent>(QStringLiteral("RegionAssinatura"));
    SummaryBand *resumo = Relatorio->layout().summary();
    if (!regiao || !resumo)
        return;
    // A negative value means not yet measured. The full height is kept on the first call after a
    // layout load, because later calls may find the band already shrunk.
    if (m_alturaResumo < 0)
        m_alturaResumo = resumo->height();
    bool algumVisivel = false;
    for (const auto &componente : regiao->components())
        algumVisivel = algumVisivel || componente->isVisible();
    regiao->setVisible(algumVisivel);
    // With a height of 40 and the region at 12, hidden signatures leave a band of 12 and visible
    // ones bring back 40; the minimum keeps the band from growing when the region starts below its
    // end.
    resumo->setHeight(algumVisivel ? m_alturaResumo : std::min(m_alturaResumo, regiao->top()));
}

void ModuloQuadroBase::preparaRelatorio()
{
    m_cabecalho->abre();
    ajustaRegiaoAssinatura();
    guardaTextosFixos();
    // What the PDF says it is, for the archive that keeps it: saved from the preview,
    // published or written by the command line, a quadro is PDF/A.
    PdfDocumentInfo info = Relatorio->documentInfo();
    info.subject = AssuntoPdf(m_descricao.tituloPublicacao, ppPeriodo, m_cabecalho->nomeEntidade());
    info.archival = true;
    Relatorio->setDocumentInfo(info);
}

QString ModuloQuadroBase::AssuntoPdf(const QString &titulo, const QString &periodo, const QString &entidade)
{
    QStringList partes {titulo, periodo.simplified()};
    if (!entidade.trimmed().isEmpty())
        partes << entidade.trimmed();
    return partes.join(QStringLiteral(" - "));
}

QString ModuloQuadroBase::exercicio()
{
    return m_cabecalho->exercicio();
}

// Generates nothing: it prints what the datasets hold, so GeraDados has to come first.
void ModuloQuadroBase::exportaPdf(const QString &dataIniText, const QString &dataFimText, const QString &arquivo)
{
    preparaExportacao(dataIniText, dataFimText);
    ExportaPDF(*Relatorio, QStringLiteral("PDF"), arquivo);
}

void ModuloQuadroBase::preparaExportacao(const QString &dataIniText, const QString &dataFimText)
{
    ppPeriodo = TextoPeriodo(dataIniText, dataFimText);
    preparaImpressao(dataIniText, dataFimText);
}

void ModuloQuadroBase::preparaImpressao(const QString &dataIniText, const QString &dataFimText)
{
    m_cabecalho->abre();
    // The suffix the period dialog appends when it creates the module; a module made
    // without the dialog gets it here, once.
    if (m_legendaVersao == m_descricao.legenda)
        m_legendaVersao += TextoVersaoPlanilha(exercicio());
    CarregaLayoutPadrao();
    preencheAssinaturas();
    Relatorio->setProposedFileName(NomeArquivoProposto(m_descricao.numero, dataIniText, dataFimText, m_cabecalho->nomeEntidade()));
    preparaRelatorio();
}

void ModuloQuadroBase::exportaPlanilha(const QString &dataIniText, const QString &dataFimText, const QString &arquivo)
{
    // Set here because salvaPlanilha reads the period from ppPeriodo; when it is called from the
    // preview, Imprime has already set it.
    ppPeriodo = TextoPeriodo(dataIniText, dataFimText);
    salvaPlanilha(arquivo);
}

void ModuloQuadroBase::salvaPlanilha(const QString &arquivo)
{
    m_cabecalho->abre();
    PlanilhaQuadro::Cabecalho cabecalho;
    if (m_cabecalho->cliente().rowCount() > 0)
        cabecalho.entidade = m_cabecalho->cliente().value(0, QStringLiteral("CLNT1")).toString().trimmed();
    cabecalho.titulo = m_descricao.tituloPublicacao;
    cabecalho.exercicio = exercicio();
    cabecalho.periodo = ppPeriodo;
    cabecalho.unidade = unidade().texto();
    std::vector<std::unique_ptr<FonteDataSet>> fontes;
    QList<QPair<QString, const ReportDataSource *>> dados;
    for (const auto &ds : dataSets()) {
        fontes.push_back(std::make_unique<FonteDataSet>(ds.second));
        dados.append({ds.first, fontes.back().get()});
    }
    writeXlsxFile(PlanilhaQuadro::Planilhas(m_descricao.numero, cabecalho, dados), arquivo,
                  {m_descricao.tituloPublicacao, QStringLiteral("Velsaro")});
}

// Starts from the built-in layout and lets the stored default, when there is a layout module, be
// loaded over it. Texts and signatures put on the previous layout are gone afterwards, so callers
// fill them in again.
void ModuloQuadroBase::CarregaLayoutPadrao()
{
    Relatorio->setLayout(m_layoutOriginal->clone());
    // Makes ajustaRegiaoAssinatura measure the summary of the new layout instead of restoring the
    // height of the old one.
    m_alturaResumo = -1;
    if (TdmRelatorios *dm = m_relatorios)
        dm->CarregarLayoutPadrao({Relatorio.get()}, NomeFormulario(m_descricao.numero), *Relatorio);
}

void ModuloQuadroBase::AbrirGerenciadorLayout(QWidget *pai)
{
    TdmRelatorios *dm = m_relatorios;
    if (!dm)
        return;
    // The manager previews its layouts over the heading and whatever the quadro last generated,
    // with the period of that generation and the entity's signers.
    m_cabecalho->abre();
    Relatorio->setLayout(m_layoutOriginal->clone());
    m_alturaResumo = -1;
    preencheAssinaturas();
    preparaRelatorio();
    Report original;
    original.setName(NomeRelatorio());
    dm->AbrirGerenciadorLayout(NomeFormulario(m_descricao.numero), NomeFormulario(m_descricao.numero).toUpper() + QStringLiteral(".RTM"),
                               *Relatorio, original, pai);
}
