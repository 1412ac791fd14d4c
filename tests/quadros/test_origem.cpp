// Where a figure comes from: for the cells of every quadro generated on seeded journals,
// the postings the trace names add up to the cell (to the cent in R$ 1; within the
// roundings of the stored amounts in R$ 1000), and the contributions do not depend on the
// unit. Formula rows, deductions and a group that the null rule zeroes, by hand.
#include "diarioaleatorio.h"
#include "diariofixture.h"

#include "quadros/RastreioQuadro.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "quadros/UClasseSaudeQuadro2.h"
#include "quadros/UClasseSaudeQuadro3.h"
#include "quadros/UClasseSaudeQuadro5.h"

#include "platform/dataset/memdataset.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <random>

namespace {
qint64 soma(const std::vector<Rastreio::Contribuicao> &lista)
{
    qint64 s = 0;
    for (const auto &c : lista)
        s += c.centavos;
    return s;
}

struct Celula {
    QString conjunto;
    int linha;   // 1-based
    QString coluna;
    double valor;
    qint64 centavos;   // the contributions' sum
    size_t parcelas;
};

// Every value cell of a dataset that is a sum (not a title's null, not a percentage).
std::vector<Celula> celulas(const QString &nome, TClientDataSet &cds, const RastreioQuadro &r)
{
    std::vector<Celula> lista;
    cds.first();
    for (int linha = 1; !cds.eof(); ++linha, cds.next()) {
        for (int c = 0; c < cds.fieldCount(); ++c) {
            if (cds.field(c)->type() != FieldType::Float || cds.valueAt(c).isNull())
                continue;
            const Rastreio::Celula celula = r.celula(&cds, cds.field(c)->name());
            if (!celula.naoSoma.isEmpty())
                continue;
            lista.push_back({nome, linha, cds.field(c)->name(), cds.valueAt(c).toDouble(), soma(r.contribuicoes(celula)), celula.parcelas.size()});
        }
    }
    return lista;
}

// Generates the quadro traced, in both units, and compares each cell with its postings.
void confere(const QString &quadro, const std::function<void(const ContextoGeracao &, std::vector<std::pair<QString, TClientDataSet *>> &)> &gera,
             const QDate &fim, std::mt19937 &sorteio)
{
    std::map<std::pair<QString, std::pair<int, QString>>, qint64> emReais;
    for (int divisor : {1, 1000}) {
        RastreioQuadro rastreio;
        std::vector<std::pair<QString, TClientDataSet *>> conjuntos;
        TClientDataSet a, b, c;
        conjuntos = {{QStringLiteral("A"), &a}, {QStringLiteral("B"), &b}, {QStringLiteral("C"), &c}};
        gera(ContextoGeracao{fim, divisor, &rastreio}, conjuntos);
        std::vector<Celula> todas;
        for (auto &[nome, cds] : conjuntos)
            if (cds->active())
                for (const Celula &x : celulas(nome, *cds, rastreio))
                    todas.push_back(x);
        ASSERT_FALSE(todas.empty()) << quadro.toStdString();
        // A random half of the cells, and every cell of the small datasets.
        std::shuffle(todas.begin(), todas.end(), sorteio);
        const size_t quantas = std::max<size_t>(todas.size() / 2, std::min<size_t>(todas.size(), 12));
        for (size_t i = 0; i < todas.size(); ++i) {
            const Celula &x = todas[i];
            const auto chave = std::make_pair(x.conjunto, std::make_pair(x.linha, x.coluna));
            const std::string onde = QStringLiteral("%1 (%2, linha %3, %4, unidade %5)")
                                         .arg(quadro, x.conjunto)
                                         .arg(x.linha)
                                         .arg(x.coluna)
                                         .arg(divisor)
                                         .toStdString();
            if (divisor == 1) {
                emReais[chave] = x.centavos;
                if (i < quantas) {
                    EXPECT_EQ(x.centavos, std::llround(x.valor * 100.0)) << onde;
                }
            } else {
                // The same postings whatever the unit; the stored figure is their sum in
                // thousands, each stored amount rounded once.
                const auto it = emReais.find(chave);
                if (it != emReais.end()) {
                    EXPECT_EQ(x.centavos, it->second) << onde;
                }
                const double tolerancia = 0.005 * double(x.parcelas + 1) + 1e-9;
                EXPECT_LE(std::fabs(double(x.centavos) / 100.0 / 1000.0 - x.valor), tolerancia) << onde;
            }
        }
    }
}

class OrigemAleatoria : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(OrigemAleatoria, AsContribuicoesSomamACelulaEmCadaQuadro)
{
    DiarioFixture f;
    f.banco.executaScript(scriptDiarioAleatorio(GetParam(), 400));
    TFDConnection &conexao = f.conexao();
    std::mt19937 sorteio{unsigned(GetParam())};
    for (const QDate &fim : {QDate(2024, 6, 15), QDate(2024, 12, 31)}) {
        confere(QStringLiteral("Quadro 1"),
                [&](const ContextoGeracao &ctx, auto &cds) {
                    TEnsinoQ1::GeraQuadro(ctx, &conexao, cds[0].second);
                    cds.resize(1);
                },
                fim, sorteio);
        confere(QStringLiteral("Quadro 2"),
                [&](const ContextoGeracao &ctx, auto &cds) {
                    TEnsinoQ2::GeraQuadro(ctx, &conexao, cds[0].second);
                    cds.resize(1);
                },
                fim, sorteio);
        confere(QStringLiteral("Quadro 3"),
                [&](const ContextoGeracao &ctx, auto &cds) {
                    TEnsinoQ3::GeraQuadro(ctx, &conexao, cds[0].second);
                    cds.resize(1);
                },
                fim, sorteio);
        confere(QStringLiteral("Quadro 5"),
                [&](const ContextoGeracao &ctx, auto &cds) { TEnsinoQ5::GeraQuadros(ctx, &conexao, cds[0].second, cds[1].second, cds[2].second); },
                fim, sorteio);
    }
}

INSTANTIATE_TEST_SUITE_P(Sementes, OrigemAleatoria, ::testing::Values(1u, 2u, 3u));

// The row of a generated dataset whose fields equal the values, as the trace knows it.
Rastreio::Celula celulaDe(RastreioQuadro &r, TClientDataSet &cds, const QString &campos, const QVariantList &valores, const QString &coluna)
{
    EXPECT_TRUE(DiarioFixture::acha(cds, campos, valores)) << campos.toStdString();
    return r.celula(&cds, coluna);
}

std::map<qint64, qint64> porChave(const std::vector<Rastreio::Contribuicao> &lista)
{
    std::map<qint64, qint64> m;
    for (const auto &c : lista)
        m[c.lancamento->chave] = c.centavos;
    return m;
}

TEST(Origem, DeducoesFormulasENulos)
{
    DiarioFixture f;
    // Line 4 (IMPOSTOS): collected 1000.00 and 50.00, a deduction of 30.00 (debit side).
    f.receita(QStringLiteral("11125001"), QStringLiteral("IPTU"));
    f.lanca({.balco = QStringLiteral("621200000"), .credito = 1000.00, .codre = QStringLiteral("11125001")});
    f.lanca({.balco = QStringLiteral("621200000"), .credito = 50.00, .codre = QStringLiteral("11125001")});
    f.lanca({.balco = QStringLiteral("621310200"), .debito = 0, .credito = 30.00, .codre = QStringLiteral("11125001")});
    // Line 11 (DÍVIDA ATIVA): 200.00 collected.
    f.receita(QStringLiteral("11125003"), QStringLiteral("IPTU DA"));
    f.lanca({.balco = QStringLiteral("621200000"), .credito = 200.00, .codre = QStringLiteral("11125003")});
    // A forecast whose group has no credit at all: SUM(CREDI) is null, the quadro stores 0.
    f.banco.executa(QStringLiteral("INSERT INTO CONDIA_TCE (PK_CONDIA_TCE, DATAE, BALCO, IE, DEBIT, CREDI, CODRE) "
                                   "VALUES (900, '2024-03-15', '521110000', 1, 75.00, NULL, '11125003')"));
    TFDConnection &conexao = f.conexao();

    RastreioQuadro r;
    TClientDataSet q1;
    TEnsinoQ1::GeraQuadro(ContextoGeracao{QDate(2024, 12, 31), 1, &r}, &conexao, &q1);

    // The deduction: 1000 + 50 - 30, the deduction's posting with its sign.
    const Rastreio::Celula acumulado = celulaDe(r, q1, QStringLiteral("SEQ;RECEITA"), {4, QStringLiteral("11125001")}, QStringLiteral("ACUMULADO"));
    const auto contrib = r.contribuicoes(acumulado);
    EXPECT_EQ(soma(contrib), 102000);
    EXPECT_EQ(DiarioFixture::valor(q1, QStringLiteral("ACUMULADO")), 1020.0);
    std::vector<qint64> valores;
    for (const auto &c : contrib)
        valores.push_back(c.centavos);
    std::sort(valores.begin(), valores.end());
    EXPECT_EQ(valores, (std::vector<qint64>{-3000, 5000, 100000}));

    // Formula rows: line 3 is line 4, line 2 the union of lines 3, 10 and 20, line 50 all.
    const Rastreio::Celula linha2 = celulaDe(r, q1, QStringLiteral("SEQ"), {2}, QStringLiteral("ACUMULADO"));
    EXPECT_EQ(soma(r.contribuicoes(linha2)), 122000);
    EXPECT_EQ(r.contribuicoes(linha2).size(), 4u);
    const Rastreio::Celula linha50 = celulaDe(r, q1, QStringLiteral("SEQ"), {50}, QStringLiteral("ACUMULADO"));
    EXPECT_EQ(soma(r.contribuicoes(linha50)), 122000);

    // The null-zeroed group: listed, contribution 0, with the reason.
    const Rastreio::Celula previsao = celulaDe(r, q1, QStringLiteral("SEQ;RECEITA"), {11, QStringLiteral("11125003")}, QStringLiteral("PREV_INICIAL"));
    const auto nulos = r.contribuicoes(previsao);
    ASSERT_EQ(nulos.size(), 1u);
    EXPECT_EQ(nulos[0].lancamento->chave, 900);
    EXPECT_EQ(nulos[0].centavos, 0);
    EXPECT_FALSE(nulos[0].motivo.isEmpty());
    EXPECT_EQ(DiarioFixture::valor(q1, QStringLiteral("PREV_INICIAL")), 0.0);
    EXPECT_EQ(porChave(r.contribuicoes(celulaDe(r, q1, QStringLiteral("SEQ"), {2}, QStringLiteral("PREV_INICIAL")))), (std::map<qint64, qint64>{{900, 0}}));
}

TEST(Origem, Quadro5PercentuaisNaoSaoSomas)
{
    DiarioFixture f;
    f.receita(QStringLiteral("11125001"), QStringLiteral("IPTU"));
    f.lanca({.balco = QStringLiteral("621200000"), .credito = 1000.00, .codre = QStringLiteral("11125001")});
    TFDConnection &conexao = f.conexao();
    RastreioQuadro r;
    TClientDataSet a, b, c;
    TEnsinoQ5::GeraQuadros(ContextoGeracao{QDate(2024, 12, 31), 1, &r}, &conexao, &a, &b, &c);
    a.first();
    EXPECT_EQ(soma(r.contribuicoes(r.celula(&a, QStringLiteral("VALOR2")))), 100000);
    b.first();
    EXPECT_FALSE(r.celula(&b, QStringLiteral("VALOR2")).naoSoma.isEmpty());
    c.first();
    EXPECT_FALSE(r.celula(&c, QStringLiteral("PAGO_PER")).naoSoma.isEmpty());
    EXPECT_TRUE(r.celula(&c, QStringLiteral("PAGO")).naoSoma.isEmpty());
}
} // namespace
