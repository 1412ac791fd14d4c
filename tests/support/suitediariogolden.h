#pragma once
// A test suite of headless commands over one database with the golden journal and a
// configuration naming it, made once for the suite and removed after it.
#include "support/bancoteste.h"
#include "support/comandovelsaro.h"

#include <QStringList>
#include <gtest/gtest.h>

class SuiteDiarioGolden : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // `velsaro --pasta <the database's folder> args…`.
    static SaidaVelsaro velsaro(const QStringList &args);

    static BancoTeste *banco;
};
