#pragma once
// The charts of the minimum's follow-up: the percentage of each stage per month with the
// projected months to December (dashed, the method in the legend) against the 15 % line,
// and the percentage of each exercise of the history against the same line.
#include "reports/MinimoSaude.h"
#include "shell/GraficoAcompanhamento.h"

#include <QByteArray>
#include <QSize>

class QChart;

namespace GraficoProjecao {

inline constexpr QSize TamanhoPadrao {1400, 800};
// The picture in the printed report: the page's width by a third of its height.
inline constexpr QSize TamanhoImpressao {2000, 490};

// The caller owns the chart.
QChart *CriaProjecao(const MinimoSaude::Panorama &p);
QChart *CriaHistorico(const MinimoSaude::Panorama &p);

// `grafico` (taken over) drawn in `formato`, as the follow-up's charts are
// (GraficoAcompanhamento::ConteudoDe). Raises Error when it cannot be drawn.
QByteArray Conteudo(QChart *grafico, GraficoAcompanhamento::Formato formato, const QSize &tamanho = TamanhoPadrao);

} // namespace GraficoProjecao
