/*
 * Draws the monthly health figures as two charts, percentages of the base and amounts, and turns
 * them into image, PDF or SVG bytes. Cria and CriaValores share the month axis and the series
 * builder, handing the builder a callback that adds a series to the chart and ties it to both
 * axes. For output, desenha puts both charts under an identification line in a temporary scene,
 * and ConteudoDe supplies the painter for the chosen format. Salva settles name and target before
 * anything is drawn. Month i of the result stands at x = i + 1, which axis, series and tooltip all
 * rely on.
 */
#include "shell/GraficoAcompanhamento.h"
#include "quadros/arredonda.h"

#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "quadros/AplicacaoMinima.h"

#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QLegendMarker>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

using AcompanhamentoSaude::FigurasMes;
using AcompanhamentoSaude::Resultado;

namespace GraficoAcompanhamento {

namespace {
// Built on the first call and shared afterwards; it fixes separators to the Brazilian ones
// whatever the machine's own locale is.
const QLocale &brasil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

QString quantia(double v)
{
    return QStringLiteral("R$ ") + brasil().toString(v, 'f', 2);
}

// A null percentage shows as a dash, so that it is not mistaken for a real 0,00 %.
QString percentual(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("—") : brasil().toString(v.toDouble(), 'f', 2) + QStringLiteral(" %");
}

// One measure of the charts: how it reads a month and how it is drawn. Each has its own
// colour, dash and point shape, so that its legend entry tells it apart also in grey.
struct Medida {
    QString nome;
    // A null answer means the month has no figure: serieDaMedida then plots no point, and the
    // search for the axis maximum counts it as 0.
    std::function<QVariant(const FigurasMes &)> valor;
    QColor cor;
    Qt::PenStyle traco;
    QLegend::MarkerShape forma;
};

// Shared by both charts, so that a stage of the expense keeps its colour from one to the other.
const QColor CorEmpenhada(31, 119, 180), CorLiquidada(230, 110, 0), CorPaga(44, 160, 44);

QList<Medida> medidasPercentuais()
{
    return {
        {QStringLiteral("% empenhada"), [](const FigurasMes &f) { return f.empenhadoPer; }, CorEmpenhada, Qt::SolidLine, QLegend::MarkerShapeCircle},
        {QStringLiteral("% liquidada"), [](const FigurasMes &f) { return f.liquidadoPer; }, CorLiquidada, Qt::DashLine, QLegend::MarkerShapeTriangle},
        {QStringLiteral("% paga"), [](const FigurasMes &f) { return f.pagoPer; }, CorPaga, Qt::DashDotLine, QLegend::MarkerShapeRotatedRectangle},
    };
}

// Base and minimum are ordinary measures here, since they change from month to month; in the
// percentage chart the minimum is a constant line that Cria draws itself.
QList<Medida> medidasQuantias()
{
    return {
        {QStringLiteral("Base (arrecadação)"), [](const FigurasMes &f) { return QVariant(f.base); }, QColor(60, 60, 60), Qt::SolidLine,
         QLegend::MarkerShapeRectangle},
        {QStringLiteral("Mínimo (%1% da base)").arg(PercentualMinimoSaude), [](const FigurasMes &f) { return QVariant(f.minimo); }, QColor(200, 30, 30), Qt::DotLine,
         QLegend::MarkerShapeStar},
        {QStringLiteral("Empenhada"), [](const FigurasMes &f) { return QVariant(f.empenhado); }, CorEmpenhada, Qt::SolidLine, QLegend::MarkerShapeCircle},
        {QStringLiteral("Liquidada"), [](const FigurasMes &f) { return QVariant(f.liquidado); }, CorLiquidada, Qt::DashLine, QLegend::MarkerShapeTriangle},
        {QStringLiteral("Paga"), [](const FigurasMes &f) { return QVariant(f.pago); }, CorPaga, Qt::DashDotLine, QLegend::MarkerShapeRotatedRectangle},
    };
}

// The picture of a point: the same shape as the series' legend entry.
QImage imagemPonto(QLegend::MarkerShape forma, const QColor &cor)
{
    // The same 11 that serieDaMedida sets as marker size; change both together, or the picture is
    // scaled when drawn.
    const int lado = 11;
    QImage imagem(lado, lado, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(cor.darker(130), 1));
    p.setBrush(cor);
    // One pixel is left free on each side, so that the smoothed outline is not cut off at the
    // picture's edge.
    const QRectF r(1, 1, lado - 2, lado - 2);
    switch (forma) {
    case QLegend::MarkerShapeCircle:
        p.drawEllipse(r);
        break;
    case QLegend::MarkerShapeTriangle:
        p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
        break;
    case QLegend::MarkerShapeRotatedRectangle:
        p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()), QPointF(r.center().x(), r.bottom()),
                                 QPointF(r.left(), r.center().y())}));
        break;
    case QLegend::MarkerShapeStar: {
        QPolygonF estrela;
        // Ten corners, 36 degrees apart, alternate between the outer radius 4.5 and the inner
        // 2.025 (r is 9 wide). The first angle is -90 degrees, which points up because y grows
        // downwards.
        for (int i = 0; i < 10; ++i) {
            const double raio = (i % 2 ? 0.45 : 1.0) * r.width() / 2;
            const double angulo = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            estrela << r.center() + QPointF(raio * std::cos(angulo), raio * std::sin(angulo));
        }
        p.drawPolygon(estrela);
        break;
    }
    default:
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
    return imagem;
}

