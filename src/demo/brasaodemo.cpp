/*
 * Paints a coat of arms on a transparent canvas and hands it back as PNG bytes. Shapes go down
 * from back to front, so a later one covers what lies beneath it: crown, shield, clipped
 * landscape, then the sun with its cross. The pixels are encoded in memory, without a temporary
 * file.
 */
#include "demo/brasaodemo.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace Demo {

QByteArray desenhaBrasao()
{
    QImage imagem(360, 400, QImage::Format_ARGB32);
    imagem.fill(Qt::transparent);
    {
        // Lives in an inner block so that painting has ended before the image is encoded.
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);

        // Mural crown: the mark of a municipality.
        const QColor ouro(0xC9, 0xA2, 0x27);
        const QColor contorno(0x3A, 0x2A, 0x05);
        p.setPen(QPen(contorno, 3));
        p.setBrush(ouro);
        p.drawRect(QRectF(70, 62, 220, 34));
        // Five battlements 36 wide at a step of 44 span x 72 to 284, inside the band's 70 to 290.
        for (int i = 0; i < 5; ++i)
            p.drawRect(QRectF(72 + i * 44, 20, 36, 44));
        p.setBrush(contorno);
        for (int i = 0; i < 5; ++i)
            p.drawRect(QRectF(84 + i * 44, 36, 12, 18));

        // The shield.
        QPainterPath escudo;
        escudo.moveTo(40, 104);
        escudo.lineTo(320, 104);
        escudo.lineTo(320, 250);
        escudo.cubicTo(320, 330, 250, 372, 180, 392);
        escudo.cubicTo(110, 372, 40, 330, 40, 250);
        escudo.closeSubpath();
        p.setPen(QPen(contorno, 4));
        p.setBrush(QColor(0x1F, 0x4E, 0x9A));
        p.drawPath(escudo);

        // Green fields below, the river across them.
        p.save();
        // The field rectangle and the river run past the curved base; the clip trims them, and
        // restore() lifts it before the rays are drawn.
        p.setClipPath(escudo);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2E, 0x8B, 0x3E));
        p.drawRect(QRectF(40, 250, 280, 150));
        QPainterPath rio;
        rio.moveTo(40, 262);
        rio.cubicTo(110, 236, 170, 300, 240, 270);
        rio.cubicTo(280, 254, 300, 260, 320, 266);
        rio.lineTo(320, 296);
        rio.cubicTo(290, 290, 270, 288, 240, 300);
        rio.cubicTo(170, 330, 110, 268, 40, 292);
        rio.closeSubpath();
        p.setBrush(QColor(0x8E, 0xC9, 0xF0));
        p.drawPath(rio);
        p.restore();

        // The sun over the fields.
        p.setPen(QPen(ouro, 5));
        for (int i = 0; i < 12; ++i) {
            // Without save and restore the turns would add up. At i = 3 the ray turns 90 degrees
            // and runs from (224, 196) to (244, 196).
            p.save();
            p.translate(180, 196);
            p.rotate(i * 30.0);
            p.drawLine(QPointF(0, -44), QPointF(0, -64));
            p.restore();
        }
        p.setPen(QPen(contorno, 2));
        p.setBrush(ouro);
        p.drawEllipse(QPointF(180, 196), 38, 38);

        // A white cross on the sun: the health fund's own arms.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(172, 174, 16, 44));
        p.drawRect(QRectF(158, 188, 44, 16));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return png;
}

} // namespace Demo
