// The audit log on embedded databases: table mode (change texts, value rule, user and CPF
// columns, the CPF cache) and trigger mode (the session's context, IgnoraLog, the rows the
// database's triggers write), and the program's own operations through the start-up's log.
#include "audit/AmbienteAuditoria.h"
#include "audit/LogDB.h"
#include "audit/uDm_Log.h"
#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "data/uDm_Base.h"
#include "platform/dataset/provider.h"
#include "platform/errors.h"
#include "shell/Configuracao.h"
#include "shell/LigacaoAuditoria.h"
#include "shell/Tdm.h"
#include "support/bancoteste.h"
#include "support/trocatemporaria.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {
// The log texts break lines with CR LF whatever the platform, and the tests compare whole strings,
// so the pair is spelled out.
const QString CRLF = QStringLiteral("\r\n");

// Reads a USER_SESSION variable through the connection it is given. These variables live and die
// with a database connection, so it must be the one the log wrote through, and the call must come
// before linhasLog, which closes it.
QString contexto(DbConnection &c, const QString &variavel)
{
    TFDQuery q(&c);
    // Context values carry the database's own code page.
    q.setSql(QStringLiteral("SELECT CAST(RDB$GET_CONTEXT('USER_SESSION', :V) AS VARCHAR(255) CHARACTER SET WIN1252) AS V "
                            "FROM RDB$DATABASE"));
    q.setParam(QStringLiteral("V"), variavel);
    q.open();
    // A variable that was never set reads as "<null>", which keeps it apart from one set to an
    // empty string.
    return q.isNull(QStringLiteral("V")) ? QStringLiteral("<null>") : q.asString(QStringLiteral("V"));
}

// Builds one field of a change by hand. The two flags are separate from the values because a field
// can be null and assigned, or hold a value and count as unassigned; the log's text depends on
// both.
CampoAlteracao campo(const char *nome, FieldType tipo, QVariant antigo, QVariant novo, bool antigoAtribuido, bool novoAtribuido)
{
    CampoAlteracao c;
    c.nome = QString::fromLatin1(nome);
    c.tipo = tipo;
    c.antigo = std::move(antigo);
    c.novo = std::move(novo);
    c.antigoAtribuido = antigoAtribuido;
    c.novoAtribuido = novoAtribuido;
    return c;
}

// Sets up a database with two small test tables and a TdmNewLog on its own connection; the default
// options give table mode. Tests act through log or conexao and read the result with linhasLog.
// Members are destroyed in reverse order, so log goes before the connection it points to, and the
// connection before the database.
class DmLogTest : public ::testing::Test {
protected:
    explicit DmLogTest(BancoTeste::Opcoes opcoes = {}) : banco(opcoes) {}
    void SetUp() override
    {
        // Installs the normal environment first; the lines below copy it, replace just the user
        // callback and set it again, so the other callbacks stay as the program has them.
        LigaAuditoria();
        AmbienteAuditoria a = ambienteAuditoria();
        a.usuario = []() { return QStringLiteral("USUARIO DA SESSAO"); };
        DefineAmbienteAuditoria(a);
        // TESTE_LOG has a primary key for the "PK" header of the change texts. SEM_CHAVE has none,
        // to reach the branch where no key can be found.
        banco.executa(QStringLiteral("CREATE TABLE TESTE_LOG (PK_X INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), "
                                     "DATA DATE, VALOR NUMERIC(15,2))"));
        banco.executa(QStringLiteral("CREATE TABLE SEM_CHAVE (NOME VARCHAR(30))"));
        // A second connection to the same database: banco prepares and reads data, while conexao
        // is the one being logged.
        conexao.params().database = banco.path();
        conexao.params().user = BancoTeste::usuario();
        conexao.params().password = BancoTeste::senha();
        conexao.open();
        log.setConexaoProjeto(&conexao);
        // Rows that the fixture itself caused (the entity row, in trigger mode) are not
        // the test's.
        jaHavia = banco.valor(QStringLiteral("SELECT COALESCE(MAX(PK_LOG_DB), 0) FROM LOG_DB")).toLongLong();
    }
    // The audit environment is global to the process, so the normal one is put back; otherwise
    // this fixture's user callback would reach later tests.
    void TearDown() override
    {
        conexao.close();
        LigaAuditoria();
    }
    // Returns the rows written since SetUp, oldest first, with columns 0 USUARIO, 1 CPF, 2 ACAO, 3
    // TABELA and 4 LOG. It closes the test's connection while banco reads and opens it again
    // afterwards, so session context set earlier is lost: read it before calling this.
    QList<QVariantList> linhasLog()
    {
        conexao.close();
        const auto linhas = banco.linhas(
            QStringLiteral("SELECT USUARIO, CPF, ACAO, TABELA, LOG FROM LOG_DB WHERE PK_LOG_DB > %1 ORDER BY PK_LOG_DB").arg(jaHavia));
        conexao.open();
        return linhas;
    }
    BancoTeste banco;
    TFDConnection conexao;
    TdmNewLog log;
    // Highest log key at the end of SetUp. Rows up to it belong to the fixture and are left out by
    // linhasLog.
    qlonglong jaHavia = 0;
};

