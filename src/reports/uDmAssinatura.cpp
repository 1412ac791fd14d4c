/*
 * Prepares the signature places of a report before it prints. VerificaAssinatura opens the
 * signature document into CdsAssinatura, moves to the record for the entity, then goes through the
 * left, centre and right sides, showing or hiding their components and filling the texts of the
 * shown ones. An invalid document, or one lacking fields, ends in a warning and the work goes on.
 * Each text first passes through cabeNoQuadro, which shortens it to its label.
 */
#include "reports/uDmAssinatura.h"

#include "reports/DocumentoAssinatura.h"
#include "diagnostics/caixamensagem.h"
#include "platform/report/report.h"
#include "platform/report/textmeasurer.h"

#include <algorithm>
#include <cmath>

using namespace DocumentoAssinatura;

namespace {
const char *const kPartes[] = {"_LINHA", "_NOME", "_CARGO", "_CPF"};

// A signature text wider than its box is cut to what the box shows: a name of megabytes
// would otherwise be measured and drawn whole on every print. A first cut by the narrowest
// a character can be bounds the work; the measure then finds the exact length. A label
// that shrinks to fit shows, at its floor, two lines.
QString cabeNoQuadro(const LabelComponent &rotulo, const QString &texto)
{
    const double largura = rotulo.width() > 0 ? rotulo.width() : 500;
    const double pontoEmMm = 25.4 / 72.0;
    const bool encolhe = rotulo.minimumFontSize() > 0 && rotulo.width() > 0;
    ReportFont fonte = rotulo.font();
    if (encolhe)
        fonte.size = std::min(fonte.size, rotulo.minimumFontSize());
    const double menorCaractere = std::max(0.05, fonte.size * pontoEmMm * 0.1);
    double linhas = encolhe ? 2 : 1;
    if (rotulo.wordWrap() && !encolhe)
        linhas = rotulo.stretch() ? 20 : std::max(1.0, std::floor(rotulo.height() / std::max(0.1, fonte.size * pontoEmMm)));
    // With a 10-point font the narrowest character counts as about 0.353 mm, so a one-line label
    // 70 mm wide keeps ceil(198.4) + 1 = 200 characters.
    QString cortado = texto.left(qsizetype(std::ceil(largura / menorCaractere * linhas)) + 1);
    // A wrapping label that does not shrink, or one without a width, has no single line to measure
    // against, so the coarse cut is its final text.
    if ((rotulo.wordWrap() && !encolhe) || rotulo.width() <= 0)
        return cortado;
    TextMeasurer medida;
    const int quebra = encolhe ? int(Qt::TextWordWrap) : 0;
    auto cabe = [&](const QString &parte) {
        // Two wrapped lines measure about 2.0 line heights and three about 3.0; the limit of 2.5
        // separates them whatever the rounding.
        return encolhe ? medida.wrappedHeight(fonte, largura, parte, quebra) < 2.5 * medida.lineHeight(fonte)
                       : medida.textWidth(fonte, parte) <= largura;
    };
    if (cabe(cortado))
        return cortado;
    qsizetype inteiro = 0, naoCabe = cortado.size();
    // Bisection: inteiro is a length taken to fit and naoCabe one that does not, until they are
    // neighbours. It relies on a longer prefix not fitting where a shorter one fails; when not
    // even the first character fits, the result is empty.
    while (naoCabe - inteiro > 1) {
        const qsizetype meio = (inteiro + naoCabe) / 2;
        if (cabe(cortado.left(meio)))
            inteiro = meio;
        else
            naoCabe = meio;
    }
    return cortado.left(inteiro);
}

void avisa(const QString &texto)
{
    CaixaMensagem::mostra(nullptr, texto + QStringLiteral("\r\rO relatório será impresso sem assinaturas."), QStringLiteral("Atenção"),
                          CaixaMensagem::Icone::Aviso, CaixaMensagem::Ok);
}
} // namespace

TdmAssinatura::TdmAssinatura(DbConnection *conexao, QString pastaDocumentos, TdmNewLog *log)
    : m_documentos(conexao), m_pastaDocumentos(std::move(pastaDocumentos)), m_log(log)
{
}

QString TdmAssinatura::caminhoDocumento() const
{
    return m_pastaDocumentos + NOME_XML_ASSINATURA;
}

void TdmAssinatura::VerificaAssinatura(Report &AOwner, const QString &codEmpresa)
{
    if (!AOwner.component(QStringLiteral("RegionAssinatura")))
        return;
    try {
        AbreDocumento(m_documentos, CdsAssinatura, caminhoDocumento(), false, m_log);
        const QStringList ausentes = CamposAusentesParaImpressao(CdsAssinatura);
        if (!ausentes.isEmpty()) {
            avisa(QStringLiteral("O documento de assinaturas \"%1\" não tem os campos %2.").arg(NOME_XML_ASSINATURA, ausentes.join(QStringLiteral(", "))));
            CriaEstrutura(CdsAssinatura, false);
        }
    } catch (const DocumentoXmlInvalido &e) {
        // Nothing is rethrown: the loop below must still run to set the visibility of the places.
        avisa(e.message());
    }
    // A database of several entities signs each one's reports with its own definition.
    PosicionaParaEntidade(CdsAssinatura, codEmpresa);
    for (Lado lado : {Esquerda, Centro, Direita}) {
        const Assinante a = LeAssinante(CdsAssinatura, lado);
        const QString prefixo = Prefixo(lado);
        for (const char *parte : kPartes)
            if (ReportComponent *c = AOwner.component(prefixo + QString::fromLatin1(parte)))
                c->setVisible(a.mostra);
        if (!a.mostra)
            continue;
        const std::pair<const char *, QString> textos[] = {{"_NOME", a.nome}, {"_CARGO", a.cargo}, {"_CPF", a.cpf}};
        for (const auto &[parte, texto] : textos)
            if (auto *rotulo = AOwner.componentAs<LabelComponent>(prefixo + QString::fromLatin1(parte)))
                rotulo->setText(cabeNoQuadro(*rotulo, texto));
    }
}
