#pragma once
// A panel painted with a linear colour gradient and a caption drawn over it (the kind of
// title panel that heads a dialog). The caption may hold line breaks.
#include <QColor>
#include <QWidget>

class GradientPanel : public QWidget {
    Q_OBJECT
public:
    explicit GradientPanel(QWidget *parent = nullptr);

    void setColors(const QColor &start, const QColor &end);
    QColor startColor() const { return m_start; }
    QColor endColor() const { return m_end; }

    // Horizontal runs left to right, otherwise top to bottom.
    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return m_orientation; }

    // "\r\n", "\r" and "\n" all break the line.
    void setText(const QString &text);
    QString text() const { return m_text; }

    void setTextColor(const QColor &color);
    QColor textColor() const { return m_textColor; }

    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_start {Qt::white};
    QColor m_end {Qt::white};
    QColor m_textColor {Qt::black};
    Qt::Orientation m_orientation = Qt::Horizontal;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QString m_text;
};
