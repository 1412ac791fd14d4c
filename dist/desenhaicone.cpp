// Draws the program's SVG icon as a square PNG of the size asked: the hicolor theme's
// fixed sizes, made at build time from the one drawing.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool ok = false;
    const int tamanho = args.size() == 4 ? args.at(2).toInt(&ok) : 0;
    if (!ok || tamanho <= 0) {
        QTextStream(stderr) << "Uso: velsaro_icone ICONE.svg TAMANHO SAIDA.png\n";
        return 1;
    }
    QSvgRenderer svg(args.at(1));
    if (!svg.isValid()) {
        QTextStream(stderr) << "Ícone ilegível: " << args.at(1) << "\n";
        return 1;
    }
    QImage imagem(tamanho, tamanho, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    {
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
    }
    if (!imagem.save(args.at(3), "PNG")) {
        QTextStream(stderr) << "Não foi possível gravar " << args.at(3) << "\n";
        return 1;
    }
    return 0;
}
