// The sign of life of long headless work: a line per tenth when standard error is no
// terminal, one line rewritten in place on a terminal, nothing for work done within its
// quiet time.
#include "platform/cli/progressreporter.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
// What a reporter wrote to a scratch stream.
QString escrito(std::FILE *f)
{
    std::fflush(f);
    std::rewind(f);
    QByteArray bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.append(buffer, qsizetype(n));
    return QString::fromLocal8Bit(bytes);
}

struct Fluxo {
    std::FILE *f = std::tmpfile();
    ~Fluxo() { std::fclose(f); }
};
} // namespace

TEST(ProgressReporterTest, UmaLinhaPorDecimoForaDoTerminal)
{
    Fluxo fluxo;
    ASSERT_NE(fluxo.f, nullptr);
    {
        ProgressReporter r(QStringLiteral("Gerando"), fluxo.f, ProgressReporter::Mode::Lines, std::chrono::milliseconds(0));
        for (int i = 0; i <= 200; ++i)
            r.report(i, 200);
    }
    QStringList esperado;
    for (int d = 0; d <= 10; ++d)
        esperado << QStringLiteral("Gerando: %1 de 200 (%2%)").arg(d * 20).arg(d * 10);
    EXPECT_EQ(escrito(fluxo.f), esperado.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

TEST(ProgressReporterTest, NoTerminalAMesmaLinhaReescrita)
{
    Fluxo fluxo;
    ASSERT_NE(fluxo.f, nullptr);
    ProgressReporter r(QStringLiteral("Lendo"), fluxo.f, ProgressReporter::Mode::InPlace, std::chrono::milliseconds(0));
    r.report(0, 1000);
    r.report(1, 1000);    // still 0 %: nothing new
    r.report(999, 1000);
    r.report(1000, 1000);
    r.finish();
    EXPECT_EQ(escrito(fluxo.f), QStringLiteral("\rLendo: 0 de 1000 (0%)\rLendo: 999 de 1000 (99%)\rLendo: 1000 de 1000 (100%)\n"));
}

TEST(ProgressReporterTest, TrabalhoCurtoOuSemTotalNaoDizNada)
{
    Fluxo fluxo;
    ASSERT_NE(fluxo.f, nullptr);
    {
        ProgressReporter curto(QStringLiteral("Rápido"), fluxo.f, ProgressReporter::Mode::Lines, std::chrono::hours(1));
        for (int i = 0; i <= 10; ++i)
            curto.report(i, 10);
        ProgressReporter semTotal(QStringLiteral("Vazio"), fluxo.f, ProgressReporter::Mode::InPlace, std::chrono::milliseconds(0));
        semTotal.report(0, 0);
    }
    EXPECT_EQ(escrito(fluxo.f), QString());
}
