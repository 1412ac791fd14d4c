#pragma once
// Codes and documents of the demonstration as the suite writes them: amounts in cents,
// CPF and CNPJ with their check digits, revenue codes, the multi-year plan's cycle and
// the functional classification of an allotment.
#include "demo/catalogodemo.h"

#include <QString>

namespace Demo {

qint64 centavos(double reais);
QString texto(const char *s);

// Check digits of CPF (9 digits) and CNPJ (12 digits), so the documents look real.
QString cpf(const char *nove);
QString cnpj(const char *doze);

// CODRE of the revenue table for a journal code: the journal's 8 digits followed by
// "0000", written dddd.dd.dd.dd.dd. CODRENUMERO holds the same 12 digits, which is what
// the quadros' join R.CODRENUMERO = P.CODRE || '0000' finds.
QString codreNumero(const char *codre8);
QString codreFormatado(const QString &numero);

// First year of the multi-year plan (PPA) cycle that holds `ano`: 2018, 2022, 2026 ...
int cicloPpa(int ano);

// Subfunctions 301 to 306 and 122: the typical ones of health.
bool subfuncaoTipica(const char *subfuncao);
bool ehSaude(const FichaDemo &f);
// "função.subfunção.programa.ação"
QString funcional(const FichaDemo &f);

} // namespace Demo
