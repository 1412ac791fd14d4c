#pragma once
// --unidade of the commands that write amounts: 1 (R$ 1, the default) or 1000 (R$ 1000).
#include <QCommandLineOption>
#include <QString>

class OptionParser;

QCommandLineOption opcaoUnidade();
// Reads --unidade into `divisor` (1 when absent); answers the message of a bad value
// (empty when fine).
QString leUnidade(const OptionParser &opcoes, int &divisor);
