#pragma once
// Small helpers of the main window's unit that other windows and modules borrow.
#include "reports/ModuloQuadro.h"

#include <QColor>
#include <QString>

// The application's title, also the caption of plain message boxes.
QString TituloAplicacao();

// The "money green" with which the program paints focused input controls and captions.
inline QColor CorVerdeDinheiro() { return {0xC0, 0xDC, 0xC0}; }

// Number of days of month `Mes` (1-12) of year `Ano`.
int UltimoDiaMes(int Mes, int Ano);
// True when `Texto` occurs in "0123456789" (for one character: a digit); false for "".
bool EhDigito(const QString &Texto);
// The last `N` characters of `Texto` (N from 0 to 255), or all of it when not longer.
QString Direita(const QString &Texto, int N);
// `N` copies of `Caractere` (empty when N <= 0).
QString Replica(QChar Caractere, int N);
// The digits of `Texto` in order, padded on the left with "0" to `N`, then the last `N`.
QString SoDigitos(const QString &Texto, int N);
// True when every character of `Texto` is a blank (also for "").
bool EmBranco(const QString &Texto);
// The first `N` characters when `Texto` has at least `N`, else `Texto` padded with "0" on the left.
QString CompletaZeros(const QString &Texto, int N);

// The text every report appends to its version label (" - Planilha Saúde - Versão " +
// the exercise year); set when the main window is shown.
QString VersaoPlanilha();
void DefineVersaoPlanilha(const QString &texto);
// The suffix for an exercise year is TextoVersaoPlanilha (reports/ModuloQuadro.h).

// The pictures of the shell (banner, glyphs, icons) live in Qt resources of a static
// library; this makes sure they are registered before a window asks for them.
void CarregaRecursosShell();

// A line for the main window's status bar (for a while; the panels come back after it):
// what a save or a publication wants the user to see once the dialog is gone. Nothing
// happens when there is no main window.
void MostraNaBarraDeStatus(const QString &texto);
