/*
 * Reads the reference SQL script from the test data folder and runs it whole on the given
 * database, throwing when the script cannot be opened.
 */
#include "support/diariogolden.h"

#include "support/bancoteste.h"

#include <QFile>
#include <stdexcept>

void carregaDiarioGolden(const BancoTeste &banco)
{
    QFile script(QStringLiteral(VELSARO_TEST_DATA_DIR "/diario_golden.sql"));
    if (!script.open(QIODevice::ReadOnly))
        throw std::runtime_error("diario_golden.sql não pôde ser lido: " + script.errorString().toStdString());
    banco.executaScript(QString::fromUtf8(script.readAll()));
}
