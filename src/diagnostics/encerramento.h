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
// The temporaries the file door has open are removed on the way out.
class TerminoSemJanela {
public:
    TerminoSemJanela();
    ~TerminoSemJanela();
    TerminoSemJanela(const TerminoSemJanela &) = delete;
    TerminoSemJanela &operator=(const TerminoSemJanela &) = delete;

    // While an object of this class lives, a signal that would end the command waits: a
    // step that must not stop halfway (a database taken offline and put back) ends first,
    // and the command ends as the signal asked when the object goes.
    class Adiado {
    public:
        Adiado();
        ~Adiado();
        Adiado(const Adiado &) = delete;
        Adiado &operator=(const Adiado &) = delete;
        // Whether a signal came while held: the held step should give up at once.
        static bool sinalRecebido();

    private:
        // The handlers in place before (the database client chains its own in front of
        // the command's, and would end its connections): back when the hold ends.
        struct sigaction *m_anteriores;
    };

private:
    struct sigaction *m_anteriores;
};