// The value axis ends on a round number above the largest value.
double topoRedondo(double maximo)
{
    // The logarithm below needs a value above 0; with no figures the axis still gets a usable
    // range, 0 to 1.
    if (maximo <= 0)
        return 1;
    // The power of ten at or below the maximum: 340 gives 100.
    const double escala = std::pow(10.0, std::floor(std::log10(maximo)));
    // Takes the first step that leaves 5% of headroom, so the steps must stay in ascending order.
    // For 340 the need is 357, and 4.0 * 100 gives 400.
    for (double passo : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0})
        if (passo * escala >= maximo * 1.05)
            return passo * escala;
    // Reached when the headroom passes the last step: 980 would need 1029, so the axis ends at
    // 1000, still above the maximum.
    return 10 * escala;
}

void mostraDica(const Resultado &resultado, QLineSeries *serie, const QPointF &ponto, bool dentro, const QString &prefixo = QString())
{
    if (!dentro) {
        QToolTip::hideText();
        return;
    }
    // The pointer may be on the line between two months, so the nearest one is taken: x = 3.4
    // rounds to 3 and gives index 2, x = 3.6 gives index 3.
    const int indice = int(std::lround(ponto.x())) - 1;
    // TextoPonto reads the month without a check of its own, so an index outside the result has to
    // stop here.
    if (indice < 0 || indice >= resultado.meses.size())
        return;
    QToolTip::showText(QCursor::pos(), prefixo + TextoPonto(resultado, indice));
    Q_UNUSED(serie);
}

// A value axis from 0 to `topo` in five steps, its labels written the Brazilian way
// (thousands with ".", decimals with ",").
QCategoryAxis *eixoValores(double topo, const std::function<QString(double)> &rotulo)
{
    // Created without a parent: the caller has to hand it to a chart with addAxis, which takes
    // ownership.
    auto *eixo = new QCategoryAxis;
    eixo->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    eixo->setRange(0, topo);
    // The first label belongs to a category that ends at 0; starting a hair below gives that
    // category a width.
    eixo->setStartValue(-topo / 1e6);
    // Six labels for five steps: a top of 400 gives 0, 80, 160, 240, 320 and 400.
    for (int i = 0; i <= 5; ++i)
        eixo->append(rotulo(topo * i / 5), topo * i / 5);
    return eixo;
}

// A vertical line is a series of two points with the same x. It shows only once the caller has
// added it to the chart and attached the axes.
QLineSeries *linhaVertical(QChart *grafico, double x, double topo, const QColor &cor, Qt::PenStyle estilo, const QString &nome)
{
    auto *s = new QLineSeries(grafico);
    s->setName(nome);
    s->append(x, 0);
    s->append(x, topo);
    QPen caneta(cor, 1.5, estilo);
    s->setPen(caneta);
    return s;
}
} // namespace

