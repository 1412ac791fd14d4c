#pragma once
// A flat coloured strip with a caption, used as the heading of a group of controls.
#include <QLabel>

class CaptionBar : public QLabel {
    Q_OBJECT
public:
    explicit CaptionBar(const QString &text = QString(), QWidget *parent = nullptr);

    void setColors(const QColor &background, const QColor &foreground);
    QColor backgroundColor() const;
    QColor foregroundColor() const;
};