// The same fixture with logPorTriggers on, so the database's triggers write the rows for data
// changes and take the user from the session context.
class DmLogTriggerTest : public DmLogTest {
protected:
    // Static because its result is an argument to the base constructor, evaluated before this
    // object's own part exists.
    static BancoTeste::Opcoes opcoes()
    {
        BancoTeste::Opcoes o;
        o.logPorTriggers = true;
        return o;
    }
    DmLogTriggerTest() : DmLogTest(opcoes()) {}
};
} // namespace

TEST(DmLogRegras, AcoesEValores)
{
    EXPECT_EQ(PalavraAcao(TAcao::acLayout), QStringLiteral("LAYOUT"));
    EXPECT_EQ(PalavraAcao(TAcao::acBackup), QStringLiteral("BACKUP"));
    // Goes from the program's action to the LogDB action and then to its word, so a slip in either
    // mapping shows here.
    EXPECT_EQ(NomeAcaoLogDB(AcaoLogDB(TAcao::acImplanta)), QStringLiteral("IMPLANTA"));
    EXPECT_EQ(NomeAcaoLogDB(AcaoLogDB(TAcao::acAutoriza)), QStringLiteral("AUTORIZA"));

    struct Caso {
        QVariant valor;
        bool atribuido;
        FieldType tipo;
        const char *texto;
    };
    // Null, unassigned and empty values all read "Em branco", even when an unassigned one holds
    // "x". Floats use a point, with at least two decimals and rounding at the fifth: 1234.5 gives
    // 1234.50 and 0.123456 gives 0.12346. Dates are day first.
    const Caso casos[] = {
        {QVariant(), true, FieldType::String, "Em branco"},
        {QVariant(QStringLiteral("x")), false, FieldType::String, "Em branco"},
        {QVariant(QString()), true, FieldType::String, "Em branco"},
        {QVariant(QStringLiteral("Ação")), true, FieldType::Memo, "Ação"},
        {QVariant(qlonglong(-42)), true, FieldType::LargeInt, "-42"},
        {QVariant(7), true, FieldType::Integer, "7"},
        {QVariant(true), true, FieldType::Boolean, "True"},
        {QVariant(false), true, FieldType::Boolean, "False"},
        {QVariant(1234.5), true, FieldType::Float, "1234.50"},
        {QVariant(0.123456), true, FieldType::Float, "0.12346"},
        {QVariant(-3.0), true, FieldType::Float, "-3.00"},
        {QVariant(QDate(2024, 3, 9)), true, FieldType::Date, "09/03/2024"},
        {QVariant(QTime(14, 5, 7)), true, FieldType::Time, "14:05:07"},
        {QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 1))), true, FieldType::DateTime, "31/12/2024 23:59:01"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TextoValorLog(c.valor, c.atribuido, c.tipo), QString::fromUtf8(c.texto)) << c.texto;

    // Without parameters the SQL stays untouched, with no empty parameter block. With them, the
    // list shows what was passed: B appears although the statement does not use it.
    EXPECT_EQ(TdmNewLog::TextoExecSQL(QStringLiteral("DELETE FROM X"), {}), QStringLiteral("DELETE FROM X"));
    EXPECT_EQ(TdmNewLog::TextoExecSQL(QStringLiteral("DELETE FROM X WHERE A = :A"), {{QStringLiteral("A"), 5}, {QStringLiteral("B"), QStringLiteral("b")}}),
              QStringLiteral("DELETE FROM X WHERE A = :A\r\n\r\n---[ Parâmetros ]---\r\n\r\nA=5\r\nB=b"));
}

