#pragma once
// --csv-formato of the commands that write CSV: "simples" (the default: comma, decimal
// point, UTF-8 without BOM, what other programs read) or "planilha" (semicolon, decimal
// comma, UTF-8 with BOM, CRLF, dd/mm/aaaa, codes quoted: what a Brazilian spreadsheet opens
// right).
#include "platform/dataset/csvwriter.h"

#include <QCommandLineOption>
#include <QString>

class OptionParser;

QCommandLineOption opcaoFormatoCsv();
// Reads --csv-formato into `dialeto`; answers the message of a bad value (empty when fine).
QString leFormatoCsv(const OptionParser &opcoes, CsvDialect &dialeto);
