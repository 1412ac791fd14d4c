#include "shell/GraficoAcompanhamento.h"

#include "platform/errors.h"
#include "platform/files/filedoor.h"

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
#include <QToolTip>

#include <algorithm>
#include <cmath>

using AcompanhamentoSaude::FigurasMes;
using AcompanhamentoSaude::Resultado;

namespace GraficoAcompanhamento {

namespace {
const QLocale &brasil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

QString quantia(double v)
{
    return QStringLiteral("R$ ") + brasil().toString(v, 'f', 2);
}

QString percentual(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("—") : brasil().toString(v.toDouble(), 'f', 2) + QStringLiteral(" %");
}

// One measure of the chart: how it reads a month and how it is drawn.
struct Medida {
    QString nome;
    std::function<QVariant(const FigurasMes &)> valor;
    QColor cor;
    bool percentual;
};

QList<Medida> medidas()
{
    const QColor base(60, 60, 60), empenhada(31, 119, 180), liquidada(255, 127, 14), paga(44, 160, 44);
    return {
        {QStringLiteral("Base (arrecadação)"), [](const FigurasMes &f) { return QVariant(f.base); }, base, false},
        {QStringLiteral("Empenhada"), [](const FigurasMes &f) { return QVariant(f.empenhado); }, empenhada, false},
        {QStringLiteral("Liquidada"), [](const FigurasMes &f) { return QVariant(f.liquidado); }, liquidada, false},
        {QStringLiteral("Paga"), [](const FigurasMes &f) { return QVariant(f.pago); }, paga, false},
        {QStringLiteral("% empenhada"), [](const FigurasMes &f) { return f.empenhadoPer; }, empenhada, true},
        {QStringLiteral("% liquidada"), [](const FigurasMes &f) { return f.liquidadoPer; }, liquidada, true},
        {QStringLiteral("% paga"), [](const FigurasMes &f) { return f.pagoPer; }, paga, true},
    };
}

// The value axis ends on a round number above the largest value.
double topoRedondo(double maximo)
{
    if (maximo <= 0)
        return 1;
    const double escala = std::pow(10.0, std::floor(std::log10(maximo)));
    for (double passo : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0})
        if (passo * escala >= maximo * 1.05)
            return passo * escala;
    return 10 * escala;
}

void mostraDica(const Resultado &resultado, QLineSeries *serie, const QPointF &ponto, bool dentro, const QString &prefixo = QString())
{
    if (!dentro) {
        QToolTip::hideText();
        return;
    }
    const int indice = int(std::lround(ponto.x())) - 1;
    if (indice < 0 || indice >= resultado.meses.size())
        return;
    QToolTip::showText(QCursor::pos(), prefixo + TextoPonto(resultado, indice));
    Q_UNUSED(serie);
}

// A value axis from 0 to `topo` in five steps, its labels written the Brazilian way
// (thousands with ".", decimals with ",").
QCategoryAxis *eixoValores(double topo, const std::function<QString(double)> &rotulo)
{
    auto *eixo = new QCategoryAxis;
    eixo->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    eixo->setRange(0, topo);
    eixo->setStartValue(-topo / 1e6);
    for (int i = 0; i <= 5; ++i)
        eixo->append(rotulo(topo * i / 5), topo * i / 5);
    return eixo;
}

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
    const FigurasMes &f = resultado.meses.at(indice);
    QString texto = QStringLiteral("<b>%1</b>").arg(AcompanhamentoSaude::NomeMes(f.fim));
    const QString periodo = AcompanhamentoSaude::FimDePeriodo(f.fim.month());
    if (!periodo.isEmpty())
        texto += QStringLiteral(" (fim do %1)").arg(periodo);
    texto += QStringLiteral("<br>Base (arrecadação): %1").arg(quantia(f.base));
    texto += QStringLiteral("<br>Mínimo (15%): %1").arg(quantia(f.minimo));
    texto += QStringLiteral("<br>Empenhada: %1 (%2)").arg(quantia(f.empenhado), percentual(f.empenhadoPer));
    texto += QStringLiteral("<br>Liquidada: %1 (%2)").arg(quantia(f.liquidado), percentual(f.liquidadoPer));
    texto += QStringLiteral("<br>Paga: %1 (%2)").arg(quantia(f.pago), percentual(f.pagoPer));
    if (resultado.divisor == 1000)
        texto += QStringLiteral("<br><i>Valores em R$ 1000</i>");
    return texto;
}