TEST_F(DmLogTest, TextoDeAlteracaoDoExemplo)
{
    // PK_X has no new value, so it appears in the header alone. DATA is null on both sides and its
    // new side is unassigned, so it gets no line. That leaves NOME as the one change. The table
    // name is given in lower case and its key is still found.
    const RegistroAlteracao r = {campo("PK_X", FieldType::Integer, 5, 5, true, false),
                                 campo("NOME", FieldType::String, QStringLiteral("A"), QStringLiteral("B"), true, true),
                                 campo("DATA", FieldType::Date, QVariant(), QVariant(), true, false)};
    EXPECT_EQ(log.TextoAlteracao(QStringLiteral("teste_log"), r, TUpdateKind::ukModify),
              QStringLiteral("Old PK: PK_X=5") + CRLF + CRLF + QStringLiteral("---[ Campo(s) Alterado(s) ]---") + CRLF + CRLF
                  + QStringLiteral("NOME -> Old=A -> New=B") + CRLF);
}

TEST_F(DmLogTest, InclusaoAlteracaoEExclusaoPeloClientDataSet)
{
    // The data path is query, provider, client data set. Nothing is applied to the database
    // through it: the texts are built from the changes still pending in cds.
    TFDQuery q(&conexao);
    q.setSql(QStringLiteral("SELECT * FROM TESTE_LOG"));
    DataSetProvider p(&q);
    TClientDataSet cds;
    p.attach(cds);
    cds.open();
    cds.append();
    cds.setValue(QStringLiteral("NOME"), QStringLiteral("NOVO"));
    cds.setValue(QStringLiteral("DATA"), QDate(2024, 2, 29));
    cds.setValue(QStringLiteral("VALOR"), 10.5);
    cds.post();
    ASSERT_EQ(cds.changes().size(), 1);
    const MemChange inclusao = cds.changes().first();
    const QString texto = log.TextoAlteracao(QStringLiteral("TESTE_LOG"), RegistroDaAlteracao(cds, inclusao), TipoDaAlteracao(inclusao));
    // The test never sets PK_X; the new record gets a provisional negative key. The expected text
    // uses the value read back, because only its sign is checked.
    const QString pk = cds.value(QStringLiteral("PK_X")).toString();
    ASSERT_TRUE(pk.startsWith(QLatin1Char('-'))) << pk.toStdString();
    // An inclusion has no old key, so the text starts directly with the " -> New PK" part, then
    // lists the fields as NAME=value.
    EXPECT_EQ(texto, QStringLiteral(" -> New PK: PK_X=") + pk + CRLF + CRLF + QStringLiteral("---[ Registro Incluído ]---") + CRLF + CRLF
                         + QStringLiteral("PK_X=") + pk + CRLF + QStringLiteral("NOME=NOVO") + CRLF
                         + QStringLiteral("DATA=29/02/2024") + CRLF + QStringLiteral("VALOR=10.50") + CRLF);

    // A stored row: emptied name, changed date, a value set where there was none.
    banco.executa(QStringLiteral("INSERT INTO TESTE_LOG (PK_X, NOME, DATA) VALUES (9, 'VELHO', '2023-01-02')"));
    // Reopening reads the row just stored and drops the pending inclusion, so the first change
    // found below is the edit.
    cds.close();
    cds.open();
    ASSERT_TRUE(cds.locate(QStringLiteral("PK_X"), {9}));
    cds.edit();
    // Emptying a field that had text is logged as "Apagou", while VALOR, null until now, shows "Em
    // branco" on its old side.
    cds.setValue(QStringLiteral("NOME"), QString());
    cds.setValue(QStringLiteral("DATA"), QDate(2024, 5, 6));
    cds.setValue(QStringLiteral("VALOR"), 1.0);
    cds.post();
    const MemChange alteracao = cds.changes().first();
    EXPECT_EQ(log.TextoAlteracao(QStringLiteral("TESTE_LOG"), RegistroDaAlteracao(cds, alteracao), TipoDaAlteracao(alteracao)),
              QStringLiteral("Old PK: PK_X=9") + CRLF + CRLF + QStringLiteral("---[ Campo(s) Alterado(s) ]---") + CRLF + CRLF
                  + QStringLiteral("NOME -> Old=VELHO -> New=Apagou") + CRLF + QStringLiteral("DATA -> Old=02/01/2023 -> New=06/05/2024")
                  + CRLF + QStringLiteral("VALOR -> Old=Em branco -> New=1.00") + CRLF);
    // Undoes the edit, so that the deletion becomes the first change and its text carries the
    // stored values VELHO and 02/01/2023. VALOR is null in that row and gets no line.
    cds.cancelUpdates();
    ASSERT_TRUE(cds.locate(QStringLiteral("PK_X"), {9}));
    cds.remove();
    const MemChange exclusao = cds.changes().first();
    EXPECT_EQ(log.TextoAlteracao(QStringLiteral("TESTE_LOG"), RegistroDaAlteracao(cds, exclusao), TipoDaAlteracao(exclusao)),
              QStringLiteral("Old PK: PK_X=9") + CRLF + CRLF + QStringLiteral("---[ Registro Excluído ]---") + CRLF + CRLF
                  + QStringLiteral("PK_X=9") + CRLF + QStringLiteral("NOME=VELHO") + CRLF + QStringLiteral("DATA=02/01/2023") + CRLF);

    // The row written in table mode.
    log.Log(QStringLiteral("ANA"), QStringLiteral("teste_log"), RegistroDaAlteracao(cds, exclusao), TUpdateKind::ukDelete);
    const auto linhas = linhasLog();
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0][0].toString(), QStringLiteral("ANA"));
    EXPECT_EQ(linhas[0][2].toString(), QStringLiteral("EXCLUIU"));
    // The name was passed as teste_log; the column holds it in upper case.
    EXPECT_EQ(linhas[0][3].toString(), QStringLiteral("TESTE_LOG"));
    EXPECT_TRUE(linhas[0][4].toString().startsWith(QStringLiteral("Old PK: PK_X=9")));
}

