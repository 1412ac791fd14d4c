#pragma once
// The coat of arms of the demonstration municipality, drawn in code (no text, so it
// needs no fonts and works in a process without a GUI application object).
#include <QByteArray>

namespace Demo {

// A PNG image of the coat of arms, 360 x 400 pixels.
QByteArray desenhaBrasao();

} // namespace Demo