QString TextoPonto(const Resultado &resultado, int indice)
{
    // The index must lie within the months; mostraDica checks it before calling.
    const FigurasMes &f = resultado.meses.at(indice);
    QString texto = QStringLiteral("<b>%1</b>").arg(AcompanhamentoSaude::NomeMes(f.fim));
    // Empty for a month that closes no period, and then the heading is the month alone.
    const QString periodo = AcompanhamentoSaude::FimDePeriodo(f.fim.month());
    if (!periodo.isEmpty())
        texto += QStringLiteral(" (fim do %1)").arg(periodo);
    texto += QStringLiteral("<br>Base (arrecadação): %1").arg(quantia(f.base));
    texto += QStringLiteral("<br>Mínimo (%1%): %2").arg(QString::number(PercentualMinimoSaude), quantia(f.minimo));
    // Both texts go into a single arg call, so that nothing in the first one can be taken for a
    // place marker of the second.
    texto += QStringLiteral("<br>Empenhada: %1 (%2)").arg(quantia(f.empenhado), percentual(f.empenhadoPer));
    texto += QStringLiteral("<br>Liquidada: %1 (%2)").arg(quantia(f.liquidado), percentual(f.liquidadoPer));
    texto += QStringLiteral("<br>Paga: %1 (%2)").arg(quantia(f.pago), percentual(f.pagoPer));
    // Only what follows the first "R$ 1000 " of the note is used, because the sentence already
    // says it. A note without those words would leave the brackets empty.
    if (resultado.divisor == 1000)
        texto += QStringLiteral("<br><i>Valores em R$ 1000 (%1)</i>").arg(NotaArredondamentoMil().section(QStringLiteral("R$ 1000 "), 1));
    return texto;
}

QChart *NovoGrafico(const QString &titulo)
{
    auto *grafico = new QChart;
    grafico->setTitle(titulo);
    // desenha renders a chart right after building it, so an animation would be caught before its
    // end.
    grafico->setAnimationOptions(QChart::NoAnimation);
    grafico->legend()->setAlignment(Qt::AlignBottom);
    grafico->setBackgroundBrush(Qt::white);
    grafico->setMargins(QMargins(4, 4, 4, 4));
    return grafico;
}

namespace {

QCategoryAxis *eixoDosMeses(QChart *grafico, const Resultado &resultado)
{
    const int n = int(resultado.meses.size());
    auto *eixoMeses = new QCategoryAxis;
    eixoMeses->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Half a month of room on each side keeps the first and last points off the border; without
    // months the range is 0.5 to 1.5 instead of empty.
    eixoMeses->setRange(0.5, std::max(1, n) + 0.5);
    // One exercise: the months by name alone and the year once, under them, so that the
    // labels fit the axis at the window's smallest width.
    bool umAno = n > 0;
    for (int i = 1; i < n && umAno; ++i)
        umAno = resultado.meses[i].fim.year() == resultado.meses[0].fim.year();
    for (int i = 0; i < n; ++i) {
        const QString nome = AcompanhamentoSaude::NomeMes(resultado.meses[i].fim);
        // With a single year the name is cut at the slash, and the year goes into the axis title
        // instead.
        eixoMeses->append(umAno ? nome.section(QLatin1Char('/'), 0, 0) : nome, i + 1);
    }
    // umAno is false for an empty result, which also keeps this from reading a first month that
    // does not exist.
    if (umAno)
        eixoMeses->setTitleText(QString::number(resultado.meses[0].fim.year()));
    eixoMeses->setGridLineVisible(false);
    grafico->addAxis(eixoMeses, Qt::AlignBottom);
    return eixoMeses;
}

QLineSeries *serieDaMedida(QChart *grafico, const Resultado &resultado, const Medida &m, const std::function<void(QLineSeries *)> &anexa)
{
    auto *s = new QLineSeries(grafico);
    s->setName(m.nome);
    for (int i = 0; i < resultado.meses.size(); ++i) {
        const QVariant v = m.valor(resultado.meses[i]);
        // A month without a figure is skipped but its place is kept: with only months 1 and 3
        // known, the points stand at x = 1 and x = 3 and the line joins them directly.
        if (!v.isNull())
            s->append(i + 1, v.toDouble());
    }
    s->setPen(QPen(m.cor, 2.2, m.traco));
    s->setLightMarker(imagemPonto(m.forma, m.cor));
    s->setMarkerSize(11);
    // Has to come before the legend loop: the legend has no marker for a series until the chart
    // holds it.
    anexa(s);
    for (QLegendMarker *marcador : grafico->legend()->markers(s))
        marcador->setShape(m.forma);
    // The lambda keeps its own copy of the result, so tooltips go on working after the caller's
    // object is gone. With the series as context, the connection ends when the series is
    // destroyed.
    QObject::connect(s, &QLineSeries::hovered, s, [resultado, s](const QPointF &ponto, bool dentro) { mostraDica(resultado, s, ponto, dentro); });
    return s;
}
} // namespace