QChart *Cria(const Resultado &resultado)
{
    auto *grafico = new QChart;
    grafico->setTitle(QStringLiteral("<b>%1</b> — valores em %2")
                          .arg(AcompanhamentoSaude::Titulo, resultado.divisor == 1000 ? QStringLiteral("R$ 1000") : QStringLiteral("R$ 1")));
    grafico->setAnimationOptions(QChart::NoAnimation);
    grafico->legend()->setAlignment(Qt::AlignBottom);
    grafico->setBackgroundBrush(Qt::white);

    const int n = int(resultado.meses.size());
    auto *eixoMeses = new QCategoryAxis;
    eixoMeses->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    eixoMeses->setRange(0.5, std::max(1, n) + 0.5);
    for (int i = 0; i < n; ++i)
        eixoMeses->append(AcompanhamentoSaude::NomeMes(resultado.meses[i].fim), i + 1);
    eixoMeses->setGridLineVisible(false);
    grafico->addAxis(eixoMeses, Qt::AlignBottom);

    double maiorQuantia = 0, maiorPercentual = 15;
    const QList<Medida> lista = medidas();
    for (const FigurasMes &f : resultado.meses)
        for (const Medida &m : lista)
            (m.percentual ? maiorPercentual : maiorQuantia) = std::max(m.percentual ? maiorPercentual : maiorQuantia, m.valor(f).toDouble());
    const double topoQuantia = topoRedondo(maiorQuantia), topoPercentual = topoRedondo(maiorPercentual);

    auto *eixoQuantia = eixoValores(topoQuantia, [](double v) { return brasil().toString(v, 'f', 0); });
    eixoQuantia->setTitleText(resultado.divisor == 1000 ? QStringLiteral("R$ 1000") : QStringLiteral("R$"));
    grafico->addAxis(eixoQuantia, Qt::AlignLeft);

    auto *eixoPercentual = eixoValores(topoPercentual, [](double v) { return brasil().toString(v, 'f', 1) + QStringLiteral(" %"); });
    eixoPercentual->setTitleText(QStringLiteral("% da base"));
    eixoPercentual->setGridLineVisible(false);
    grafico->addAxis(eixoPercentual, Qt::AlignRight);

    auto anexa = [&](QLineSeries *s, bool percentual) {
        grafico->addSeries(s);
        s->attachAxis(eixoMeses);
        s->attachAxis(percentual ? eixoPercentual : eixoQuantia);
    };

    // The trimester and quadrimester ends, behind the figures; one legend entry per kind.
    bool legendaTrimestre = false, legendaQuadrimestre = false;
    for (int i = 0; i < n; ++i) {
        const int mes = resultado.meses[i].fim.month();
        if (AcompanhamentoSaude::FimDeTrimestre(mes)) {
            QLineSeries *s = linhaVertical(grafico, i + 1, topoPercentual, QColor(120, 120, 200), Qt::DashLine, QStringLiteral("Fim de trimestre"));
            anexa(s, true);
            grafico->legend()->markers(s).first()->setVisible(!legendaTrimestre);
            legendaTrimestre = true;
        }
        if (AcompanhamentoSaude::FimDeQuadrimestre(mes)) {
            QLineSeries *s = linhaVertical(grafico, i + 1 + 0.06, topoPercentual, QColor(150, 100, 60), Qt::DotLine,
                                           QStringLiteral("Fim de quadrimestre"));
            anexa(s, true);
            grafico->legend()->markers(s).first()->setVisible(!legendaQuadrimestre);
            legendaQuadrimestre = true;
        }
    }

    for (const Medida &m : lista) {
        auto *s = new QLineSeries(grafico);
        s->setName(m.nome);
        for (int i = 0; i < n; ++i) {
            const QVariant v = m.valor(resultado.meses[i]);
            if (!v.isNull())
                s->append(i + 1, v.toDouble());
        }
        QPen caneta(m.cor, m.percentual ? 2.0 : 2.5, m.percentual ? Qt::DashLine : Qt::SolidLine);
        s->setPen(caneta);
        s->setPointsVisible(true);
        anexa(s, m.percentual);
        QObject::connect(s, &QLineSeries::hovered, s,
                         [resultado, s](const QPointF &ponto, bool dentro) { mostraDica(resultado, s, ponto, dentro); });
    }

    auto *minimo = new QLineSeries(grafico);
    minimo->setName(QStringLiteral("Mínimo constitucional (15%)"));
    minimo->append(0.5, 15);
    minimo->append(std::max(1, n) + 0.5, 15);
    minimo->setPen(QPen(QColor(200, 30, 30), 2.5));
    anexa(minimo, true);
    return grafico;
}

namespace {
// Lays the chart out at `tamanho` and draws it into `alvo`, keeping its proportions.
void desenha(const Resultado &resultado, const QSize &tamanho, QPainter &pintor, const QRectF &alvo)
{
    QGraphicsScene cena;
    QChart *grafico = Cria(resultado);
    cena.addItem(grafico);   // the scene owns the chart from here on
    grafico->setGeometry(QRectF(QPointF(0, 0), QSizeF(tamanho)));
    cena.setSceneRect(QRectF(QPointF(0, 0), QSizeF(tamanho)));
    cena.render(&pintor, alvo, cena.sceneRect(), Qt::KeepAspectRatio);
}
} // namespace

QImage Imagem(const Resultado &resultado, const QSize &tamanho)
{
    QImage imagem(tamanho, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    desenha(resultado, tamanho, pintor, QRectF(QPointF(0, 0), QSizeF(tamanho)));
    pintor.end();
    return imagem;
}

bool NomeDePdf(const QString &arquivo)
{
    return QFileInfo(arquivo).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

QByteArray Conteudo(const Resultado &resultado, bool comoPdf, const QSize &tamanho)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (comoPdf) {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(AcompanhamentoSaude::Titulo);
        pdf.setCreator(QStringLiteral("Velsaro"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        pdf.setResolution(150);
        QPainter pintor(&pdf);
        pintor.setRenderHint(QPainter::Antialiasing);
        desenha(resultado, tamanho, pintor, QRectF(pintor.viewport()));
        if (!pintor.end())
            throw Error(QStringLiteral("O gráfico não pôde ser montado em PDF."));
    } else if (!Imagem(resultado, tamanho).save(&buffer, "PNG")) {
        throw Error(QStringLiteral("O gráfico não pôde ser montado como imagem."));
    }
    return bytes;
}

void Salva(const Resultado &resultado, const QString &arquivo, const QSize &tamanho)
{
    // The target is refused (or not) before the chart is drawn.
    checkOutputTarget(arquivo);
    writeFileAtomically(arquivo, Conteudo(resultado, NomeDePdf(arquivo), tamanho));
}

} // namespace GraficoAcompanhamento
