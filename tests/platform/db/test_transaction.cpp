// The transaction guard: a write is kept only when committed; an error on the way out
// leaves nothing behind; it always begins its own transaction. A joined write is a step of
// its owner's transaction and leaves the ending to the owner.
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/errors.h"
#include "support/bancoteste.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
class GuardaTransacao : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection is a QObject of the program; it lives under an application object, as there.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char nome[] = "test_transaction";
            static char *argv[] = {nome, nullptr};
            new QCoreApplication(argc, argv);
        }
        conexao.params().database = banco.path();
        conexao.params().user = BancoTeste::usuario();
        conexao.params().password = BancoTeste::senha();
    }
    void TearDown() override { conexao.close(); }

    void insere(const QString &nome) { conexao.execute(QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO) VALUES (:N)"), {{QStringLiteral("N"), nome}}); }
    int documentos()
    {
        conexao.close();   // the fixture reads through an attachment of its own
        return banco.valor(QStringLiteral("SELECT COUNT(*) FROM XMLFORFILES")).toInt();
    }

    BancoTeste banco;
    DbConnection conexao;
};
} // namespace

TEST_F(GuardaTransacao, SoOQueFoiConfirmadoFica)
{
    {
        TransactionGuard t(conexao);
        EXPECT_TRUE(conexao.inTransaction());
        insere(QStringLiteral("A.XML"));
        t.commit();
    }
    {
        TransactionGuard t(conexao);
        insere(QStringLiteral("B.XML"));
    }
    try {
        TransactionGuard t(conexao);
        insere(QStringLiteral("C.XML"));
        insere(QStringLiteral("C.XML"));   // the key again: the second insert fails
        t.commit();
        ADD_FAILURE() << "chave repetida aceita";
    } catch (const DatabaseError &) {
    }
    EXPECT_FALSE(conexao.inTransaction());
    EXPECT_EQ(documentos(), 1);
}

TEST_F(GuardaTransacao, DentroDeOutraTransacaoQuemComecouTermina)
{
    conexao.startTransaction();
    {
        const JoinedTransaction t(conexao);
        EXPECT_EQ(&t.connection(), &conexao);
        insere(QStringLiteral("A.XML"));
    }
    EXPECT_TRUE(conexao.inTransaction());
    {
        const JoinedTransaction t(conexao);
        insere(QStringLiteral("B.XML"));
    }
    EXPECT_TRUE(conexao.inTransaction());
    conexao.rollback();
    EXPECT_EQ(documentos(), 0);
}

// The guard always owns what it begins: it refuses to be made inside another transaction
// (which stays as it was, for its owner), and a joined write refuses when there is nothing
// to join.
TEST_F(GuardaTransacao, GuardaNaoEntraEmOutraEJuncaoPedeUma)
{
    EXPECT_THROW(JoinedTransaction{conexao}, DatabaseError);
    EXPECT_FALSE(conexao.inTransaction());

    TransactionGuard fora(conexao);
    insere(QStringLiteral("A.XML"));
    EXPECT_THROW(TransactionGuard{conexao}, DatabaseError);
    EXPECT_TRUE(conexao.inTransaction());
    fora.commit();
    EXPECT_EQ(documentos(), 1);
}

// The split, as the program uses it: an owning guard whose work throws rolls back all of it,
// the joined steps included; the joined steps of a guard that commits are kept with it; a
// joined step that throws leaves the transaction open for its owner to end.
TEST_F(GuardaTransacao, PassoJuntoTerminaComODono)
{
    const auto passo = [this](const QString &nome, bool falha) {
        const JoinedTransaction junto(conexao);
        insere(nome);
        if (falha)
            throw Error(QStringLiteral("falha no passo"));
    };
    try {
        TransactionGuard dono(conexao);
        passo(QStringLiteral("A.XML"), false);
        passo(QStringLiteral("B.XML"), true);
        dono.commit();
        ADD_FAILURE() << "a falha do passo não chegou ao dono";
    } catch (const Error &) {
    }
    EXPECT_FALSE(conexao.inTransaction());
    EXPECT_EQ(documentos(), 0);

    {
        TransactionGuard dono(conexao);
        try {
            passo(QStringLiteral("C.XML"), true);
        } catch (const Error &) {
            EXPECT_TRUE(conexao.inTransaction());   // still the owner's to end
        }
        passo(QStringLiteral("D.XML"), false);
        dono.commit();
    }
    EXPECT_EQ(documentos(), 2);   // C.XML went in before its step failed: the owner kept both
}

// A commit the server refuses (a database trigger raises on commit): the error reaches the
// caller, the connection is still in the transaction until the guard rolls it back, and
// nothing of it is stored. A connection that closes, or goes, with work open rolls it back.
TEST_F(GuardaTransacao, CommitRecusadoNaoGravaECloseDesfaz)
{
    banco.executaScript(QStringLiteral("CREATE EXCEPTION E_COMMIT_RECUSADO 'commit recusado';\n"
                                       "SET TERM ^ ;\n"
                                       "CREATE TRIGGER T_COMMIT_RECUSADO ACTIVE ON TRANSACTION COMMIT AS\n"
                                       "BEGIN\n"
                                       "  IF (EXISTS(SELECT 1 FROM XMLFORFILES WHERE NOMEARQUIVO = 'RECUSA.XML')) THEN\n"
                                       "    EXCEPTION E_COMMIT_RECUSADO;\n"
                                       "END^\n"
                                       "SET TERM ; ^\n"));
    try {
        TransactionGuard t(conexao);
        insere(QStringLiteral("RECUSA.XML"));
        t.commit();
        ADD_FAILURE() << "commit recusado dado por feito";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("commit recusado"))) << e.message().toStdString();
    }
    EXPECT_FALSE(conexao.inTransaction());
    EXPECT_EQ(documentos(), 0);

    // The same connection works on after the refused commit.
    {
        TransactionGuard t(conexao);
        insere(QStringLiteral("A.XML"));
        t.commit();
    }
    EXPECT_EQ(documentos(), 1);

    conexao.startTransaction();
    insere(QStringLiteral("B.XML"));
    conexao.close();
    EXPECT_EQ(documentos(), 1);
    {
        DbConnection outra;
        outra.params() = conexao.params();
        outra.startTransaction();
        outra.execute(QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO) VALUES ('C.XML')"));
    }
    EXPECT_EQ(documentos(), 1);
}
