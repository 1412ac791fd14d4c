// The base data module: messages, masks, the next key from the database, saving named
// client datasets in one transaction.
#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "data/uDm_Base.h"
#include "platform/dataset/changepacket.h"
#include "platform/dataset/provider.h"
#include "support/bancoteste.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
// Checks the base data module: its messages and number masks, its links to connection and log,
// keys taken from the database, and the saving of client datasets. Tests build TdmBase from an
// OrigemTdmBase that carries only what they need, and this log double just remembers the
// connection it is given. In the save test, changes made in a separate screen dataset travel as a
// packet through _Salvar to the dataset registered under a name, and the saved rows come back as
// another packet.
struct ModuloLogTeste : ModuloLog {
    DbConnection *conexao = nullptr;
    void setConexaoProjeto(DbConnection *c) override { conexao = c; }
    DbConnection *ConexaoProjeto() const override { return conexao; }
};
} // namespace

TEST(TdmBase, MensagensEMascaras)
{
    // The masks take their separators from the default locale: comma for decimals and point for
    // thousands in Brazil.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TdmBase base(OrigemTdmBase{});
    // A blank message is ignored, a repeated one is kept once, and the English abort text is
    // translated and added after two carriage returns.
    base.Tratar_Erro_Base(QStringLiteral("  "));
    EXPECT_EQ(base.MsgErro(), QString());
    base.Tratar_Erro_Base(QStringLiteral("Falta o nome"));
    base.Tratar_Erro_Base(QStringLiteral("Falta o nome"));
    EXPECT_EQ(base.MsgErro(), QStringLiteral("Falta o nome"));
    base.Tratar_Erro_Base(QStringLiteral("Operation aborted"));
    EXPECT_EQ(base.MsgErro(), QStringLiteral("Falta o nome\r\rOperação Cancelada"));

    base.setCondicao(tCondicao::tAlterando);
    base.setMsgSucesso(QStringLiteral("ok"));
    base.setTabFocus2(QStringLiteral("tab"));
    // Clears both messages and the focus target but not the condition, so Alterando still holds
    // afterwards.
    base.LimparMsgs();
    EXPECT_EQ(base.MsgErro(), QString());
    EXPECT_EQ(base.MsgSucesso(), QString());
    EXPECT_EQ(base.TabFocus2(), QString());
    EXPECT_TRUE(base.Alterando());
    EXPECT_FALSE(base.Incluindo());

    // Null and empty values are formatted as zero.
    EXPECT_EQ(base.FormataComMascara(QStringLiteral("0.00"), QVariant()), QStringLiteral("0,00"));
    EXPECT_EQ(base.FormataComMascara(QStringLiteral("0.00"), QString()), QStringLiteral("0,00"));
    // The mask sets only the number of decimals; thousands are grouped even though it shows no
    // separator. With "0.00", 1234567.891 is rounded to 1.234.567,89, and with "0", 1500 gives
    // 1.500.
    EXPECT_EQ(base.FormataComMascara(QStringLiteral("0.00"), 1234567.891), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(base.FormataComMascara(QStringLiteral("0.000"), -2.5), QStringLiteral("-2,500"));
    EXPECT_EQ(base.FormataComMascara(QStringLiteral("0"), 1500), QStringLiteral("1.500"));
    // The default locale is shared by the whole process, so the Brazilian one must not stay for
    // later tests.
    QLocale::setDefault(QLocale::c());
}

TEST(TdmBase, LogProprioLigadoAConexao)
{
    ModuloLogTeste *log = nullptr;
    TFDConnection conexao;
    OrigemTdmBase origem;
    origem.conexao = &conexao;
    origem.usuario = []() { return QStringLiteral("ANA"); };
    origem.criaLog = [&log]() {
        auto l = std::make_unique<ModuloLogTeste>();
        // Ownership passes to the module with the returned unique_ptr; this plain pointer is only
        // for looking at the log while base lives.
        log = l.get();
        return std::unique_ptr<ModuloLog>(std::move(l));
    };
    TdmBase base(origem);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->conexao, &conexao);
    EXPECT_EQ(base.sqlAux->connection(), &conexao);
    EXPECT_EQ(base.sqlPGE->connection(), &conexao);
    EXPECT_EQ(base.Tavu_Usuario(), QStringLiteral("ANA"));
    // No source for the company was given, so the answer is an empty string and not an error.
    EXPECT_EQ(base.Tavu_Empresa(), QString());
}

