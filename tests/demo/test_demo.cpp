// `velsaro demo`: the demonstration installation and its journal.
#include "demo/comandodemo.h"
#include "demo/geradordemo.h"
#include "platform/db/firebirdclient.h"
#include "support/pastapreparada.h"
#include "support/temppasta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

// Runs the demo command and checks by query the databases it leaves behind. The content tests
// share one generated installation: it is prepared once, its database is copied for the process
// and each test attaches to the copy, so these tests must only read. The others work in temporary
// folders of their own, because they compare seeds, pass bad options or start from an existing
// Tavu.ini. The last one starts the built program as a child process, since it has to be stopped
// halfway, and then makes the same year again in the same folder.
constexpr int kLancamentos = 2000;

// The seed travels as text, like the other options. Its default, 7, is also written into the name
// of the prepared folder in SetUpTestSuite, so the two have to change together.
QStringList argumentos(const QString &pasta, const char *semente = "7")
{
    return {QStringLiteral("--pasta"), pasta, QStringLiteral("--ano"), QStringLiteral("2024"),
            QStringLiteral("--lancamentos"), QString::number(kLancamentos), QStringLiteral("--semente"),
            QLatin1String(semente)};
}

// Fixed to 2024, the year argumentos() asks for; the tests that use argumentosAno() build their
// own path.
QString arquivoBanco(const QString &pasta)
{
    return pasta + QStringLiteral("/ARQ2024/TAVU2024.FDB");
}

// Attaches with the user and password the generator itself reports. The attachment lasts as long
// as the returned pointer, which is why some callers keep it inside a block.
std::unique_ptr<FirebirdAttachment> abre(const QString &pasta)
{
    return std::make_unique<FirebirdAttachment>(arquivoBanco(pasta), GeradorDemo::usuario(), GeradorDemo::senha());
}

// The condition is pasted right after WHERE, so it must be complete and use the aliases P, D and
// E. The left joins keep entries that have no budget row or no commitment, which some families
// look for on purpose.
qint64 conta(FirebirdAttachment &banco, const QString &where)
{
    return banco.selectValue(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE P LEFT JOIN DESDIS D ON D.FICHA = "
                                            "P.FICHA_DES LEFT JOIN DESPES E ON E.PKEMP = P.PKEMP WHERE ")
                             + where)
        .toLongLong();
}

// A fingerprint of the whole journal and of the commitments: equal only for equal content.
QList<QVariantList> impressao(FirebirdAttachment &banco)
{
    // A null joined with || makes the whole text null, and SUM would then skip that row, hence the
    // COALESCE around the columns that may be empty. The bars keep neighbouring values apart, so
    // 'ab' and 'c' differ from 'a' and 'bc'. Dividing by 1000 keeps the added hashes smaller, at
    // the cost of the last three digits of each. The primary key is part of the text, so equal
    // entries under different keys do not match.
    QList<QVariantList> linhas = banco.select(QStringLiteral(
        "SELECT BALCO, IE, COUNT(*), SUM(DEBIT), SUM(CREDI), MIN(DATAE), MAX(DATAE), "
        "SUM(HASH(COALESCE(CODRE, '') || '|' || COALESCE(FONGRUPO, '') || '|' || COALESCE(VINGRUPO, '') || '|' || "
        "COALESCE(CDCATEC, '') || '|' || COALESCE(FICHA_DES, 0) || '|' || COALESCE(PKEMP, 0) || '|' || DATAE || '|' || "
        "PK_CONDIA_TCE) / 1000) FROM CONDIA_TCE GROUP BY BALCO, IE ORDER BY BALCO, IE"));
    // The commitments add one row and the budget another, so the list also changes when only those
    // tables do.
    linhas += banco.select(QStringLiteral("SELECT COUNT(*), SUM(VALOR), MIN(DATAEMP), MAX(DATAEMP) FROM DESPES"));
    linhas += banco.select(QStringLiteral("SELECT SUM(DOTACAO) FROM DESDIS"));
    return linhas;
}

