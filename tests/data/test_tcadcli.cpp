// The entity record on real databases: the multi-entity filter, the structure upgrade,
// the suite's parameters and the columns read on demand.
#include "support/bancoteste.h"

#include "data/TCadCli.h"
#include "data/TFDConnection.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {
// Exercises the entity record over real databases, checking both what it answers and what it
// leaves in the tables. A small helper owns a database and a connection already pointed at it; a
// test picks the options, shapes rows and columns through the database object, then builds the
// record over that connection. Changes meant to affect the load have to be made before the record
// is built. Changes made afterwards show which answers are held from the load, which are cached
// until released and which are read again on each call.
struct EntidadeDeTeste {
    explicit EntidadeDeTeste(const BancoTeste::Opcoes &o = {}) : banco(o)
    {
        conexao.params().database = banco.path();
        conexao.params().user = BancoTeste::usuario();
        conexao.params().password = BancoTeste::senha();
    }
    // As at start-up, the connection is open before the record is made.
    TFDConnection &aberta()
    {
        conexao.open();
        return conexao;
    }
    // Declared before conexao because members are destroyed in reverse: the connection goes first,
    // then the database it points at.
    BancoTeste banco;
    TFDConnection conexao;
};

// Tests that want the row built with the database give the record this same number, as in multi(2)
// followed by a TCadCli for 2.
BancoTeste::Opcoes multi(int db)
{
    BancoTeste::Opcoes o;
    o.multiEntidade = true;
    o.db = db;
    return o;
}
} // namespace

TEST(TCadCliTest, FiltraDBNumaBaseMultiEntidade)
{
    EntidadeDeTeste e(multi(2));
    // The connection is handed over without being opened here, unlike in the tests that go through
    // aberta(); the answers below must come out all the same.
    TCadCli cad(&e.conexao, 2);
    EXPECT_TRUE(cad.EstruturaDB());
    EXPECT_EQ(cad.NROSCRIPT(), 15344);
    EXPECT_EQ(cad.DB(), 2);
    // The result carries its own spaces at both ends, so it can be appended straight to a
    // statement. With an alias the column is qualified, CC.DB; without one it stays DB.
    EXPECT_EQ(cad.FiltraDB(QStringLiteral("CC"), QStringLiteral("WHERE")), QStringLiteral("  WHERE CC.DB = 2 "));
    EXPECT_EQ(cad.FiltraDB(QString(), QStringLiteral("AND")), QStringLiteral("  AND DB = 2 "));
    // Both arguments are trimmed first: a lone space counts as empty and " A " becomes A.
    EXPECT_EQ(cad.FiltraDB(QStringLiteral(" "), QStringLiteral(" ")), QStringLiteral(" DB = 2 "));
    EXPECT_EQ(cad.FiltraDB(QStringLiteral(" A "), QString()), QStringLiteral(" A.DB = 2 "));
    EXPECT_EQ(cad.Exercicio(), QStringLiteral("2024"));
}

// Three ways to have no multi-entity structure: script number 15343, an empty VERSAO, and -1 as
// the entity asked for. In each the record falls back to DB -1 and an empty filter, so a statement
// that appends the filter gets no condition on DB.
TEST(TCadCliTest, SemEstruturaMultiEntidadeNaoHaFiltro)
{
    struct Caso {
        const char *versao;   // statement on VERSAO, or empty
        int db;
    };
    const Caso casos[] = {{"UPDATE VERSAO SET NROSCRIPT = 15343", 3}, {"DELETE FROM VERSAO", 3}, {"", -1}};
    for (const Caso &c : casos) {
        // A new database for each case, so the UPDATE or DELETE of one does not reach the next.
        EntidadeDeTeste e;
        if (*c.versao)
            e.banco.executa(QString::fromUtf8(c.versao));
        TCadCli cad(&e.aberta(), c.db);
        EXPECT_FALSE(cad.EstruturaDB()) << c.versao;
        EXPECT_EQ(cad.DB(), -1);
        EXPECT_TRUE(cad.FiltraDB(QStringLiteral("CC"), QStringLiteral("WHERE")).isEmpty());
    }
}

