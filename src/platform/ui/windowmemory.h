#pragma once
// Remembers a window's size and position per user (Qt's settings, in the user's
// configuration folder): restored when the window is first shown, saved each time it is
// hidden. A saved place that no screen holds any more is brought back onto a screen.
#include <QString>

class QWidget;

namespace WindowMemory {

// `key` names the window among the program's ("Acompanhamento" ...).
void attach(QWidget *window, const QString &key);

} // namespace WindowMemory
