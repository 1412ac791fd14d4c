#pragma once
// The program's command line: global options, then an optional command.
int executaPrograma(int argc, char *argv[]);