TEST(TCadCliTest, CarregaALinhaDaEntidade)
{
    EntidadeDeTeste e(multi(2));
    // A second entity in the same physical database.
    e.banco.executa(QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER, EST, CID, DB, SEMXML, PCASP, CICLO_PPA) "
                                   "VALUES ('CAMARA MUNICIPAL DE TESTE', '2024', 'SP', 'TESTE', 7, 'S', 's', 4)"));
    TCadCli cad(&e.conexao, 7);
    EXPECT_EQ(cad.CLNT1(), QStringLiteral("CAMARA MUNICIPAL DE TESTE"));
    EXPECT_TRUE(cad.SEMXML());
    EXPECT_FALSE(cad.PCASP());   // flags are exact and case-sensitive
    EXPECT_EQ(cad.CICLO_PPA(), 4);
    // A different number loads the other row over the fields: CLNT1 goes from the entity of 7 to
    // that of 2.
    cad.refreshConnection(2);
    EXPECT_EQ(cad.CLNT1(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_EQ(cad.CNPJ(), QStringLiteral("46.523.171/0001-04"));
}

TEST(TCadCliTest, RefreshComOMesmoNumeroNaoRecarrega)
{
    EntidadeDeTeste e(multi(2));
    TCadCli cad(&e.conexao, 2);
    // Changes the stored row behind the record's back. Since 2 is already the current number, the
    // refresh reads nothing and the old name stays.
    e.conexao.execute(QStringLiteral("UPDATE CADCLI SET CLNT1 = 'OUTRO NOME'"));
    cad.refreshConnection(2);
    EXPECT_EQ(cad.CLNT1(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
}

TEST(TCadCliTest, AtualizaEstruturaDeUmCadcliAntigo)
{
    BancoTeste::Opcoes o;
    // Without the ready-made row, the one inserted below is the only one, and it is written while
    // the columns are still missing.
    o.linhaCadcli = false;
    EntidadeDeTeste e(o);
    e.banco.executa(QStringLiteral("ALTER TABLE CADCLI DROP CIDADE_IBGE"));
    e.banco.executa(QStringLiteral("ALTER TABLE CADCLI DROP CARREGA_XML"));
    e.banco.executa(QStringLiteral("ALTER TABLE TABEMPRESA DROP TIPO"));
    e.banco.executa(QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('ANTIGA', '2024')"));
    TCadCli cad(&e.aberta(), -1);
    EXPECT_EQ(cad.CLNT1(), QStringLiteral("ANTIGA"));
    EXPECT_TRUE(cad.Cidade_IBGE().isEmpty());
    // The record's connection is closed before the catalogue is read through banco, so the counts
    // show what was left in the database itself: two columns back in CADCLI and one in TABEMPRESA.
    e.conexao.close();
    EXPECT_EQ(e.banco.valor(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CADCLI' AND RDB$FIELD_NAME IN ('CIDADE_IBGE', 'CARREGA_XML')")).toInt(), 2);
    EXPECT_EQ(e.banco.valor(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TABEMPRESA' AND RDB$FIELD_NAME = 'TIPO'")).toInt(), 1);
}

TEST(TCadCliTest, UsuarioSemDireitoDeAlterarTabelasAindaCarrega)
{
    BancoTeste::Opcoes o;
    EntidadeDeTeste e(o);
    e.banco.executa(QStringLiteral("ALTER TABLE CADCLI DROP CIDADE_IBGE"));
    // These grants let LEITOR read and update, but give no right to alter a table, so the upgrade
    // cannot add what is missing.
    e.banco.executa(QStringLiteral("GRANT SELECT, UPDATE ON CADCLI TO LEITOR"));
    e.banco.executa(QStringLiteral("GRANT SELECT ON VERSAO TO LEITOR"));
    e.banco.executa(QStringLiteral("GRANT SELECT ON CONFIG_TAVU TO LEITOR"));
    e.banco.executa(QStringLiteral("GRANT EXECUTE ON PROCEDURE SET_CONTEXTO TO LEITOR"));
    TFDConnection leitor;
    leitor.params().database = e.banco.path();
    leitor.params().user = QStringLiteral("LEITOR");
    leitor.params().password = QStringLiteral("x");
    // The load query names CIDADE_IBGE, which is missing and cannot be added: its error
    // reaches the caller; the upgrade itself raised nothing.
    leitor.open();
    EXPECT_THROW(TCadCli(&leitor, -1), DatabaseError);
    // With the column present the same user starts normally.
    leitor.close();
    e.banco.executa(QStringLiteral("ALTER TABLE CADCLI ADD CIDADE_IBGE VARCHAR(7)"));
    // Leaves the upgrade something it still cannot add. The load does not depend on TIPO, so the
    // record must be built all the same.
    e.banco.executa(QStringLiteral("ALTER TABLE TABEMPRESA DROP TIPO"));
    leitor.open();
    TCadCli cad(&leitor, -1);
    EXPECT_EQ(cad.CLNT1(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
}

TEST(TCadCliTest, RetornaParametro)
{
    EntidadeDeTeste e(multi(2));
    e.banco.executa(QStringLiteral("INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR, DB) VALUES ('SAUDE', 'MODO', '  X  ', 2)"));
    e.banco.executa(QStringLiteral("INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR, DB) VALUES ('SAUDE', 'MODO', 'OUTRA', 3)"));
    TCadCli cad(&e.conexao, 2);
    // The padding around the stored value is trimmed, and the row of entity 3 with the same module
    // and parameter is ignored.
    EXPECT_EQ(cad.RETORNA_PARAMETRO(QStringLiteral("SAUDE"), QStringLiteral("MODO")), QStringLiteral("X"));
    EXPECT_EQ(cad.RETORNA_PARAMETRO(QStringLiteral("saude"), QStringLiteral("MODO")), QString());
    EXPECT_EQ(cad.RETORNA_PARAMETRO(QStringLiteral("SAUDE"), QStringLiteral("NADA")), QString());
    // Cached until closed.
    e.conexao.execute(QStringLiteral("UPDATE CONFIG_TAVU SET VALOR = 'Y' WHERE DB = 2"));
    EXPECT_EQ(cad.RETORNA_PARAMETRO(QStringLiteral("SAUDE"), QStringLiteral("MODO")), QStringLiteral("X"));
    // Drops the held rows, so the next call goes back to the table and finds Y.
    cad.FECHA_CDS_PARAMETRO();
    EXPECT_EQ(cad.RETORNA_PARAMETRO(QStringLiteral("SAUDE"), QStringLiteral("MODO")), QStringLiteral("Y"));
}

TEST(TCadCliTest, GetCampoESetCampo)
{
    EntidadeDeTeste e;
    TCadCli cad(&e.aberta(), -1);
    EXPECT_EQ(cad.GetCampo(QStringLiteral("CID")), QStringLiteral("TESTE"));
    try {
        cad.GetCampo(QStringLiteral("NAO_EXISTE"));
        // Without this a GetCampo that raised nothing would pass unnoticed.
        FAIL();
    } catch (const Error &err) {
        EXPECT_EQ(err.message(), QStringLiteral("Campo: NAO_EXISTE não encontrado na tabela cadcli.\r\nPor favor atualizar o sistema ou entra em contato com o nosso suporte"));
    }
    cad.SetCampo(QStringLiteral("TRAVA"), QStringLiteral("2024-01-31"));
    EXPECT_FALSE(cad.GetCampo(QStringLiteral("TRAVA")).isEmpty());
    cad.SetCampo(QStringLiteral("CHAVE"), QStringLiteral("O'Brien"));   // quotes travel safely
    // The new value shows with no refresh, so this column is read on demand and not kept from the
    // load as CLNT1 is.
    EXPECT_EQ(cad.CHAVE(), QStringLiteral("O'Brien"));
    // An empty text clears the date.
    cad.SetCampo(QStringLiteral("TRAVA"), QString());
    EXPECT_TRUE(cad.GetCampo(QStringLiteral("TRAVA")).isEmpty());
    // A column name cannot be bound as a parameter, so one that carries more SQL has to be refused
    // with DataError.
    EXPECT_THROW(cad.SetCampo(QStringLiteral("CHAVE = 'x', CLNT1"), QStringLiteral("y")), DataError);
    EXPECT_TRUE(cad.Implantado());
    EXPECT_EQ(cad.Empresa(), QStringLiteral("1"));
}

TEST(TCadCliTest, SemConexaoRespondeVazio)
{
    EntidadeDeTeste e;
    TCadCli cad(&e.aberta(), -1);
    // The load has already been done; from here on, what is read on demand must answer empty or
    // false instead of raising an error.
    e.conexao.close();
    EXPECT_TRUE(cad.CHAVE().isEmpty());
    EXPECT_TRUE(cad.GetCampo(QStringLiteral("CID")).isEmpty());
    EXPECT_FALSE(cad.Implantado());
    EXPECT_TRUE(cad.RETORNA_PARAMETRO(QStringLiteral("A"), QStringLiteral("B")).isEmpty());
}
