#pragma once
// Hands the diagnostics what they need of the shell (main window, shared connection,
// parameter connection, settings) and makes every configuration lookup install the
// application's exception handler.
void LigaDiagnosticos();
