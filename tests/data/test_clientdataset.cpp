// The suite's key conventions in the program's client dataset and query, and saving a
// client dataset to its table through the provider.
#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "platform/dataset/provider.h"
#include "platform/db/transaction.h"
#include "support/bancoteste.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {
// The trigger draws a key from GEN_ITEM only when the incoming PK_ITEM is null or not above zero.
// A negative temporary key sent by the client is therefore replaced, while a positive key would be
// stored as given. SET TERM makes ^ the statement end, so the semicolons inside the trigger body
// do not cut it short. The tests that need a failing row rely on the 30 character limit of NOME.
const char *const kTabela = R"(
CREATE GENERATOR GEN_ITEM;
SET TERM ^ ;
CREATE TABLE ITEM (PK_ITEM INTEGER NOT NULL PRIMARY KEY, DB INTEGER NOT NULL, NOME VARCHAR(30) NOT NULL, VALOR NUMERIC(12,2))^
CREATE TRIGGER ITEM_BI FOR ITEM BEFORE INSERT AS
BEGIN
  IF (NEW.PK_ITEM IS NULL OR NEW.PK_ITEM <= 0) THEN NEW.PK_ITEM = GEN_ID(GEN_ITEM, 1);
END^
SET TERM ; ^
COMMIT;
)";

// Builds an in-memory dataset with no query behind it. NOME becomes a string of 30 and every other
// name an integer; the name is compared in upper case, so lower-case field lists work too. The
// definitions must be in place before createDataSet(). The returned pointer is the caller's own
// object, so nothing changes owner.
TClientDataSet *comCampos(TClientDataSet &cds, const QStringList &nomes)
{
    for (const QString &n : nomes)
        cds.addFieldDef(n, n.toUpper() == QLatin1String("NOME") ? FieldType::String : FieldType::Integer, 30);
    cds.createDataSet();
    return &cds;
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own ITEM
// table and connection, and no rows carry over.
class ComBanco : public ::testing::Test {
protected:
    void SetUp() override
    {
        banco.executaScript(QString::fromUtf8(kTabela));
        conexao.params().database = banco.path();
        conexao.params().user = BancoTeste::usuario();
        conexao.params().password = BancoTeste::senha();
    }
    // Members are destroyed in reverse order, so conexao goes before the database it points to.
    // Keep banco declared first.
    BancoTeste banco;
    TFDConnection conexao;
};
} // namespace

TEST(TClientDataSetTest, CampoChaveECampoDB)
{
    TClientDataSet cds;
    // PK_AD_REQ stands before PK_CONTA and has the same prefix, so taking the first field that
    // begins with PK_ would give the wrong answer here.
    comCampos(cds, {QStringLiteral("PK_AD_REQ"), QStringLiteral("PK_CONTA"), QStringLiteral("DB"), QStringLiteral("NOME")});
    EXPECT_EQ(cds.LocalizaCampoPK(), QStringLiteral("PK_CONTA"));
    EXPECT_EQ(cds.LocalizaCampoDB(), QStringLiteral("DB"));
    // The DB field is expected to carry the same flags as the key: both take part in finding the
    // row, not just in updating it. The other two fields keep the defaults.
    const ProviderFlags chave = pfInUpdate | pfInWhere | pfInKey;
    EXPECT_EQ(cds.fieldByName(QStringLiteral("PK_CONTA"))->providerFlags(), chave);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("DB"))->providerFlags(), chave);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("PK_AD_REQ"))->providerFlags(), defaultProviderFlags);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NOME"))->providerFlags(), defaultProviderFlags);

    TClientDataSet minusculo;
    // The key is recognised whatever its case, and the name comes back as the field spells it, not
    // in upper case.
    comCampos(minusculo, {QStringLiteral("pk_conta"), QStringLiteral("NOME")});
    EXPECT_EQ(minusculo.LocalizaCampoPK(), QStringLiteral("pk_conta"));
}

TEST(TClientDataSetTest, SoPkOrigemNaoTemChave)
{
    TClientDataSet cds;
    cds.defineNumeroDB(4);
    comCampos(cds, {QStringLiteral("PK_ORIGEM"), QStringLiteral("NOME")});
    EXPECT_TRUE(cds.LocalizaCampoPK().isEmpty());
    cds.append();
    // PK_ORIGEM does not count as the dataset's key, so append() must give it no temporary value;
    // a negative number here would mean it had been taken for one.
    EXPECT_TRUE(cds.value(QStringLiteral("PK_ORIGEM")).isNull());
    cds.cancel();
}

