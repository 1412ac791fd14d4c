/*
 * Turns a Panorama into two Qt charts, the applied percentage month by month and the same
 * percentage per exercise, and draws a finished chart into file bytes. Both builders start from
 * the house's empty chart, share one colour and one label per stage, and gather the largest
 * percentage before the vertical axis is made, since its range is fixed at creation. A chart
 * belongs to the caller until it is handed to Conteudo, which destroys it, so each chart can be
 * written only once.
 */
#include "shell/GraficoProjecao.h"

#include "platform/errors.h"
#include "quadros/AplicacaoMinima.h"
#include "shell/GraficoAcompanhamento.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

using MinimoSaude::Estagio;
using MinimoSaude::Panorama;

namespace GraficoProjecao {

namespace {
const QColor CorMinimo(200, 30, 30);

// Pago leaves the switch by break and takes the final return, so every path yields a colour. With
// no default label, the compiler can warn about an enumerator that has no case here.
QColor corDe(Estagio e)
{
    switch (e) {
    case Estagio::Empenhado: return QColor(31, 119, 180);
    case Estagio::Liquidado: return QColor(230, 110, 0);
    case Estagio::Pago: break;
    }
    return QColor(44, 160, 44);
}

QString rotuloPercentual(Estagio e)
{
    switch (e) {
    case Estagio::Empenhado: return QStringLiteral("% empenhada");
    case Estagio::Liquidado: return QStringLiteral("% liquidada");
    case Estagio::Pago: break;
    }
    return QStringLiteral("% paga");
}

// From 0 to a round top above the largest value (and the minimum), in round steps.
QValueAxis *eixoPercentual(double maior)
{
    // Takes the first step that covers the value plus 5 % headroom in at most 8 intervals. For
    // 22.4 the target is 23.52, five steps of 5, so the top is 25. For 38.5 it is 40.425, which
    // needs nine steps of 5, so the step becomes 10 and the top 50. Since passo is set before the
    // test, a value too large for every step keeps 100 and gets more intervals.
    double passo = 5;
    for (const double p : {5.0, 10.0, 20.0, 25.0, 50.0, 100.0}) {
        passo = p;
        if (std::ceil(maior * 1.05 / p) <= 8)
            break;
    }
    // At least two intervals are kept: a largest value of 3 would need only one step of 5, and the
    // axis still reaches 10.
    const double topo = std::max(2.0, std::ceil(maior * 1.05 / passo)) * passo;
    auto *eixo = new QValueAxis;
    eixo->setRange(0, topo);
    // Ticks count both ends, one more than the intervals: 25 in steps of 5 gives 6. Rounding
    // guards the whole number against floating-point error in the division.
    eixo->setTickCount(int(std::lround(topo / passo)) + 1);
    eixo->setLabelFormat(QStringLiteral("%.0f %%"));
    eixo->setTitleText(QStringLiteral("% da base"));
    return eixo;
}
} // namespace

QChart *CriaProjecao(const Panorama &p)
{
    QChart *grafico = GraficoAcompanhamento::NovoGrafico(QStringLiteral("<b>Aplicação em saúde até dezembro</b>"));
    auto *eixoMeses = new QBarCategoryAxis;
    static const char *const nomes[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
    for (const char *n : nomes)
        eixoMeses->append(QString::fromLatin1(n));
    grafico->addAxis(eixoMeses, Qt::AlignBottom);
    // Starting at the minimum keeps its line inside the axis when every stage is below it. A null
    // percentage converts to 0 and so never raises the maximum.
    double maior = PercentualMinimoSaude;
    for (const ProjecaoSaude::Acumulado &a : p.projecao.meses)
        for (const Estagio e : MinimoSaude::kEstagios)
            maior = std::max(maior, ProjecaoSaude::Percentual(MinimoSaude::Aplicado(a, e), a.base).toDouble());
    QValueAxis *eixoY = eixoPercentual(maior);
    grafico->addAxis(eixoY, Qt::AlignLeft);
    // The order matters: Qt attaches an axis only to a series that is already in the same chart,
    // and both axes were added above.
    auto anexa = [&](QLineSeries *s) {
        grafico->addSeries(s);
        s->attachAxis(eixoMeses);
        s->attachAxis(eixoY);
    };
    auto *minimo = new QLineSeries(grafico);
    minimo->setName(QStringLiteral("Mínimo (%1%)").arg(PercentualMinimoSaude));
    // Category i is centred on x = i and reaches half a unit to each side, so -0.5 to 11.5 carries
    // the line from the left edge of January to the right edge of December.
    minimo->append(-0.5, PercentualMinimoSaude);
    minimo->append(11.5, PercentualMinimoSaude);
    minimo->setPen(QPen(CorMinimo, 3));
    anexa(minimo);
    const int m = p.projecao.mesesComLancamentos;
    // The projected months are dashed; one legend entry says how they were estimated.
    if (m < 12) {
        // This series gets no points: it draws nothing and exists only for its legend marker. The
        // dashed series of the stages have theirs hidden below.
        auto *legenda = new QLineSeries(grafico);
        legenda->setName(QStringLiteral("Estimado: %1").arg(p.projecao.metodo == ProjecaoSaude::Metodo::Sazonal
                                                                  ? QStringLiteral("sazonalidade de %1").arg(p.projecao.anoSazonal)
                                                                  : QStringLiteral("média dos meses")));
        legenda->setPen(QPen(QColor(90, 90, 90), 2.0, Qt::DashLine));
        anexa(legenda);
    }
    for (const Estagio e : MinimoSaude::kEstagios) {
        auto *real = new QLineSeries(grafico);
        real->setName(rotuloPercentual(e));
        real->setPen(QPen(corDe(e), 2.4, Qt::SolidLine));
        real->setPointsVisible(true);
        auto *estimada = new QLineSeries(grafico);
        estimada->setName(QStringLiteral("%1 (%2)").arg(rotuloPercentual(e), p.projecao.descricaoMetodo()));
        estimada->setPen(QPen(corDe(e), 2.0, Qt::DashLine));
        for (int i = 0; i < p.projecao.meses.size(); ++i) {
            const ProjecaoSaude::Acumulado &a = p.projecao.meses[i];
            const QVariant v = ProjecaoSaude::Percentual(MinimoSaude::Aplicado(a, e), a.base);
            // A month without a percentage gets no point instead of a zero, and the line runs
            // straight between its neighbours.
            if (v.isNull())
                continue;
            if (i < m)
                real->append(i, v.toDouble());
            // The last month with entries goes into both series, so the dashed line starts where
            // the solid one ends. With m = 8, the solid line takes indices 0 to 7 and the dashed
            // one 7 to 11. With m = 0 every month is dashed.
            if (i >= m - 1)
                estimada->append(i, v.toDouble());
        }
        anexa(real);
        if (m < 12) {
            anexa(estimada);
            // Markers exist only once the series is in the chart, so they are hidden after anexa.
            for (QLegendMarker *marcador : grafico->legend()->markers(estimada))
                marcador->setVisible(false);
        } else {
            // With all twelve months real, the series holds just the December point and was never
            // added to the chart, so it is discarded here.
            delete estimada;
        }
    }
    return grafico;
}

QChart *CriaHistorico(const Panorama &p)
{
    QChart *grafico = GraficoAcompanhamento::NovoGrafico(QStringLiteral("<b>Aplicação em saúde por exercício: % da base</b>"));
    auto *series = new QBarSeries(grafico);
    QStringList categorias;
    double maior = PercentualMinimoSaude;
    for (const Estagio e : MinimoSaude::kEstagios) {
        auto *conjunto = new QBarSet(rotuloPercentual(e));
        conjunto->setColor(corDe(e));
        for (const MinimoSaude::LinhaHistorico &l : p.historico) {
            // An exercise that was not read still puts a 0 in each set. Bars are matched to
            // categories by position, and a skipped value would shift the later ones under the
            // wrong year.
            const double v = l.lido() ? MinimoSaude::PercentualAplicado(l.figuras, e).toDouble() : 0.0;
            maior = std::max(maior, v);
            *conjunto << v;
        }
        series->append(conjunto);
    }
    for (const MinimoSaude::LinhaHistorico &l : p.historico) {
        // The first matching case wins. The exercise in view shows its final date, as in 2024 with
        // "até 31/08", and is therefore not marked "abaixo" even when its percentage is under the
        // minimum.
        QString c = QString::number(l.exercicio);
        if (!l.lido())
            c += QStringLiteral("\nnão lido");
        else if (l.exercicio == p.exercicio)
            c += QStringLiteral("\naté %1").arg(l.dataFinal.toString(QStringLiteral("dd/MM")));
        else if (l.abaixoDoMinimo())
            c += QStringLiteral("\nabaixo");
        categorias << c;
    }
    grafico->addSeries(series);
    auto *eixoX = new QBarCategoryAxis;
    eixoX->append(categorias);
    grafico->addAxis(eixoX, Qt::AlignBottom);
    series->attachAxis(eixoX);
    QValueAxis *eixoY = eixoPercentual(maior);
    grafico->addAxis(eixoY, Qt::AlignLeft);
    series->attachAxis(eixoY);
    auto *minimo = new QLineSeries(grafico);
    minimo->setName(QStringLiteral("Mínimo constitucional (%1%)").arg(PercentualMinimoSaude));
    minimo->append(-0.5, PercentualMinimoSaude);
    // Five exercises end the line at 4.5, the right edge of the last category. An empty history
    // counts as one, which keeps the end to the right of the start.
    minimo->append(std::max<qsizetype>(1, categorias.size()) - 0.5, PercentualMinimoSaude);
    minimo->setPen(QPen(CorMinimo, 3));
    grafico->addSeries(minimo);
    minimo->attachAxis(eixoX);
    minimo->attachAxis(eixoY);
    return grafico;
}

// The local scene deletes the chart on return and also when an error is raised, so the caller must
// neither delete nor use it afterwards.
QByteArray Conteudo(QChart *grafico, GraficoAcompanhamento::Formato formato, const QSize &tamanho)
{
    QGraphicsScene cena;   // owns the chart from here on
    cena.setBackgroundBrush(Qt::white);
    cena.addItem(grafico);
    return GraficoAcompanhamento::ConteudoDe(
        [&](QPainter &pintor, const QSize &t, const QRectF &alvo) {
            // The layout follows the size passed to the drawing, which may differ from tamanho.
            // Setting the scene's rectangle to the same size makes the render cover exactly the
            // chart, not bounds derived from its items.
            grafico->setGeometry(QRectF(QPointF(0, 0), QSizeF(t)));
            cena.setSceneRect(QRectF(QPointF(0, 0), QSizeF(t)));
            cena.render(&pintor, alvo, cena.sceneRect(), Qt::KeepAspectRatio);
        },
        formato, tamanho, MinimoSaude::Titulo);
}

} // namespace GraficoProjecao
