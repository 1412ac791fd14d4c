// The configuration file, the location rule and the per-user configuration folder.
#include "data/ArquivoIni.h"
#include "shell/Configuracao.h"
#include "support/temppasta.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Writes the text as UTF-8 and replaces what the file held. The ASSERT needs a function that
// returns void, and on failure it leaves only this helper: the test is marked as failed but goes
// on.
void escreve(const QString &caminho, const QString &texto)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
}

// A file that does not open reads as an empty string, so a check for some text in it fails instead
// of stopping the run.
QString le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Points every lookup at a folder of its own and restores the environment afterwards.
class ConfiguracaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The former values are kept as bytes, to be put back unchanged in TearDown.
        m_appdata = qgetenv("APPDATA");
        m_dominio = qgetenv("USERDOMAIN");
        // Taken out of the environment so that the paths expected below are the same on a machine
        // that belongs to a domain and on one that does not.
        qunsetenv("USERDOMAIN");
        qputenv("APPDATA", pastaUsuario.path().toUtf8());
        DefinePastaExecutavel(exe.path());
    }
    void TearDown() override
    {
        DefinePastaExecutavel(QString());
        // A null array means that the variable was not set before. It is then removed again
        // instead of being left behind empty, which a later test could tell apart.
        m_appdata.isNull() ? qunsetenv("APPDATA") : qputenv("APPDATA", m_appdata);
        m_dominio.isNull() ? qunsetenv("USERDOMAIN") : qputenv("USERDOMAIN", m_dominio);
    }
    // Writes a whole new Tavu.ini on each call, so nothing is left from the call before. The text
    // starts inside [TAVU], and a test that needs another section opens it within the argument.
    void ini(const QString &secaoTavu) { escreve(exe.file(QStringLiteral("Tavu.ini")), QStringLiteral("[TAVU]\r\n") + secaoTavu); }

    TempPasta exe;
    TempPasta pastaUsuario;

private:
    QByteArray m_appdata, m_dominio;
};
} // namespace

TEST_F(ConfiguracaoTest, CaminhoBasePorTipo)
{
    struct Caso {
        const char *ini;
        const char *tipo;
        const char *esperado;
    };
    // B gives the path the connections use, D the folder as this workstation sees it, in either
    // case of letter. A trailing A steps back one year, or as many as the digit after it: from
    // 2024, BA gives ARQ2023, ba2 gives ARQ2022 and DA3 gives ARQ2021. The closing separator is a
    // slash only when SO_Servidor is exactly LINUX, and otherwise a backslash, even after a path
    // written with slashes. D behind a server is the exception, with this machine's own separator.
    const Caso casos[] = {
        // No server: plain local paths with the server's separator.
        {"Ano=2024\r\nCaminho_Base_Dados=C:\\TAVU\\\r\n", "B", "C:\\TAVU\\ARQ2024\\"},
        {"Ano=2024\r\nCaminho_Base_Dados=C:\\TAVU\\\r\n", "D", "C:\\TAVU\\ARQ2024\\"},
        {"Ano=2024\r\nCaminho_Base_Dados=C:\\TAVU\\\r\n", "b", "C:\\TAVU\\ARQ2024\\"},
        {"Ano=2024\r\nCaminho_Base_Dados=/dados/\r\nSO_Servidor=LINUX\r\n", "B", "/dados/ARQ2024/"},
        {"Ano=2024\r\nCaminho_Base_Dados=/dados/\r\nSO_Servidor=LINUX\r\n", "BA", "/dados/ARQ2023/"},
        {"Ano=2024\r\nCaminho_Base_Dados=/dados/\r\nSO_Servidor=LINUX\r\n", "DA3", "/dados/ARQ2021/"},
        {"Ano=2024\r\nCaminho_Base_Dados=/dados/\r\nSO_Servidor=LINUX\r\n", "ba2", "/dados/ARQ2022/"},
        // A server: host and colon in front of the server's path; the workstation's folder
        // comes from Diretorio_Servidor with this machine's separator.
        {"Ano=2024\r\nServidor=srv01\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/opt/tavu/\r\nDiretorio_Servidor=/mnt/tavu/\r\n", "B", "srv01:/opt/tavu/ARQ2024/"},
        {"Ano=2024\r\nServidor=srv01/3051\r\nCaminho_Base_Dados=D:\\TAVU\\\r\nDiretorio_Servidor=/mnt/tavu/\r\n", "B", "srv01/3051:D:\\TAVU\\ARQ2024\\"},
        {"Ano=2024\r\nServidor=srv01\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/opt/tavu/\r\nDiretorio_Servidor=/mnt/tavu/\r\n", "D", "/mnt/tavu/ARQ2024/"},
        {"Ano=2024\r\nServidor=srv01\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/opt/tavu/\r\nDiretorio_Servidor=/mnt/tavu/\r\n", "BA", "srv01:/opt/tavu/ARQ2023/"},
        {"Ano=2024\r\nServidor=srv01\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/opt/tavu/\r\nDiretorio_Servidor=/mnt/tavu/\r\n", "DA", "/mnt/tavu/ARQ2023/"},
        // No year: the folder is "ARQ" alone.
        {"Caminho_Base_Dados=/dados/\r\nSO_Servidor=LINUX\r\n", "B", "/dados/ARQ/"},
        // Keys are found whatever their case; values are trimmed.
        {"ano = 2030 \r\ncaminho_base_dados= /x/ \r\nso_servidor=LINUX\r\n", "B", "/x/ARQ2030/"},
        // "LINUX" must be exact.
        {"Ano=2024\r\nCaminho_Base_Dados=/d/\r\nSO_Servidor=linux\r\n", "B", "/d/ARQ2024\\"},
    };
    for (const Caso &c : casos) {
        // Rewritten for each case, and the new contents must count at once: a value remembered
        // from the case before would give the wrong path.
        ini(QString::fromUtf8(c.ini));
        EXPECT_EQ(CaminhoBase(QString::fromUtf8(c.tipo)), QString::fromUtf8(c.esperado)) << c.ini << " / " << c.tipo;
    }
}

