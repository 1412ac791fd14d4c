#pragma once
// A label that reads like a web link (blue, underlined, hand cursor) and opens its address
// in the default browser when clicked.
#include <QLabel>
#include <QUrl>

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString &text = QString(), QWidget *parent = nullptr);

    void setUrl(const QUrl &url) { m_url = url; }
    QUrl url() const { return m_url; }

    // Opens the address as a click does, through the desktop (QDesktopServices, whose URL
    // handlers decide what opens it).
    void openLink();

Q_SIGNALS:
    void linkOpened(const QUrl &url);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QUrl m_url;
};
