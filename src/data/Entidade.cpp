/*
 * Turns the entity's row values into a year number and SQL text. sqlLinha builds on filtro, so
 * with numeroDB at -1 it selects from CADCLI without any WHERE.
 */
#include "data/Entidade.h"

int Entidade::ano() const
{
    bool ok = false;
    const int n = exercicio.trimmed().toInt(&ok);
    // "2024" gives 2024; "", "abc", "0" and "12345" all give 0.
    return ok && n >= 1 && n <= 9999 ? n : 0;
}

QString Entidade::filtro(const QString &alias, const QString &tipoFiltro) const
{
    if (numeroDB < 0)
        return QString();
    QString prefixo;
    if (!tipoFiltro.trimmed().isEmpty())
        prefixo = QLatin1Char(' ') + tipoFiltro.trimmed() + QLatin1Char(' ');
    if (!alias.trimmed().isEmpty())
        prefixo += alias.trimmed() + QLatin1Char('.');
    return QLatin1Char(' ') + prefixo + QStringLiteral("DB = ") + QString::number(numeroDB) + QLatin1Char(' ');
}

QString Entidade::sqlLinha() const
{
    return QStringLiteral("select * from CADCLI") + filtro(QString(), QStringLiteral("WHERE"));
}
