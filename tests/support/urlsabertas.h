#pragma once
// While an object of this class lives, the addresses the program asks the desktop to open
// (QDesktopServices::openUrl) are recorded here instead of reaching a browser.
#include <QList>
#include <QObject>
#include <QUrl>

class UrlsAbertas : public QObject {
    Q_OBJECT
public:
    UrlsAbertas();
    ~UrlsAbertas() override;

    QList<QUrl> lista;

public Q_SLOTS:
    void abre(const QUrl &url);
};
