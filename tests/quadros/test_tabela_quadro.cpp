// The table a generator builds: values stored as a dataset field stores them, an edit that
// changes nothing as values leaves the row alone, lookups that follow the rows as they
// change, and the quadro's filters evaluated over the rows in their reading order.
#include "quadros/MotorQuadros.h"
#include "quadros/QuadroGerado.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {
TabelaQuadro quadro1()
{
    return MotorQuadros::tabela(QStringLiteral("cdsQ1"), MotorQuadros::Layout::Quadro1);
}

int linha(TabelaQuadro &t, int seq, const QString &receita)
{
    const int l = t.acrescenta();
    t.define(l, QStringLiteral("QUADRO"), 1);
    t.define(l, QStringLiteral("SEQ"), seq);
    if (!receita.isNull())
        t.define(l, QStringLiteral("RECEITA"), receita);
    return l;
}
} // namespace

TEST(TabelaQuadro, GuardaComoOCampoDoConjunto)
{
    TabelaQuadro t = quadro1();
    const int l = linha(t, 4, QStringLiteral("1112500199999999"));
    EXPECT_EQ(t.valor(l, QStringLiteral("RECEITA")).toString(), QStringLiteral("1112500199999"));   // cut to its 13 characters
    EXPECT_TRUE(t.valor(l, QStringLiteral("ACUMULADO")).isNull());
    EXPECT_EQ(t.valor(l, QStringLiteral("ACUMULADO")).typeId(), QMetaType::Double);   // a null keeps its type
    t.define(l, QStringLiteral("SEQ"), QStringLiteral(" 7 "));
    EXPECT_EQ(t.valor(l, QStringLiteral("SEQ")), QVariant(7));
    EXPECT_THROW(t.define(l, QStringLiteral("NAO_HA"), 1), Error);
}

TEST(TabelaQuadro, EdicaoSemMudancaDeixaALinhaComoEstava)
{
    TabelaQuadro t = quadro1();
    const int l = linha(t, 10, QString());
    // A zero over a null is equal as a value: the row keeps its null, as a dataset's post does.
    t.edita(l, {{QStringLiteral("ACUMULADO"), 0.0}});
    EXPECT_TRUE(t.valor(l, QStringLiteral("ACUMULADO")).isNull());
    // With another column that changes, the whole edit is stored.
    t.edita(l, {{QStringLiteral("ACUMULADO"), 0.0}, {QStringLiteral("PREV_ATUAL"), 5.0}});
    EXPECT_FALSE(t.valor(l, QStringLiteral("ACUMULADO")).isNull());
    EXPECT_EQ(t.valor(l, QStringLiteral("ACUMULADO")).toDouble(), 0.0);
    EXPECT_EQ(t.valor(l, QStringLiteral("PREV_ATUAL")).toDouble(), 5.0);
}

TEST(TabelaQuadro, LocalizaAcompanhaAsLinhas)
{
    TabelaQuadro t = quadro1();
    const QStringList chave{QStringLiteral("QUADRO"), QStringLiteral("RECEITA")};
    const int a = linha(t, 4, QStringLiteral("11125001"));
    EXPECT_EQ(t.localiza(chave, {1, QStringLiteral("11125001")}), a);
    EXPECT_EQ(t.localiza(chave, {1, QStringLiteral("11125301")}), -1);
    // Rows made after the first lookup, field by field, are found; the first made wins.
    const int b = linha(t, 4, QStringLiteral("11125301"));
    const int c = linha(t, 11, QStringLiteral("11125301"));
    EXPECT_EQ(t.localiza(chave, {1, QStringLiteral("11125301")}), b);
    // A key that changes moves its row; the next row of the old key takes its place.
    t.edita(b, {{QStringLiteral("RECEITA"), QStringLiteral("11145111")}});
    EXPECT_EQ(t.localiza(chave, {1, QStringLiteral("11125301")}), c);
    EXPECT_EQ(t.localiza(chave, {1, QStringLiteral("11145111")}), b);
    // Values given as another type are converted first; a null matches a null.
    EXPECT_EQ(t.localiza({QStringLiteral("SEQ")}, {QStringLiteral("11")}), c);
    const int d = linha(t, 20, QString());
    EXPECT_EQ(t.localiza({QStringLiteral("SEQ"), QStringLiteral("RECEITA")}, {20, QVariant()}), d);
}

TEST(TabelaQuadro, FiltrosNaOrdemDeLeitura)
{
    TabelaQuadro t = quadro1();
    linha(t, 50, QString());
    linha(t, 2, QStringLiteral("B"));
    linha(t, 2, QStringLiteral("A"));
    linha(t, 31, QString());
    EXPECT_EQ(t.filtra(QStringLiteral("SEQ = 0002")), (std::vector<int>{1, 2}));   // in the order made
    t.defineIndice(QStringLiteral("QUADRO;SEQ;RECEITA"));
    EXPECT_EQ(t.ordem(), (std::vector<int>{2, 1, 3, 0}));
    EXPECT_EQ(t.filtra(QStringLiteral("SEQ = 0002")), (std::vector<int>{2, 1}));
    EXPECT_EQ(t.filtra(QStringLiteral(" (RECEITA LIKE 'A%') OR (SEQ = 0050) ")), (std::vector<int>{2, 0}));
    EXPECT_EQ(t.filtra(QString()).size(), 4u);
    EXPECT_THROW(t.filtra(QStringLiteral("NAO_HA = 1")), Error);
}
