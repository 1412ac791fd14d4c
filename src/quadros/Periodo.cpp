/*
 * Turns a kind and number, or a code such as T2, into first and last days, and judges typed dates
 * against an exercise. Lookups of a reference go through one constant table, so validation,
 * labels, counts and month ends agree with each other. A code is first read without a year, then
 * gets its dates from the constructor that takes one, while typed dates are laid over an existing
 * period without touching its number. Bad codes, numbers and years throw Error, whereas the date
 * check returns its refusal as a value.
 */
#include "quadros/Periodo.h"

#include "platform/errors.h"

namespace {
// The one table of reference periods: kind, number, first and last month, label.
struct Referencia {
    Periodo::Tipo tipo;
    int numero;
    int primeiroMes;
    int ultimoMes;
    const char *rotulo;
};
// Within each kind the numbers run from 1 without gaps and the rows stand in that order: the
// constructor's message offers 1 to quantos(tipo), and rotulos lists the rows as they stand.
const Referencia kReferencias[] = {
    {Periodo::Tipo::Trimestre, 1, 1, 3, "1 - Janeiro - Fevereiro - Março"},
    {Periodo::Tipo::Trimestre, 2, 4, 6, "2 - Abril - Maio - Junho"},
    {Periodo::Tipo::Trimestre, 3, 7, 9, "3 - Julho -  Agosto - Setembro"},
    {Periodo::Tipo::Trimestre, 4, 10, 12, "4 - Outubro - Novembro - Dezembro"},
    {Periodo::Tipo::Quadrimestre, 1, 1, 4, "1 - Janeiro - Fevereiro - Março - Abril"},
    {Periodo::Tipo::Quadrimestre, 2, 5, 8, "2 - Maio - Junho - Julho -  Agosto"},
    {Periodo::Tipo::Quadrimestre, 3, 9, 12, "3 - Setembro - Outubro - Novembro - Dezembro"},
};

const Referencia *referencia(Periodo::Tipo tipo, int numero)
{
    for (const Referencia &r : kReferencias)
        if (r.tipo == tipo && r.numero == numero)
            return &r;
    return nullptr;
}

QString nomeTipo(Periodo::Tipo tipo)
{
    return tipo == Periodo::Tipo::Quadrimestre ? QStringLiteral("quadrimestre") : QStringLiteral("trimestre");
}
} // namespace

Periodo::Periodo(Tipo tipo, int numero, int ano) : m_tipo(tipo), m_numero(numero), m_ano(ano)
{
    const Referencia *r = referencia(tipo, numero);
    if (!r)
        throw Error(QStringLiteral("O %1 %2 não existe (use 1 a %3).").arg(nomeTipo(tipo)).arg(numero).arg(quantos(tipo)));
    if (ano < 1 || ano > 9999)
        throw Error(QStringLiteral("O ano %1 não é um exercício válido.").arg(ano));
    // The calendar supplies the last day: Q1 of 2024 ends in month 4, which has 30 days, so the
    // period is 01/01/2024 to 30/04/2024.
    m_inicio = QDate(ano, r->primeiroMes, 1);
    m_fim = QDate(ano, r->ultimoMes, QDate(ano, r->ultimoMes, 1).daysInMonth());
}

Periodo Periodo::porDatas(const QDate &inicio, const QDate &fim, Tipo tipo)
{
    // Number and year stay 0, so temReferencia() is false and the label is empty. The dates are
    // taken as given, their order unchecked.
    Periodo p;
    p.m_tipo = tipo;
    p.m_inicio = inicio;
    p.m_fim = fim;
    return p;
}

