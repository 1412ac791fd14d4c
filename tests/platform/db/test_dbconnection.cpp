// The connection over the client library's object API: the transaction parameters the
// server reports, a commit that fails, what close() and destruction do with open work,
// and values going in and out as the program's datasets expect them.
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/errors.h"
#include "support/bancoteste.h"
#include "support/ouvintemudo.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Runs DbConnection against a Firebird server. Fixture tests point `conexao` at the database that
// `banco` provides and never call open(), so the first statement or startTransaction() has to
// connect. Rows are written through the connection and counted through `banco`, which shows what
// was really committed rather than what the writer sees. A Parametros row pairs the settings asked
// of the client with the two values the server's monitoring table must then report. The last test
// stands outside the fixture because it needs a listener instead of a database.
struct Parametros {
    TransactionIsolation isolamento;
    bool espera;
    // Counts only when `espera` is true; 0 then means waiting without limit.
    int limiteSegundos;
    int modoNoServidor;    // MON$ISOLATION_MODE: 1 snapshot, 2 read committed (record versions)
    int esperaNoServidor;  // MON$LOCK_TIMEOUT: -1 without limit, 0 no wait
};

class ConexaoBanco : public ::testing::Test {
protected:
    void SetUp() override
    {
        conexao.params().database = banco.path();
        conexao.params().user = BancoTeste::usuario();
        conexao.params().password = BancoTeste::senha();
    }

    // An empty name counts the whole table. The name goes into the SQL text between quotes, so it
    // must not contain one itself.
    int documentos(const QString &nome = QString())
    {
        return banco.valor(nome.isEmpty() ? QStringLiteral("SELECT COUNT(*) FROM XMLFORFILES")
                                          : QStringLiteral("SELECT COUNT(*) FROM XMLFORFILES WHERE NOMEARQUIVO = '%1'").arg(nome))
            .toInt();
    }
    // Starts no transaction: inside an open one the row waits for its end, otherwise the insert
    // commits by itself.
    void insere(DbConnection &c, const QString &nome)
    {
        c.execute(QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO) VALUES (:N)"), {{QStringLiteral("N"), nome}});
    }
    // The query looks up the row of the very transaction it runs in, so with none open it reports
    // the one begun for this statement.
    static QPair<int, int> transacaoAtual(DbConnection &c)
    {
        DbQuery q(&c);
        q.setSql(QStringLiteral("SELECT MON$ISOLATION_MODE AS MODO, MON$LOCK_TIMEOUT AS ESPERA FROM MON$TRANSACTIONS "
                                "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION"));
        q.open();
        return {q.asInteger(QStringLiteral("MODO")), q.asInteger(QStringLiteral("ESPERA"))};
    }

    // Declared before `conexao` so that it is destroyed after it: the connection goes first, then
    // the database object.
    BancoTeste banco;
    DbConnection conexao;
};

class ParametrosDaTransacao : public ConexaoBanco, public ::testing::WithParamInterface<Parametros> {};

} // namespace

TEST_P(ParametrosDaTransacao, OServidorVeOQueAConexaoPediu)
{
    const Parametros p = GetParam();
    conexao.params().isolation = p.isolamento;
    conexao.params().waitOnLocks = p.espera;
    conexao.params().lockTimeoutSeconds = p.limiteSegundos;
    const QPair<int, int> esperado {p.modoNoServidor, p.esperaNoServidor};
    EXPECT_EQ(transacaoAtual(conexao), esperado);   // the statement's own transaction
    conexao.startTransaction();
    EXPECT_EQ(transacaoAtual(conexao), esperado);
    conexao.rollback();
}

// The last two rows differ only in waiting: a limit of 7 gives 7 when waiting, and 0 when not,
// since the limit is then ignored.
INSTANTIATE_TEST_SUITE_P(Casos, ParametrosDaTransacao,
                         ::testing::Values(Parametros {TransactionIsolation::Snapshot, true, 0, 1, -1},
                                           Parametros {TransactionIsolation::ReadCommitted, true, 0, 2, -1},
                                           Parametros {TransactionIsolation::ReadCommitted, true, 7, 2, 7},
                                           Parametros {TransactionIsolation::ReadCommitted, false, 7, 2, 0}));

TEST_F(ConexaoBanco, CommitQueFalhaDeixaATransacaoAbertaParaORollback)
{
    // The trigger fires on every commit in this database but raises only while a RECUSA.XML row is
    // visible, so other commits pass. SET TERM keeps the semicolons in its body from ending the
    // statement.
    banco.executaScript(QStringLiteral("CREATE EXCEPTION E_RECUSA 'commit recusado';\n"
                                       "SET TERM ^ ;\n"
                                       "CREATE TRIGGER T_RECUSA ACTIVE ON TRANSACTION COMMIT AS BEGIN\n"
                                       "  IF (EXISTS(SELECT 1 FROM XMLFORFILES WHERE NOMEARQUIVO = 'RECUSA.XML')) THEN\n"
                                       "    EXCEPTION E_RECUSA;\n"
                                       "END^\n"
                                       "SET TERM ; ^\n"));
    conexao.startTransaction();
    insere(conexao, QStringLiteral("A.XML"));
    insere(conexao, QStringLiteral("RECUSA.XML"));
    EXPECT_THROW(conexao.commit(), DatabaseError);
    // The failed commit must not end the transaction, or the rollback below would have nothing to
    // undo.
    EXPECT_TRUE(conexao.inTransaction());
    conexao.rollback();
    EXPECT_FALSE(conexao.inTransaction());

    // A statement on its own commits on its own, and fails the same way.
    EXPECT_THROW(insere(conexao, QStringLiteral("RECUSA.XML")), DatabaseError);
    insere(conexao, QStringLiteral("B.XML"));
    conexao.close();
    // A.XML went with the rollback and the lone RECUSA.XML was refused, which leaves B.XML.
    EXPECT_EQ(documentos(), 1);
    EXPECT_EQ(documentos(QStringLiteral("B.XML")), 1);
}

