// The helpers of the main window's unit.
#include "ambiente.h"
#include "shell/Utilitarios.h"
#include "support/trocatemporaria.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct CasoMes {
    int mes, ano, dias;
};
// GoogleTest finds this overload through the argument's type and uses it to print the parameter
// when a case fails.
inline void PrintTo(const CasoMes &c, std::ostream *os) { *os << c.mes << "/" << c.ano; }
class UltimoDia : public ::testing::TestWithParam<CasoMes> {};
TEST_P(UltimoDia, DiasDoMes)
{
    EXPECT_EQ(UltimoDiaMes(GetParam().mes, GetParam().ano), GetParam().dias);
}
// The February rows cover each branch of the leap-year rule: 2024 divides by 4 (29 days), 2100
// divides by 100 but not by 400 (28), 2000 divides by 400 (29) and 2023 is a common year (28).
INSTANTIATE_TEST_SUITE_P(Tabela, UltimoDia,
                         ::testing::Values(CasoMes {2, 2024, 29}, CasoMes {2, 2100, 28}, CasoMes {2, 2000, 29},
                                           CasoMes {2, 2023, 28}, CasoMes {12, 2024, 31}, CasoMes {4, 2024, 30},
                                           CasoMes {3, 2024, 31}, CasoMes {6, 2023, 30}, CasoMes {8, 2024, 31},
                                           CasoMes {9, 2024, 30}, CasoMes {1, 2024, 31}));

struct CasoTexto {
    const char *texto;
    int n;
    const char *esperado;
};
inline void PrintTo(const CasoTexto &c, std::ostream *os) { *os << "'" << c.texto << "' " << c.n; }

class SoDigitosTabela : public ::testing::TestWithParam<CasoTexto> {};
TEST_P(SoDigitosTabela, DigitosAlinhadosADireita)
{
    EXPECT_EQ(SoDigitos(QString::fromUtf8(GetParam().texto), GetParam().n), QString::fromUtf8(GetParam().esperado));
}
// Non-digits are dropped first, then the rightmost n digits are kept or zeros are added on the
// left. "12.34-5" becomes "12345", so n = 7 gives "0012345" and n = 3 gives "345". Text with no
// digits gives n zeros, and n = 0 gives an empty text.
INSTANTIATE_TEST_SUITE_P(Tabela, SoDigitosTabela,
                         ::testing::Values(CasoTexto {"12.34-5", 5, "12345"}, CasoTexto {"12.34-5", 7, "0012345"},
                                           CasoTexto {"12.34-5", 3, "345"}, CasoTexto {"", 3, "000"},
                                           CasoTexto {"abc", 2, "00"}, CasoTexto {"123.456.789-01", 11, "12345678901"},
                                           CasoTexto {"9", 0, ""}));

class CompletaZerosTabela : public ::testing::TestWithParam<CasoTexto> {};
TEST_P(CompletaZerosTabela, CortaOuCompleta)
{
    EXPECT_EQ(CompletaZeros(QString::fromUtf8(GetParam().texto), GetParam().n), QString::fromUtf8(GetParam().esperado));
}
// Here a long text loses its right end, the opposite of SoDigitos: "12345" cut to 4 is "1234", not
// "2345". Letters are kept and count towards the length, so "ab" at 3 becomes "0ab".
INSTANTIATE_TEST_SUITE_P(Tabela, CompletaZerosTabela,
                         ::testing::Values(CasoTexto {"7", 4, "0007"}, CasoTexto {"12345", 4, "1234"},
                                           CasoTexto {"1234", 4, "1234"}, CasoTexto {"", 2, "00"}, CasoTexto {"ab", 3, "0ab"}));

class DireitaTabela : public ::testing::TestWithParam<CasoTexto> {};
TEST_P(DireitaTabela, UltimosCaracteres)
{
    EXPECT_EQ(Direita(QString::fromUtf8(GetParam().texto), GetParam().n), QString::fromUtf8(GetParam().esperado));
}
// A text shorter than n comes back whole, without padding: "abc" at 5 stays "abc".
INSTANTIATE_TEST_SUITE_P(Tabela, DireitaTabela,
                         ::testing::Values(CasoTexto {"abcdef", 2, "ef"}, CasoTexto {"abc", 5, "abc"},
                                           CasoTexto {"abc", 0, ""}, CasoTexto {"abc", 3, "abc"}));

TEST(Auxiliares, EhDigito)
{
    for (const char *d : {"0", "1", "5", "9"})
        EXPECT_TRUE(EhDigito(QString::fromLatin1(d))) << d;
    // A run of the digit string also "occurs" in it; a run out of order does not.
    EXPECT_TRUE(EhDigito(QStringLiteral("345")));
    // Both characters are digits, but "13" is not a run of neighbours in the digit string, so the
    // whole text is not found there.
    EXPECT_FALSE(EhDigito(QStringLiteral("13")));
    // The empty text must be refused explicitly, since a plain substring search finds an empty
    // text in any string.
    EXPECT_FALSE(EhDigito(QString()));
    EXPECT_FALSE(EhDigito(QStringLiteral("a")));
    EXPECT_FALSE(EhDigito(QStringLiteral(" ")));
}

TEST(Auxiliares, Replica)
{
    EXPECT_EQ(Replica(QLatin1Char('0'), 3), QStringLiteral("000"));
    EXPECT_EQ(Replica(QLatin1Char('x'), 1), QStringLiteral("x"));
    EXPECT_EQ(Replica(QLatin1Char('0'), 0), QString());
    // A negative count acts like zero and gives an empty text. QString comparison treats null and
    // empty as equal, so these checks do not tell the two apart.
    EXPECT_EQ(Replica(QLatin1Char('0'), -2), QString());
}

TEST(Auxiliares, EmBranco)
{
    EXPECT_TRUE(EmBranco(QStringLiteral("   ")));
    EXPECT_TRUE(EmBranco(QString()));
    // One character other than a space is enough to make the text not blank, whether the spaces
    // come before or after it.
    EXPECT_FALSE(EmBranco(QStringLiteral(" a")));
    EXPECT_FALSE(EmBranco(QStringLiteral("a ")));
}

TEST(Auxiliares, VersaoPlanilha)
{
    EXPECT_EQ(TextoVersaoPlanilha(QStringLiteral("2024")), QStringLiteral(" - Planilha Saúde - Versão 2024"));
    {
        // The inner block bounds the life of this object: the temporary text is seen inside it,
        // and the check after the block expects the empty text again.
        const DefinicaoTemporaria versao(&DefineVersaoPlanilha, QStringLiteral(" - x"), QString());
        EXPECT_EQ(VersaoPlanilha(), QStringLiteral(" - x"));
    }
    EXPECT_EQ(VersaoPlanilha(), QString());
    EXPECT_EQ(TituloAplicacao(), QStringLiteral("Módulo Saúde (Plano de Rizazo Audesp)"));
}

} // namespace