// One installation made by the command for the whole run (every test here only reads it);
// each test process reads its own copy of the database.
class DemoGerada : public ::testing::Test {
protected:
    // Google Test calls this once for each suite built on the fixture, so it runs for DemoGerada
    // and again for FamiliasDeContas.
    static void SetUpTestSuite()
    {
        // The name holds what decides the content, here demo-2024-2000-7. Anything else that comes
        // to change the generated data should go into it too, so that one folder name keeps
        // meaning one content.
        s_pasta = new PastaPreparada(QStringLiteral("demo-2024-%1-7").arg(kLancamentos),
                                     [](const QString &pasta) { return comandoDemo(argumentos(pasta)) == 0; });
        ASSERT_TRUE(s_pasta->pronta());
        s_copia = new TempPasta;
        // QFile::copy does not create folders, so ARQ2024 has to exist first. Only the database is
        // copied; Tavu.ini stays in s_pasta and is read from there.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(arquivoBanco(s_copia->path())).path()));
        ASSERT_TRUE(QFile::copy(arquivoBanco(s_pasta->path()), arquivoBanco(s_copia->path())));
    }
    static void TearDownTestSuite()
    {
        delete s_copia;
        // Back to null, because the next suite on this fixture uses the same static pointers and
        // SetUp relies on null meaning that there is no copy.
        s_copia = nullptr;
        delete s_pasta;
        s_pasta = nullptr;
    }
    void SetUp() override
    {
        // A failed assertion in SetUpTestSuite only ends that function. If the installation was
        // not ready the copy is still null, and each test stops here instead of following a null
        // pointer.
        ASSERT_NE(s_copia, nullptr);
        m_banco = abre(s_copia->path());
    }

    static PastaPreparada *s_pasta;   // the installation as the command wrote it
    static TempPasta *s_copia;        // this process's copy of its database
    // Opened for each test and closed along with its fixture object, hence before
    // TearDownTestSuite deletes the folder that holds the file.
    std::unique_ptr<FirebirdAttachment> m_banco;
};

PastaPreparada *DemoGerada::s_pasta = nullptr;
TempPasta *DemoGerada::s_copia = nullptr;

} // namespace

