/*
 * Declares the CSV format option and turns its value into a CsvDialect.
 */
#include "FormatoCsv.h"

#include "platform/cli/optionparser.h"

QCommandLineOption opcaoFormatoCsv()
{
    return {QStringLiteral("csv-formato"),
            QStringLiteral("Formato do CSV: simples (padrão: vírgula, ponto decimal, UTF-8) ou planilha (ponto e vírgula, vírgula decimal, "
                           "UTF-8 com BOM, datas dd/mm/aaaa, códigos entre aspas: abre certo numa planilha em português)."),
            QStringLiteral("{simples|planilha}")};
}

QString leFormatoCsv(const OptionParser &opcoes, CsvDialect &dialeto)
{
    // Set first, so the caller gets a defined dialect even when the option is absent or its value
    // is refused.
    dialeto = CsvDialect::Plain;
    if (!opcoes.isSet(QStringLiteral("csv-formato")))
        return QString();
    // Spaces and case are forgiven, so " Planilha " is accepted; the error message quotes the
    // value as typed.
    const QString v = opcoes.value(QStringLiteral("csv-formato")).trimmed().toLower();
    if (v == QLatin1String("planilha"))
        dialeto = CsvDialect::Spreadsheet;
    else if (v != QLatin1String("simples"))
        return QStringLiteral("Formato de CSV inválido: \"%1\" (use simples ou planilha)").arg(opcoes.value(QStringLiteral("csv-formato")));
    return QString();
}