Periodo Periodo::leCodigo(const QString &codigo)
{
    const QString t = codigo.trimmed().toUpper();
    bool ok = false;
    const int n = t.mid(1).toInt(&ok);
    const bool trimestre = t.startsWith(QLatin1Char('T'));
    const bool quadrimestre = t.startsWith(QLatin1Char('Q'));
    const Tipo tipo = quadrimestre ? Tipo::Quadrimestre : Tipo::Trimestre;
    // Another first letter leaves tipo at Trimestre, so the letter has to be tested here too. " t4
    // " is trimmed and raised to T4 and passes; Q4 has the right shape but no row in the table,
    // and is refused.
    if (t.size() != 2 || !ok || !(trimestre || quadrimestre) || !referencia(tipo, n))
        throw Error(QStringLiteral("Período inválido: \"%1\" (use T1, T2, T3, T4, Q1, Q2 ou Q3)").arg(codigo));
    Periodo p;
    p.m_tipo = tipo;
    p.m_numero = n;
    return p;
}

Periodo Periodo::doCodigo(const QString &codigo, int ano)
{
    return leCodigo(codigo).noAno(ano);
}

Periodo Periodo::comDatas(const QDate &inicio, const QDate &fim) const
{
    // Number and year are kept, so the label still names the reference after its dates have moved;
    // datasDaReferencia tells whether they still match.
    Periodo p = *this;
    if (inicio.isValid())
        p.m_inicio = inicio;
    if (fim.isValid())
        p.m_fim = fim;
    return p;
}

QString Periodo::rotulo() const
{
    const Referencia *r = referencia(m_tipo, m_numero);
    return r ? QString::fromUtf8(r->rotulo) : QString();
}

QString Periodo::ordinal(Tipo tipo, int numero)
{
    return QStringLiteral("%1º %2").arg(numero).arg(nomeTipo(tipo));
}

bool Periodo::datasDaReferencia(int exercicio) const
{
    // Tested before building the expected period, because the constructor throws for a year out of
    // range and the answer here is just false.
    if (!temReferencia() || exercicio < 1 || exercicio > 9999)
        return false;
    const Periodo esperado(m_tipo, m_numero, exercicio);
    return m_inicio == esperado.m_inicio && m_fim == esperado.m_fim;
}

QStringList Periodo::rotulos(Tipo tipo)
{
    QStringList lista;
    for (const Referencia &r : kReferencias)
        if (r.tipo == tipo)
            lista << QString::fromUtf8(r.rotulo);
    return lista;
}

int Periodo::quantos(Tipo tipo)
{
    int n = 0;
    for (const Referencia &r : kReferencias)
        n += r.tipo == tipo ? 1 : 0;
    return n;
}

int Periodo::terminaNoMes(Tipo tipo, int mes)
{
    // For month 8 the quadrimesters give 2 (May to August) and the trimesters 0, as none of them
    // ends there.
    for (const Referencia &r : kReferencias)
        if (r.tipo == tipo && r.ultimoMes == mes)
            return r.numero;
    return 0;
}

QString Periodo::texto(const QDate &data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

Periodo::RecusaDatas Periodo::confereDatas(const QDate &inicio, const QDate &fim, int exercicio)
{
    // Starts as no refusal. The first fault found is returned, the start date judged before the
    // end, and an invalid date passes every test.
    RecusaDatas r;
    if (exercicio > 0) {
        const QString faixa = QStringLiteral("informe uma data de 01/01/%1 a 31/12/%1").arg(exercicio);
        if (inicio.isValid() && inicio.year() != exercicio) {
            r.campo = RecusaDatas::Campo::Inicio;
            r.motivo = QStringLiteral("A data inicial (%1) está fora do exercício de %2: %3.").arg(texto(inicio)).arg(exercicio).arg(faixa);
            return r;
        }
        if (fim.isValid() && fim.year() != exercicio) {
            r.campo = RecusaDatas::Campo::Fim;
            r.motivo = QStringLiteral("A data final (%1) está fora do exercício de %2: %3.").arg(texto(fim)).arg(exercicio).arg(faixa);
            return r;
        }
    }
    // Equal dates pass, making a period of one day.
    if (inicio.isValid() && fim.isValid() && fim < inicio) {
        r.campo = RecusaDatas::Campo::Fim;
        r.motivo = QStringLiteral("A data final (%1) é anterior à inicial (%2): corrija a data final ou a inicial.").arg(texto(fim), texto(inicio));
    }
    return r;
}