// A missing primary key must not cost the audit row. The text then opens with a fixed error line,
// which speaks of a table that does not exist even though SEM_CHAVE does.
TEST_F(DmLogTest, TabelaSemChaveAindaGravaALinha)
{
    const RegistroAlteracao r = {campo("NOME", FieldType::String, QStringLiteral("A"), QStringLiteral("B"), true, true)};
    log.Log(QStringLiteral("ANA"), QStringLiteral("SEM_CHAVE"), r, TUpdateKind::ukModify);
    const auto linhas = linhasLog();
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0][4].toString().startsWith(QStringLiteral("Tabela não existe... Erro no processo de LOG") + CRLF));
}

TEST(DmLogRegras, TextoCabeNoWin1252)
{
    // Each character WIN1252 lacks becomes one question mark. The emoji is two UTF-16 units but
    // yields a single mark, the Chinese characters yield one apiece, and U+0081 is a code WIN1252
    // leaves unassigned. The third case must come back unchanged, since its euro sign, quotes and
    // dash do exist there.
    const struct {
        QString texto, guardado;
    } casos[] = {
        {QStringLiteral("Zé \U0001F600"), QStringLiteral("Zé ?")},
        {QStringLiteral("报表 ok"), QStringLiteral("?? ok")},
        {QStringLiteral("€ Œ “aspas” – ç ÿ"), QStringLiteral("€ Œ “aspas” – ç ÿ")},
        {QStringLiteral("a\u0081b\u2603c"), QStringLiteral("a?b?c")},
        {QString(QChar(0xD83D)) + QStringLiteral("x"), QStringLiteral("?x")},   // half a pair, cut by a length limit
    };
    for (const auto &c : casos)
        EXPECT_EQ(TextoQueOLogGuarda(c.texto), c.guardado) << c.texto.toStdString();
}

// An audit row with characters WIN1252 cannot hold is written, in both modes.
TEST_F(DmLogTest, CaracteresForaDoWin1252AindaGravamALinha)
{
    log.Log_Msg(QStringLiteral("Zé \U0001F600"), QStringLiteral("publicou 报表 \U0001F600"));
    // The user is 254 letters and two emoji, 256 characters once replaced. With the column's 255
    // the expected name is the 254 letters and one mark. The SQL text and the parameter's value
    // pass through the same replacement.
    log.Log_ExecSQL(QString(254, QLatin1Char('U')) + QStringLiteral("\U0001F600\U0001F600"), QStringLiteral("UPDATE X SET A = 1 -- \U0001F600"),
                    {{QStringLiteral("A"), QStringLiteral("☃")}});
    const auto l = linhasLog();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0][0].toString(), QStringLiteral("Zé ?"));
    EXPECT_EQ(l[0][4].toString(), QStringLiteral("publicou ?? ?"));
    EXPECT_EQ(l[1][0].toString(), QString(254, QLatin1Char('U')) + QStringLiteral("?"));
    EXPECT_TRUE(l[1][4].toString().startsWith(QStringLiteral("UPDATE X SET A = 1 -- ?")));
    EXPECT_TRUE(l[1][4].toString().endsWith(QStringLiteral("A=?")));
}