TEST_F(DemoGerada, WritesTheConfigurationAndTheYearDatabase)
{
    // Tavu.ini must hold the absolute path with a final slash, whatever form the folder was given
    // in.
    const QString pasta = QDir(s_pasta->path()).absolutePath();
    QFile ini(pasta + QStringLiteral("/Tavu.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(texto.startsWith(QStringLiteral("[TAVU]")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Caminho_Base_Dados=") + pasta + QStringLiteral("/\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Ano=2024\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("SO_Servidor=LINUX\r\n")));
    // The line break in front matters: without it the text would also be found inside
    // SO_Servidor=, which has to be there.
    EXPECT_FALSE(texto.contains(QStringLiteral("\nServidor=")));
    // The demonstration sends no usage telemetry.
    EXPECT_TRUE(texto.contains(QStringLiteral("[VELSARO]\r\nTelemetria=N\r\n"))) << texto.toStdString();
    EXPECT_TRUE(QFileInfo::exists(arquivoBanco(pasta)));

    // Owner and forced writes are kept in the database file, so the copy shows them as the command
    // left them; 1 means forced writes are on.
    EXPECT_EQ(m_banco->selectValue(QStringLiteral("SELECT TRIM(MON$OWNER) FROM MON$DATABASE")).toString(),
              GeradorDemo::usuario());
    EXPECT_EQ(m_banco->selectValue(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);
}

TEST_F(DemoGerada, JournalHasExactlyTheRowsAskedForSpreadOverTheYear)
{
    // Equality, not a minimum: all the kinds of entry together have to add up to the number asked
    // for. The next two queries want entries in each of the twelve months and none outside 2024.
    EXPECT_EQ(m_banco->selectValue(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")).toInt(), kLancamentos);
    EXPECT_EQ(m_banco->selectValue(QStringLiteral("SELECT COUNT(DISTINCT EXTRACT(MONTH FROM DATAE)) FROM CONDIA_TCE"))
                  .toInt(),
              12);
    EXPECT_EQ(m_banco->selectValue(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE EXTRACT(YEAR FROM DATAE) <> 2024"))
                  .toInt(),
              0);
    // Double entry: the journal balances.
    const QVariantList somas = m_banco->select(QStringLiteral("SELECT SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE")).first();
    // The sums are compared as doubles, so the check allows for the last bits of rounding and
    // nothing more.
    EXPECT_DOUBLE_EQ(somas[0].toDouble(), somas[1].toDouble());
}

// nome becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. where goes unchanged into the query of conta().
struct Familia {
    const char *nome;
    const char *where;
};

// Joins the shared installation to a parameter. Being a suite of its own, it gets its own run of
// SetUpTestSuite.
class FamiliasDeContas : public DemoGerada, public ::testing::WithParamInterface<Familia> {};

// Asks only that a family is not empty, not how much it holds. Some conditions cut a field by
// position: characters 5 and 6 of the category '3.3.71' give 71, and in '10.301' characters 1 and
// 2 give 10 and the three from the fourth give 301. A change in how those texts are written would
// therefore empty the family.
TEST_P(FamiliasDeContas, HaveRows)
{
    EXPECT_GT(conta(*m_banco, QLatin1String(GetParam().where)), 0) << GetParam().nome;
}

// Every account and condition the quadros select, and the rows they must leave out.
INSTANTIATE_TEST_SUITE_P(
    Quadros, FamiliasDeContas,
    ::testing::Values(
        Familia{"previsao_inicial", "P.BALCO LIKE '5211%' AND P.BALCO NOT LIKE '521120101%' AND P.IE <= 32"},
        Familia{"previsao_deducao_fundeb", "P.BALCO LIKE '521120101%'"},
        Familia{"previsao_atualizacao", "P.BALCO LIKE '5212%' AND P.BALCO NOT LIKE '521210301%' AND P.IE <= 32"},
        Familia{"atualizacao_excluida", "P.BALCO LIKE '521210301%'"},
        Familia{"receita_realizada", "P.BALCO LIKE '6212%' AND P.IE <= 32"},
        Familia{"deducao_contada", "P.BALCO LIKE '6213%' AND P.BALCO NOT LIKE '6213101%' AND P.IE <= 32"},
        Familia{"deducao_fundeb", "P.BALCO LIKE '6213101%'"},
        Familia{"receita_ie_acima_32", "P.BALCO LIKE '6212%' AND P.IE > 32"},
        Familia{"q1_impostos", "P.BALCO LIKE '6212%' AND (P.CODRE LIKE '11125001%' OR P.CODRE LIKE '11145111%' OR "
                               "P.CODRE LIKE '11130311%' OR P.CODRE LIKE '11125301%' OR P.CODRE LIKE '11120111%')"},
        Familia{"q1_divida_ativa", "P.BALCO LIKE '6212%' AND (P.CODRE LIKE '11125003%' OR P.CODRE LIKE '11145113%')"},
        Familia{"q1_juros_multas", "P.BALCO LIKE '6212%' AND (P.CODRE LIKE '11125002%' OR P.CODRE LIKE '11145114%')"},
        Familia{"q1_federais", "P.BALCO LIKE '6212%' AND (P.CODRE LIKE '17115111%' OR P.CODRE LIKE '17115201%')"},
        Familia{"q1_estaduais", "P.BALCO LIKE '6212%' AND (P.CODRE LIKE '17215001%' OR P.CODRE LIKE '17215101%' OR "
                                "P.CODRE LIKE '17215201%' OR P.CODRE LIKE '17295301%')"},
        Familia{"q2_previsao_vinculada", "P.BALCO LIKE '5211%' AND P.FONGRUPO IN ('02','05') AND P.VINGRUPO LIKE "
                                         "'3%' AND (P.CODRE LIKE '171350%' OR P.CODRE LIKE '17235001%')"},
        Familia{"q2_realizada_vinculada", "P.BALCO LIKE '6212%' AND P.VINGRUPO LIKE '312%' AND P.CODRE NOT LIKE "
                                          "'1321%' AND NOT P.FONGRUPO IN ('06','07')"},
        Familia{"q2_vinculo_excluido", "P.BALCO LIKE '6212%' AND P.VINGRUPO LIKE '311%'"},
        Familia{"q2_fonte_fora_da_previsao", "P.BALCO LIKE '6212%' AND P.FONGRUPO = '04' AND P.CODRE LIKE '163%'"},
        Familia{"q2_aplicacoes", "P.BALCO LIKE '6212%' AND P.CODRE LIKE '1321%' AND P.VINGRUPO LIKE '3%'"},
        Familia{"dotacao_inicial", "P.BALCO LIKE '522110100'"},
        Familia{"dotacao_atualizada", "P.BALCO LIKE '5221%' AND P.BALCO NOT LIKE '52213%' AND P.BALCO <> '522110100'"},
        Familia{"dotacao_52213_excluida", "P.BALCO LIKE '52213%'"},
        Familia{"empenhado", "P.BALCO LIKE '62213%' AND P.IE <> 34"},
        Familia{"liquidado_tipica", "P.BALCO LIKE '622130300'"},
        Familia{"pago_tipica", "P.BALCO LIKE '622130400'"},
        Familia{"liquidado_subconta", "P.BALCO LIKE '6221303%' AND P.BALCO <> '622130300'"},
        Familia{"pago_subconta", "P.BALCO LIKE '6221304%' AND P.BALCO <> '622130400'"},
        Familia{"rp_nao_processado", "P.BALCO LIKE '85321%'"},
        Familia{"rp_liquidado", "P.BALCO LIKE '85323%'"},
        Familia{"rp_pago", "P.BALCO LIKE '85324%'"},
        Familia{"despesa_ie_34", "P.BALCO LIKE '62213%' AND P.IE = 34"},
        Familia{"saude_tipica", "COALESCE(P.CDFUNCAO, D.FUNCAO, SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2)) = 10 AND "
                                "COALESCE(P.CDSUBFUNCAO, D.SUBFUNCAO, SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3)) IN "
                                "(301,302,303,304,305,306,122)"},
        Familia{"saude_atipica", "COALESCE(P.CDFUNCAO, D.FUNCAO, SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2)) = 10 AND "
                                 "COALESCE(P.CDSUBFUNCAO, D.SUBFUNCAO, SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3)) IN "
                                 "(128,131,272)"},
        Familia{"funcao_pela_ficha", "P.CDFUNCAO IS NULL AND P.FICHA_DES IS NOT NULL AND D.FUNCAO = '10'"},
        Familia{"funcao_no_lancamento", "P.CDFUNCAO = '10'"},
        Familia{"funcao_pelo_empenho_anterior", "P.CDFUNCAO IS NULL AND P.FICHA_DES IS NULL AND "
                                                "SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2) = '10' AND E.CATEC IS NULL "
                                                "AND E.CATEC_ANT IS NOT NULL"},
        Familia{"modalidade_71", "P.BALCO LIKE '62213%' AND COALESCE(SUBSTRING(P.CDCATEC FROM 5 FOR 2), "
                                 "E.MODALIDADE, D.MODALIDADE) = 71"},
        Familia{"categoria_3_3_90_47_12", "COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT) LIKE '3.3.90.47.12%'"},
        Familia{"aposentadorias", "P.BALCO LIKE '62213%' AND COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT) "
                                  "LIKE '3.1.90.01%' AND P.VINGRUPO = '310'"},
        Familia{"aposentadorias_370", "P.BALCO LIKE '62213%' AND COALESCE(P.CDCATEC, E.CATEC, D.CATEC, "
                                      "E.CATEC_ANT) LIKE '3.1.90.01%' AND P.VINGRUPO = '370'"},
        Familia{"pensoes", "P.BALCO LIKE '62213%' AND COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT) LIKE "
                           "'3.1.90.03%'"},
        Familia{"vinculo_112", "P.FONGRUPO = '01' AND P.VINGRUPO = '112' AND P.BALCO LIKE '62213%'"},
        Familia{"fonte_05_despesa", "P.FONGRUPO = '05' AND P.BALCO LIKE '62213%'"},
        Familia{"intra_91_contada", "COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT) LIKE '3.1.91.13%'"},
        Familia{"intra_91_excluida", "COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT) LIKE '3.3.91%'"}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(DemoGerada, EveryRevenueCodeOfTheJournalHasItsNameInTheRevenueTable)
{
    // The journal holds the first eight digits and the table all twelve: 11125001 becomes
    // 111250010000, which is 1112.50.01.00.00 without its dots. The left join makes a code with no
    // row and a row with no name count alike.
    EXPECT_EQ(m_banco->selectValue(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE P LEFT JOIN RECTAB R ON "
                                                  "R.CODRENUMERO = (P.CODRE||'0000') WHERE P.CODRE IS NOT NULL "
                                                  "AND R.NOMRE IS NULL"))
                  .toInt(),
              0);
    EXPECT_EQ(m_banco->selectValue(QStringLiteral("SELECT NOMRE FROM RECTAB WHERE CODRE = '1112.50.01.00.00'")).toString(),
              QStringLiteral("IPTU - Principal"));
}

TEST_F(DemoGerada, EveryDimensionHasItsName)
{
    // Each query counts rows whose reference leads nowhere or to a missing name, so the right
    // answer is 0 for all of them. VINCODIGO is looked up by the pair of group and code, since the
    // join needs both.
    const char *consultas[] = {
        "SELECT COUNT(*) FROM CONDIA_TCE P LEFT JOIN FONGRUPO F ON F.FONGRUPO = P.FONGRUPO WHERE P.FONGRUPO IS NOT NULL "
        "AND F.FONGRUPODESC IS NULL",
        "SELECT COUNT(*) FROM CONDIA_TCE P LEFT JOIN VINCODIGO V ON V.VINGRUPO = P.VINGRUPO AND V.VINCODIGO = "
        "P.VINCODIGO WHERE P.VINGRUPO IS NOT NULL AND V.VINCODIGONOME IS NULL",
        "SELECT COUNT(*) FROM DESDIS D LEFT JOIN TABSUBFUNCAO S ON S.SUBFUNCAO = D.SUBFUNCAO WHERE S.NOME IS NULL",
        "SELECT COUNT(*) FROM DESDIS D LEFT JOIN TABCATEC T ON T.CATEC = D.CATEC WHERE T.NOME IS NULL",
        "SELECT COUNT(*) FROM CONDIA_TCE P WHERE P.PKEMP IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DESPES E WHERE "
        "E.PKEMP = P.PKEMP)",
    };
    // The query is printed on failure because the count alone would not tell which dimension
    // broke.
    for (const char *sql : consultas)
        EXPECT_EQ(m_banco->selectValue(QLatin1String(sql)).toInt(), 0) << sql;
}

TEST_F(DemoGerada, EntityRecordLogoSignersAndUsers)
{
    const QVariantList cadcli = m_banco->select(QStringLiteral(
        "SELECT CLNT1, EST, MEXER, EMPRESA, TRANSP_WEB, CID, CGC FROM CADCLI")).first();
    EXPECT_TRUE(cadcli[0].toString().startsWith(QStringLiteral("PREFEITURA MUNICIPAL DE ")));
    EXPECT_EQ(cadcli[1].toString(), QStringLiteral("SP"));
    EXPECT_EQ(cadcli[2].toString(), QStringLiteral("2024"));
    EXPECT_EQ(cadcli[3].toInt(), 1);
    EXPECT_EQ(cadcli[4].toString(), QStringLiteral("S"));
    EXPECT_EQ(cadcli[5].toString(), QStringLiteral("VILA NOVA DO TIETÊ"));
    // Eighteen characters is the punctuated form, fourteen digits plus two dots, a slash and a
    // dash; bare digits would give 14.
    EXPECT_EQ(cadcli[6].toString().size(), 18);

    const QByteArray logo = m_banco->selectValue(QStringLiteral("SELECT LOGO FROM LOGO")).toByteArray();
    // These four bytes open any PNG file. On failure the first eight are shown in hexadecimal, as
    // they may not be printable.
    EXPECT_TRUE(logo.startsWith("\x89PNG")) << logo.left(8).toHex().toStdString();

    EXPECT_EQ(m_banco->selectValue(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA WHERE NOME_AUTORID IS NOT NULL AND "
                                                  "CARGO_CONTADOR IS NOT NULL AND CPF_FINAN IS NOT NULL"))
                  .toInt(),
              3);
    EXPECT_EQ(m_banco->selectValue(QStringLiteral("SELECT COUNT(*) FROM SENHA")).toInt(), 2);
    // The same script number for which the tests of the entity record expect no multi-entity
    // structure.
    EXPECT_EQ(m_banco->selectValue(QStringLiteral("SELECT NROSCRIPT FROM VERSAO")).toInt(), 15343);
}

// Quadro 5 in short: own-resource health commitments against the tax base.
TEST_F(DemoGerada, OwnHealthSpendingLandsBetween20And30PercentOfTheBase)
{
    // Credits minus debits, so an entry that reverses revenue lowers the base instead of raising
    // it.
    const double base = m_banco->selectValue(QStringLiteral(
        "SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P WHERE P.BALCO LIKE '6212%' AND P.IE <= 32 AND "
        "(P.CODRE LIKE '1112%' OR P.CODRE LIKE '1113%' OR P.CODRE LIKE '1114%' OR P.CODRE LIKE '17115%' OR "
        "P.CODRE LIKE '1721%' OR P.CODRE LIKE '17295301%')")).toDouble();
    const double empenhado = m_banco->selectValue(QStringLiteral(
        "SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P LEFT JOIN DESDIS D ON D.FICHA = P.FICHA_DES "
        "LEFT JOIN DESPES E ON E.PKEMP = P.PKEMP WHERE (P.BALCO LIKE '62213%' OR P.BALCO LIKE '8532%') AND P.IE <> 34 "
        "AND COALESCE(P.CDFUNCAO, D.FUNCAO, SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2)) = 10 "
        "AND COALESCE(SUBSTRING(P.CDCATEC FROM 5 FOR 2), E.MODALIDADE, D.MODALIDADE) NOT IN (71, 73, 74) "
        "AND ((P.FONGRUPO IN ('01','03','04') AND P.VINGRUPO LIKE '3%' AND P.VINGRUPO NOT IN "
        "('311','313','320','330','340','351','361','370')) OR (P.FONGRUPO = '01' AND P.VINGRUPO = '112')) "
        "AND (COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT) NOT LIKE '_._.91%' OR "
        "COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT) LIKE '3.1.91.13%') "
        "AND COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT) NOT LIKE '3.3.90.47.12%' "
        "AND COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT) NOT LIKE '3._.90.08%'")).toDouble();
    // A sum over no rows is null and reads as 0, so an empty base stops here before the division.
    // After that, 240 over a base of 1000 gives 24.0, inside the limits; exactly 20 or 30 would
    // fail.
    ASSERT_GT(base, 0);
    const double percentual = empenhado / base * 100.0;
    EXPECT_GT(percentual, 20.0);
    EXPECT_LT(percentual, 30.0);
}

TEST(Demo, SameSeedGivesTheSameDatabaseAndAnotherSeedAnother)
{
    // Three separate folders, so the equality expected for seed 42 cannot depend on where the
    // database was made.
    TempPasta a, b, c;
    ASSERT_EQ(comandoDemo(argumentos(a.path(), "42")), 0);
    ASSERT_EQ(comandoDemo(argumentos(b.path(), "42")), 0);
    ASSERT_EQ(comandoDemo(argumentos(c.path(), "43")), 0);
    QList<QVariantList> ia, ib, ic;
    {
        // The block closes this attachment before the next database is opened; only the
        // fingerprint outlives it.
        auto banco = abre(a.path());
        ia = impressao(*banco);
    }
    {
        auto banco = abre(b.path());
        ib = impressao(*banco);
    }
    {
        auto banco = abre(c.path());
        ic = impressao(*banco);
    }
    EXPECT_EQ(ia, ib);
    // Shows that the seed really reaches the content. Without this, a generator that ignored it
    // would pass the check above.
    EXPECT_NE(ia, ic);
}

TEST(Demo, RefusesToOverwriteAnExistingDatabase)
{
    TempPasta pasta;
    ASSERT_EQ(comandoDemo(argumentos(pasta.path())), 0);
    // Taken before the second attempt and compared before this test attaches to the database, so
    // nothing done here can move the file's time.
    const QDateTime antes = QFileInfo(arquivoBanco(pasta.path())).lastModified();
    // Another seed, so this is not a harmless repetition of the same content: the command has to
    // end with 1 and leave the file alone.
    EXPECT_EQ(comandoDemo(argumentos(pasta.path(), "99")), 1);
    EXPECT_EQ(QFileInfo(arquivoBanco(pasta.path())).lastModified(), antes);
    auto banco = abre(pasta.path());
    EXPECT_EQ(banco->selectValue(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")).toInt(), kLancamentos);
}

// Each parameter is a whole option list, written as it would be typed after the command's name.
class OpcoesInvalidas : public ::testing::TestWithParam<std::vector<const char *>> {};

TEST_P(OpcoesInvalidas, EndWithStatusOneAndCreateNothing)
{
    TempPasta pasta;
    QStringList args;
    // DIR stands for the temporary folder, whose path is not yet known when the lists are written;
    // the other words pass as they are.
    for (const char *a : GetParam())
        args << (QLatin1String(a) == QLatin1String("DIR") ? pasta.path() : QString::fromLatin1(a));
    EXPECT_EQ(comandoDemo(args), 1);
    EXPECT_FALSE(QFileInfo::exists(arquivoBanco(pasta.path())));
    EXPECT_FALSE(QFileInfo::exists(pasta.file(QStringLiteral("Tavu.ini"))));
}

// The lists cover no options at all, an option without its value, a missing folder, a count that
// is too low or not a number, a two-digit year, a seed that is not a number, an unknown option and
// a stray word. The 10 is a valid number and is still refused, so the count has a minimum above
// it.
INSTANTIATE_TEST_SUITE_P(
    Demo, OpcoesInvalidas,
    ::testing::Values(std::vector<const char *>{}, std::vector<const char *>{"--pasta"},
                      std::vector<const char *>{"--ano", "2024"},
                      std::vector<const char *>{"--pasta", "DIR", "--lancamentos", "10"},
                      std::vector<const char *>{"--pasta", "DIR", "--lancamentos", "muitos"},
                      std::vector<const char *>{"--pasta", "DIR", "--ano", "24"},
                      std::vector<const char *>{"--pasta", "DIR", "--semente", "-x"},
                      std::vector<const char *>{"--pasta", "DIR", "--cor", "azul"},
                      std::vector<const char *>{"--pasta", "DIR", "extra"}));

TEST(Demo, CarriesTheStructureScriptsInTheBinary)
{
    for (const char *nome : {"schema.sql", "schema_multi.sql", "schema_tlog.sql"}) {
        // VELSARO_SCHEMA_DIR is a string literal set by the build, joined to the slash at compile
        // time. The text carried in the program must equal the file on disk, so a script edited
        // without a rebuild shows up here.
        QFile arquivo(QStringLiteral(VELSARO_SCHEMA_DIR "/") + QLatin1String(nome));
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << nome;
        EXPECT_EQ(GeradorDemo::scriptEstrutura(QLatin1String(nome)), QString::fromUtf8(arquivo.readAll())) << nome;
    }
    // An unknown name raises an error instead of returning an empty script, which could pass for a
    // structure with no tables.
    EXPECT_THROW(GeradorDemo::scriptEstrutura(QStringLiteral("outro.sql")), Error);
}

// ---- over an existing installation --------------------------------------------------

namespace {
// Reads without text mode, so line ends and code page reach the comparison untouched. A file that
// cannot be opened gives an empty array, which cannot equal the non-empty contents expected by the
// callers.
QByteArray bytesDe(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void, and a failure leaves only this function, not the
// test that called it. The file is closed on return, so the bytes are on disk before the command
// runs.
void gravaBytes(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives no seed, so the command's default applies; these tests look at files and not at the
// content of the journal.
QStringList argumentosAno(const QString &pasta, const char *ano)
{
    return {QStringLiteral("--pasta"), pasta, QStringLiteral("--ano"), QLatin1String(ano), QStringLiteral("--lancamentos"),
            QString::number(kLancamentos)};
}

} // namespace

// Another year made over an installation leaves its Tavu.ini byte for byte as it was
// (sections, code page, line ends) when nothing is missing for the new year.
TEST(DemoSobreInstalacao, TavuIniExistenteFicaComoEstava)
{
    TempPasta pasta;
    const QString ini = pasta.file(QStringLiteral("Tavu.ini"));
    // The byte E3 is an a with tilde in Latin-1 but not valid UTF-8 where it stands, so reading
    // the file as UTF-8 and writing it back would change it. Ano=2024 also has to stay, although
    // the command is asked for 2023.
    const QByteArray antes = "[TAVU]\r\nCaminho_Base_Dados=" + QFile::encodeName(QDir(pasta.path()).absolutePath())
                             + "/\r\nAno=2024\r\nSO_Servidor=LINUX\r\nCidade=S\xE3o Jo\xE3o\r\n\r\n[analytics]\r\nmedicao=G-1\r\n\r\n"
                               "[QUILBERA]\r\nQUADRO2=C\r\n";
    gravaBytes(ini, antes);
    ASSERT_EQ(comandoDemo(argumentosAno(pasta.path(), "2023")), 0);
    EXPECT_EQ(bytesDe(ini), antes);
    EXPECT_TRUE(QFileInfo::exists(pasta.file(QStringLiteral("ARQ2023/TAVU2023.FDB"))));
}

// Keys the new year needs and the file lacks are added; nothing else changes.
TEST(DemoSobreInstalacao, SoAcrescentaAsChavesQueFaltam)
{
    TempPasta pasta;
    const QString ini = pasta.file(QStringLiteral("Tavu.ini"));
    // There is no [TAVU] section, so the command has to add the section as well as its keys.
    const QByteArray antes = "[analytics]\r\nmedicao=G-1\r\nnome=Jo\xE3o\r\n";
    gravaBytes(ini, antes);
    ASSERT_EQ(comandoDemo(argumentosAno(pasta.path(), "2023")), 0);
    const QByteArray depois = bytesDe(ini);
    EXPECT_TRUE(depois.startsWith(antes)) << depois.toStdString();
    // Compares everything after the old content, so nothing else can have been added. Unlike a new
    // Tavu.ini, this one gets no [VELSARO] section with Telemetria=N.
    EXPECT_EQ(depois.mid(antes.size()), "\r\n[TAVU]\r\nCaminho_Base_Dados=" + QFile::encodeName(QDir(pasta.path()).absolutePath())
                                            + "/\r\nAno=2023\r\nSO_Servidor=LINUX\r\n");
}

// The database is made beside its final name: a demo stopped half way leaves no database
// under that name and no Tavu.ini, whatever stopped it. A handled signal (Ctrl+C, kill, a
// closed terminal) says so in one line and takes the half-made file with it; one killed
// outright leaves it hidden, and the next run removes it and works.
TEST(DemoSobreInstalacao, InterrompidaNaoDeixaBancoNoCaminhoEOutraExecucaoFunciona)
{
    // The first three can be handled by the program. SIGKILL cannot be caught, so no clean-up
    // runs, and that case goes straight on to the second execution.
    for (const int sinal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(sinal);
        TempPasta pasta;
        const QString banco = pasta.file(QStringLiteral("ARQ2023/TAVU2023.FDB"));
        QProcess demo;
        // Five million entries make the run long enough for the signal to arrive while the
        // database is still being written.
        demo.start(QStringLiteral(VELSARO_BINARY), {QStringLiteral("demo"), QStringLiteral("--pasta"), pasta.path(), QStringLiteral("--ano"),
                                                   QStringLiteral("2023"), QStringLiteral("--lancamentos"), QStringLiteral("5000000")});
        ASSERT_TRUE(demo.waitForStarted());
        QByteArray erro;
        // Waits for the first progress line, which shows that entries are being written. Each
        // round lasts at most about a second, and the loop also ends if the program dies, so the
        // assertion below can show its output instead of hanging.
        while (!erro.contains("Lançamentos gravados") && demo.state() == QProcess::Running) {
            demo.waitForReadyRead(1000);
            erro += demo.readAllStandardError();
        }
        ASSERT_TRUE(erro.contains("Lançamentos gravados")) << erro.toStdString();
        EXPECT_FALSE(QFileInfo::exists(banco));
        // Hidden has to be asked for because the working file's name starts with a dot. With the
        // final name still absent, it must be the only file in the folder.
        const QStringList feitos = QDir(pasta.file(QStringLiteral("ARQ2023"))).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(feitos.size(), 1) << feitos.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(feitos.first().startsWith(QStringLiteral(".TAVU2023.FDB.demo."))) << feitos.first().toStdString();
        ::kill(pid_t(demo.processId()), sinal);
        // Waits for the end before looking at the folder, and the next line collects what was
        // written to the error output in the meantime.
        ASSERT_TRUE(demo.waitForFinished(60000));
        erro += demo.readAllStandardError();
        EXPECT_FALSE(QFileInfo::exists(banco));
        EXPECT_FALSE(QFileInfo::exists(pasta.file(QStringLiteral("Tavu.ini"))));
        if (sinal != SIGKILL) {
            // The program must end by itself after handling the signal, with the exit code shells
            // use for it: 128 plus the number, so 130 for SIGINT, 143 for SIGTERM and 129 for
            // SIGHUP.
            EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(demo.exitCode(), 128 + sinal);
            QStringList linhas = QString::fromUtf8(erro).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // How many progress lines appear depends on timing, so they are taken out first; what
            // remains must be the single notice of the interruption.
            linhas.removeIf([](const QString &l) { return l.startsWith(QStringLiteral("Lançamentos gravados")); });
            EXPECT_EQ(linhas.size(), 1) << erro.toStdString();
            // The check above does not stop the test, so an empty list is ruled out here before
            // first() is called.
            EXPECT_TRUE(!linhas.isEmpty() && linhas.first().startsWith(QStringLiteral("Programa interrompido"))) << erro.toStdString();
            EXPECT_EQ(QDir(pasta.file(QStringLiteral("ARQ2023"))).entryList(QDir::Files | QDir::Hidden), QStringList());
        }

        // Same folder and same year as the interrupted run. After SIGKILL the hidden file may
        // still be there, and it must not get in the way.
        ASSERT_EQ(comandoDemo(argumentosAno(pasta.path(), "2023")), 0);
        EXPECT_TRUE(QFileInfo::exists(banco));
        EXPECT_TRUE(QFileInfo::exists(pasta.file(QStringLiteral("Tavu.ini"))));
        // Hidden files are listed here too, so a leftover working file would appear beside the
        // finished database and fail the comparison.
        EXPECT_EQ(QDir(pasta.file(QStringLiteral("ARQ2023"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("TAVU2023.FDB")});
    }
}
