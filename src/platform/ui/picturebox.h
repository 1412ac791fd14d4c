#pragma once
// Shows a picture (SVG drawn at the widget's size, or a bitmap) stretched, fitted with its
// aspect kept, or at full height from one side.
#include <QPixmap>
#include <QWidget>

class QSvgRenderer;

class PictureBox : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Stretch, Fit, FitHeightLeft, FitHeightRight };

    explicit PictureBox(QWidget *parent = nullptr);
    ~PictureBox() override;

    // A file or resource path; ".svg" is drawn as vectors.
    bool setSource(const QString &path);
    QString source() const { return m_source; }
    bool isNull() const;

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }

    // The colour under the picture; invalid leaves the parent's background.
    void setBackground(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF target(const QSizeF &natural) const;

    QString m_source;
    QSvgRenderer *m_svg = nullptr;
    QPixmap m_pixmap;
    Mode m_mode = Mode::Fit;
    QColor m_background;
};