// Calls the table-mode operations one after another and then checks the rows by position, so the
// order of the calls is the order of the indexes below.
TEST_F(DmLogTest, OperacoesDoModoTabela)
{
    const QString usuario300 = QString(300, QLatin1Char('U'));
    // The two leading spaces must be trimmed before the cut to 255; otherwise the stored name
    // would begin with spaces or come up short of letters.
    log.Log_SQL(QStringLiteral("  ") + usuario300, QStringLiteral("texto livre"), TAcao::acLayout);
    log.Log_Msg(QStringLiteral("ANA"), QStringLiteral("123.456.789-00"), QStringLiteral("publicou"));
    log.Log_Login_Erro(QStringLiteral("intruso"));
    log.Log_Logout(QStringLiteral("ANA"));
    log.Log_Login_Completo(QStringLiteral("ANA"), QStringLiteral("PC9"), QStringLiteral("ana"), QStringLiteral("10.1.1.1"));
    log.Log_ExecSQL(QStringLiteral("ANA"), QStringLiteral("DELETE FROM X"), {{QStringLiteral("A"), 1}});
    // While this is on, the message is dropped without an error: seven calls are made and six rows
    // are expected.
    log.setIgnoraLog(true);
    log.Log_Msg(QStringLiteral("ANA"), QStringLiteral("não fica"));
    log.setIgnoraLog(false);

    const auto l = linhasLog();
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[0][0].toString(), QString(255, QLatin1Char('U')));
    EXPECT_EQ(l[0][2].toString(), QStringLiteral("LAYOUT"));
    EXPECT_TRUE(l[0][3].isNull());
    EXPECT_EQ(l[1][1].toString(), QStringLiteral("123.456.789-00"));
    EXPECT_EQ(l[1][2].toString(), QStringLiteral("MSG"));
    EXPECT_EQ(l[2][2].toString(), QStringLiteral("ACESSO"));
    // The line with the computer and its system user depends on the machine running the test, so
    // just the start and the end are compared. The complete login further down gets those values
    // as arguments and is compared whole.
    EXPECT_TRUE(l[2][4].toString().startsWith(QStringLiteral("Computador utilizado: ")));
    EXPECT_TRUE(l[2][4].toString().endsWith(QStringLiteral("Tentativa de acesso com usuário 'intruso' não cadastrado ou senha inválida.") + CRLF + CRLF));
    EXPECT_EQ(l[3][2].toString(), QStringLiteral("SAIU"));
    // A logout carries no text; a null LOG also reads as an empty string here, so either passes.
    EXPECT_EQ(l[3][4].toString(), QString());
    EXPECT_EQ(l[4][4].toString(), QStringLiteral("Computador utilizado: PC9 (10.1.1.1)") + CRLF + QStringLiteral("Usuário do Windows: ana") + CRLF + CRLF);
    EXPECT_EQ(l[5][2].toString(), QStringLiteral("EXECUTOU"));
    EXPECT_TRUE(l[5][4].toString().endsWith(QStringLiteral("A=1")));
}

