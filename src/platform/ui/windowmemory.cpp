/*
 * An event filter owned by the window does the work, moving one geometry blob between the window
 * and QSettings on its Show and Hide events.
 */
#include "platform/ui/windowmemory.h"

#include <QEvent>
#include <QSettings>
#include <QWidget>

namespace WindowMemory {

namespace {
class Keeper : public QObject {
public:
    Keeper(QWidget *window, const QString &key) : QObject(window), m_window(window), m_key(QStringLiteral("Janelas/") + key) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show && !m_restored) {
                m_restored = true;
                const QByteArray saved = QSettings().value(m_key).toByteArray();
                if (!saved.isEmpty())
                    m_window->restoreGeometry(saved);
            } else if (event->type() == QEvent::Hide && m_restored) {
                // Reached only after a first Show, so an earlier Hide cannot overwrite the stored
                // place with a default one.
                QSettings().setValue(m_key, m_window->saveGeometry());
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    QString m_key;
    bool m_restored = false;
};
} // namespace

void attach(QWidget *window, const QString &key)
{
    if (!window)
        return;
    // The window is the filter's parent and deletes it, so the pointer is not kept here.
    window->installEventFilter(new Keeper(window, key));
}

} // namespace WindowMemory
