/*
 * Checks how report values become text and which installed font stands in for the one a layout
 * names. The parameterised suites feed tables of literal cases into one test body, so another case
 * only needs another row. Expected texts use Brazilian punctuation, a point for thousands and a
 * comma for decimals, while the masks are written the other way round. The font checks depend on
 * the families installed on the machine that runs them.
 */
#include "platform/report/displayformat.h"
#include "platform/report/reportfonts.h"
#include "reportfixtures.h"
#include <QDate>
#include <QFontDatabase>

namespace {

struct CasoNumero {
    double valor;
    const char *formato;
    const char *esperado;
};

// Stable, readable names for the test list (the default prints raw bytes, addresses included).
void PrintTo(const CasoNumero &caso, std::ostream *out) { *out << caso.valor << " -> " << caso.esperado; }

class FormatoNumero : public ::testing::TestWithParam<CasoNumero> {};

TEST_P(FormatoNumero, ImprimeNoPadraoBrasileiro)
{
    const CasoNumero &caso = GetParam();
    EXPECT_EQ(DisplayFormat::formatNumber(caso.valor, QString::fromUtf8(caso.formato)), QString::fromUtf8(caso.esperado))
        << caso.valor << " com " << caso.formato;
}

// Halves round away from zero in decimal terms: 1.005 gives 1,01 although the nearest double lies
// just below it. A value that rounds to zero drops its sign, so -0.001 prints 0,00. Sections after
// semicolons serve negatives, then zero. The percent sign is plain text: 12.5 is not multiplied by
// 100.
INSTANTIATE_TEST_SUITE_P(Formatos, FormatoNumero, ::testing::Values(
    CasoNumero{1234.56, "#,0.00;-#,0.00", "1.234,56"},
    CasoNumero{-1234.56, "#,0.00;-#,0.00", "-1.234,56"},
    CasoNumero{0, "#,0.00;-#,0.00", "0,00"},
    CasoNumero{-0.001, "#,0.00;-#,0.00", "0,00"},
    CasoNumero{1234567890.125, "#,0.00;-#,0.00", "1.234.567.890,13"},
    CasoNumero{0.5, "#,0.00;-#,0.00", "0,50"},
    CasoNumero{999.999, "#,0.00;-#,0.00", "1.000,00"},
    CasoNumero{1.005, "#,0.00", "1,01"},
    CasoNumero{-2.5, "#,0.00", "-2,50"},
    CasoNumero{-7, "#,0.00;(#,0.00)", "(7,00)"},
    CasoNumero{0, "#,0.00;-#,0.00;Zero", "Zero"},
    CasoNumero{12.5, "0.00 %", "12,50 %"},
    CasoNumero{15, "0.00 %", "15,00 %"},
    CasoNumero{-3.456, "0.00 %", "-3,46 %"},
    CasoNumero{1234.5, "0", "1235"},
    CasoNumero{1234.5, "#,0", "1.235"},
    CasoNumero{0.25, "#.##", ",25"},
    CasoNumero{42, "R$ #,0.00", "R$ 42,00"},
    CasoNumero{1234.56, "", "1234,56"}));

TEST(FormatoValor, DatasNulosETextos)
{
    EXPECT_EQ(DisplayFormat::format(QDate(2024, 3, 7), QStringLiteral("dd/mm/yyyy")), QStringLiteral("07/03/2024"));
    EXPECT_EQ(DisplayFormat::format(QDate(2024, 3, 7), QString()), QStringLiteral("07/03/2024"));
    // Minutes are written nn because mm already means the month.
    EXPECT_EQ(DisplayFormat::format(QDateTime(QDate(2024, 3, 7), QTime(14, 5)), QStringLiteral("dd/mm/yyyy hh:nn")),
              QStringLiteral("07/03/2024 14:05"));
    // A null value prints as nothing, not as 0,00.
    EXPECT_EQ(DisplayFormat::format(QVariant(), QStringLiteral("#,0.00")), QString());
    EXPECT_EQ(DisplayFormat::format(QStringLiteral("RECEITA"), QStringLiteral("#,0.00")), QStringLiteral("RECEITA"));
    // Text that reads as a number, with a point for decimals, goes through the mask; RECEITA above
    // does not and stays as it is.
    EXPECT_EQ(DisplayFormat::format(QStringLiteral("1500.5"), QStringLiteral("#,0.00")), QStringLiteral("1.500,50"));
    EXPECT_EQ(DisplayFormat::format(7, QString()), QStringLiteral("7"));
}

struct CasoFonte {
    const char *layout;
    const char *instalada;
};

void PrintTo(const CasoFonte &caso, std::ostream *out) { *out << caso.layout << " -> " << caso.instalada; }

class FonteDoLayout : public ::testing::TestWithParam<CasoFonte> {};

TEST_P(FonteDoLayout, VaiParaUmaFonteInstalada)
{
    // QFontDatabase needs a running QGuiApplication, so this comes before the lookup.
    garanteAplicacao();
    EXPECT_EQ(ReportFonts::installedFamily(QString::fromUtf8(GetParam().layout)), QString::fromUtf8(GetParam().instalada));
}

INSTANTIATE_TEST_SUITE_P(Fontes, FonteDoLayout, ::testing::Values(
    CasoFonte{"Times New Roman", "Liberation Serif"},
    CasoFonte{"Arial", "Liberation Sans"},
    CasoFonte{"Courier New", "Liberation Mono"},
    CasoFonte{"Tahoma", "DejaVu Sans"},
    CasoFonte{"MS Sans Serif", "DejaVu Sans"},
    CasoFonte{"Roman 20cpi", "Liberation Mono"},
    CasoFonte{"Draft 10cpi", "Liberation Mono"},
    CasoFonte{"DejaVu Serif", "DejaVu Serif"}));

// The expected family is worked out at run time, since URW Bookman may be absent.
TEST(FonteDoLayout, BookmanUsaUrwQuandoInstalada)
{
    garanteAplicacao();
    const QString escolhida = ReportFonts::installedFamily(QStringLiteral("Bookman Old Style"));
    const bool temUrw = QFontDatabase::families().contains(QStringLiteral("URW Bookman"));
    EXPECT_EQ(escolhida, temUrw ? QStringLiteral("URW Bookman") : QStringLiteral("Liberation Serif"));
}

} // namespace
