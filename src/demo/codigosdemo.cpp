/*
 * Converts catalogue values into the forms the demonstration uses: cents, documents with check
 * digits, dotted revenue codes and classifications. The functions keep no state; codreFormatado
 * expects the 12 digits that codreNumero returns.
 */
#include "demo/codigosdemo.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Demo {

qint64 centavos(double reais)
{
    // Rounding matters: 0.29 * 100.0 gives 28.999999999999996, which a plain cast would cut to 28.
    return std::llround(reais * 100.0);
}

QString texto(const char *s)
{
    return QString::fromUtf8(s);
}

QString cpf(const char *nove)
{
    QString d = QString::fromLatin1(nove);
    for (int rodada = 0; rodada < 2; ++rodada) {
        int soma = 0;
        const int n = int(d.size());
        // Weights fall from n + 1 to 2, and the second round also counts the first check digit.
        // For 111444777 the sums 162 and 204 leave 8 and 6, giving digits 3 and 5.
        for (int i = 0; i < n; ++i)
            soma += d.at(i).digitValue() * (n + 1 - i);
        const int r = soma % 11;
        d += QString::number(r < 2 ? 0 : 11 - r);
    }
    return d.left(3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.mid(9, 2);
}

QString cnpj(const char *doze)
{
    QString d = QString::fromLatin1(doze);
    for (int rodada = 0; rodada < 2; ++rodada) {
        int soma = 0;
        int peso = int(d.size()) - 7; // 5 then 6, going down to 2 and restarting at 9
        for (int i = 0; i < d.size(); ++i) {
            soma += d.at(i).digitValue() * peso;
            peso = peso == 2 ? 9 : peso - 1;
        }
        const int r = soma % 11;
        d += QString::number(r < 2 ? 0 : 11 - r);
    }
    return d.left(2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' + d.mid(12, 2);
}

QString codreNumero(const char *codre8)
{
    return QString::fromLatin1(codre8) + QStringLiteral("0000");
}

QString codreFormatado(const QString &numero)
{
    return numero.left(4) + '.' + numero.mid(4, 2) + '.' + numero.mid(6, 2) + '.' + numero.mid(8, 2) + '.'
           + numero.mid(10, 2);
}

int cicloPpa(int ano)
{
    // The + 3 rounds up for years before 2022, where plain division would truncate: 2021 gives
    // 2018 and 2017 gives 2014.
    return ano >= 2022 ? 2022 + 4 * ((ano - 2022) / 4) : 2022 - 4 * ((2022 - ano + 3) / 4);
}

bool subfuncaoTipica(const char *subfuncao)
{
    const int s = std::atoi(subfuncao);
    return (s >= 301 && s <= 306) || s == 122;
}

bool ehSaude(const FichaDemo &f)
{
    return std::strcmp(f.funcao, "10") == 0;
}

QString funcional(const FichaDemo &f)
{
    return QStringLiteral("%1.%2.%3.%4").arg(texto(f.funcao), texto(f.subfuncao), texto(f.programa), texto(f.acao));
}

} // namespace Demo
