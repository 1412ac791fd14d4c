/*
 * Splits CSV text into rows in one pass, with a flag telling whether the current character lies
 * inside quotes; a row is stored when its LF arrives.
 */
#include "support/csvlido.h"

QList<QStringList> leCsv(const QString &texto, QChar separador)
{
    QList<QStringList> linhas;
    QStringList linha;
    QString celula;
    bool aspas = false;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (aspas) {
            // Must be tested before the closing quote: "a""b" then yields a"b instead of ending at
            // the second quote.
            if (c == QLatin1Char('"') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('"'))
                celula += c, ++i;
            else if (c == QLatin1Char('"'))
                aspas = false;
            else
                celula += c;
        } else if (c == QLatin1Char('"')) {
            aspas = true;
        } else if (c == separador) {
            linha << celula;
            celula.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('\n')) {
            // Only a CR outside quotes and right before LF is dropped.
            continue;
        } else if (c == QLatin1Char('\n')) {
            linha << celula;
            linhas << linha;
            linha.clear();
            celula.clear();
        } else {
            celula += c;
        }
    }
    return linhas;
}
