#pragma once
// A folder made once per test run and then only read, for fixtures that cost more to make
// than to copy (a demonstration installation, say). With VELSARO_BANCOS_PREPARADOS set (ctest
// sets it, see bancoteste.h) it is <that folder>/pasta-<nome>: the first test process that
// asks makes it while the others wait on its lock (a file lock, no polling), and the setup
// test of the next run removes it. Without the variable (a test program run by hand) it is a
// temporary folder made for this object and removed with it.
//
// Whoever uses it reads it and never opens its databases: embedded Firebird holds a database
// file for one process at a time, so a test attaches a copy of its own.
#include "support/temppasta.h"

#include <QString>
#include <functional>
#include <optional>

class PastaPreparada {
public:
    // `faz` makes the folder's contents in the (empty) folder it is given and answers
    // whether it succeeded; a failed one is made again by the next process that asks.
    PastaPreparada(const QString &nome, const std::function<bool(const QString &pasta)> &faz);

    bool pronta() const { return m_pronta; }
    QString path() const { return m_path; }

private:
    std::optional<TempPasta> m_propria;
    QString m_path;
    bool m_pronta = false;
};