class TdmBaseBanco : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Gerar_PGE needs a sequence for the table asked for; this one serves CONTA.
        banco.executa(QStringLiteral("CREATE SEQUENCE GEN_CONTA"));
        conexao.params().database = banco.path();
        conexao.params().user = BancoTeste::usuario();
        conexao.params().password = BancoTeste::senha();
        OrigemTdmBase origem;
        origem.conexao = &conexao;
        base = std::make_unique<TdmBase>(origem);
    }
    void TearDown() override
    {
        // The module goes first, while the connection it points to still exists.
        base.reset();
        conexao.close();
    }
    BancoTeste banco;
    TFDConnection conexao;
    std::unique_ptr<TdmBase> base;
};

TEST_F(TdmBaseBanco, ProximaChaveDaTabela)
{
    EXPECT_EQ(TdmBase::SqlGerarPGE(), QStringLiteral("SELECT ID FROM GEN_PK(:TABELA, 1)"));
    EXPECT_EQ(TdmBase::TabelaGerarPGE(QStringLiteral("  conta ")), QStringLiteral("CONTA"));
    // The name is trimmed and put in upper case, so both spellings draw on one sequence and give 1
    // and then 2.
    EXPECT_EQ(base->Gerar_PGE(QStringLiteral("  conta ")).toLongLong(), 1);
    EXPECT_EQ(base->Gerar_PGE(QStringLiteral("CONTA")).toLongLong(), 2);
    // A table without a sequence gives -1. The text with a quote below is bound to :TABELA as a
    // plain name, so it ends the same way.
    EXPECT_EQ(base->Gerar_PGE(QStringLiteral("NAO_EXISTE")).toInt(), -1);
    EXPECT_EQ(base->Gerar_PGE(QStringLiteral("X', 1) FROM RDB$DATABASE --")).toInt(), -1);
}

TEST_F(TdmBaseBanco, SalvarUmOuVariosConjuntos)
{
    TFDQuery q(&conexao);
    q.setSql(QStringLiteral("SELECT * FROM CONFIG_TAVU"));
    DataSetProvider p(&q);
    // Never opened here: _Salvar finds it by its registered name, and it must still be closed
    // after the save.
    TClientDataSet cds;
    p.attach(cds);
    base->registraDataSet(QStringLiteral("cdsConfig"), &cds, &p);

    // A screen's dataset with two new rows, sent as a packet.
    TFDQuery qTela(&conexao);
    qTela.setSql(QStringLiteral("SELECT * FROM CONFIG_TAVU"));
    DataSetProvider pTela(&qTela);
    TClientDataSet tela;
    pTela.attach(tela);
    tela.open();
    for (const char *par : {"A", "B"}) {
        tela.append();
        tela.setValue(QStringLiteral("MODULO"), QStringLiteral("SAUDE"));
        tela.setValue(QStringLiteral("PARAMETRO"), QString::fromLatin1(par));
        tela.post();
    }
    QVariant retorno;
    base->_Salvar(QStringLiteral("cdsConfig"), changePacket(tela), retorno);
    conexao.close();
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong(), 2);
    ASSERT_TRUE(retorno.isValid());
    TClientDataSet devolvido;
    loadChangePacket(devolvido, retorno.toByteArray());
    EXPECT_EQ(devolvido.recordCount(), 2);
    // The returned rows count as already saved, so loading them leaves nothing pending.
    EXPECT_EQ(devolvido.changeCount(), 0);
    EXPECT_FALSE(cds.active());

    // A change that fails undoes the whole save: nothing of the packet stays, no answer.
    tela.close();
    // The save went through another dataset, so tela is reopened to start again from the two
    // stored rows.
    tela.open();
    // A good insertion goes in the same packet as the bad edit, to show that it is undone too.
    tela.append();
    tela.setValue(QStringLiteral("MODULO"), QStringLiteral("SAUDE"));
    tela.setValue(QStringLiteral("PARAMETRO"), QStringLiteral("C"));
    tela.post();
    ASSERT_TRUE(tela.locate(QStringLiteral("PARAMETRO"), {QStringLiteral("A")}));
    tela.edit();
    tela.setValue(QStringLiteral("VALOR"), QString(2000, QLatin1Char('x'))); // longer than the column
    tela.post();
    QVariant nada;
    try {
        base->_Salvar(QStringList{QStringLiteral("cdsConfig")}, QVariantList{changePacket(tela)}, nada);
    } catch (const std::exception &) {
        // an error while applying reaches the caller; the transaction is undone either way
    }
    // The answer is filled only when the save succeeds.
    EXPECT_FALSE(nada.isValid());
    conexao.close();
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong(), 2);
    EXPECT_TRUE(banco.valor(QStringLiteral("SELECT VALOR FROM CONFIG_TAVU WHERE PARAMETRO = 'A'")).isNull());
}
