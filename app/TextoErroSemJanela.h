#pragma once
// The Portuguese text of an error for the headless commands: the same words the desktop's
// exception handler shows in its box, written as plain lines for the terminal.
#include <QString>
#include <exception>

class QTextStream;

QString TextoErroSemJanela(std::exception_ptr erro);

// Whether the installation's Tavu.ini exists; when not, names the missing file on `err`
// (without it every location would be a guess).
bool ConfiguracaoEncontrada(QTextStream &err);
