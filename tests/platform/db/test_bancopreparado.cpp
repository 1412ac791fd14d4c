// The fixtures made once per run (support/bancoteste.h, support/pastapreparada.h): a copied
// database is the one the scripts build, each test gets its own, and a prepared folder is
// made once however many ask for it at the same time.
#include "support/bancoteste.h"
#include "support/pastapreparada.h"
#include "support/temppasta.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <optional>
#include <thread>

namespace {

// VELSARO_BANCOS_PREPARADOS for the life of a scope (empty: unset), then as it was.
class PastaDosPreparados {
public:
    explicit PastaDosPreparados(const QString &pasta) : m_antes(qEnvironmentVariable("VELSARO_BANCOS_PREPARADOS"))
    {
        m_havia = qEnvironmentVariableIsSet("VELSARO_BANCOS_PREPARADOS");
        if (pasta.isEmpty())
            qunsetenv("VELSARO_BANCOS_PREPARADOS");
        else
            qputenv("VELSARO_BANCOS_PREPARADOS", QFile::encodeName(pasta));
    }
    ~PastaDosPreparados()
    {
        if (m_havia)
            qputenv("VELSARO_BANCOS_PREPARADOS", QFile::encodeName(m_antes));
        else
            qunsetenv("VELSARO_BANCOS_PREPARADOS");
    }

private:
    QString m_antes;
    bool m_havia = false;
};

// What a test can see of a database's structure and rows.
QList<QVariantList> retrato(const BancoTeste &banco)
{
    QList<QVariantList> r = banco.linhas(QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME), COUNT(*) FROM RDB$RELATION_FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "GROUP BY 1 ORDER BY 1"));
    r += banco.linhas(QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), RDB$TRIGGER_TYPE FROM RDB$TRIGGERS "
                                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    r += banco.linhas(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES ORDER BY 1"));
    r += banco.linhas(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                     "ORDER BY 1"));
    r += banco.linhas(QStringLiteral("SELECT CLNT1, MEXER, EMPRESA, TRANSP_WEB FROM CADCLI"));
    r += banco.linhas(QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
    r += banco.linhas(QStringLiteral("SELECT COUNT(*) FROM LOG_DB"));
    r += banco.linhas(QStringLiteral("SELECT TRIM(MON$OWNER), MON$FORCED_WRITES, MON$PAGE_SIZE, MON$SQL_DIALECT FROM MON$DATABASE"));
    r += banco.linhas(QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"));
    return r;
}

struct Variante {
    const char *nome;
    BancoTeste::Opcoes opcoes;
};

void PrintTo(const Variante &v, std::ostream *os)
{
    *os << v.nome;
}

class BancoPreparado : public ::testing::TestWithParam<Variante> {};

} // namespace

// Built by the scripts, made and left in the folder by the first, copied by the next: the
// same database every time, in a file of each test's own.
TEST_P(BancoPreparado, CopiaIgualAoConstruidoEDeCadaUm)
{
    const BancoTeste::Opcoes opcoes = GetParam().opcoes;
    QList<QVariantList> construido;
    {
        PastaDosPreparados semPasta {QString()};
        BancoTeste banco(opcoes);
        construido = retrato(banco);
    }
    ASSERT_FALSE(construido.isEmpty());

    TempPasta preparados;
    PastaDosPreparados comPasta(preparados.path());
    BancoTeste primeiro(opcoes);   // none there: built and left
    const QStringList feitos = QDir(preparados.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(feitos.size(), 1) << feitos.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(feitos.first().startsWith(QStringLiteral("modelo-a%1-").arg(opcoes.ano))) << feitos.first().toStdString();
    EXPECT_EQ(retrato(primeiro), construido);

    primeiro.executa(QStringLiteral("INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'P', 'V')"));
    BancoTeste segundo(opcoes);    // copied
    EXPECT_NE(segundo.path(), primeiro.path());
    EXPECT_EQ(retrato(segundo), construido);
    EXPECT_EQ(segundo.valor(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toInt(), 0);
    EXPECT_EQ(QDir(preparados.path()).entryList(QDir::Files | QDir::Hidden), feitos);
}

INSTANTIATE_TEST_SUITE_P(
    Variantes, BancoPreparado,
    ::testing::Values(Variante {"padrao", {}}, Variante {"semEntidade", {.linhaCadcli = false}},
                      Variante {"logPorTriggers", {.logPorTriggers = true}},
                      Variante {"multiEntidade", {.multiEntidade = true, .db = 7}}, Variante {"outroAno", {.ano = 2023}}),
    [](const ::testing::TestParamInfo<Variante> &info) { return std::string(info.param.nome); });

// Asked by two at once, the folder is made once; a failed attempt is made again by the
// next that asks; without the variable each asks for a folder of its own.
TEST(PastaPreparada, FeitaUmaVezPorQuemPedePrimeiro)
{
    TempPasta preparados;
    PastaDosPreparados comPasta(preparados.path());
    std::atomic<int> feitas {0};
    const auto faz = [&feitas](const QString &pasta) {
        ++feitas;
        QFile f(pasta + QStringLiteral("/conteudo"));
        return f.open(QIODevice::WriteOnly) && f.write("feito") == 5;
    };
    std::optional<PastaPreparada> a, b;
    std::thread ta([&]() { a.emplace(QStringLiteral("dupla"), faz); });
    std::thread tb([&]() { b.emplace(QStringLiteral("dupla"), faz); });
    ta.join();
    tb.join();
    EXPECT_EQ(feitas.load(), 1);
    ASSERT_TRUE(a->pronta() && b->pronta());
    EXPECT_EQ(a->path(), b->path());
    EXPECT_TRUE(QFile::exists(a->path() + QStringLiteral("/conteudo")));

    int tentativas = 0;
    const PastaPreparada falha(QStringLiteral("falha"), [&tentativas](const QString &) { return ++tentativas > 1; });
    EXPECT_FALSE(falha.pronta());
    const PastaPreparada denovo(QStringLiteral("falha"), [&tentativas](const QString &) { return ++tentativas > 1; });
    EXPECT_TRUE(denovo.pronta());
    EXPECT_EQ(tentativas, 2);

    PastaDosPreparados semPasta {QString()};
    const PastaPreparada propria1(QStringLiteral("dupla"), faz);
    const PastaPreparada propria2(QStringLiteral("dupla"), faz);
    EXPECT_NE(propria1.path(), propria2.path());
    EXPECT_EQ(feitas.load(), 3);
}
