#pragma once
// The windows save CSV for the user's spreadsheet (semicolon, decimal comma, dates
// dd/mm/aaaa, codes as text), and the save dialog and the button say so.
#include "platform/dataset/csvwriter.h"

#include <QString>

inline constexpr CsvDialect kDialetoCsvDasJanelas = CsvDialect::Spreadsheet;

inline QString FiltroCsvDasJanelas()
{
    return QStringLiteral("CSV para planilha: ponto e vírgula, vírgula decimal (*.csv)");
}

inline QString DicaCsvDasJanelas()
{
    return QStringLiteral("Grava um CSV que abre certo numa planilha em português: separado por ponto e vírgula, com vírgula decimal, "
                          "datas dd/mm/aaaa e os códigos como texto.");
}