TEST(TClientDataSetTest, NovoRegistroRecebeEntidadeEChaveTemporaria)
{
    TClientDataSet cds;
    cds.defineNumeroDB(4);
    comCampos(cds, {QStringLiteral("PK_ITEM"), QStringLiteral("DB"), QStringLiteral("NOME")});
    QSet<int> chaves;
    // Each row is posted before the next is appended, so a new key has to differ from those of all
    // the rows already held. The set catches a repeat at any distance, not only between
    // neighbours.
    for (int i = 0; i < 50; ++i) {
        cds.append();
        EXPECT_EQ(cds.value(QStringLiteral("DB")).toInt(), 4);
        const int chave = cds.value(QStringLiteral("PK_ITEM")).toInt();
        EXPECT_LT(chave, 0);
        EXPECT_FALSE(chaves.contains(chave));
        chaves.insert(chave);
        cds.setValue(QStringLiteral("NOME"), QStringLiteral("n%1").arg(i));
        cds.post();
    }
}

namespace {
// A dataset whose own new-record step fills fields before the program's rule runs.
class ComValoresIniciais : public TClientDataSet {
public:
    // An invalid QVariant means the field is left alone. Zero is a valid value, so a chave of 0 is
    // written to the field like any other.
    QVariant db, chave;

protected:
    // The fields are filled before the base step runs, so that step meets values already in place
    // and must decide whether to keep them. Calling the base first would only overwrite its
    // results and test nothing.
    void newRecord() override
    {
        if (db.isValid())
            setValue(QStringLiteral("DB"), db);
        if (chave.isValid())
            setValue(QStringLiteral("PK_ITEM"), chave);
        TClientDataSet::newRecord();
    }
};
} // namespace

TEST(TClientDataSetTest, ValoresJaPostosSaoRespeitados)
{
    ComValoresIniciais cds;
    cds.defineNumeroDB(4);
    comCampos(cds, {QStringLiteral("PK_ITEM"), QStringLiteral("DB"), QStringLiteral("NOME")});
    struct Caso {
        QVariant chave;
        bool mantem;
    };
    // -7 stays while no other row holds it; then it is replaced by a fresh negative value.
    const Caso casos[] = {{0, true}, {5, true}, {-7, true}, {-7, false}};
    // The rows stay in the same dataset from one round to the next, so the order of the cases
    // matters: the third posts a row with -7, and only because of it does the fourth find -7
    // taken. The first case shows that a key of 0 counts as a value and is kept.
    for (const Caso &c : casos) {
        // 9 differs from the dataset's own number, 4, so reading 9 back shows that the value
        // already set won.
        cds.db = 9;
        cds.chave = c.chave;
        cds.append();
        EXPECT_EQ(cds.value(QStringLiteral("DB")).toInt(), 9);
        if (c.mantem)
            EXPECT_EQ(cds.value(QStringLiteral("PK_ITEM")).toInt(), c.chave.toInt());
        else {
            EXPECT_LT(cds.value(QStringLiteral("PK_ITEM")).toInt(), 0);
            EXPECT_NE(cds.value(QStringLiteral("PK_ITEM")).toInt(), -7);
        }
        cds.setValue(QStringLiteral("NOME"), QStringLiteral("x"));
        cds.post();
    }
}

// PK_ITEM, DB and NOME are all NOT NULL in the table, but only NOME may be reported as required.
// The key can be left to the trigger, and the client dataset fills in the entity number.
TEST_F(ComBanco, ColunasNotNullDeChaveEDBNaoSaoObrigatorias)
{
    TFDQuery q(&conexao);
    q.setSql(QStringLiteral("SELECT PK_ITEM, DB, NOME, VALOR FROM ITEM"));
    q.open();
    EXPECT_FALSE(q.fieldDefs().at(q.fieldIndex(QStringLiteral("PK_ITEM"))).required);
    EXPECT_FALSE(q.fieldDefs().at(q.fieldIndex(QStringLiteral("DB"))).required);
    EXPECT_TRUE(q.fieldDefs().at(q.fieldIndex(QStringLiteral("NOME"))).required);
    EXPECT_FALSE(q.fieldDefs().at(q.fieldIndex(QStringLiteral("VALOR"))).required);
}

