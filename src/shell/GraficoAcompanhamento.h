#pragma once
// The charts of the year's follow-up, per month end: the net health expenditure committed,
// liquidated and paid as a percentage of the revenue base against the 15 % minimum, with
// the trimester and quadrimester ends marked; and, apart, the same in amounts beside the
// base. Hovering a point shows its month and figures.
#include "reports/AcompanhamentoSaude.h"

#include <QSize>
#include <QString>

class QChart;
class QImage;

namespace GraficoAcompanhamento {

// The default size of the exported picture, in pixels.
inline constexpr QSize TamanhoPadrao {1400, 800};

// The main chart of `resultado`: committed, liquidated and paid as a percentage of the
// base against the 15 % minimum, with the period ends (the caller owns it). Hover
// tooltips are connected.
QChart *Cria(const AcompanhamentoSaude::Resultado &resultado);
// The amounts: the base, its 15 %, and the expenditure committed, liquidated and paid.
QChart *CriaValores(const AcompanhamentoSaude::Resultado &resultado);

// The chart drawn on a white picture of `tamanho` pixels.
QImage Imagem(const AcompanhamentoSaude::Resultado &resultado, const QSize &tamanho = TamanhoPadrao);

// The chart as PNG bytes, or as PDF (one landscape A4 page). Raises Error when it cannot
// be drawn.
QByteArray Conteudo(const AcompanhamentoSaude::Resultado &resultado, bool comoPdf, const QSize &tamanho = TamanhoPadrao);
// Whether a file name asks for the PDF chart (it ends in ".pdf", any case).
bool NomeDePdf(const QString &arquivo);

// Writes the chart as PNG, or as PDF when the name ends in ".pdf", through the file door:
// whole or not at all. Raises Error with a clear message when it cannot.
void Salva(const AcompanhamentoSaude::Resultado &resultado, const QString &arquivo, const QSize &tamanho = TamanhoPadrao);

// The text a point shows on hover, for month `indice` of `resultado`.
QString TextoPonto(const AcompanhamentoSaude::Resultado &resultado, int indice);

} // namespace GraficoAcompanhamento
