/*
 * Checks how a SQL script is cut into statements and what running it leaves in the database.
 * Splitting is tested on text alone, without a connection. The run tests then send whole scripts
 * to a real Firebird database, either one created here or the one built by BancoTeste, and read
 * the tables afterwards to see what was kept. Together they fix the rules on terminators, line
 * numbers, rollback, errors and dialect.
 */
#include "platform/db/firebirdclient.h"
#include "platform/db/scriptrunner.h"
#include "support/bancoteste.h"
#include "support/temppasta.h"

#include <gtest/gtest.h>

namespace {
// The same pair creates the database and attaches to it in the test that does not use BancoTeste.
const QString kUsuario = QStringLiteral("GFKXPJR4");
const QString kSenha = QStringLiteral("kzub");
}

TEST(ScriptSplit, FollowsSetTermAndIgnoresTerminatorsInTextsAndComments)
{
    const QString script = QStringLiteral(
        "/* cabeçalho; com ponto e vírgula */\n"
        "CREATE TABLE A (X VARCHAR(10)); -- comentário; aqui\n"
        "INSERT INTO A VALUES ('a;b');\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P AS BEGIN INSERT INTO A VALUES ('^'); END^\n"
        "SET TERM ; ^\n"
        "COMMIT;\n"
        "   \n-- só comentário no fim\n");
    const QList<ScriptStatement> s = ScriptRunner::split(script);
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0].text, QStringLiteral("CREATE TABLE A (X VARCHAR(10))"));
    EXPECT_EQ(s[0].line, 2);
    EXPECT_EQ(s[1].text, QStringLiteral("INSERT INTO A VALUES ('a;b')"));
    EXPECT_EQ(s[1].line, 3);
    EXPECT_EQ(s[2].text, QStringLiteral("CREATE PROCEDURE P AS BEGIN INSERT INTO A VALUES ('^'); END"));
    EXPECT_EQ(s[2].line, 5);
    EXPECT_EQ(s[3].text, QStringLiteral("COMMIT"));
}

TEST(ScriptRunner, RunsDdlProceduresAndDataOnANewDatabase)
{
    TempPasta pasta;
    const QString arquivo = pasta.file(QStringLiteral("S.FDB"));
    // The file must exist before the attachment on the next line can open it.
    createDatabase(arquivo, kUsuario, kSenha);
    FirebirdAttachment banco(arquivo, kUsuario, kSenha);
    ScriptRunner runner(banco);
    runner.run(QStringLiteral(
        "SET SQL DIALECT 3;\n"
        "SET NAMES UTF8;\n"
        "CREATE TABLE CONTA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30));\n"
        "CREATE SEQUENCE GEN_CONTA;\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE NOVA_CONTA (NOME VARCHAR(30)) RETURNS (ID INTEGER) AS\n"
        "BEGIN\n"
        "  ID = NEXT VALUE FOR GEN_CONTA;\n"
        "  INSERT INTO CONTA (ID, NOME) VALUES (:ID, :NOME);\n"
        "END^\n"
        "SET TERM ; ^\n"
        "EXECUTE PROCEDURE NOVA_CONTA('Saúde');\n"
        "EXECUTE PROCEDURE NOVA_CONTA('Educação');\n"
        "SELECT * FROM CONTA;\n"
        "COMMIT;\n"));
    // Nine statements remain once the two SET TERM lines are consumed, yet the count is six, so it
    // is not simply the number of statements in the script.
    EXPECT_EQ(runner.statementsExecuted(), 6);
    const QList<QVariantList> rows = banco.select(QStringLiteral("SELECT ID, NOME FROM CONTA ORDER BY ID"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("Saúde"));
    EXPECT_EQ(rows[1][1].toString(), QStringLiteral("Educação"));
}

// The first insert disappears with the ROLLBACK while the table created after it stays. Row '02'
// comes later and has no COMMIT behind it, yet it must be readable once the run ends.
TEST(ScriptRunner, RollbackUndoesDataButNotDdl)
{
    BancoTeste banco;
    banco.executaScript(QStringLiteral("INSERT INTO FONGRUPO (FONGRUPO) VALUES ('01');\n"
                                       "CREATE TABLE NOVA (X INTEGER);\n"
                                       "ROLLBACK;\n"
                                       "INSERT INTO FONGRUPO (FONGRUPO) VALUES ('02');\n"));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT LIST(FONGRUPO) FROM FONGRUPO")).toString(), QStringLiteral("02"));
    // A count of 0 is the proof that the table exists, since querying a missing table would throw.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM NOVA")).toInt(), 0);
}

TEST(ScriptRunner, FailingStatementNamesItsLine)
{
    BancoTeste banco;
    try {
        banco.executaScript(QStringLiteral("INSERT INTO FONGRUPO (FONGRUPO) VALUES ('01');\n"
                                           "\n"
                                           "INSERT INTO NAO_EXISTE VALUES (1);\n"));
        FAIL() << "script with an unknown table ran";
    } catch (const ServerError &e) {
        EXPECT_EQ(e.statusCode(), 335544569);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Table unknown"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Script, linha 3:"))) << e.message().toStdString();
    }
    // The run's uncommitted data went with it.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO")).toInt(), 0);
}

// Dialect 3 is accepted in the run test above; asking for dialect 1 has to stop the script with an
// error.
TEST(ScriptRunner, RefusesAnotherDialect)
{
    BancoTeste banco;
    EXPECT_THROW(banco.executaScript(QStringLiteral("SET SQL DIALECT 1;")), Error);
}
