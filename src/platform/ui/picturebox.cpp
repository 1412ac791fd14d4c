/*
 * Loads a picture as vectors or as a bitmap and paints it in a rectangle computed from its natural
 * size and the mode. setSource() fills at most one of m_svg and m_pixmap, and sizeHint(), isNull()
 * and paintEvent() choose their branch by which one is set.
 */
#include "platform/ui/picturebox.h"

#include <QPainter>
#include <QSvgRenderer>

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
}

PictureBox::~PictureBox() = default;

bool PictureBox::setSource(const QString &path)
{
    m_source = path;
    delete m_svg;
    m_svg = nullptr;
    m_pixmap = QPixmap();
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        m_svg = new QSvgRenderer(path, this);
        // An SVG that fails to load is dropped, so a non-null m_svg can be drawn and isNull()
        // reports the failure.
        if (!m_svg->isValid()) {
            delete m_svg;
            m_svg = nullptr;
        }
    } else {
        m_pixmap.load(path);
    }
    updateGeometry();
    update();
    return !isNull();
}

bool PictureBox::isNull() const
{
    return !m_svg && m_pixmap.isNull();
}

void PictureBox::setMode(Mode mode)
{
    m_mode = mode;
    update();
}

void PictureBox::setBackground(const QColor &color)
{
    m_background = color;
    update();
}

QSize PictureBox::sizeHint() const
{
    if (m_svg)
        return m_svg->defaultSize();
    if (!m_pixmap.isNull())
        return m_pixmap.deviceIndependentSize().toSize();
    return {16, 16};
}

QRectF PictureBox::target(const QSizeF &natural) const
{
    const QRectF area = rect();
    // An empty natural size leaves here, before the division by its height below.
    if (m_mode == Mode::Stretch || natural.isEmpty())
        return area;
    if (m_mode == Mode::Fit) {
        QSizeF s = natural.scaled(area.size(), Qt::KeepAspectRatio);
        return QRectF(area.center() - QPointF(s.width() / 2, s.height() / 2), s);
    }
    // Full height, width in proportion: 200x100 in a 300x50 widget gives w = 100, placed at x = 0
    // or, from the right, at x = 200.
    const double w = natural.width() * area.height() / natural.height();
    if (m_mode == Mode::FitHeightLeft)
        return QRectF(0, 0, w, area.height());
    return QRectF(area.width() - w, 0, w, area.height());
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_background.isValid())
        p.fillRect(rect(), m_background);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_svg)
        m_svg->render(&p, target(m_svg->defaultSize()));
    else if (!m_pixmap.isNull())
        p.drawPixmap(target(m_pixmap.deviceIndependentSize()), m_pixmap, m_pixmap.rect());
}
