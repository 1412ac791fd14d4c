/*
 * Defines the --unidade option and turns its text into a divisor, answering a message on a bad
 * value.
 */
#include "UnidadeSemJanela.h"

#include "platform/cli/optionparser.h"

QCommandLineOption opcaoUnidade()
{
    return {QStringLiteral("unidade"), QStringLiteral("Unidade dos valores: 1 (R$1, padrão) ou 1000 (R$1000)."), QStringLiteral("{1|1000}")};
}

QString leUnidade(const OptionParser &opcoes, int &divisor)
{
    divisor = 1;
    if (!opcoes.isSet(QStringLiteral("unidade")))
        return QString();
    const QString v = opcoes.value(QStringLiteral("unidade"));
    // Compared as text, so "01" is refused and toInt below cannot fail.
    if (v != QLatin1String("1") && v != QLatin1String("1000"))
        return QStringLiteral("Unidade inválida: \"%1\" (use 1 ou 1000)").arg(v);
    divisor = v.toInt();
    return QString();
}
