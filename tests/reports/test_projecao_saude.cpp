// The estimate to 31 December, on series of known months: each projected month and the
// final percentage, by the previous year's shape or by the average of the months so far.
#include "reports/ProjecaoSaude.h"

#include <gtest/gtest.h>

using ProjecaoSaude::Acumulado;
using ProjecaoSaude::Metodo;

namespace {
// Twelve cumulative months that grow by `mes(k)` each month.
QList<Acumulado> acumula(const std::function<Acumulado(int)> &mes, int meses = 12)
{
    QList<Acumulado> r;
    Acumulado soma;
    for (int k = 1; k <= meses; ++k) {
        const Acumulado m = mes(k);
        soma.base += m.base;
        soma.empenhado += m.empenhado;
        soma.liquidado += m.liquidado;
        soma.pago += m.pago;
        r << soma;
    }
    return r;
}

struct Caso {
    const char *nome;
    QList<Acumulado> atual;
    QList<Acumulado> anterior;
    Metodo metodo;
    const char *codigo;
    // Expected at December: base, committed, and the committed percentage.
    double base, empenhado;
    double percentual;
    // One projected month checked by hand: its number, base and committed.
    int mes;
    double baseMes, empenhadoMes;
};
} // namespace

TEST(ProjecaoSaude, TabelaDeSeries)
{
    // A flat year: 1000 of revenue and 120 committed each month, 4 months so far.
    const QList<Acumulado> plano = acumula([](int) { return Acumulado {1000, 120, 100, 80}; }, 4);
    // The previous year: revenue heavy in the first half (2000 a month, then 500), health
    // expense heavy at the end (100 a month, then 300 from September).
    const QList<Acumulado> formaAnterior = acumula([](int k) { return Acumulado {k <= 6 ? 2000.0 : 500.0, k >= 9 ? 300.0 : 100.0, 100, 100}; });
    // A year well above the minimum: 1000 revenue, 250 committed a month, 3 months.
    const QList<Acumulado> acima = acumula([](int) { return Acumulado {1000, 250, 200, 150}; }, 3);
    // A shortfall year: 1000 revenue, 90 committed a month, 8 months.
    const QList<Acumulado> abaixo = acumula([](int) { return Acumulado {1000, 90, 80, 70}; }, 8);

    const Caso casos[] = {
        // No previous year: average of 4 months, × 12/4.
        {"sem ano anterior", plano, {}, Metodo::Media, "MEDIA", 12000, 1440, 12.0, 7, 7000, 840},
        // Previous year's shape: base 4000 × 15000/8000 = 7500; committed 480 × 2000/400 = 2400.
        // July: base 4000 × 12500/8000 = 6250; committed 480 × 700/400 = 840.
        {"forma do ano anterior", plano, formaAnterior, Metodo::Sazonal, "SAZONAL 2023", 7500, 2400, 32.0, 7, 6250, 840},
        {"acima do mínimo", acima, {}, Metodo::Media, "MEDIA", 12000, 3000, 25.0, 12, 12000, 3000},
        // 720 × 12/8 = 1080 on 12000: 9 %; October: 720 × 10/8 = 900.
        {"abaixo do mínimo", abaixo, {}, Metodo::Media, "MEDIA", 12000, 1080, 9.0, 10, 10000, 900},
        // A previous year with nothing up to the month cannot lend its shape.
        {"ano anterior vazio até o mês", plano, acumula([](int k) { return Acumulado {k > 4 ? 1000.0 : 0.0, 100, 100, 100}; }), Metodo::Media, "MEDIA",
         12000, 1440, 12.0, 5, 5000, 600},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const ProjecaoSaude::Projecao p = ProjecaoSaude::Projeta(c.atual, c.anterior, 2023);
        ASSERT_EQ(p.meses.size(), 12);
        EXPECT_EQ(p.metodo, c.metodo);
        EXPECT_EQ(p.codigoMetodo(), QString::fromLatin1(c.codigo));
        EXPECT_EQ(p.mesesComLancamentos, c.atual.size());
        // The months with postings stay as they are.
        for (int i = 0; i < c.atual.size(); ++i) {
            EXPECT_DOUBLE_EQ(p.meses[i].base, c.atual[i].base);
            EXPECT_DOUBLE_EQ(p.meses[i].empenhado, c.atual[i].empenhado);
            EXPECT_FALSE(p.projetado(i + 1));
        }
        EXPECT_TRUE(p.projetado(12) || c.atual.size() == 12);
        EXPECT_DOUBLE_EQ(p.dezembro().base, c.base);
        EXPECT_DOUBLE_EQ(p.dezembro().empenhado, c.empenhado);
        EXPECT_DOUBLE_EQ(ProjecaoSaude::Percentual(p.dezembro().empenhado, p.dezembro().base).toDouble(), c.percentual);
        EXPECT_DOUBLE_EQ(p.meses[c.mes - 1].base, c.baseMes);
        EXPECT_DOUBLE_EQ(p.meses[c.mes - 1].empenhado, c.empenhadoMes);
        // The cumulative figures never fall while a series only grows.
        for (int i = 1; i < 12; ++i)
            EXPECT_GE(p.meses[i].empenhado, p.meses[i - 1].empenhado);
    }
}

TEST(ProjecaoSaude, ArredondaComoOQuadro5)
{
    // 100.01 over 3 months, × 12/3 = 400.04; 33.33 × 12/3 = 133.32; thirds round half away.
    const QList<Acumulado> atual {{40, 10, 10, 10}, {70, 20, 20, 20}, {100.01, 33.33, 30, 1.0 / 3}};
    const ProjecaoSaude::Projecao p = ProjecaoSaude::Projeta(atual);
    EXPECT_DOUBLE_EQ(p.dezembro().base, 400.04);
    EXPECT_DOUBLE_EQ(p.dezembro().empenhado, 133.32);
    EXPECT_DOUBLE_EQ(p.meses[4].pago, 0.56);   // 1/3 × 5/3 = 0.5555...
    EXPECT_DOUBLE_EQ(ProjecaoSaude::Minimo(400.04), 60.01);   // 60.006
    EXPECT_DOUBLE_EQ(ProjecaoSaude::Falta(60.01, 133.32), -73.31);
    EXPECT_TRUE(ProjecaoSaude::Percentual(1, 0).isNull());
    EXPECT_TRUE(ProjecaoSaude::Projeta({}).meses.isEmpty());
}
