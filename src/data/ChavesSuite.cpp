/*
 * Classifies column names by their text alone, ignoring surrounding blanks and case.
 */
#include "data/ChavesSuite.h"

namespace ChavesSuite {

bool ehChaveSubstituta(const QString &coluna)
{
    return coluna.trimmed().startsWith(QLatin1String("PK_"), Qt::CaseInsensitive);
}

bool ehChaveDaTabela(const QString &coluna)
{
    const QString n = coluna.trimmed().toUpper();
    // The exceptions match whole names only: " pk_origem " gives false, PK_ORIGEM2 gives true.
    return ehChaveSubstituta(n) && n != QLatin1String("PK_AD_REQ") && n != QLatin1String("PK_ORIGEM");
}

bool ehColunaEntidade(const QString &coluna)
{
    return coluna.trimmed().compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0;
}

} // namespace ChavesSuite
