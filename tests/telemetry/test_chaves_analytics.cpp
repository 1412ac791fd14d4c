// The keys of section "analytics": defaults written once, then kept.
#include "ambiente.h"

#include <gtest/gtest.h>

namespace {

// With an empty map every key is missing, so creating the client writes all four, in the order
// checked here.
TEST(ChavesAnalytics, ChavesAusentesGravadasComOPadrao)
{
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(QString(), QStringLiteral("Ribeirão Preto"), QStringLiteral("SP")));

    EXPECT_EQ(chaves.gravadas, (QStringList {"cidade", "estado", "pais", "first_open"}));
    EXPECT_EQ(chaves.valores.value("cidade"), "Ribeirão Preto");
    EXPECT_EQ(chaves.valores.value("estado"), "SP");
    EXPECT_EQ(chaves.valores.value("pais"), "Brasil");
    // The visit is pending because the key was absent, although "N" is what gets stored: a later
    // client finding that "N" has no pending visit.
    EXPECT_EQ(chaves.valores.value("first_open"), "N");
    EXPECT_TRUE(cliente->PrimeiraVisitaPendente());
    EXPECT_EQ(cliente->Cidade(), "Ribeirão Preto");
    EXPECT_EQ(cliente->Pais(), "Brasil");
}

struct CasoPrimeiraVisita {
    const char *valor;
    bool pendente;
};
// googletest finds this overload through the argument's namespace, so it must stay beside the
// struct; failures then show the value instead of raw bytes.
void PrintTo(const CasoPrimeiraVisita &c, std::ostream *os)
{
    *os << '"' << c.valor << '"';
}
class PrimeiraVisita : public ::testing::TestWithParam<CasoPrimeiraVisita> {};

TEST_P(PrimeiraVisita, ChavePresenteDecideENaoEReescrita)
{
    ChavesEmMemoria chaves;
    chaves.valores = {{"cidade", "Santos"}, {"estado", "SP"}, {"pais", "Brasil"}, {"first_open", QString::fromUtf8(GetParam().valor)}};
    // The environment offers Campinas and RJ while the map holds Santos and SP, so the checks
    // below tell a stored value from a default.
    ClienteDoTeste cliente(chaves.ambiente(QString(), QStringLiteral("Campinas"), QStringLiteral("RJ")));

    EXPECT_EQ(cliente->PrimeiraVisitaPendente(), GetParam().pendente);
    EXPECT_TRUE(chaves.gravadas.isEmpty());
    EXPECT_EQ(cliente->Cidade(), "Santos");
    EXPECT_EQ(cliente->Estado(), "SP");
}

// Only the exact text "S" means pending. A lower-case "s" does not, and an empty value counts as
// present, unlike a missing key.
INSTANTIATE_TEST_SUITE_P(Valores, PrimeiraVisita,
                         ::testing::Values(CasoPrimeiraVisita {"S", true}, CasoPrimeiraVisita {"N", false},
                                           CasoPrimeiraVisita {"", false}, CasoPrimeiraVisita {"s", false}));

// Reading and writing both throw here, and creating the client must still succeed.
TEST(ChavesAnalytics, ArquivoIlegivelDeixaValoresVaziosEVisitaPendente)
{
    ChavesEmMemoria chaves;
    chaves.falha = true;
    ClienteDoTeste cliente(chaves.ambiente(QString()));

    EXPECT_EQ(cliente->Cidade(), QString());
    EXPECT_EQ(cliente->Estado(), QString());
    EXPECT_EQ(cliente->Pais(), QString());
    EXPECT_TRUE(cliente->PrimeiraVisitaPendente());
}

TEST(ChavesAnalytics, SoOPrimeiroNewCriaOsSeguintesTrocamMedicaoEUsuario)
{
    ChavesEmMemoria chaves;
    ClienteDoTeste cliente(chaves.ambiente(QString()));
    const QString clienteId = cliente->ClienteID();
    // Forgets the keys written by the first creation, so the final check shows that the second
    // New() wrote nothing.
    chaves.gravadas.clear();

    IGoogleAnalytics &outro = TGoogleAnalytics::New(QStringLiteral("G-OUTRO"), QStringLiteral("joao"), chaves.ambiente(QString()));
    EXPECT_EQ(&outro, static_cast<IGoogleAnalytics *>(TGoogleAnalytics::Instancia()));
    EXPECT_EQ(outro.GooglePropertyID(), "G-OUTRO");
    EXPECT_EQ(outro.UserID(), "joao");
    EXPECT_EQ(outro.ClienteID(), clienteId);
    EXPECT_TRUE(chaves.gravadas.isEmpty());
}

} // namespace
