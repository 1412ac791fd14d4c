#pragma once
#include <csignal>
// The program's clean end from wherever it stands: every modal window (dialogs, message
// boxes, the report preview) is closed, innermost first, then every window, and every
// running event loop is left; the outermost answers `codigo`. What the windows and the
// main data module own (the database connection among it) is freed on the way out as on
// any ordinary close.
class Encerramento {
public:
    static void encerraPrograma(int codigo);
};

// While an object of this class lives, SIGTERM, SIGINT and SIGHUP end the desktop program
// as above (code 128 + the signal's number), also while a modal box waits for the user:
// the signal handler only writes the signal's number into a pipe, and the user-interface
// thread reads it. The previous handlers come back when the object goes.
class TerminoPorSinal {
public:
    TerminoPorSinal();
    ~TerminoPorSinal();
    TerminoPorSinal(const TerminoPorSinal &) = delete;
    TerminoPorSinal &operator=(const TerminoPorSinal &) = delete;

private:
    struct Estado;
    Estado *m_estado;
};

// While an object of this class lives, SIGTERM, SIGINT and SIGHUP end a headless command at
// once, with one line on standard error and the code 128 + the signal's number, wherever the
// command stands (also while a statement waits on a lock): the database client's own
// handlers would tear its connections down under the running statement. The server rolls
// back what was not committed; files are only renamed into place once whole. The previous
// handlers come back when the object goes.
class TerminoSemJanela {
public:
    TerminoSemJanela();
    ~TerminoSemJanela();
    TerminoSemJanela(const TerminoSemJanela &) = delete;
    TerminoSemJanela &operator=(const TerminoSemJanela &) = delete;

private:
    struct sigaction *m_anteriores;
};
