#pragma once
// A vertical bar of groups, each a caption button over a body of its own controls; one
// group is open at a time and a click on a caption opens that group.
#include <QColor>
#include <QList>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

class GroupBar : public QWidget {
    Q_OBJECT
public:
    explicit GroupBar(QWidget *parent = nullptr);

    // Adds a group and answers its index; its body is where the caller puts controls.
    int addGroup(const QString &caption);
    int groupCount() const { return int(m_groups.size()); }
    QWidget *groupBody(int index) const;
    QToolButton *groupCaption(int index) const;

    void openGroup(int index);
    int openGroupIndex() const { return m_open; }

    // Colours of the bar, of the group captions (background, text) and of the bodies.
    void setColors(const QColor &bar, const QColor &captionBackground, const QColor &captionText, const QColor &body);

Q_SIGNALS:
    void groupOpened(int index);

private:
    struct Group {
        QToolButton *caption;
        QWidget *body;
    };
    void applyColors();

    QVBoxLayout *m_layout;
    QList<Group> m_groups;
    int m_open = -1;
    QColor m_bar {0x00, 0x7B, 0x7B};
    QColor m_captionBackground {0x00, 0x5A, 0x5A};
    QColor m_captionText {Qt::white};
    QColor m_body {0x00, 0x7B, 0x7B};
};
