#pragma once
// The charts of the year's follow-up, per month end: the net health expenditure committed,
// liquidated and paid as a percentage of the revenue base against the 15 % minimum, with
// the trimester and quadrimester ends marked; and, apart, the same in amounts beside the
// base. Hovering a point shows its month and figures.
#include "reports/AcompanhamentoSaude.h"

#include <QDateTime>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QChart;
class QImage;
class QPainter;
class QRectF;

namespace GraficoAcompanhamento {

// The default size of the exported picture, in pixels.
inline constexpr QSize TamanhoPadrao {1400, 800};

// The main chart of `resultado`: committed, liquidated and paid as a percentage of the
// base against the 15 % minimum, with the period ends (the caller owns it). Hover
// tooltips are connected.
QChart *Cria(const AcompanhamentoSaude::Resultado &resultado);
// The amounts: the base, its 15 %, and the expenditure committed, liquidated and paid.
QChart *CriaValores(const AcompanhamentoSaude::Resultado &resultado);


// What a chart file says it is of, in a line above the chart: the entity, the exercise and
// when it was made (so a file that travels alone still names its municipality and year).
struct Identificacao {
    QString entidade;
    QString exercicio;
    QDateTime feitoEm;   // invalid: now
};

// The chart drawn on a white picture of `tamanho` pixels, named by `identificacao`.
QImage Imagem(const AcompanhamentoSaude::Resultado &resultado, const QSize &tamanho = TamanhoPadrao, const Identificacao &identificacao = {});

// The files a chart is written to, by the name's extension.
enum class Formato { Png, Pdf, Svg };
// ".png", ".pdf" or ".svg" (any case); nothing for another extension.
std::optional<Formato> FormatoDoArquivo(const QString &arquivo);

// The chart as PNG bytes, as PDF (one landscape A4 page that it fills) or as SVG. Raises
// Error when it cannot be drawn.
QByteArray Conteudo(const AcompanhamentoSaude::Resultado &resultado, Formato formato, const QSize &tamanho = TamanhoPadrao,
                    const Identificacao &identificacao = {});

// A drawing laid out at `tamanho` and painted into `alvo` of `pintor`, keeping its proportions.
using Desenho = std::function<void(QPainter &pintor, const QSize &tamanho, const QRectF &alvo)>;
// Any chart drawing as PNG bytes (on white, at `tamanho`), as PDF (one landscape A4 page,
// laid out in the page's proportions so that it fills it) or as SVG, with `titulo` (and
// for SVG `descricao`) in the file's metadata. Raises Error when it cannot be drawn.
QByteArray ConteudoDe(const Desenho &desenho, Formato formato, const QSize &tamanho, const QString &titulo, const QString &descricao = {});
// Why `arquivo` cannot name a chart file (its extension is none of the three), in
// Portuguese; empty when it can.
QString RecusaDoNome(const QString &arquivo);

// An empty chart in the house's look (white, legend below, no animation); the caller owns it.
QChart *NovoGrafico(const QString &titulo);

// Writes the chart in the format its name's extension says, through the file door: whole
// or not at all. Raises Error with a clear message for another extension or when it cannot
// be written.
void Salva(const AcompanhamentoSaude::Resultado &resultado, const QString &arquivo, const QSize &tamanho = TamanhoPadrao,
           const Identificacao &identificacao = {});

// The text a point shows on hover, for month `indice` of `resultado`.
QString TextoPonto(const AcompanhamentoSaude::Resultado &resultado, int indice);

} // namespace GraficoAcompanhamento