TEST_F(ConfiguracaoTest, CaminhoBaseRtmCriaAPasta)
{
    TempPasta base;
    // Neither "sub" nor "RTM" exists yet, so both levels have to be created. The RTM folder sits
    // directly under the base folder, with no year in its path.
    ini(QStringLiteral("Ano=2024\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%1/sub/\r\n").arg(base.path()));
    const QString rtm = CaminhoBase(QStringLiteral("RTM"));
    EXPECT_EQ(rtm, base.path() + QStringLiteral("/sub/RTM/"));
    EXPECT_TRUE(QDir(rtm).exists());

    // A plain file stands where a folder is needed. That makes the creation fail for every user,
    // while a folder without write permission would not stop an administrator.
    QFile arquivo(base.file(QStringLiteral("bloqueio")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    ini(QStringLiteral("Ano=2024\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%1/bloqueio/\r\n").arg(base.path()));
    try {
        CaminhoBase(QStringLiteral("RTM"));
        // Reached only if nothing was thrown. It records the failure and leaves the test.
        FAIL() << "sem erro";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não é possível criar o diretório: "))) << e.message().toStdString();
    }
}

TEST_F(ConfiguracaoTest, AnoNaoNumericoNoAnoAnterior)
{
    ini(QStringLiteral("Ano=20x4\r\nCaminho_Base_Dados=/d/\r\n"));
    // Stepping back a year needs a number, so "20x4" fails here. The current year's folder only
    // joins the text to "ARQ", which is why the same value passes in the next check.
    EXPECT_THROW(CaminhoBase(QStringLiteral("BA")), ConversionError);
    EXPECT_EQ(CaminhoBase(QStringLiteral("B")), QStringLiteral("/d/ARQ20x4\\"));
}

TEST_F(ConfiguracaoTest, ArquivoIniSemDiferencaDeCaixaNoNome)
{
    escreve(exe.file(QStringLiteral("TAVU.INI")), QStringLiteral("[Tavu]\r\nano=2011\r\n"));
    // The section is written "Tavu" and the key "ano" in the file, and both are asked for in
    // another case.
    EXPECT_EQ(LeConfiguracao(QStringLiteral("TAVU"), QStringLiteral("Ano"), QString()), QStringLiteral("2011"));
    GravaConfiguracao(QStringLiteral("QUILBERA"), QStringLiteral("QUADRO2"), QStringLiteral("C"));
    EXPECT_EQ(LeConfiguracao(QStringLiteral("quilbera"), QStringLiteral("quadro2"), QString()), QStringLiteral("C"));
    // Adding a section must leave the value that was already in the file readable.
    EXPECT_EQ(LeConfiguracao(QStringLiteral("TAVU"), QStringLiteral("ano"), QString()), QStringLiteral("2011"));
    EXPECT_FALSE(QFile::exists(exe.file(QStringLiteral("Tavu.ini"))));   // written in the file that was found
}

TEST_F(ConfiguracaoTest, SemTerminalServicesUsaAPastaDoExecutavel)
{
    ini(QStringLiteral("Ano=2024\r\n"));
    // The answer ends with a separator, so callers can append a file name directly.
    EXPECT_EQ(PastaIni(QStringLiteral("TAVU.INI"), false), exe.path() + QLatin1Char('/'));
    // The per-user folder must stay untouched, without even an empty directory, when the key is
    // absent.
    EXPECT_TRUE(QDir(pastaUsuario.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(ConfiguracaoTest, TerminalServicesCopiaUmaVezPorUsuario)
{
    // The spaces around S are deliberate: the value has to be trimmed before it is compared.
    ini(QStringLiteral("Ano=2024\r\nTERMINAL_SERVICES= S \r\n"));
    // First user.
    const QString primeira = PastaIni(QStringLiteral("TAVU.INI"), false);
    EXPECT_EQ(primeira, pastaUsuario.path() + QStringLiteral("/Veltrana/TAVU_8/"));
    // The copy takes the name that was asked for, TAVU.INI, although the source is called
    // Tavu.ini.
    EXPECT_TRUE(QFile::exists(primeira + QStringLiteral("TAVU.INI")));
    // The user's copy is never overwritten afterwards.
    escreve(primeira + QStringLiteral("TAVU.INI"), QStringLiteral("[TAVU]\r\nAno=1999\r\nTERMINAL_SERVICES=S\r\n"));
    // The two files now disagree: 2024 beside the executable, 1999 in the user's folder. Reading
    // 1999 below proves both that the copy was kept and that the settings are read from it.
    ini(QStringLiteral("Ano=2024\r\nTERMINAL_SERVICES=S\r\n"));
    EXPECT_EQ(PastaIni(QStringLiteral("TAVU.INI"), false), primeira);
    EXPECT_EQ(LeConfiguracao(QStringLiteral("TAVU"), QStringLiteral("Ano"), QString()), QStringLiteral("1999"));
    // A second user gets a copy of his own.
    TempPasta outro;
    // Another APPDATA is all it takes to act as another user. TearDown puts back the value saved
    // in SetUp, so this change does not leak into other tests.
    qputenv("APPDATA", outro.path().toUtf8());
    const QString segunda = PastaIni(QStringLiteral("TAVU.INI"), false);
    EXPECT_EQ(segunda, outro.path() + QStringLiteral("/Veltrana/TAVU_8/"));
    // The second copy is made from the file beside the executable, so it holds 2024 and not the
    // first user's 1999.
    EXPECT_EQ(LeConfiguracao(QStringLiteral("TAVU"), QStringLiteral("Ano"), QString()), QStringLiteral("2024"));
    EXPECT_TRUE(le(primeira + QStringLiteral("TAVU.INI")).contains(QStringLiteral("1999")));
}

TEST_F(ConfiguracaoTest, TerminalServicesComPastaDaCidade)
{
    TempPasta raiz;
    // The city is the folder above the executable's own. Its spaces become underscores in the
    // user's path: "Prefeitura de Teste" turns into "Prefeitura_de_Teste".
    const QString pastaExe = raiz.path() + QStringLiteral("/Prefeitura de Teste/velsaro");
    ASSERT_TRUE(QDir().mkpath(pastaExe));
    // Replaces the folder set in SetUp, so the configuration has to be written here by hand: ini()
    // would still write to the former one.
    DefinePastaExecutavel(pastaExe);
    escreve(pastaExe + QStringLiteral("/Tavu.ini"),
            QStringLiteral("[TAVU]\r\nTERMINAL_SERVICES=S\r\nTERMINAL_SERVICES_INSTALL_VELTRANA_CIDADE_TAVU_EXES=S\r\n"));
    EXPECT_EQ(PastaIni(QStringLiteral("Tavu.ini"), false), pastaUsuario.path() + QStringLiteral("/Veltrana/Prefeitura_de_Teste/TAVU_8/"));
}

TEST_F(ConfiguracaoTest, PastaDoUsuarioQueNaoPodeSerCriadaVoltaAoPadrao)
{
    // A plain file named Veltrana keeps the folder of that name from being created. The answer
    // must then be the executable's folder, with no exception, so that the program can still
    // start.
    QFile bloqueio(pastaUsuario.file(QStringLiteral("Veltrana")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    ini(QStringLiteral("TERMINAL_SERVICES=S\r\n"));
    EXPECT_EQ(PastaIni(QStringLiteral("TAVU.INI"), false), exe.path() + QLatin1Char('/'));
}

TEST_F(ConfiguracaoTest, GravarPreservaAsOutrasLinhas)
{
    ini(QStringLiteral("; comentário\r\nAno=2024\r\n\r\n[QUILBERA]\r\nOUTRA=1\r\n"));
    // The first write adds the key to a section that lacks it, the second finds it there. Counting
    // one "QUADRO2=" at the end shows that the second replaced the line and did not add another.
    GravaConfiguracao(QStringLiteral("QUILBERA"), QStringLiteral("QUADRO2"), QStringLiteral("O"));
    GravaConfiguracao(QStringLiteral("QUILBERA"), QStringLiteral("QUADRO2"), QStringLiteral("C"));
    const QString texto = le(exe.file(QStringLiteral("Tavu.ini")));
    EXPECT_TRUE(texto.contains(QStringLiteral("; comentário")));
    EXPECT_TRUE(texto.contains(QStringLiteral("OUTRA=1")));
    EXPECT_EQ(texto.count(QStringLiteral("QUADRO2=")), 1);
    EXPECT_EQ(LeConfiguracao(QStringLiteral("QUILBERA"), QStringLiteral("QUADRO2"), QString()), QStringLiteral("C"));
}

TEST(VersaoProgramaTest, QuatroNumeros)
{
    // split keeps empty parts and toInt refuses them, so a version such as "1..2.3" has four parts
    // and still fails.
    const QStringList partes = VersaoPrograma().split(QLatin1Char('.'));
    ASSERT_EQ(partes.size(), 4);
    for (const QString &p : partes) {
        bool ok = false;
        p.toInt(&ok);
        EXPECT_TRUE(ok);
    }
}

namespace {
// Compares files as raw bytes. Reading through le() would decode them as UTF-8, and different
// invalid bytes could then come out as the same replacement character.
QByteArray bytesDe(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes with no conversion, which the cases in the suite's code page need: escreve()
// would turn them into UTF-8.
void gravaBytes(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// The suite's other programs read the file in their own code page: a write changes the
// one line of its key and leaves every other byte as it was.
TEST_F(ConfiguracaoTest, GravarMantemCodificacaoEFinsDeLinha)
{
    // antes and depois are whole files, while valor is text: how it is encoded is up to the write,
    // which has to follow the encoding of the file it finds.
    struct Caso {
        const char *nome;
        QByteArray antes;
        const char *secao;
        const char *chave;
        QString valor;
        QByteArray depois;
    };
    // A new key goes after the last line of its section and before the blank line that parts it
    // from the next: Nome lands under Cidade, not under [X]. A new section goes to the end, after
    // a blank line. Line ends follow those already in the file. When adding a case, mind that a \x
    // escape swallows every hex digit after it: "\xE3o" is fine, but a letter from a to f there
    // would be taken as part of the number.
    const Caso casos[] = {
        {"Windows-1252 com CR LF, chave existente",
         "[TAVU]\r\nCidade=S\xE3o Jo\xE3o\r\n[QUILBERA]\r\nQUADRO2=O\r\n", "QUILBERA", "QUADRO2", QStringLiteral("C"),
         "[TAVU]\r\nCidade=S\xE3o Jo\xE3o\r\n[QUILBERA]\r\nQUADRO2=C\r\n"},
        {"Windows-1252, valor acentuado e o euro",
         "[TAVU]\r\nCidade=S\xE3o Jo\xE3o\r\n", "analytics", "Nome", QStringLiteral("Ação €"),
         "[TAVU]\r\nCidade=S\xE3o Jo\xE3o\r\n\r\n[analytics]\r\nNome=A\xE7\xE3o \x80\r\n"},
        {"UTF-8 com marca de ordem",
         "\xEF\xBB\xBF[TAVU]\r\nCidade=S\xC3\xA3o\r\n", "TAVU", "Ano", QStringLiteral("2024"),
         "\xEF\xBB\xBF[TAVU]\r\nCidade=S\xC3\xA3o\r\nAno=2024\r\n"},
        {"UTF-8 sem marca, fins de linha LF, valor acentuado",
         "[TAVU]\nCidade=S\xC3\xA3o\n\n[X]\nA=1\n", "TAVU", "Nome", QStringLiteral("João"),
         "[TAVU]\nCidade=S\xC3\xA3o\nNome=Jo\xC3\xA3o\n\n[X]\nA=1\n"},
        {"última linha sem fim de linha",
         "[TAVU]\r\nAno=2023", "TAVU", "Servidor", QStringLiteral("srv"),
         "[TAVU]\r\nAno=2023\r\nServidor=srv\r\n"},
        {"a chave guarda sua grafia e os espaços em volta do igual",
         "[quilbera]\r\nquadro2 = O\r\n; QUADRO2=x\r\n", "QUILBERA", "QUADRO2", QStringLiteral("C"),
         "[quilbera]\r\nquadro2 = C\r\n; QUADRO2=x\r\n"},
        {"bytes indefinidos do código de página voltam iguais",
         "[A]\r\nX=\x81\x8D\x8F\x90\x9D\r\n", "A", "Y", QStringLiteral("1"),
         "[A]\r\nX=\x81\x8D\x8F\x90\x9D\r\nY=1\r\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = exe.file(QStringLiteral("Tavu.ini"));
        gravaBytes(arquivo, c.antes);
        GravaConfiguracao(QString::fromLatin1(c.secao), QString::fromLatin1(c.chave), c.valor);
        // The whole file is compared, so a byte changed anywhere else fails the case too.
        EXPECT_EQ(bytesDe(arquivo), c.depois);
        // Reading back has to undo the encoding of the write, whichever of the two the file uses.
        EXPECT_EQ(LeConfiguracao(QString::fromLatin1(c.secao), QString::fromLatin1(c.chave), QString()), c.valor.trimmed());
    }
}

TEST_F(ConfiguracaoTest, LeituraEntendeOCodigoDePaginaDaSuite)
{
    // Bytes 96 and 80 are a dash and the euro sign in Windows-1252 but control characters in
    // Latin-1, so this also tells those two encodings apart. The accented letters alone would not.
    gravaBytes(exe.file(QStringLiteral("Tavu.ini")), "[TAVU]\r\nCidade=S\xE3o Jo\xE3o \x96 \x80\r\n");
    EXPECT_EQ(LeConfiguracao(QStringLiteral("TAVU"), QStringLiteral("Cidade"), QString()), QStringLiteral("São João – €"));
}

TEST_F(ConfiguracaoTest, ValorQueOCodigoDePaginaNaoGuardaNaoEstragaOArquivo)
{
    const QByteArray antes = "[TAVU]\r\nCidade=S\xE3o\r\n";
    gravaBytes(exe.file(QStringLiteral("Tavu.ini")), antes);
    // Windows-1252 has no such characters, and the lone E3 byte keeps the file from being valid
    // UTF-8. The write must throw instead of storing question marks, and must do so before
    // touching the file, as the comparison of bytes below confirms.
    EXPECT_THROW(GravaConfiguracao(QStringLiteral("TAVU"), QStringLiteral("Nome"), QStringLiteral("日本")), Error);
    EXPECT_EQ(bytesDe(exe.file(QStringLiteral("Tavu.ini"))), antes);
}

TEST_F(ConfiguracaoTest, EsperaConexaoDaConfiguracaoOuPadrao)
{
    // Only a whole number above zero is taken. A missing key, zero, a negative number and text all
    // fall back to the default, so no setting can lead to a wait of zero.
    const struct {
        const char *valor;
        int segundos;
    } casos[] = {{nullptr, EsperaConexaoPadrao}, {"4", 4}, {"0", EsperaConexaoPadrao}, {"-3", EsperaConexaoPadrao}, {"x", EsperaConexaoPadrao}};
    for (const auto &c : casos) {
        // A null valor stands for the case without the key, so it is tested before each use as
        // text.
        SCOPED_TRACE(c.valor ? c.valor : "(sem chave)");
        ini(QStringLiteral("Ano=2024\r\n") + (c.valor ? QStringLiteral("[VELSARO]\r\nEsperaConexao=%1\r\n").arg(QLatin1String(c.valor)) : QString()));
        EXPECT_EQ(EsperaConexao(), c.segundos);
        // The access built for a connection must carry the same wait, or the setting would be read
        // but have no effect.
        EXPECT_EQ(AcessoSuite(QStringLiteral("/x.fdb")).esperaConexao, c.segundos);
    }
    // The start-up's reason names the server that did not answer.
    EXPECT_EQ(MotivoFalhaAbertura(QStringLiteral("connection rejected by remote interface\nNo answer from server \"10.1.1.1/3051\" within 4 second(s)")),
              QStringLiteral("o servidor de banco de dados \"10.1.1.1/3051\" não respondeu em 4 segundo(s) (a espera é a chave EsperaConexao da "
                             "seção VELSARO)"));
}

// The configuration serves only when it reads and names the folder of the databases from
// the root, as this machine or the server sees it; the message says what to fix.
TEST_F(ConfiguracaoTest, ConfereConfiguracaoRecusaOQueNaoServe)
{
    struct Caso {
        const char *ini;   // nullptr: no file
        const char *trecho; // nullptr: it serves
    };
    const Caso casos[] = {
        {nullptr, "O arquivo de configuração não foi encontrado: "},
        {"Ano=2024\r\n", "não informa a pasta dos bancos de dados (Caminho_Base_Dados"},
        {"Ano=2024\r\nCaminho_Base_Dados= \r\n", "não informa a pasta dos bancos de dados"},
        {"Ano=2024\r\nCaminho_Base_Dados=dados/\r\nSO_Servidor=LINUX\r\n", "(Caminho_Base_Dados=dados/) não é um caminho completo: informe-a a partir da raiz (começando por /)"},
        {"Ano=2024\r\nCaminho_Base_Dados=C:\\TAVU\\\r\n", "não é um caminho completo"},
        {"Ano=2024\r\nServidor=srv01\r\nCaminho_Base_Dados=TAVU\\\r\n", "não é um caminho completo: informe-a a partir da raiz do servidor"},
        {"Ano=2024\r\nCaminho_Base_Dados=/dados/\r\nSO_Servidor=LINUX\r\n", nullptr},
        {"Ano=2024\r\nServidor=srv01\r\nCaminho_Base_Dados=C:\\TAVU\\\r\n", nullptr},
        {"Ano=2024\r\nServidor=srv01\r\nCaminho_Base_Dados=\\\\nas\\TAVU\\\r\n", nullptr},
        {"Ano=2024\r\nServidor=srv01\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/opt/tavu/\r\n", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ini ? c.ini : "(sem arquivo)");
        // Removed first because the case without a file would otherwise find the one left by the
        // case before.
        QFile::remove(exe.file(QStringLiteral("Tavu.ini")));
        if (c.ini)
            ini(QString::fromUtf8(c.ini));
        try {
            ConfereConfiguracao();
            // Reached only when nothing was thrown, so the case has to be one that serves.
            EXPECT_EQ(c.trecho, nullptr);
        } catch (const Error &e) {
            // Stops here if a configuration that should serve was refused, and shows the message.
            // It also keeps a null pointer from being used as the expected text.
            ASSERT_NE(c.trecho, nullptr) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.trecho))) << e.message().toStdString();
        }
    }
    // A file in UTF-16 (its keys would read as empty) says so.
    QFile f(exe.file(QStringLiteral("Tavu.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString texto = QStringLiteral("[TAVU]\r\nAno=2024\r\nCaminho_Base_Dados=/dados/\r\n");
    // Each UTF-16 unit takes two bytes, hence the size doubled. No byte order mark is written, so
    // the encoding has to be recognised from the contents.
    f.write(reinterpret_cast<const char *>(texto.utf16()), texto.size() * 2);
    // Closed before the check so that the buffered text is in the file when it is read.
    f.close();
    try {
        ConfereConfiguracao();
        FAIL() << "sem erro";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("UTF-16"))) << e.message().toStdString();
    }
}

// The earlier exercises come from the installation as it was resolved: the folders ARQ<year>
// beside the current one's, oldest first, named as the connections open them (behind the
// server) and as this machine sees them; a later year, another folder or a folder whose
// database is missing change nothing of that rule.
TEST_F(ConfiguracaoTest, ExerciciosAnterioresDaInstalacaoResolvida)
{
    TempPasta dados;
    // The final separator is needed because folder and file names are appended to this path
    // directly.
    const QString raiz = QDir(dados.path()).absolutePath() + QLatin1Char('/');
    // Only 2021 and 2023 should be listed. 2024 is the current year, 2025 comes later, and RTM and
    // ARQX have no year in their names.
    for (const char *pasta : {"ARQ2021", "ARQ2023", "ARQ2024", "ARQ2025", "RTM", "ARQX"})
        ASSERT_TRUE(QDir(raiz).mkpath(QString::fromLatin1(pasta)));
    // Only 2023 gets a database file, and one that holds a single letter: the list is made without
    // opening any database. 2021 stays without one and must be listed all the same.
    escreve(raiz + QStringLiteral("ARQ2023/TAVU2023.FDB"), QStringLiteral("x"));
    ini(QStringLiteral("Ano=2024\r\nServidor=srv01\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/opt/tavu/\r\nDiretorio_Servidor=%1\r\n").arg(raiz));
    // Two roots are now known for the same folders: /opt/tavu/ as the server sees them and the
    // temporary folder as this machine does. Each exercise has to come back with both.
    const Instalacao instalacao = ResolveInstalacao();
    // The configuration is not read again: what the resolution answered serves alone.
    ini(QStringLiteral("Ano=2030\r\nCaminho_Base_Dados=/outra/\r\nSO_Servidor=LINUX\r\n"));
    const QList<BancoExercicio> anteriores = instalacao.exerciciosAnteriores();
    // Stops the test when the number differs, as the lines below index the list.
    ASSERT_EQ(anteriores.size(), 2);
    EXPECT_EQ(anteriores[0].ano, 2021);
    EXPECT_EQ(anteriores[0].banco, QStringLiteral("srv01:/opt/tavu/ARQ2021/TAVU2021.FDB"));
    // The file is named although it does not exist, so a caller can still tell which one is
    // missing.
    EXPECT_EQ(anteriores[0].arquivo, raiz + QStringLiteral("ARQ2021/TAVU2021.FDB"));
    EXPECT_EQ(anteriores[1].ano, 2023);
    EXPECT_EQ(anteriores[1].banco, QStringLiteral("srv01:/opt/tavu/ARQ2023/TAVU2023.FDB"));
    EXPECT_EQ(anteriores[1].arquivo, raiz + QStringLiteral("ARQ2023/TAVU2023.FDB"));

    // Without a server the connection's name is this machine's file.
    ini(QStringLiteral("Ano=2024\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%1\r\n").arg(raiz));
    const QList<BancoExercicio> locais = ResolveInstalacao().exerciciosAnteriores();
    ASSERT_EQ(locais.size(), 2);
    EXPECT_EQ(locais[1].banco, raiz + QStringLiteral("ARQ2023/TAVU2023.FDB"));
    // With no host in front, the name for the connection and the local file are the same string.
    EXPECT_EQ(locais[1].arquivo, locais[1].banco);
}
