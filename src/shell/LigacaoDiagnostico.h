#pragma once
// Hands the diagnostics what they need of the shell (main window, shared connection,
// parameter connection, settings) and makes every configuration lookup install the
// application's exception handler.
class Tdm;

// `dm` is the program's main data module, null where there is none (the headless
// commands, the start-up before the module exists).
void LigaDiagnosticos(Tdm *dm);

struct ContatoSuporte;
// The support contact of the configuration (ContatoSuporte and EmailSuporte of section
// VELSARO), with the suite's defaults.
ContatoSuporte ContatoSuporteConfigurado();