// A.XML is dropped by close() and B.XML by the destructor at the end of the inner block, hence a
// count of 0.
TEST_F(ConexaoBanco, FecharOuDestruirDesfazOQueNaoFoiConfirmado)
{
    conexao.startTransaction();
    insere(conexao, QStringLiteral("A.XML"));
    conexao.close();
    EXPECT_FALSE(conexao.inTransaction());
    {
        DbConnection outra;
        outra.params() = conexao.params();
        outra.startTransaction();
        insere(outra, QStringLiteral("B.XML"));
    }
    EXPECT_EQ(documentos(), 0);
}

TEST_F(ConexaoBanco, ValoresIdaEVolta)
{
    const QString nome = QStringLiteral("Ação ç € Ü.XML");
    // The explicit length keeps the bytes from the NUL onwards; without it the array would stop
    // after "PDF".
    QByteArray bytes("PDF\0\x01\xFF", 6);
    // The total of 70006 bytes exceeds the 65535 a single blob segment can hold, so writing and
    // reading both have to loop.
    bytes += QByteArray(70000, 'x');   // more than one segment
    conexao.execute(QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES (:NOME, :ARQ)"),
                    {{QStringLiteral("NOME"), nome}, {QStringLiteral("ARQ"), bytes}});

    DbQuery q(&conexao);
    // :D appears twice and :nome also as :Nome, yet each is set once below: one value must fill
    // every occurrence, whatever its case.
    q.setSql(QStringLiteral("SELECT NOMEARQUIVO, ARQUIVO, CAST(:D AS DATE) AS DIA, CAST(12.5 AS NUMERIC(15,2)) AS VALOR, "
                            "CAST(:D AS DATE) - 1 AS ANTES FROM XMLFORFILES WHERE NOMEARQUIVO = :nome OR NOMEARQUIVO = :Nome"));
    q.setParam(QStringLiteral("nome"), nome);
    q.setParam(QStringLiteral("D"), QDate(2024, 3, 1));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.asString(QStringLiteral("NOMEARQUIVO")), nome);
    EXPECT_EQ(q.value(QStringLiteral("ARQUIVO")).toByteArray(), bytes);
    EXPECT_EQ(q.value(QStringLiteral("DIA")).toDate(), QDate(2024, 3, 1));
    // 2024 is a leap year, so the day before 1 March is the 29th.
    EXPECT_EQ(q.value(QStringLiteral("ANTES")).toDate(), QDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(q.asFloat(QStringLiteral("VALOR")), 12.5);
    EXPECT_EQ(q.fieldDefs().at(0).type, FieldType::String);
    EXPECT_TRUE(q.fieldDefs().at(0).required);
    EXPECT_EQ(q.fieldDefs().at(1).type, FieldType::Blob);
    EXPECT_EQ(q.fieldDefs().at(3).type, FieldType::Float);
    q.next();
    EXPECT_TRUE(q.eof());
}

// Here :X is a variable of the block, not a parameter to bind, so the text must reach the server
// unchanged.
TEST_F(ConexaoBanco, TextoDiretoDeixaOsDoisPontosParaOServidor)
{
    conexao.executeDirect(QStringLiteral("EXECUTE BLOCK AS DECLARE X VARCHAR(20) = 'C.XML'; BEGIN "
                                         "INSERT INTO XMLFORFILES (NOMEARQUIVO) VALUES (:X); END"));
    conexao.close();
    EXPECT_EQ(documentos(QStringLiteral("C.XML")), 1);
}

TEST_F(ConexaoBanco, ErroDoServidorComSuasPalavrasECodigoSql)
{
    try {
        conexao.execute(QStringLiteral("DELETE FROM TABELA_QUE_NAO_HA"));
        FAIL() << "tabela inexistente aceita";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Table unknown - TABELA_QUE_NAO_HA"))) << e.message().toStdString();
        EXPECT_EQ(e.sqlCode(), -204);
    }
}

TEST(ConexaoSemResposta, EsperaPeloServidorTemLimite)
{
    const OuvinteMudo mudo;
    DbConnection conexao;
    conexao.params().database = mudo.servidor() + QStringLiteral(":/tmp/nenhum.fdb");
    conexao.params().user = BancoTeste::usuario();
    conexao.params().password = BancoTeste::senha();
    conexao.params().connectTimeoutSeconds = 1;
    try {
        conexao.open();
        FAIL() << "conectou a um servidor que não responde";
    } catch (const DatabaseError &e) {
        // The 1 is the connectTimeoutSeconds set above; change both together.
        EXPECT_TRUE(e.message().contains(noAnswerText(mudo.servidor(), 1))) << e.message().toStdString();
        EXPECT_TRUE(e.statusCodes().contains(335544421)) << e.message().toStdString();   // connection rejected
    }
}
