// The program's connection: the suite's settings applied at construction, read back from
// the server's monitoring tables (isolation 2 = read committed with record versions,
// lock timeout -1 = waits as long as it takes).
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "support/bancoteste.h"
#include "support/transacaoatual.h"

#include <QCoreApplication>
#include <gtest/gtest.h>


TEST(TFDConnectionTest, TransacoesLeemOQueFoiConfirmadoEEsperamPeloBloqueio)
{
    BancoTeste banco;
    TFDConnection conexao(AcessoBanco {banco.path()});
    EXPECT_EQ(conexao.params().user, UsuarioPadraoSuite);
    EXPECT_EQ(conexao.params().role, PapelSuite);

    // The transaction of a statement run on its own.
    const TransacaoAtual solta = TransacaoAtual::de(conexao);
    EXPECT_EQ(solta.isolamento, 2);
    EXPECT_EQ(solta.esperaBloqueio, -1);

    // An explicit one.
    conexao.startTransaction();
    const TransacaoAtual explicita = TransacaoAtual::de(conexao);
    conexao.commit();
    EXPECT_EQ(explicita.isolamento, 2);
    EXPECT_EQ(explicita.esperaBloqueio, -1);

    // And after reconnecting.
    conexao.close();
    conexao.open();
    EXPECT_EQ(TransacaoAtual::de(conexao).isolamento, 2);
}

TEST(TFDConnectionTest, OutraConexaoVeOQueUmaConfirmouNoMeioDaSuaTransacao)
{
    BancoTeste banco;
    TFDConnection leitora(AcessoBanco {banco.path()});
    TFDConnection escritora(AcessoBanco {banco.path()});
    leitora.startTransaction();
    TFDQuery conta(&leitora);
    conta.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM LOGO"));
    conta.open();
    const int antes = conta.asInteger(QStringLiteral("N"));
    conta.close();
    escritora.execute(QStringLiteral("INSERT INTO LOGO (MOSTRA) VALUES ('N')"));
    conta.open();
    EXPECT_EQ(conta.asInteger(QStringLiteral("N")), antes + 1);
    conta.close();
    leitora.commit();
}