QChart *Cria(const Resultado &resultado)
{
    // The question the window answers: how much of the base went to health, against the
    // constitutional minimum.
    QChart *grafico = NovoGrafico(QStringLiteral("<b>Aplicação em saúde: % da base de impostos</b>"));
    const int n = int(resultado.meses.size());
    QCategoryAxis *eixoMeses = eixoDosMeses(grafico, resultado);

    // Starting from the minimum keeps its line inside the axis even when every month is below it
    // or there are no months.
    double maiorPercentual = PercentualMinimoSaude;
    const QList<Medida> lista = medidasPercentuais();
    for (const FigurasMes &f : resultado.meses)
        for (const Medida &m : lista)
            maiorPercentual = std::max(maiorPercentual, m.valor(f).toDouble());
    const double topoPercentual = topoRedondo(maiorPercentual);
    auto *eixoPercentual = eixoValores(topoPercentual, [](double v) { return brasil().toString(v, 'f', 1) + QStringLiteral(" %"); });
    eixoPercentual->setTitleText(QStringLiteral("% da base"));
    grafico->addAxis(eixoPercentual, Qt::AlignLeft);

    // addSeries comes first because an axis can be attached only to a series already in the chart;
    // both axes were added to the chart above. The chart owns the series from then on.
    auto anexa = [&](QLineSeries *s) {
        grafico->addSeries(s);
        s->attachAxis(eixoMeses);
        s->attachAxis(eixoPercentual);
    };

    // The trimester and quadrimester ends, behind the figures; one legend entry per kind.
    bool legendaTrimestre = false, legendaQuadrimestre = false;
    // Series are drawn in the order they are added, so these lines come before the minimum and the
    // measures.
    for (int i = 0; i < n; ++i) {
        const int mes = resultado.meses[i].fim.month();
        if (AcompanhamentoSaude::FimDeTrimestre(mes)) {
            QLineSeries *s = linhaVertical(grafico, i + 1, topoPercentual, QColor(120, 120, 200), Qt::DashLine, QStringLiteral("Fim de trimestre"));
            anexa(s);
            grafico->legend()->markers(s).first()->setShape(QLegend::MarkerShapeFromSeries);
            // Each line is a series with a legend entry of its own; only the first of its kind
            // stays visible, and the flag hides the later ones.
            grafico->legend()->markers(s).first()->setVisible(!legendaTrimestre);
            legendaTrimestre = true;
        }
        if (AcompanhamentoSaude::FimDeQuadrimestre(mes)) {
            // December closes both a trimester and a quadrimester. The shift of 0.06 sets the two
            // lines side by side, in a full year at x = 12 and x = 12.06, instead of one over the
            // other.
            QLineSeries *s = linhaVertical(grafico, i + 1 + 0.06, topoPercentual, QColor(150, 100, 60), Qt::DotLine,
                                           QStringLiteral("Fim de quadrimestre"));
            anexa(s);
            grafico->legend()->markers(s).first()->setShape(QLegend::MarkerShapeFromSeries);
            grafico->legend()->markers(s).first()->setVisible(!legendaQuadrimestre);
            legendaQuadrimestre = true;
        }
    }

    auto *minimo = new QLineSeries(grafico);
    minimo->setName(QStringLiteral("Mínimo constitucional (%1%)").arg(PercentualMinimoSaude));
    // The ends repeat the limits of the month axis, so the line crosses the whole chart; a change
    // of range in eixoDosMeses has to be made here too.
    minimo->append(0.5, PercentualMinimoSaude);
    minimo->append(std::max(1, n) + 0.5, PercentualMinimoSaude);
    minimo->setPen(QPen(QColor(200, 30, 30), 3));
    anexa(minimo);
    grafico->legend()->markers(minimo).first()->setShape(QLegend::MarkerShapeFromSeries);

    // Added last, so that the figures lie over the minimum and the period lines.
    for (const Medida &m : lista)
        serieDaMedida(grafico, resultado, m, anexa);
    return grafico;
}

