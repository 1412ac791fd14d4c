#pragma once
// The suite's switch of a window between browse mode (after a save) and edit mode: it walks
// every control of the window and enables, disables and colours it by its kind, its tag
// (the dynamic property "tag") and, for push buttons, its name.
class QWidget;

// Edit mode.
void Abilita(QWidget *janela);
// Browse mode.
void Desabilita(QWidget *janela);
