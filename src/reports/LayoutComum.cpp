/*
 * Builds the parts that report layouts share: an empty landscape template, the page heading, the
 * footer, the signature region and small factories for labels, fields, sums and lines. A layout
 * starts with novoModelo and adds its bands to that template; cabecalho gives back its band and
 * the height where the caller can go on. The larger builders place their pieces through the
 * factories, which set the common font and line height. Components belong to the container that
 * adds them, and the returned pointers serve only to adjust them.
 */
#include "reports/LayoutComum.h"

namespace LayoutComum {

namespace {
void fonte(TextComponent &texto, const QString &familia, double tamanho, bool negrito)
{
    texto.font().family = familia;
    texto.setFontSize(tamanho);
    texto.setBold(negrito);
}
} // namespace

std::unique_ptr<ReportTemplate> novoModelo(const QString &nome, const QString &pipeline)
{
    auto modelo = std::make_unique<ReportTemplate>();
    modelo->setName(nome);
    modelo->setPage(PageSetup::a4(PageOrientation::Landscape, 6.35));
    modelo->setMainPipeline(pipeline);
    modelo->setNoDataText(QStringLiteral("Não há dados para imprimir no período informado."));
    return modelo;
}

// The caller chooses the band height, which has to hold this heading and whatever is added below
// it from base on.
PageHeaderBand &cabecalho(ReportTemplate &modelo, const Cabecalho &c, double altura, double &base)
{
    PageHeaderBand &faixa = modelo.addPageHeader(QStringLiteral("ppHeaderBand1"), altura);
    const double larguraUtil = modelo.page().printableWidth();

    // The region starts at the band's corner, so positions inside it equal positions in the band.
    auto *regiao = faixa.add<RegionComponent>(QStringLiteral("RegionCabecalho"), 0, 0, larguraUtil, 22.0);
    auto *logo = regiao->add<ImageComponent>(QStringLiteral("ppLogo"), 18.5, 2.9, 18.0, 17.5);
    logo->setPipeline(PipelineLogotipo);
    logo->setField(QStringLiteral("LOGO"));
    logo->setKeepAspect(true);
    logo->setCentred(true);

    // The name's width stops 60 short of the table's end: with fimTabela at 280 it runs from 42.1
    // to 220.
    auto *entidade = campo(*regiao, QStringLiteral("ppDBCliente"), QStringLiteral("CLNT1"), 42.1, 3.7, c.fimTabela - 42.1 - 60, true);
    entidade->setPipeline(PipelineCliente);
    // Must follow campo, which sets the common 8-point font. The taller box ends at 9.2, above the
    // address at 9.8.
    fonte(*entidade, FonteEntidade, 12, true);
    entidade->setHeight(5.5);
    auto *endereco = campo(*regiao, QStringLiteral("ppDBEndereco"), QStringLiteral("ENDERE"), 42.1, 9.8, 140);
    endereco->setPipeline(PipelineCliente);
    auto *cnpj = campo(*regiao, QStringLiteral("ppDBCnpj"), QStringLiteral("CGC"), 42.1, 15.6, 40);
    cnpj->setPipeline(PipelineCliente);
    rotulo(*regiao, QStringLiteral("ppLblExercicio"), QStringLiteral("Saúde Exercício:"), 83.3, 15.6, 23.5);
    auto *ano = campo(*regiao, QStringLiteral("ppDBExercicio"), QStringLiteral("MEXER"), 107.2, 15.6, 15);
    ano->setPipeline(PipelineCliente);

    auto *anexo = rotuloDireita(*regiao, QStringLiteral("ppLblAnexo"), c.anexo, c.fimTabela, 9.8, 40);
    anexo->font().family = FonteAnexo;
    rotuloDireita(*regiao, QStringLiteral("ppPeriodo"), QStringLiteral("Período: 01/06/2008  até  31/12/2008"), c.fimTabela, 15.9, 90, 9);

    const double largura = c.fimTabela - c.inicioTabela;
    linha(faixa, QStringLiteral("ppLinhaCabecalho1"), c.inicioTabela, 22.5, largura);
    // The fixed height ends the title at 28.3, just above the rule at 28.6.
    rotuloCentro(faixa, QStringLiteral("ppTitulo"), c.titulo, c.inicioTabela, 23.5, largura, 11, true)->setHeight(4.8);
    rotuloDireita(faixa, QStringLiteral("ppUnidade"), QStringLiteral("R$ 1"), c.fimTabela, 24.3, 25);
    linha(faixa, QStringLiteral("ppLinhaCabecalho2"), c.inicioTabela, 28.6, largura);
    // First free height under the second rule.
    base = 29.0;
    return faixa;
}

// The version label takes the width up to the last 40 units, which belong to the page number, so
// the two do not overlap.
void rodape(ReportTemplate &modelo, double fimTabela)
{
    PageFooterBand &faixa = modelo.addPageFooter(QStringLiteral("ppFooterBand1"), 6.0);
    linha(faixa, QStringLiteral("ppLinhaRodape"), 0, 1.0, fimTabela);
    rotulo(faixa, QStringLiteral("ppLabelVersao"), QString(), 0, 1.8, fimTabela - 40);
    auto *paginas = faixa.add<SystemVariableComponent>(QStringLiteral("ppSystemVariable1"), fimTabela - 40, 1.8, 40, AlturaLinha);
    paginas->setVariable(SystemVariable::PageSetDescription);
    paginas->setAlignment(Qt::AlignRight | Qt::AlignTop);
    fonte(*paginas, FonteTexto, 8, false);
}

// Positions inside carry neither esquerda nor topo: they are measured from the region's corner, so
// the whole block moves with it.
void regiaoAssinatura(ComponentContainer &faixa, double esquerda, double topo)
{
    auto *regiao = faixa.add<RegionComponent>(QStringLiteral("RegionAssinatura"), esquerda, topo, 216.7, 23.5);
    regiao->setBorder(false);
    const struct {
        const char *lado;
        // Where each place starts. Each is 54.5 wide, so the last ends at 207.4, within the
        // region's 216.7.
        double inicio;
    } lados[] = {{"ESQ", 2.4}, {"CEN", 80.7}, {"DIR", 152.9}};
    for (const auto &l : lados) {
        const QString lado = QString::fromLatin1(l.lado);
        // The component names join side and item, as in ESQ_LINHA or DIR_CPF. The sides are the
        // same texts that DocumentoAssinatura::Prefixo returns, so both must change together.
        linha(*regiao, lado + QStringLiteral("_LINHA"), l.inicio, 10.0, 54.5, 0.5);
        const char *itens[] = {"_NOME", "_CPF", "_CARGO"};
        double topoRotulo = 10.6;
        for (const char *item : itens) {
            auto *r = rotuloCentro(*regiao, lado + QString::fromLatin1(item), QString(), l.inicio, topoRotulo, 54.5, 7);
            r->font().family = FonteAssinatura;
            // Name, CPF and role fall at 10.6, 13.8 and 17.0, under the signing line at 10.0.
            topoRotulo += 3.2;
        }
    }
}

// The height grows with the font from AlturaLinha at 8 points, so an 11-point label is 1.375 times
// as high.
LabelComponent *rotulo(ComponentContainer &faixa, const QString &nome, const QString &texto, double esquerda, double topo, double largura,
                       double tamanho, bool negrito)
{
    auto *r = faixa.add<LabelComponent>(nome, esquerda, topo, largura, AlturaLinha * tamanho / 8.0);
    r->setText(texto);
    fonte(*r, FonteTexto, tamanho, negrito);
    return r;
}

// Takes the right edge instead of the left: direita 200 and largura 25 place the box from 175 to
// 200.
LabelComponent *rotuloDireita(ComponentContainer &faixa, const QString &nome, const QString &texto, double direita, double topo, double largura,
                              double tamanho, bool negrito)
{
    auto *r = rotulo(faixa, nome, texto, direita - largura, topo, largura, tamanho, negrito);
    r->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return r;
}

LabelComponent *rotuloCentro(ComponentContainer &faixa, const QString &nome, const QString &texto, double esquerda, double topo, double largura,
                             double tamanho, bool negrito)
{
    auto *r = rotulo(faixa, nome, texto, esquerda, topo, largura, tamanho, negrito);
    r->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return r;
}

// Sets no pipeline; the heading's fields set theirs afterwards.
FieldComponent *campo(ComponentContainer &faixa, const QString &nome, const QString &campoDados, double esquerda, double topo, double largura,
                      bool negrito)
{
    auto *c = faixa.add<FieldComponent>(nome, esquerda, topo, largura, AlturaLinha);
    c->setField(campoDados);
    fonte(*c, FonteTexto, 8, negrito);
    return c;
}

// Right edge and right alignment together line up the figures of a column, whatever their width.
FieldComponent *valor(ComponentContainer &faixa, const QString &nome, const QString &campoDados, double direita, double topo, double largura,
                      bool negrito, const QString &formato)
{
    auto *c = campo(faixa, nome, campoDados, direita - largura, topo, largura, negrito);
    c->setDisplayFormat(formato);
    c->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return c;
}

// Placed by its right edge like valor, so a total stands under its column when both get the same
// direita. The total restarts with the group named in grupo, and antecipada asks the engine to
// work it out ahead of the rows it adds up.
SumComponent *soma(ComponentContainer &faixa, const QString &nome, const QString &campoDados, double direita, double topo, double largura,
                   const QString &grupo, bool antecipada)
{
    auto *s = faixa.add<SumComponent>(nome, direita - largura, topo, largura, AlturaLinha);
    s->setField(campoDados);
    s->setDisplayFormat(FormatoValor);
    s->setResetGroup(grupo);
    s->setLookAhead(antecipada);
    s->setAlignment(Qt::AlignRight | Qt::AlignTop);
    fonte(*s, FonteTexto, 8, true);
    return s;
}

// The stroke lies on the top edge of a box 0.4 high, so topo is the height of the line itself, and
// peso changes its thickness without moving it.
LineComponent *linha(ComponentContainer &faixa, const QString &nome, double esquerda, double topo, double largura, double peso)
{
    auto *l = faixa.add<LineComponent>(nome, esquerda, topo, largura, 0.4);
    l->setPosition(LinePosition::Top);
    l->setWeight(peso);
    return l;
}

} // namespace LayoutComum