QChart *CriaValores(const Resultado &resultado)
{
    // The divisor only chooses the wording of title and axis; the amounts are plotted as they
    // stand in the result, with no division here.
    const QString unidade = resultado.divisor == 1000 ? QStringLiteral("R$ 1000") : QStringLiteral("R$ 1");
    QChart *grafico = NovoGrafico(QStringLiteral("<b>Base e despesa com saúde</b> — valores em %1").arg(unidade));
    QCategoryAxis *eixoMeses = eixoDosMeses(grafico, resultado);
    // Stays 0 without months or amounts, and topoRedondo then answers 1.
    double maiorQuantia = 0;
    const QList<Medida> lista = medidasQuantias();
    for (const FigurasMes &f : resultado.meses)
        for (const Medida &m : lista)
            maiorQuantia = std::max(maiorQuantia, m.valor(f).toDouble());
    auto *eixoQuantia = eixoValores(topoRedondo(maiorQuantia), [](double v) { return brasil().toString(v, 'f', 0); });
    eixoQuantia->setTitleText(resultado.divisor == 1000 ? QStringLiteral("R$ 1000") : QStringLiteral("R$"));
    grafico->addAxis(eixoQuantia, Qt::AlignLeft);
    auto anexa = [&](QLineSeries *s) {
        grafico->addSeries(s);
        s->attachAxis(eixoMeses);
        s->attachAxis(eixoQuantia);
    };
    for (const Medida &m : lista)
        serieDaMedida(grafico, resultado, m, anexa);
    return grafico;
}

namespace {
// Blank parts are left out together with their separator: no entity and exercise "2024" give
// "Exercício 2024 - feito em ...". Without a valid time the current one is used.
QString textoIdentificacao(const Identificacao &id)
{
    QStringList partes;
    if (!id.entidade.trimmed().isEmpty())
        partes << id.entidade.trimmed();
    if (!id.exercicio.trimmed().isEmpty())
        partes << QStringLiteral("Exercício ") + id.exercicio.trimmed();
    const QDateTime quando = id.feitoEm.isValid() ? id.feitoEm : QDateTime::currentDateTime();
    partes << QStringLiteral("feito em ") + quando.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return partes.join(QStringLiteral(" - "));
}

// Lays the chart out at `tamanho` and draws it into `alvo`, keeping its proportions: the
// line that names it on top, the percentages, then the amounts.
void desenha(const Resultado &resultado, const QSize &tamanho, QPainter &pintor, const QRectF &alvo, const Identificacao &id)
{
    QGraphicsScene cena;
    cena.setBackgroundBrush(Qt::white);
    // The line takes 4% of the height but at least 18: a height of 1000 gives 40, a font of 24
    // pixels and 960 for the charts, split into 556.8 and 403.2.
    const double alturaLinha = std::max(18.0, tamanho.height() * 0.04);
    auto *linha = cena.addSimpleText(textoIdentificacao(id));
    QFont fonte = linha->font();
    fonte.setPixelSize(int(alturaLinha * 0.62));
    linha->setFont(fonte);
    // Placed after the font is set, because the measured width depends on it. A line wider than
    // the picture starts at the left edge, so its beginning stays readable.
    linha->setPos(std::max(0.0, (tamanho.width() - linha->boundingRect().width()) / 2), (alturaLinha - linha->boundingRect().height()) / 2);
    // New charts are built for each drawing and die with the scene when the function returns, so a
    // chart shown in a window is never moved into this scene.
    QChart *percentual = Cria(resultado);
    QChart *valores = CriaValores(resultado);
    cena.addItem(percentual);   // the scene owns the charts from here on
    cena.addItem(valores);
    const double graficos = tamanho.height() - alturaLinha;
    const double alturaPercentual = graficos * 0.58;
    percentual->setGeometry(QRectF(0, alturaLinha, tamanho.width(), alturaPercentual));
    valores->setGeometry(QRectF(0, alturaLinha + alturaPercentual, tamanho.width(), graficos - alturaPercentual));
    // Fixed to the requested size; left alone, the scene would take the bounds of its items, and
    // the scale would depend on them.
    cena.setSceneRect(QRectF(QPointF(0, 0), QSizeF(tamanho)));
    cena.render(&pintor, alvo, cena.sceneRect(), Qt::KeepAspectRatio);
}

QImage imagemDe(const Desenho &desenho, const QSize &tamanho)
{
    QImage imagem(tamanho, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    desenho(pintor, tamanho, QRectF(QPointF(0, 0), QSizeF(tamanho)));
    // Painting has to be finished before the image is handed over, since the painter still refers
    // to it.
    pintor.end();
    return imagem;
}
} // namespace

QImage Imagem(const Resultado &resultado, const QSize &tamanho, const Identificacao &id)
{
    return imagemDe([&](QPainter &pintor, const QSize &t, const QRectF &alvo) { desenha(resultado, t, pintor, alvo, id); }, tamanho);
}

std::optional<Formato> FormatoDoArquivo(const QString &arquivo)
{
    // Only the text after the last dot counts, in either case: "saude.2024.PDF" is a PDF. A name
    // without an extension gives no format.
    const QString sufixo = QFileInfo(arquivo).suffix().toLower();
    if (sufixo == QLatin1String("png"))
        return Formato::Png;
    if (sufixo == QLatin1String("pdf"))
        return Formato::Pdf;
    if (sufixo == QLatin1String("svg"))
        return Formato::Svg;
    return std::nullopt;
}

QByteArray ConteudoDe(const Desenho &desenho, Formato formato, const QSize &tamanho, const QString &titulo, const QString &descricao)
{
    // Everything is built in memory, so a failure throws before the caller has any bytes. The
    // writers and painters live in inner blocks and are gone when the bytes are returned.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (formato) {
    case Formato::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(titulo);
        pdf.setCreator(QStringLiteral("Velsaro"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        pdf.setResolution(150);
        QPainter pintor(&pdf);
        pintor.setRenderHint(QPainter::Antialiasing);
        // Laid out in the page's proportions, so the chart fills it.
        const QRectF pagina(pintor.viewport());
        // Only the width of `tamanho` counts for a PDF; the height follows the page. A width of
        // 1200 on A4 landscape, 277 x 190 mm inside the margins, gives a height of about 823.
        const QSize naPagina(tamanho.width(), int(std::lround(tamanho.width() * pagina.height() / pagina.width())));
        desenho(pintor, naPagina, pagina);
        // end() completes the document, so its result is checked before the bytes are used.
        if (!pintor.end())
            throw Error(QStringLiteral("O gráfico não pôde ser montado em PDF."));
        break;
    }
    case Formato::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(tamanho);
        svg.setViewBox(QRect(QPoint(0, 0), tamanho));
        svg.setTitle(titulo);
        svg.setDescription(descricao);
        QPainter pintor(&svg);
        pintor.setRenderHint(QPainter::Antialiasing);
        // An SVG has no background of its own; without this, whatever lies behind the picture
        // would show through wherever the drawing leaves it bare.
        pintor.fillRect(QRect(QPoint(0, 0), tamanho), Qt::white);
        desenho(pintor, tamanho, QRectF(QPointF(0, 0), QSizeF(tamanho)));
        if (!pintor.end())
            throw Error(QStringLiteral("O gráfico não pôde ser montado em SVG."));
        break;
    }
    case Formato::Png:
        if (!imagemDe(desenho, tamanho).save(&buffer, "PNG"))
            throw Error(QStringLiteral("O gráfico não pôde ser montado como imagem."));
        break;
    }
    return bytes;
}