TEST_F(DmLogTest, CacheDoCpf)
{
    banco.executa(QStringLiteral("INSERT INTO SENHA (CODIGO, NOME, LOGIN, CPF) VALUES ('1', 'ANA SOUZA', 'ana', '111.222.333-44')"));
    banco.executa(QStringLiteral("INSERT INTO SENHA (CODIGO, NOME, LOGIN, CPF) VALUES ('2', 'BRUNO', 'bruno', NULL)"));
    // The doubled quote is SQL's escape for the name O'HARA, which also shows that the lookup
    // copes with a quote in the name.
    banco.executa(QStringLiteral("INSERT INTO SENHA (CODIGO, NOME, LOGIN, CPF) VALUES ('3', 'O''HARA', 'ohara', '999')"));
    // Given with punctuation: kept as given.
    EXPECT_EQ(log.getUsuarioCPF(QStringLiteral(" ana souza "), QStringLiteral(" 555.666.777-88 ")).toString(), QStringLiteral("555.666.777-88"));
    // The active user is kept trimmed but in the case it was given. The next call writes it in
    // capitals with no CPF and still gets 555.666.777-88, not the 111.222.333-44 in SENHA, so the
    // answer came from the cache and the comparison ignores case.
    EXPECT_EQ(log.usuarioAtivo(), QStringLiteral("ana souza"));
    // The same user again: the cache answers.
    EXPECT_EQ(log.getUsuarioCPF(QStringLiteral("ANA SOUZA"), QString()).toString(), QStringLiteral("555.666.777-88"));
    // Only punctuation counts as missing: looked up by name.
    EXPECT_EQ(log.getUsuarioCPF(QStringLiteral("o'hara"), QStringLiteral(".-.")).toString(), QStringLiteral("999"));
    // A user whose CPF is null and a user who is not registered give the same null result; neither
    // raises an error nor returns the CPF of the user asked for before.
    EXPECT_TRUE(log.getUsuarioCPF(QStringLiteral("BRUNO"), QString()).isNull());
    EXPECT_TRUE(log.getUsuarioCPF(QStringLiteral("NINGUEM"), QString()).isNull());
    // The name is a LIKE pattern, bound as a parameter.
    EXPECT_EQ(log.getUsuarioCPF(QStringLiteral("ANA%"), QString()).toString(), QStringLiteral("111.222.333-44"));

    // One combination of login, name and CPF, followed by the active user and the cached CPF it
    // should leave.
    struct Passo {
        const char *login, *nome, *cpf, *usuario, *cpfCache;
    };
    // What is given wins over SENHA: 777 is kept although ana has another CPF there, and JOAO
    // needs no row at all. What is missing is looked up: the login ana yields the name ANA SOUZA.
    // A name that was given stays as typed, so the last step keeps o'hara in lower case while the
    // login in step 4 yields O'HARA.
    const Passo passos[] = {
        {"", "JOAO", "1.2-3", "JOAO", "1.2-3"},          // 1: name and CPF given
        {"ana", "", "777", "ANA SOUZA", "777"},          // 2: login and CPF
        {"ana", "ANA SOUZA", "", "ANA SOUZA", "111.222.333-44"}, // 3: login and name
        {"ohara", "", "", "O'HARA", "999"},              // 4: login only
        {"", "o'hara", "", "o'hara", "999"},             // 5: name only
    };
    for (const Passo &p : passos) {
        // A new object for each step, so no step is answered from the cache of the one before.
        TdmNewLog novo;
        novo.setConexaoProjeto(&conexao);
        novo.setUsuarioCPF(QString::fromLatin1(p.login), QString::fromLatin1(p.nome), QString::fromLatin1(p.cpf));
        EXPECT_EQ(novo.usuarioAtivo(), QString::fromLatin1(p.usuario)) << p.login << "/" << p.nome;
        EXPECT_EQ(novo.usuarioCPF(), QString::fromLatin1(p.cpfCache)) << p.login << "/" << p.nome;
    }
}

TEST_F(DmLogTest, BancoSemLogDbAvisaQuemChamou)
{
    // The connection is closed while the log's objects are dropped, since Firebird can refuse to
    // drop what another connection is using. ADDLOG goes before the table, as a table cannot be
    // dropped while a procedure depends on it.
    conexao.close();
    banco.executa(QStringLiteral("DROP PROCEDURE ADDLOG"));
    banco.executa(QStringLiteral("DROP TABLE LOG_DB"));
    conexao.open();
    // The caller learns of a failed row through an exception: DatabaseError when the database
    // rejects it, and DataError below when no connection was ever set.
    EXPECT_THROW(log.Log_Msg(QStringLiteral("ANA"), QStringLiteral("x")), DatabaseError);
    // The logout's failure is not the caller's concern.
    EXPECT_NO_THROW(log.Log_Logout(QStringLiteral("ANA")));
    TdmNewLog semConexao;
    EXPECT_THROW(semConexao.Log_Msg(QStringLiteral("ANA"), QStringLiteral("x")), DataError);
}