TEST_F(ComBanco, ParametroDBRecebeONumeroDaEntidade)
{
    banco.executa(QStringLiteral("INSERT INTO ITEM (DB, NOME) VALUES (4, 'quatro')"));
    banco.executa(QStringLiteral("INSERT INTO ITEM (DB, NOME) VALUES (-1, 'sem entidade')"));
    TFDQuery q(&conexao);
    q.setSql(QStringLiteral("SELECT * FROM ITEM WHERE DB = :db"));
    DataSetProvider p(&q);
    for (const auto &[numero, nome] : {std::pair{4, "quatro"}, std::pair{-1, "sem entidade"}}) {
        TClientDataSet cds;
        cds.defineNumeroDB(numero);
        p.attach(cds);
        // No row has DB = 999, so keeping this value would give an empty result. Getting exactly
        // one row, with the expected name, shows that the dataset's own number replaces it on
        // opening. The pair with -1 shows that a negative number is passed on in the same way.
        cds.params().insert(QStringLiteral("db"), 999);
        cds.open();
        ASSERT_EQ(cds.recordCount(), 1);
        EXPECT_EQ(cds.value(QStringLiteral("NOME")).toString(), QString::fromUtf8(nome));
    }
}

TEST_F(ComBanco, SalvaInsercoesAlteracoesEExclusoes)
{
    banco.executa(QStringLiteral("INSERT INTO ITEM (DB, NOME, VALOR) VALUES (4, 'antigo', 1.5)"));
    banco.executa(QStringLiteral("INSERT INTO ITEM (DB, NOME, VALOR) VALUES (4, 'apagar', 2)"));
    TFDQuery q(&conexao);
    // The edit and the removal below go by position, so the order must be fixed: 'antigo' first,
    // 'apagar' second.
    q.setSql(QStringLiteral("SELECT * FROM ITEM ORDER BY PK_ITEM"));
    DataSetProvider p(&q);
    TClientDataSet cds;
    cds.defineNumeroDB(4);
    p.attach(cds);
    cds.open();
    ASSERT_EQ(cds.recordCount(), 2);
    EXPECT_TRUE(cds.fieldByName(QStringLiteral("NOME"))->required());
    EXPECT_FALSE(cds.fieldByName(QStringLiteral("PK_ITEM"))->required());

    cds.first();
    cds.edit();
    cds.setValue(QStringLiteral("NOME"), QStringLiteral("alterado"));
    cds.post();
    cds.next();
    cds.remove();
    cds.append();
    // Kept now because a successful save replaces it, and the later checks need the old value.
    const int temporaria = cds.value(QStringLiteral("PK_ITEM")).toInt();
    EXPECT_LT(temporaria, 0);
    cds.setValue(QStringLiteral("NOME"), QStringLiteral("novo"));
    cds.setValue(QStringLiteral("VALOR"), 3.25);
    cds.post();
    // One edit, one removal and one insertion. The two values set on the new row belong to the
    // same insertion and do not count separately.
    EXPECT_EQ(cds.changeCount(), 3);

    // Puts the cursor on the new row before saving. The real key is read from the current row
    // afterwards, so the check also depends on the save leaving the cursor there.
    EXPECT_TRUE(cds.locate(QStringLiteral("PK_ITEM"), {temporaria}));
    EXPECT_EQ(saveDataSet(cds, p, conexao), 0);
    EXPECT_EQ(cds.changeCount(), 0);
    // The database gave the new row its real key, and the client row has it too: it is
    // found under that key, and no longer under the temporary one.
    const int real = cds.value(QStringLiteral("PK_ITEM")).toInt();
    EXPECT_GT(real, 0);
    EXPECT_FALSE(cds.locate(QStringLiteral("PK_ITEM"), {temporaria}));
    ASSERT_TRUE(cds.locate(QStringLiteral("PK_ITEM"), {real}));
    EXPECT_EQ(cds.value(QStringLiteral("NOME")).toString(), QStringLiteral("novo"));
    conexao.close();
    const auto linhas = banco.linhas(QStringLiteral("SELECT NOME, DB, VALOR FROM ITEM ORDER BY PK_ITEM"));
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0][0].toString(), QStringLiteral("alterado"));
    EXPECT_EQ(linhas[1][0].toString(), QStringLiteral("novo"));
    // The test never sets DB on the new row; the 4 comes from defineNumeroDB() through append().
    EXPECT_EQ(linhas[1][1].toInt(), 4);
    EXPECT_DOUBLE_EQ(linhas[1][2].toDouble(), 3.25);
}