QByteArray Conteudo(const Resultado &resultado, Formato formato, const QSize &tamanho, const Identificacao &id)
{
    // The drawing uses the size `t` it is handed, not `tamanho`, because ConteudoDe changes the
    // height for a PDF.
    return ConteudoDe([&](QPainter &pintor, const QSize &t, const QRectF &alvo) { desenha(resultado, t, pintor, alvo, id); }, formato, tamanho,
                      AcompanhamentoSaude::Titulo, textoIdentificacao(id));
}

QString RecusaDoNome(const QString &arquivo)
{
    // An empty answer means the name is accepted, and so that FormatoDoArquivo has a value for it.
    if (FormatoDoArquivo(arquivo))
        return QString();
    return QStringLiteral("O gráfico é gravado em PNG, PDF ou SVG, conforme a extensão do nome: \"%1\" tem outra (use .png, .pdf ou .svg).")
        .arg(QFileInfo(arquivo).fileName());
}

void Salva(const Resultado &resultado, const QString &arquivo, const QSize &tamanho, const Identificacao &id)
{
    if (const QString recusa = RecusaDoNome(arquivo); !recusa.isEmpty())
        throw Error(recusa);
    // The target is refused (or not) before the chart is drawn.
    checkOutputTarget(arquivo);
    // The format can be dereferenced because RecusaDoNome accepted the name. The content is
    // complete before the write begins, so a failed drawing leaves the target as it was.
    writeFileAtomically(arquivo, Conteudo(resultado, *FormatoDoArquivo(arquivo), tamanho, id));
}

} // namespace GraficoAcompanhamento
