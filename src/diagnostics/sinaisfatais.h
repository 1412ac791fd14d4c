#pragma once
// A memory fault (SIGSEGV, SIGBUS), an arithmetic fault (SIGFPE) or an illegal
// instruction (SIGILL) cannot be turned into an error the program goes on from: the
// process state is no longer trustworthy. The handler installed here only leaves a last
// Portuguese line on stderr and lets the signal end the process as it would have.
// Faults the program itself detects are raised as FatalError and reach TfrmAppException.
class SinaisFatais {
public:
    static void instala();
    // The line written before the process ends.
    static const char *mensagem();
};