// Covers both kinds of row in trigger mode: the message the program logs and the change a trigger
// logs. Both must carry the session's user.
TEST_F(DmLogTriggerTest, ContextoDaSessaoEUsuarioDoContexto)
{
    // The name passed here is deliberately not the session's. The row checked below must show
    // USUARIO DA SESSAO, so this argument does not decide the user in trigger mode. The spaces
    // around the message are trimmed.
    log.Log_Msg(QStringLiteral("OUTRO NOME"), QStringLiteral("  publicou o quadro 1  "));
    // These values describe the machine and the process running the test, so it is enough that
    // they were set.
    for (const char *v : {"SESSION_WEB", "SESSION_PROCESSO_CAM", "SESSION_PROCESSO_NOME", "SESSION_PROCESSO_VRS",
                          "SESSION_COMPUTADOR", "SESSION_TIPOCNX", "SESSION_USER_SO", "SESSION_CONECTADO_FB"})
        EXPECT_NE(contexto(conexao, QString::fromLatin1(v)), QStringLiteral("<null>")) << v;
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_USER")), QStringLiteral("USUARIO DA SESSAO"));
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_LOG")), QStringLiteral("S"));

    // A data change on the same session: the trigger logs it with the session's user.
    conexao.executeDirect(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CAMARA')"));
    const auto l = linhasLog();
    // One row from Log_Msg and one from the trigger on TABEMPRESA, in the order they were written.
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0][0].toString(), QStringLiteral("USUARIO DA SESSAO"));
    EXPECT_EQ(l[0][2].toString(), QStringLiteral("MSG"));
    EXPECT_EQ(l[0][4].toString(), QStringLiteral("publicou o quadro 1"));
    EXPECT_EQ(l[1][0].toString(), QStringLiteral("USUARIO DA SESSAO"));
    EXPECT_EQ(l[1][2].toString(), QStringLiteral("INCLUIU"));
    EXPECT_EQ(l[1][3].toString(), QStringLiteral("TABEMPRESA"));
    EXPECT_TRUE(l[1][4].toString().contains(QStringLiteral("EMPRESA=2")));
}

TEST_F(DmLogTriggerTest, CaracteresForaDoWin1252AindaGravamALinha)
{
    // In this mode the user comes from the environment, so the name with the emoji has to be
    // placed there and not merely passed to Log_Msg. TearDown restores the normal environment.
    AmbienteAuditoria a = ambienteAuditoria();
    a.usuario = []() { return QStringLiteral("Zé \U0001F600"); };
    DefineAmbienteAuditoria(a);
    log.Log_Msg(QStringLiteral("Zé \U0001F600"), QStringLiteral("publicou 报表"));
    const auto l = linhasLog();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0][0].toString(), QStringLiteral("Zé ?"));
    EXPECT_EQ(l[0][4].toString(), QStringLiteral("publicou ??"));
}

TEST_F(DmLogTriggerTest, IgnoraLogDesligaOLogDoBanco)
{
    log.setIgnoraLog(true);
    // The message leaves no row, but the call still matters: it is made before the context is
    // read, and the N found there is what keeps the triggers silent.
    log.Log_Msg(QStringLiteral("ANA"), QStringLiteral("não fica"));
    EXPECT_EQ(contexto(conexao, QStringLiteral("SESSION_LOG")), QStringLiteral("N"));
    // Made outside the log object, so nothing but the session's context can stop the trigger from
    // recording it. The value is really stored, and comes back as the old value in the last check.
    conexao.executeDirect(QStringLiteral("UPDATE CADCLI SET CLNT1 = 'OUTRA'"));
    EXPECT_TRUE(linhasLog().isEmpty());

    // Back on; a table named in SESSION_EXCEPT_TABLES is still left out.
    log.setIgnoraLog(false);
    // linhasLog has just reopened the connection, so the earlier context is gone. This call goes
    // through the log again before the direct statements, and leaves the ENTROU row.
    log.Log_Login(QStringLiteral("ANA"));
    // Called on another object over the same connection. The exclusion reaches the trigger through
    // the session, so it holds for statements run directly on conexao.
    CriaLogDB(&conexao)->addTabelaIgnoraLog(QStringLiteral("XMLFORFILES"));
    conexao.executeDirect(QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO) VALUES ('A.XML')"));
    conexao.executeDirect(QStringLiteral("UPDATE CADCLI SET CLNT1 = 'DE NOVO'"));
    const auto l = linhasLog();
    // The login and the change to CADCLI; the insert into XMLFORFILES must leave nothing.
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0][2].toString(), QStringLiteral("ENTROU"));
    EXPECT_EQ(l[0][4].toString(), QStringLiteral("Entrou no sistema."));
    EXPECT_EQ(l[1][3].toString(), QStringLiteral("CADCLI"));
    EXPECT_TRUE(l[1][4].toString().contains(QStringLiteral("CLNT1 -> Old=OUTRA -> New=DE NOVO")));
}

