// The period value: the reference periods of each kind (labels, dates, ordinals), the
// command line's codes, the dates typed apart from the reference, and input that names no
// period (a message in Portuguese).
#include "platform/errors.h"
#include "quadros/Periodo.h"

#include <gtest/gtest.h>

namespace {
using T = Periodo::Tipo;

// Each row is checked in both directions: the period read from the code must agree with the one
// built by the constructor, with the list of labels and with the lookup by end month.
TEST(Periodo, ReferenciasDeCadaTipo)
{
    // The code carries no year, so ano is a column of its own. Lower case and surrounding spaces
    // (t2, q2, T4 between spaces) must read like the plain form. The double space before Agosto
    // belongs to the label and is compared exactly.
    const struct {
        const char *codigo;
        T tipo;
        int numero;
        int ano;
        const char *rotulo;
        const char *inicio, *fim;
        const char *ordinal;
    } casos[] = {
        {"T1", T::Trimestre, 1, 2024, "1 - Janeiro - Fevereiro - Março", "01/01/2024", "31/03/2024", "1º trimestre"},
        {"t2", T::Trimestre, 2, 2024, "2 - Abril - Maio - Junho", "01/04/2024", "30/06/2024", "2º trimestre"},
        {"T3", T::Trimestre, 3, 2023, "3 - Julho -  Agosto - Setembro", "01/07/2023", "30/09/2023", "3º trimestre"},
        {" T4 ", T::Trimestre, 4, 2024, "4 - Outubro - Novembro - Dezembro", "01/10/2024", "31/12/2024", "4º trimestre"},
        {"Q1", T::Quadrimestre, 1, 2024, "1 - Janeiro - Fevereiro - Março - Abril", "01/01/2024", "30/04/2024", "1º quadrimestre"},
        {"q2", T::Quadrimestre, 2, 2024, "2 - Maio - Junho - Julho -  Agosto", "01/05/2024", "31/08/2024", "2º quadrimestre"},
        {"Q3", T::Quadrimestre, 3, 2025, "3 - Setembro - Outubro - Novembro - Dezembro", "01/09/2025", "31/12/2025", "3º quadrimestre"},
    };
    for (const auto &c : casos) {
        const Periodo p = Periodo::doCodigo(QString::fromLatin1(c.codigo), c.ano);
        EXPECT_EQ(p.tipo(), c.tipo) << c.codigo;
        EXPECT_EQ(p.numero(), c.numero) << c.codigo;
        EXPECT_EQ(p.ano(), c.ano) << c.codigo;
        EXPECT_TRUE(p.temReferencia());
        EXPECT_EQ(p.rotulo(), QString::fromUtf8(c.rotulo)) << c.codigo;
        EXPECT_EQ(p.inicioTexto(), QString::fromLatin1(c.inicio)) << c.codigo;
        EXPECT_EQ(p.fimTexto(), QString::fromLatin1(c.fim)) << c.codigo;
        EXPECT_EQ(p.ordinal(), QString::fromUtf8(c.ordinal)) << c.codigo;
        EXPECT_TRUE(p.datasDaReferencia(c.ano)) << c.codigo;
        // The dates are held against the year passed in: T1 of 2024 fits 2024 and fails for 2025.
        EXPECT_FALSE(p.datasDaReferencia(c.ano + 1)) << c.codigo;
        EXPECT_EQ(Periodo(c.tipo, c.numero, c.ano).rotulo(), p.rotulo());
        // Periods count from 1 and the list from 0, so the label of T3 is at index 2.
        EXPECT_EQ(Periodo::rotulos(c.tipo).value(c.numero - 1), p.rotulo()) << c.codigo;
        EXPECT_EQ(Periodo::terminaNoMes(c.tipo, p.fim().month()), c.numero) << c.codigo;
    }
    EXPECT_EQ(Periodo::quantos(T::Trimestre), 4);
    EXPECT_EQ(Periodo::quantos(T::Quadrimestre), 3);
    // 0 means that no period of the kind ends in that month: April closes quadrimester 1 but no
    // trimester, June closes trimester 2 but no quadrimester.
    EXPECT_EQ(Periodo::terminaNoMes(T::Trimestre, 4), 0);
    EXPECT_EQ(Periodo::terminaNoMes(T::Quadrimestre, 6), 0);
}

TEST(Periodo, DiasDoFimDeFevereiroNaoContamMasOAnoBissextoSim)
{
    // Trimester 1 ends on 31/03 and quadrimester 1 on 30/04 in a leap year too.
    EXPECT_EQ(Periodo(T::Trimestre, 1, 2024).fim(), QDate(2024, 3, 31));
    EXPECT_EQ(Periodo(T::Quadrimestre, 1, 2024).fim(), QDate(2024, 4, 30));
    // 2100 is divisible by 100 but not by 400, so it is not a leap year.
    EXPECT_EQ(Periodo(T::Quadrimestre, 2, 2100).fim(), QDate(2100, 8, 31));
}

TEST(Periodo, DatasDigitadasAPartirDaReferencia)
{
    const Periodo t2(T::Trimestre, 2, 2024);
    // A null date leaves its side as it was: the start stays 01/04 and only the end moves, from
    // 30/06 to 29/06. The label survives, but one day off is enough for datasDaReferencia to fail.
    const Periodo digitado = t2.comDatas(QDate(), QDate(2024, 6, 29));
    EXPECT_EQ(digitado.rotulo(), t2.rotulo());
    EXPECT_EQ(digitado.inicio(), QDate(2024, 4, 1));
    EXPECT_EQ(digitado.fimTexto(), QStringLiteral("29/06/2024"));
    EXPECT_FALSE(digitado.datasDaReferencia(2024));

    // Without a reference the kind is still kept (indiceTipo gives 1 for Quadrimestre), while
    // label and ordinal are empty.
    const Periodo soDatas = Periodo::porDatas(QDate(2024, 9, 30), QDate(2024, 8, 1), T::Quadrimestre);
    EXPECT_FALSE(soDatas.temReferencia());
    EXPECT_EQ(soDatas.rotulo(), QString());
    EXPECT_EQ(soDatas.ordinal(), QString());
    EXPECT_EQ(soDatas.indiceTipo(), 1);
    EXPECT_EQ(soDatas.inicioTexto(), QStringLiteral("30/09/2024"));   // a start after the end is kept as given
    EXPECT_FALSE(soDatas.datasDaReferencia(2024));
}

TEST(Periodo, EntradaInvalidaDizPorQueEmPortugues)
{
    // T5 and Q4 lie just past the last period of their kind and T0 just before the first. T12
    // begins like the valid T1, so a reader that ignored trailing characters would wrongly accept
    // it.
    const struct {
        const char *codigo;
        const char *mensagem;
    } codigos[] = {
        {"T5", "Período inválido: \"T5\" (use T1, T2, T3, T4, Q1, Q2 ou Q3)"},
        {"Q4", "Período inválido: \"Q4\" (use T1, T2, T3, T4, Q1, Q2 ou Q3)"},
        {"T0", "Período inválido: \"T0\" (use T1, T2, T3, T4, Q1, Q2 ou Q3)"},
        {"X1", "Período inválido: \"X1\" (use T1, T2, T3, T4, Q1, Q2 ou Q3)"},
        {"T12", "Período inválido: \"T12\" (use T1, T2, T3, T4, Q1, Q2 ou Q3)"},
        {"", "Período inválido: \"\" (use T1, T2, T3, T4, Q1, Q2 ou Q3)"},
    };
    for (const auto &c : codigos) {
        try {
            (void)Periodo::leCodigo(QString::fromLatin1(c.codigo));
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining rows still run.
            ADD_FAILURE() << c.codigo;
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
    }
    // The constructor keeps the same ranges as the codes, 1 to 4 and 1 to 3, and also refuses year
    // 0.
    const struct {
        T tipo;
        int numero, ano;
        const char *mensagem;
    } referencias[] = {
        {T::Trimestre, 5, 2024, "O trimestre 5 não existe (use 1 a 4)."},
        {T::Quadrimestre, 4, 2024, "O quadrimestre 4 não existe (use 1 a 3)."},
        {T::Quadrimestre, 0, 2024, "O quadrimestre 0 não existe (use 1 a 3)."},
        {T::Trimestre, 1, 0, "O ano 0 não é um exercício válido."},
    };
    for (const auto &r : referencias) {
        try {
            (void)Periodo(r.tipo, r.numero, r.ano);
            ADD_FAILURE() << r.numero << " " << r.ano;
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(r.mensagem));
        }
    }
}
} // namespace
