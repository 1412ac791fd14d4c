#pragma once
// Points of a headless command where a test may hold the program, to act at that exact
// moment (kill it halfway through a backup, say) instead of guessing it from outside.
//
// When the environment variable VELSARO_PONTO_DE_TESTE names the point reached, the program
// writes the line "velsaro: ponto de teste <nome>" to its standard error and then waits for
// a line (or the end) on its standard input before it goes on. Unset, or naming another
// point, nothing happens. Each point is reached once per run at most.
//
// Points: "backup-copia-parcial" (manutencao backup: the new copy has bytes and has not yet
// taken its name).
void pontoDeTeste(const char *nome);
