#pragma once
// The Portuguese text of an error for the headless commands: the same words the desktop's
// exception handler shows in its box, written as plain lines for the terminal.
#include <QString>
#include <exception>

QString TextoErroSemJanela(std::exception_ptr erro);