TEST_F(ComBanco, FalhaDesfazTudoEMantemAsAlteracoes)
{
    banco.executa(QStringLiteral("INSERT INTO ITEM (DB, NOME) VALUES (4, 'um')"));
    TFDQuery q(&conexao);
    q.setSql(QStringLiteral("SELECT * FROM ITEM"));
    DataSetProvider p(&q);
    QStringList erros;
    // The handler returns true, and the failure then reaches the caller as a count of 1 from
    // saveDataSet() rather than as an exception. It holds erros by reference, so the list must
    // live as long as the handler can be called.
    p.setOnUpdateError([&](const MemChange &, const DatabaseError &e) {
        erros << e.message();
        return true;
    });
    TClientDataSet cds;
    cds.defineNumeroDB(4);
    p.attach(cds);
    cds.open();
    cds.append();
    cds.setValue(QStringLiteral("NOME"), QStringLiteral("bom"));
    cds.post();
    cds.append();
    // This text has 43 characters and the column takes 30, so the database refuses the row.
    cds.setValue(QStringLiteral("NOME"), QStringLiteral("longo demais para a coluna de trinta letras"));
    cds.post();
    EXPECT_EQ(saveDataSet(cds, p, conexao), 1);
    EXPECT_EQ(erros.size(), 1);
    EXPECT_EQ(cds.changeCount(), 2);
    conexao.close();
    // Only 'um', inserted before the save, is left: the good row was undone along with the bad
    // one.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM ITEM")).toInt(), 1);
}

TEST_F(ComBanco, LinhaAlteradaPorOutroUsuario)
{
    banco.executa(QStringLiteral("INSERT INTO ITEM (DB, NOME) VALUES (4, 'um')"));
    TFDQuery q(&conexao);
    q.setSql(QStringLiteral("SELECT * FROM ITEM"));
    DataSetProvider p(&q);
    TClientDataSet cds;
    p.attach(cds);
    cds.open();
    // The row is deleted behind the client dataset, which still holds its copy. The edit below is
    // accepted locally, and the conflict shows only on saving, when the update finds no row to
    // change.
    conexao.execute(QStringLiteral("DELETE FROM ITEM"));
    cds.edit();
    cds.setValue(QStringLiteral("NOME"), QStringLiteral("dois"));
    cds.post();
    QString mensagem;
    p.setOnUpdateError([&](const MemChange &, const DatabaseError &e) {
        mensagem = e.message();
        return true;
    });
    EXPECT_EQ(saveDataSet(cds, p, conexao), 1);
    EXPECT_EQ(mensagem, QStringLiteral("Record not found or changed by another user"));
}

// A save that fails and is rolled back leaves the rows as they were before it: new rows
// keep their temporary keys (the keys the database gave them were never committed), the
// change log is whole, and once the bad row is mended the same log saves.
TEST_F(ComBanco, FalhaDevolveAsChavesTemporarias)
{
    TFDQuery q(&conexao);
    q.setSql(QStringLiteral("SELECT * FROM ITEM"));
    DataSetProvider p(&q);
    p.setOnUpdateError([](const MemChange &, const DatabaseError &) { return true; });
    TClientDataSet cds;
    cds.defineNumeroDB(4);
    p.attach(cds);
    cds.open();
    cds.append();
    cds.setValue(QStringLiteral("NOME"), QStringLiteral("bom"));
    cds.post();
    const qlonglong temporaria = cds.value(QStringLiteral("PK_ITEM")).toLongLong();
    ASSERT_LT(temporaria, 0);
    cds.append();
    cds.setValue(QStringLiteral("NOME"), QStringLiteral("longo demais para a coluna de trinta letras"));
    cds.post();

    EXPECT_EQ(saveDataSet(cds, p, conexao), 1);
    EXPECT_EQ(cds.changeCount(), 2);
    // Found by name, because the key is the very thing being checked.
    ASSERT_TRUE(cds.locate(QStringLiteral("NOME"), {QStringLiteral("bom")}));
    EXPECT_EQ(cds.value(QStringLiteral("PK_ITEM")).toLongLong(), temporaria);
    EXPECT_TRUE(cds.locate(QStringLiteral("PK_ITEM"), {temporaria}));

    ASSERT_TRUE(cds.locate(QStringLiteral("NOME"), {QStringLiteral("longo demais para a coluna de trinta letras")}));
    // Only the bad row is mended. The good one is not touched again, so the second save has to
    // send it from the log that survived the first.
    cds.edit();
    cds.setValue(QStringLiteral("NOME"), QStringLiteral("curto"));
    cds.post();
    EXPECT_EQ(saveDataSet(cds, p, conexao), 0);
    EXPECT_EQ(cds.changeCount(), 0);
    ASSERT_TRUE(cds.locate(QStringLiteral("NOME"), {QStringLiteral("bom")}));
    EXPECT_GT(cds.value(QStringLiteral("PK_ITEM")).toLongLong(), 0);
    conexao.close();
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM ITEM")).toInt(), 2);
}

