// The database log context on an embedded database: the session's context variables read
// back with RDB$GET_CONTEXT, the excluded tables, the free texts through ADDLOG.
#include "audit/AmbienteAuditoria.h"
#include "audit/LogDB.h"
#include "audit/MaquinaLocal.h"
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "platform/errors.h"
#include "shell/Configuracao.h"
#include "shell/LigacaoAuditoria.h"
#include "support/bancoteste.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// Checks the audit log's session context and its free-text rows on an embedded Firebird database,
// reading results back from the server and not from the log object. The fixture prepares a
// connection but leaves it closed; CriaLogDB opens it and sends the context variables, which
// contexto then selects one at a time. It must use that same connection, since USER_SESSION values
// belong to one attachment and end with it. Rows written to LOG_DB are read through the test
// database helper after the connection is closed. The LogDBRegras tests need no database and cover
// creation errors and text rules.
QString contexto(DbConnection &c, const QString &variavel)
{
    TFDQuery q(&c);
    // Context values carry the database's own code page.
    q.setSql(QStringLiteral("SELECT CAST(RDB$GET_CONTEXT('USER_SESSION', :V) AS VARCHAR(255) CHARACTER SET WIN1252) AS V "
                            "FROM RDB$DATABASE"));
    q.setParam(QStringLiteral("V"), variavel);
    q.open();
    // RDB$GET_CONTEXT gives null for a variable the session never set; the marker keeps that apart
    // from an empty value.
    return q.isNull(QStringLiteral("V")) ? QStringLiteral("<null>") : q.asString(QStringLiteral("V"));
}

// GoogleTest builds a new fixture for each test, so each one starts with its own database object
// and a connection that has only its parameters filled in. The first CriaLogDB call is then the
// one that connects.
class LogDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LigaAuditoria();
        conexao.params().database = banco.path();
        conexao.params().user = BancoTeste::usuario();
        conexao.params().password = BancoTeste::senha();
    }
    void TearDown() override { conexao.close(); }
    // Declared before conexao so that it is destroyed after it: members are destroyed in reverse
    // order.
    BancoTeste banco;
    TFDConnection conexao;
};
} // namespace

TEST(LogDBRegras, ErrosDeCriacao)
{
    try {
        CriaLogDB(nullptr);
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Obrigado informar a conexão!!!"));
    }
    try {
        // Direct construction compiles but throws, with a message that sends the caller to the
        // instance accessor.
        TLogDB direto;
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não use o constructor da classe diretamente, recupere a instância ativa com TLogDB.GetInstance"));
    }
}

