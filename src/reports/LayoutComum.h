#pragma once
// The parts every quadro layout shares: the A4 landscape page, the heading region with
// the entity, logo, annex and period, the title line with the unit, the page footer with
// the version label and the page count, the signature region; and small builders for
// labels, fields, sums and rules in millimetres from the left margin.
#include "platform/report/reporttemplate.h"

#include <QString>
#include <memory>

namespace LayoutComum {

// Fonts of the layouts. The body text was drawn for the printer font "Roman 20cpi", a
// narrow face of 20 characters per inch; the engine's monospaced stand-in for it is a
// third wider and would push the amount columns into each other, so the body prints in
// Arial, whose figures keep the columns' widths. The heading keeps its printer fonts.
inline const QString FonteTexto = QStringLiteral("Arial");
inline const QString FonteEntidade = QStringLiteral("Draft 10cpi");
inline const QString FonteAnexo = QStringLiteral("Courier New");
inline const QString FonteAssinatura = QStringLiteral("Times New Roman");

inline const QString FormatoValor = QStringLiteral("#,0.00;-#,0.00");
inline const QString FormatoPercentual = QStringLiteral("0.00 %");

inline const QString PipelineCliente = QStringLiteral("Cliente");
inline const QString PipelineLogotipo = QStringLiteral("Logotipo");

// Height of one line of 8 pt text.
constexpr double AlturaLinha = 3.7;

// What changes between the headings of the quadros.
struct Cabecalho {
    QString titulo;        // the report title under the heading region
    QString anexo;         // "Anexo I" ...
    double inicioTabela;   // where the table starts (the title is centred from here)
    double fimTabela;      // the right end of the heading and of the table
};

// An empty A4 landscape template over `pipeline`, margins 6.35 mm.
std::unique_ptr<ReportTemplate> novoModelo(const QString &nome, const QString &pipeline);

// The page header with the heading region, the rule, the title with `ppUnidade` and the
// closing rule; answers the band so that a quadro can add its own lines under it, and in
// `base` the top where they start.
PageHeaderBand &cabecalho(ReportTemplate &modelo, const Cabecalho &c, double altura, double &base);

// The page footer: a rule, `ppLabelVersao` at the left and "Página n de m" at the right.
void rodape(ReportTemplate &modelo, double fimTabela);

// The region "RegionAssinatura" with the three signature places, left at `esquerda`.
void regiaoAssinatura(ComponentContainer &faixa, double esquerda, double topo);

// Builders. A `direita` is the right edge of a right-aligned text.
LabelComponent *rotulo(ComponentContainer &faixa, const QString &nome, const QString &texto, double esquerda, double topo, double largura,
                       double tamanho = 8, bool negrito = false);
LabelComponent *rotuloDireita(ComponentContainer &faixa, const QString &nome, const QString &texto, double direita, double topo, double largura,
                              double tamanho = 8, bool negrito = false);
LabelComponent *rotuloCentro(ComponentContainer &faixa, const QString &nome, const QString &texto, double esquerda, double topo, double largura,
                             double tamanho = 8, bool negrito = false);
FieldComponent *campo(ComponentContainer &faixa, const QString &nome, const QString &campoDados, double esquerda, double topo, double largura,
                      bool negrito = false);
// An amount (or, with `formato`, a percentage) right-aligned to `direita`.
FieldComponent *valor(ComponentContainer &faixa, const QString &nome, const QString &campoDados, double direita, double topo, double largura,
                      bool negrito = false, const QString &formato = FormatoValor);
// A bold sum right-aligned to `direita`: of the group `grupo` (empty: the whole report);
// look-ahead sums show the group's total at its head.
SumComponent *soma(ComponentContainer &faixa, const QString &nome, const QString &campoDados, double direita, double topo, double largura,
                   const QString &grupo, bool antecipada);
LineComponent *linha(ComponentContainer &faixa, const QString &nome, double esquerda, double topo, double largura, double peso = 0.75);

} // namespace LayoutComum