// A query asked for a field it does not have names itself (or the table it reads) in front
// of the dataset layer's words, which the handler turns into its structure message.
TEST_F(ComBanco, CampoAusenteDaConsultaNomeiaATabela)
{
    TFDQuery q(&conexao);
    q.setSql(QStringLiteral("SELECT * FROM ITEM"));
    q.open();
    struct Caso {
        const char *nome;
        const char *esperado;
    };
    for (const Caso &c : {Caso{"", "ITEM: Field 'NAO_EXISTE' not found"}, Caso{"sqlItem", "sqlItem: Field 'NAO_EXISTE' not found"}}) {
        // The query stays open while its name changes between rounds, so the prefix must be chosen
        // when the error is raised, not when the query is opened.
        q.setName(QString::fromLatin1(c.nome));
        try {
            q.value(QStringLiteral("NAO_EXISTE"));
            // Without this, a lookup that raised nothing would let the test pass unnoticed.
            ADD_FAILURE() << "sem erro";
        } catch (const DataError &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.esperado));
        }
    }
    q.close();
    conexao.close();
}

// A save that is one step of the caller's transaction neither commits nor rolls back: a
// failure is answered with the change log whole and the transaction still open, and what
// was saved is kept or dropped with the caller's transaction.
TEST_F(ComBanco, SalvamentoDentroDaTransacaoDeQuemChamou)
{
    TFDQuery q(&conexao);
    q.setSql(QStringLiteral("SELECT * FROM ITEM"));
    DataSetProvider p(&q);
    p.setOnUpdateError([](const MemChange &, const DatabaseError &) { return true; });
    TClientDataSet cds;
    cds.defineNumeroDB(4);
    p.attach(cds);
    cds.open();
    cds.append();
    cds.setValue(QStringLiteral("NOME"), QStringLiteral("bom"));
    cds.post();
    cds.append();
    cds.setValue(QStringLiteral("NOME"), QStringLiteral("longo demais para a coluna de trinta letras"));
    cds.post();

    {
        // The guard owns the transaction, and JoinedTransaction makes the save a step within it.
        // The inner block is needed because it is the guard's end of scope, without a commit, that
        // rolls back.
        TransactionGuard dono(conexao);
        EXPECT_EQ(saveDataSet(cds, p, JoinedTransaction(conexao)), 1);
        EXPECT_TRUE(conexao.inTransaction());
        EXPECT_EQ(cds.changeCount(), 2);
        // the owner goes without committing: the good row goes with it
    }
    EXPECT_FALSE(conexao.inTransaction());
    conexao.close();
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM ITEM")).toInt(), 0);

    // The owner's rollback did not touch the client's rows or its log, so the same two insertions
    // can be mended and saved again.
    ASSERT_TRUE(cds.locate(QStringLiteral("NOME"), {QStringLiteral("longo demais para a coluna de trinta letras")}));
    cds.edit();
    cds.setValue(QStringLiteral("NOME"), QStringLiteral("curto"));
    cds.post();
    {
        TransactionGuard dono(conexao);
        EXPECT_EQ(saveDataSet(cds, p, JoinedTransaction(conexao)), 0);
        EXPECT_TRUE(conexao.inTransaction());
        // The log is emptied when the save succeeds, before the owner commits.
        EXPECT_EQ(cds.changeCount(), 0);
        // Without this call the end of the block would drop both rows, as it did the good row in
        // the first block.
        dono.commit();
    }
    conexao.close();
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM ITEM")).toInt(), 2);
}
