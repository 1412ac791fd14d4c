/*
 * Builds a one-page report in its constructor: figures from a panorama go into two in-memory
 * datasets, these and the entity's heading are bound to an XML layout by pipeline name, and then
 * the chart, the texts and the signatures are put in. After construction there is only the
 * finished report to render. The report is given raw pointers to the sources and datasets, so this
 * object must outlive any use of it.
 */
#include "reports/RelatorioMinimoSaude.h"

#include "reports/DadosCabecalho.h"
#include "reports/ExportaPDF.h"
#include "reports/FonteDataSet.h"
#include "reports/LayoutsQuadros.h"
#include "reports/ModuloQuadroBase.h"
#include "reports/uDmAssinatura.h"
#include "data/TClientDataSet.h"
#include "platform/report/report.h"
#include "platform/report/reportcomponents.h"

RelatorioMinimoSaude::RelatorioMinimoSaude(DbConnection *conexao, const MinimoSaude::Panorama &panorama, const QByteArray &grafico,
                                           const CabecalhoEntidade &entidade)
    : m_cabecalho(std::make_unique<DadosCabecalho>(conexao)), m_faltas(std::make_unique<TClientDataSet>()),
      m_historico(std::make_unique<TClientDataSet>()), m_relatorio(std::make_unique<Report>())
{
    MinimoSaude::PreencheFaltas(panorama, m_faltas.get());
    MinimoSaude::PreencheHistorico(panorama, m_historico.get());
    m_fonteFaltas = std::make_unique<FonteDataSet>(m_faltas.get());
    m_fonteHistorico = std::make_unique<FonteDataSet>(m_historico.get());
    m_cabecalho->defineEntidade(entidade);
    m_cabecalho->abre();

    Report &r = *m_relatorio;
    r.setName(QStringLiteral("Relatorio"));
    // These are the four components filled in below; the list is handed over before the layout is
    // loaded.
    r.setRequiredNames({QStringLiteral("ppGrafico"), QStringLiteral("ppMetodo"), QStringLiteral("ppPeriodo"), QStringLiteral("ppUnidade")});
    r.loadLayoutXml(LayoutsQuadros::ModeloMinimoSaude(), QStringLiteral("MinimoSaude.xml"));
    r.setPipeline(QStringLiteral("Faltas"), m_fonteFaltas.get());
    r.setPipeline(QStringLiteral("Historico"), m_fonteHistorico.get());
    r.setPipeline(QStringLiteral("Cliente"), &m_cabecalho->cliente());
    r.setPipeline(QStringLiteral("Logotipo"), &m_cabecalho->logotipo());
    r.setDocumentInfo(InformacaoDocumentoPdf());
    r.setProposedFileName(QStringLiteral("Acompanhamento Aplicação Mínima Saúde"));

    if (auto *imagem = r.componentAs<ImageComponent>(QStringLiteral("ppGrafico")))
        imagem->setImageData(grafico);
    if (auto *metodo = r.componentAs<LabelComponent>(QStringLiteral("ppMetodo")))
        metodo->setText(QStringLiteral("Projeção até 31/12: %1. É uma estimativa: não altera nenhum quadro nem valor guardado.")
                            .arg(panorama.projecao.descricaoMetodo()));
    // With exercicio 2024 and a dataFinal of 30 June the text covers 01/01/2024 to 30/06/2024;
    // with an invalid dataFinal the layout's own text stays.
    if (auto *periodo = r.componentAs<LabelComponent>(QStringLiteral("ppPeriodo")); periodo && panorama.dataFinal.isValid())
        periodo->setText(ModuloQuadroBase::TextoPeriodo(QDate(panorama.exercicio, 1, 1).toString(QStringLiteral("dd/MM/yyyy")),
                                                        panorama.dataFinal.toString(QStringLiteral("dd/MM/yyyy"))));
    if (auto *unidade = r.componentAs<LabelComponent>(QStringLiteral("ppUnidade")))
        unidade->setText(ModuloQuadroBase::TextoUnidade(panorama.divisor == 1000));
    // The signatures as the quadros print them, from the stored document only: printing this
    // working document writes nothing to the database.
    TdmAssinatura assinatura(conexao, QString());
    assinatura.VerificaAssinatura(r, m_cabecalho->empresa());
}

// Defaulted here, where the types the header only forward declares are complete, as unique_ptr
// needs to delete them. Members go in reverse order: the report first, then the sources, then the
// datasets they read.
RelatorioMinimoSaude::~RelatorioMinimoSaude() = default;

void RelatorioMinimoSaude::exportaPdf(const QString &arquivo)
{
    ExportaPDF(*m_relatorio, QStringLiteral("PDF"), arquivo);
}
