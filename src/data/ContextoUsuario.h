#pragma once
// What the launching suite hands over at start: the user and the database (entity) number.
// The desktop's main data module keeps it; the headless commands take it from the command line.
#include <QString>

struct ContextoUsuario {
    QString codigo;
    QString nome;
    QString login;
    QString base;   // database (entity) number, blank when none
};