TEST(LogDBRegras, ProcessoWebEUsuarioDoSistema)
{
    struct Caso {
        const char *caminho, *nome, *web;
    };
    // A network path or a DLL makes the session a web one. Four backslashes in the literal are two
    // in the text, so velsaro.exe gives S by its path, while libvelsaro.dll gives S from a local
    // path by its extension.
    const Caso casos[] = {
        {"/opt/velsaro/velsaro", "velsaro", "N"},
        {"\\\\servidor\\tavu\\velsaro.exe", "velsaro.exe", "S"},
        {"//servidor/tavu/velsaro", "velsaro", "S"},
        {"/opt/velsaro/libvelsaro.dll", "libvelsaro.dll", "S"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TLogDB::sessaoWeb(QString::fromLatin1(c.caminho), QString::fromLatin1(c.nome)), QString::fromLatin1(c.web)) << c.caminho;
    // The limit lies between 19 and 20 characters: the 19-digit name is kept, the 20-digit one
    // becomes Unknown, and so does an empty one.
    EXPECT_EQ(MaquinaLocal::usuarioSistema(QStringLiteral("1234567890123456789")), QStringLiteral("1234567890123456789"));
    EXPECT_EQ(MaquinaLocal::usuarioSistema(QStringLiteral("12345678901234567890")), QStringLiteral("Unknown"));
    EXPECT_EQ(MaquinaLocal::usuarioSistema(QString()), QStringLiteral("Unknown"));
    // The address goes in brackets only when there is a name before it; when either part is empty,
    // the other stands alone.
    EXPECT_EQ(MaquinaLocal::textoComputador(QStringLiteral("PC1"), QStringLiteral("10.0.0.2")), QStringLiteral("PC1 (10.0.0.2)"));
    EXPECT_EQ(MaquinaLocal::textoComputador(QStringLiteral("PC1"), QString()), QStringLiteral("PC1"));
    EXPECT_EQ(MaquinaLocal::textoComputador(QString(), QStringLiteral("10.0.0.2")), QStringLiteral("10.0.0.2"));
    EXPECT_LE(MaquinaLocal::nomeComputador().size(), 15);
}

TEST_F(LogDBTest, ConectaEEnviaOContextoDaSessao)
{
    ASSERT_FALSE(conexao.isConnected());
    ILogDBPtr log = CriaLogDB(&conexao);
    ASSERT_TRUE(conexao.isConnected());
    const QString caminho = QCoreApplication::applicationFilePath();
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_WEB")), QStringLiteral("N"));
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_PROCESSO_CAM")), caminho);
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_PROCESSO_NOME")), QFileInfo(caminho).fileName());
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_PROCESSO_VRS")), VersaoPrograma());
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_COMPUTADOR")), MaquinaLocal::textoComputador());
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_TIPOCNX")), QStringLiteral("TERMINAL"));
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_USER_SO")), MaquinaLocal::usuarioSistema());
    // Compared by substring, so the rest of the server's version text may vary.
    EXPECT_TRUE(contexto(conexao, QStringLiteral("SESSION_CONECTADO_FB")).contains(QStringLiteral("Firebird 3.0")));

    // Both values are trimmed before they are sent, and the apostrophe and the accented letter
    // must arrive unchanged.
    log->logNomeUsuarioTAVU(QStringLiteral("  Maria d'Ávila  ")).logCpfUsuarioTAVU(QStringLiteral(" 123.456.789-00 "));
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_USER")), QStringLiteral("Maria d'Ávila"));
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_CPF")), QStringLiteral("123.456.789-00"));
    log->logDesligado();
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_LOG")), QStringLiteral("N"));
    log->logLigado();
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_LOG")), QStringLiteral("S"));

    // An open connection is used as it is: no context sent again.
    conexao.executeDirect(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_WEB', 'X')"));
    // Sending the context again would turn the planted X back into N, the value this program's
    // path gave above.
    CriaLogDB(&conexao);
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_WEB")), QStringLiteral("X"));
}

TEST_F(LogDBTest, TabelasIgnoradasSeAcumulamNoObjeto)
{
    ILogDBPtr log = CriaLogDB(&conexao);
    // Each call trims its name and writes the whole list again, joined by semicolons: " A " and
    // then "B" give "A;B".
    log->addTabelaIgnoraLog(QStringLiteral(" A ")).addTabelaIgnoraLog(QStringLiteral("B"));
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_EXCEPT_TABLES")), QStringLiteral("A;B"));
    // The list lives in the object, not in the session: a new object starts empty, and its first
    // write replaces "A;B" with "C".
    CriaLogDB(&conexao)->addTabelaIgnoraLog(QStringLiteral("C"));
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_EXCEPT_TABLES")), QStringLiteral("C"));
}

TEST_F(LogDBTest, TextosLivresPeloADDLOG)
{
    ILogDBPtr log = CriaLogDB(&conexao);
    log->logNomeUsuarioTAVU(QStringLiteral("JOSE"));
    // Blank and empty texts must write no row, with or without a table name.
    log->addTextoLog(QStringLiteral("   "), -1).addTextoLog(QStringLiteral(""), TAcaoLogDB::BACKUP, QStringLiteral("X"), -1);
    conexao.close();
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM LOG_DB")).toLongLong(), 0);

    // Closing ended the session and its context, so the user name has to be sent again on the new
    // connection.
    log = CriaLogDB(&conexao);
    log->logNomeUsuarioTAVU(QStringLiteral("JOSÉ"));
    // Without an action the row is stored as MSG. Texts are trimmed, and the table name is stored
    // in upper case.
    log->addTextoLog(QStringLiteral("  primeira  "), -1)
        .addTextoLog(QStringLiteral("segunda"), TAcaoLogDB::BACKUP, -1)
        .addTextoLog(QStringLiteral("terceira"), TAcaoLogDB::LAYOUT, QStringLiteral("  "), -1)
        .addTextoLog(QStringLiteral("quarta 'com aspas'"), TAcaoLogDB::ALTEROU, QStringLiteral("rb_relatorios"), -1);
    conexao.close();
    const auto linhas = banco.linhas(QStringLiteral("SELECT USUARIO, ACAO, TABELA, LOG, NOMEARQ FROM LOG_DB ORDER BY PK_LOG_DB"));
    ASSERT_EQ(linhas.size(), 4);
    const char *const esperado[][3] = {{"MSG", "", "primeira"}, {"BACKUP", "", "segunda"}, {"LAYOUT", "", "terceira"},
                                       {"ALTEROU", "RB_RELATORIOS", "quarta 'com aspas'"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(linhas[i][0].toString(), QStringLiteral("JOSÉ"));
        EXPECT_EQ(linhas[i][1].toString(), QString::fromLatin1(esperado[i][0]));
        EXPECT_EQ(linhas[i][2].toString(), QString::fromLatin1(esperado[i][1]));
        // toString gives an empty string for null as well, so this check is what proves that a
        // missing or blank table is stored as null: rows 0 to 2 are null, row 3 is not.
        EXPECT_EQ(linhas[i][2].isNull(), esperado[i][1][0] == 0);
        EXPECT_EQ(linhas[i][3].toString(), QString::fromLatin1(esperado[i][2]));
        EXPECT_EQ(linhas[i][4].toString(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    }
}