// Goes through the program's own start-up instead of a log built by hand: Tdm, then its audit,
// then the base modules, and finally an operation registered through dm->LogPrograma.
TEST(DmLogInicio, OperacoesDoProgramaPeloLogDoTdmBase)
{
    BancoTeste banco;
    banco.escreveTavuIni();
    // Points the program's folder at the one where Tavu.ini was just written. This has to come
    // before Tdm::Cria, so that it opens the test's database.
    const DefinicaoTemporaria pastaExecutavel(&DefinePastaExecutavel, banco.pasta(), QString());
    LigaAuditoria();
    {
        // The inner block ends before LOG_DB is read. Its objects are destroyed in reverse order,
        // so the modules and the audit go before the Tdm whose connection they use.
        std::unique_ptr<Tdm> dm(Tdm::Cria(ContextoUsuario{QStringLiteral("7"), QStringLiteral("Maria da Silva"), QStringLiteral("maria"), QString()}));
        const AuditoriaDoModulo auditoria(*dm);
        const ModulosAuditoria m = CriaModulosBase(*dm);
        ASSERT_TRUE(m.base);
        ASSERT_TRUE(m.log);
        EXPECT_EQ(m.base->Conexao(), dm->Conexao);
        EXPECT_EQ(m.base->_Log()->ConexaoProjeto(), dm->Conexao);
        // Two separate logs exist: the one inside the base module is tied to the Tdm's connection
        // and serves as LogPrograma, while this one starts without a connection.
        EXPECT_EQ(m.log->ConexaoProjeto(), nullptr);
        EXPECT_EQ(dm->LogPrograma, m.base->_Log());
        EXPECT_EQ(m.base->Tavu_Usuario(), QStringLiteral("Maria da Silva"));
        EXPECT_EQ(m.base->Tavu_Codigo(), QStringLiteral("7"));
        ASSERT_NE(dm->LogPrograma, nullptr);
        // Unlike Log_Msg, this reports by return value: an empty string goes with the row having
        // been written.
        EXPECT_EQ(dm->LogPrograma->RegistraOperacao(TAcao::acMsg, QStringLiteral("Publicação do quadro 1")), QString());
    }
    // Reads the whole table with no starting key, so it also checks that start-up itself logged
    // nothing.
    const auto l = banco.linhas(QStringLiteral("SELECT USUARIO, ACAO, LOG FROM LOG_DB"));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0][0].toString(), QStringLiteral("Maria da Silva"));
    EXPECT_EQ(l[0][1].toString(), QStringLiteral("MSG"));
    EXPECT_EQ(l[0][2].toString(), QStringLiteral("Publicação do quadro 1"));
}

// With several entities in one database the audit row must say which one it belongs to. The 3 goes
// in through the options and the user's context and must come out in the row.
TEST(DmLogInicio, EntidadeMultiEmpresa)
{
    BancoTeste::Opcoes o;
    o.multiEntidade = true;
    o.db = 3;
    BancoTeste banco(o);
    banco.escreveTavuIni();
    const DefinicaoTemporaria pastaExecutavel(&DefinePastaExecutavel, banco.pasta(), QString());
    LigaAuditoria();
    {
        std::unique_ptr<Tdm> dm(Tdm::Cria(ContextoUsuario{QStringLiteral("7"), QStringLiteral("JOSE"), QStringLiteral("jose"), QStringLiteral("3")}));
        const AuditoriaDoModulo auditoria(*dm);
        const ModulosAuditoria m = CriaModulosBase(*dm);
        // The base module hands out its log by a more general type; the cast reaches textoSqlLog
        // and holds as long as the object behind it is a TdmNewLog.
        auto *log = static_cast<TdmNewLog *>(m.base->_Log());
        log->Log_Msg(QStringLiteral("JOSE"), QStringLiteral("x"));
        // Checks the statement itself, where the entity's column follows the key, while the last
        // line of the test checks the value that was stored.
        EXPECT_TRUE(log->textoSqlLog().startsWith(QStringLiteral("INSERT INTO LOG_DB (PK_LOG_DB, DB,")));
    }
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT DB FROM LOG_DB")).toLongLong(), 3);
}
