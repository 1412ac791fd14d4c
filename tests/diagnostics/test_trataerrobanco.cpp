// TrataErroBanco: every rule that matches shows its box; the parameter lookups of rules
// B1 and B8 run on a real throw-away Firebird database (embedded, no server).
#include "ambiente.h"

#include "diagnostics/gravadorcaixas.h"
#include "diagnostics/tfrmappexception.h"
#include "support/temppasta.h"

#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using Icone = CaixaMensagem::Icone;

// The K texts are the fixed beginnings of the expected boxes. The tests append the part that
// varies, such as the whole message, a piece cut out of it or a user name. They are compared
// character for character, so each \r, space and exclamation mark counts.
const QString K1 = QStringLiteral(
    "Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\rConforme parametrizado, o sistema "
    "está controlando o saldo financeiro do desconto pelo Detalhamento da Ficha de Receita. \r\rVerifique se existe "
    "Detalhamento da Conta Corrente igual o Detalhamento da Ficha de Receita. \r\rOBS: Esta verificação ocorre "
    "independente do Detalhamento da Conta Corrente possuir data de encerramento. \r\rDescrição do problema: \r");
const QString K2 = QStringLiteral(
    "Ocorreram Problemas com conflito de transação! \r\rTente novamente! Se persistir o problema entre em contato com "
    "seu representante ou suporte técnico, informando o problema abaixo.\r\rDescrição do problema: \r");
// Followed by a newline and the piece of the message from VALOR_MENOR_ANULADO up to and including
// the next double quote, or to the end when there is no quote.
const QString K3 = QStringLiteral(
    "Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já existir uma anulação! "
    "\rA Operação será cancelada.\r\r Checagem:");
// Followed by a newline and the piece of the message that starts at the first FK_ name and ends
// with its closing quote, so the rest of the message is not shown.
const QString K4 = QStringLiteral(
    "Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou excluir...\rA Operação "
    "será cancelada.\r\r Erro de chave estrangeira:");
const QString K5 =
    QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r");
// Complete as it stands: the expected box does not name the field that lacks a value.
const QString K6 = QStringLiteral("Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor");
const QString K7 = QStringLiteral(
    "Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do TABDEF...\r\rPode ser "
    "Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:");
const QString K8 = QStringLiteral(
    "Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\rA Operação será cancelada."
    "\r\rUsuário responsável pelo bloqueio: ");

// One expected box, compared field by field in confere. The buttons have no field because confere
// demands a lone Ok for all boxes.
struct Caixa {
    QString texto;
    QString titulo;
    Icone icone;
    // True demands the fixture's window as the owner, false demands a null owner.
    bool daJanelaPrincipal;
};

// Icon, title and owner go together: a warning belongs to the main window, while an error box has
// no owner.
Caixa atencao(const QString &texto) { return {texto, QStringLiteral("Atenção"), Icone::Aviso, true}; }
Caixa erro(const QString &texto) { return {texto, QStringLiteral("Erro"), Icone::Erro, false}; }

// A year database of the suite with just the two tables the lookups read.
class BancoDoExercicio {
public:
    // The script creates the database itself, so it runs without the CONNECT line. It leaves
    // CONFIG_TAVU empty and gives CADCLI one row with BLOQBANCO = 'N', so a test starts with an
    // unlocked database and no parameters.
    BancoDoExercicio()
    {
        m_arquivo = m_pasta.file(QStringLiteral("TAVU2024.FDB"));
        executa(QStringLiteral("CREATE DATABASE '%1' USER 'GFKXPJR4' DEFAULT CHARACTER SET WIN1252;\n"
                               "CREATE TABLE CONFIG_TAVU (MODULO VARCHAR(30), PARAMETRO VARCHAR(60), VALOR VARCHAR(200), "
                               "DB INTEGER);\n"
                               "CREATE TABLE CADCLI (CLNT1 VARCHAR(80), BLOQBANCO VARCHAR(1), BLOQNOME VARCHAR(40), "
                               "BLOQMSG VARCHAR(200));\n"
                               "INSERT INTO CADCLI VALUES ('PREFEITURA MUNICIPAL', 'N', NULL, NULL);\n"
                               "COMMIT;\n")
                    .arg(m_arquivo));
    }

    // Runs an isql script on the database (user and password of the suite).
    void executa(const QString &script, bool conecta = false)
    {
        // The same file serves all scripts of one database. Truncate keeps the tail of a longer
        // earlier script from running again.
        const QString caminho = m_pasta.file(QStringLiteral("script.sql"));
        QFile arquivo(caminho);
        // The ASSERT macros only leave this function, so a caller carries on after a failed
        // script, with the failure already recorded.
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Each isql process starts without a database, so a script that does not create one has to
        // connect first.
        if (conecta)
            arquivo.write(QStringLiteral("CONNECT '%1' USER 'GFKXPJR4' PASSWORD 'kzub';\n").arg(m_arquivo).toUtf8());
        arquivo.write(script.toUtf8());
        // Closing flushes the buffered text to disk before isql reads the file.
        arquivo.close();
        QProcess isql;
        // With -b isql stops at the first failing statement and exits with a non-zero code, which
        // the last check relies on. Without it, a half-applied script could pass for a good one.
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), caminho});
        // False when isql-fb cannot be started or is still running after 60 seconds.
        ASSERT_TRUE(isql.waitForFinished(60000));
        ASSERT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
    }

    const QString &arquivo() const { return m_arquivo; }

private:
    // Holds both the database file and script.sql, so it has to live as long as the database is in
    // use.
    TempPasta m_pasta;
    QString m_arquivo;
};

// Googletest builds a new fixture for each test, so the database, the recorded boxes and the
// counter start afresh. A test prepares rows or the m_ switches, calls TrataErroBanco with a
// message and lets confere compare what the recorder caught.
class TrataErroBancoTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callbacks capture this and read the members when they are called, so a test can
        // still change m_db or m_arquivoAberto after SetUp.
        ContextoDiagnostico c;
        c.janelaPrincipal = [this] { return &m_janela; };
        c.abreConexaoParametros = [this] {
            // Counted before the attempt, so an opening that fails counts too.
            ++m_aberturas;
            return ConexaoParametrosFirebird::abre(m_arquivoAberto.isEmpty() ? m_banco.arquivo() : m_arquivoAberto,
                                                   QStringLiteral("GFKXPJR4"), QStringLiteral("kzub"));
        };
        c.filtraDBAtual = [this](const QString &alias, const QString &tipo) {
            // A negative m_db means no restriction. With m_db = 3, tipo "AND" and alias "C" the
            // result is "  AND C.DB = 3 ". The first arg call fills %1 and %2 together, which
            // leaves %3 for the number.
            return m_db < 0 ? QString() : QStringLiteral("  %1 %2.DB = %3 ").arg(tipo, alias).arg(m_db);
        };
        m_contexto = std::make_unique<ContextoDeTeste>(std::move(c));
    }

    // Compares the recorded boxes with the expected ones in order. The number of boxes is checked
    // first because the loop indexes the recorder by the expected size; on a mismatch all recorded
    // texts are printed.
    void confere(const QList<Caixa> &esperadas)
    {
        ASSERT_EQ(m_gravador.caixas().size(), esperadas.size()) << m_gravador.textos().join(" | ").toStdString();
        for (qsizetype i = 0; i < esperadas.size(); ++i) {
            const CaixaMensagem::Pedido &caixa = m_gravador.caixas()[i];
            EXPECT_EQ(caixa.texto, esperadas[i].texto) << "caixa " << i;
            EXPECT_EQ(caixa.titulo, esperadas[i].titulo) << "caixa " << i;
            EXPECT_EQ(caixa.icone, esperadas[i].icone) << "caixa " << i;
            EXPECT_EQ(caixa.dono, esperadas[i].daJanelaPrincipal ? &m_janela : nullptr) << "caixa " << i;
            EXPECT_EQ(caixa.botoes, CaixaMensagem::Botoes(CaixaMensagem::Ok));
        }
    }

    BancoDoExercicio m_banco;
    // A QWidget can only be built once a QApplication exists.
    QWidget m_janela;
    GravadorCaixas m_gravador;
    // Declared after the database and the window, so it is destroyed before them and its callbacks
    // do not outlive what they point to.
    std::unique_ptr<ContextoDeTeste> m_contexto;
    QString m_arquivoAberto;  // another file to open instead of the year's database
    int m_db = -1;
    int m_aberturas = 0;
};

// The message matches no rule, so it appears whole behind the general heading, and the zero count
// shows that no parameter connection was opened for it.
TEST_F(TrataErroBancoTeste, TextoSemRegraMostraSoOcorreramProblemas)
{
    EXPECT_TRUE(TrataErroBanco(QStringLiteral("arithmetic exception, numeric overflow")));
    confere({erro(QStringLiteral("Ocorreram Problemas...\rarithmetic exception, numeric overflow"))});
    EXPECT_EQ(m_aberturas, 0);
}

// Rules do not exclude one another. The deadlock box comes first and carries the whole message;
// the foreign key box follows with only the constraint name.
TEST_F(TrataErroBancoTeste, DeadlockEChaveEstrangeiraDaoDuasCaixasNaOrdem)
{
    const QString M = QStringLiteral("lock conflict on no wait transaction\ndeadlock\nviolation of FOREIGN KEY constraint "
                                     "\"fk_empenho_fornecedor\" on table \"EMPENHO\"");
    TrataErroBanco(M);
    confere({atencao(K2 + M),
             erro(K4 + QStringLiteral("\nfk_empenho_fornecedor\""))});
}

// Each message matches a single rule. The expectations also fix the letter case: K3 keeps the
// message as it came, while K5 and K7 show it in capitals.
TEST_F(TrataErroBancoTeste, RegrasDeTextoUmaAUma)
{
    struct Caso {
        QString M;
        QString texto;
    };
    const QList<Caso> casos = {
        {QStringLiteral("exception 1\nVALOR_MENOR_ANULADO\nvalor menor que anulado"),
         K3 + QStringLiteral("\nVALOR_MENOR_ANULADO\nvalor menor que anulado")},
        {QStringLiteral("exception 1\nvalor_menor_anulado \"X\" resto"), K3 + QStringLiteral("\nvalor_menor_anulado \"")},
        {QStringLiteral("attempt to store duplicate value (visible to active transactions) in unique index \"RDB$5\""),
         K5 + QStringLiteral("ATTEMPT TO STORE DUPLICATE VALUE (VISIBLE TO ACTIVE TRANSACTIONS) IN UNIQUE INDEX \"RDB$5\"")},
        {QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"pk_cadfor\""),
         K5 + QStringLiteral("VIOLATION OF PRIMARY OR UNIQUE KEY CONSTRAINT \"PK_CADFOR\"")},
        {QStringLiteral("Field NOME must have a value"), K6},
        {QStringLiteral("Dynamic SQL Error\nColumn unknown\nXPTO"), K7 + QStringLiteral("DYNAMIC SQL ERROR\nCOLUMN UNKNOWN\nXPTO")},
    };
    for (const Caso &caso : casos) {
        // confere counts all boxes since the last clearing, so without this the second case would
        // find two.
        m_gravador.limpa();
        TrataErroBanco(caso.M);
        SCOPED_TRACE(caso.M.toStdString());
        confere({erro(caso.texto)});
    }
}

// BLOQBANCO is still 'N', so the lookup finds no lock and the box holds the message alone, without
// the general heading. The count shows that the lookup did run.
TEST_F(TrataErroBancoTeste, FalhaCatastroficaComBancoLivreMostraOTextoSozinho)
{
    const QString M = QStringLiteral("Falha catastrófica");
    TrataErroBanco(M);
    confere({erro(M)});
    EXPECT_EQ(m_aberturas, 1);
}

// The box is put together from K8, BLOQNOME, BLOQMSG and the whole message, in that order.
TEST_F(TrataErroBancoTeste, BancoBloqueadoMostraQuemBloqueou)
{
    m_banco.executa(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'MARIA', BLOQMSG = 'Backup anual';\n"
                                   "COMMIT;\n"),
                    true);
    const QString M = QStringLiteral("exception 12\nE_BLOQ\nOperação não permitida, banco de dados bloqueado!");
    TrataErroBanco(M);
    confere({erro(K8 + QStringLiteral("MARIA\rMensagem do usuário: Backup anual\r\rErro:") + M)});
}

// A lower-case 's' does not count as a lock: the result is the same as with 'N', and the name in
// BLOQNOME stays out of the box.
TEST_F(TrataErroBancoTeste, BloqueioSoComSMaiusculo)
{
    m_banco.executa(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 's', BLOQNOME = 'MARIA';\nCOMMIT;\n"), true);
    TrataErroBanco(QStringLiteral("FALHA CATASTRÓFICA"));
    confere({erro(QStringLiteral("FALHA CATASTRÓFICA"))});
}

TEST_F(TrataErroBancoTeste, ConsultaDeBloqueioQueFalhaCaiEmOcorreramProblemas)
{
    m_arquivoAberto = m_banco.arquivo() + QStringLiteral(".nao-existe");
    const QString M = QStringLiteral("deadlock\nFALHA CATASTRÓFICA");
    TrataErroBanco(M);
    // B2 had reported it, but the failed lookup of B8 takes that back: B9 shows the text.
    confere({atencao(K2 + M), erro(QStringLiteral("Ocorreram Problemas...\r") + M)});
}

// Matches three rules at once: it holds the four name pieces of the detail rule, an FK_ name and
// the primary or unique key phrase.
const QString violacaoDetalhe = QStringLiteral(
    "violation of PRIMARY or UNIQUE KEY constraint \"UNQ1_DESCON_DETALHE\" on table \"DESCON_DETALHE\"\n"
    "Problematic key value is (\"FK_RECEIT_DESCON_DETALHE\" = 10, \"FK_DESCSUB\" = 2, \"PK_SUBORD\" = 3)");

// For entity 3 the value ' N ' counts as N despite its spaces, and one N is enough although
// CTA_PAG_DESCO is 'S'. The foreign key box appears because of the FK_ name alone, since the
// message has no FOREIGN KEY phrase.
TEST_F(TrataErroBancoTeste, DetalhamentoComParametroNMostraAExplicacao)
{
    m_banco.executa(QStringLiteral(
                        "INSERT INTO CONFIG_TAVU VALUES ('CONTAS', 'RECEITA_DETALHE', ' N ', 3);\n"
                        "INSERT INTO CONFIG_TAVU VALUES ('CONTAS', 'RECEITA_DETALHE', 'S', 1);\n"
                        "INSERT INTO CONFIG_TAVU VALUES ('CONTAS', 'CTA_PAG_DESCO', 'S', 3);\n"
                        "COMMIT;\n"),
                    true);
    m_db = 3;
    TrataErroBanco(violacaoDetalhe);
    confere({atencao(K1 + violacaoDetalhe),
             erro(K4 + QStringLiteral("\nFK_RECEIT_DESCON_DETALHE\"")),
             erro(K5 + violacaoDetalhe.toUpper())});
    EXPECT_EQ(m_aberturas, 1);  // one connection for both parameters
}

// The N belongs to entity 3 while entity 1 is current, and both of its parameters are 'S'. The
// message leaves out FK_ and the key phrase, so no other rule matches and the general box remains.
TEST_F(TrataErroBancoTeste, DetalhamentoDeOutraEntidadeNaoExplica)
{
    m_banco.executa(QStringLiteral(
                        "INSERT INTO CONFIG_TAVU VALUES ('CONTAS', 'RECEITA_DETALHE', 'N', 3);\n"
                        "INSERT INTO CONFIG_TAVU VALUES ('CONTAS', 'RECEITA_DETALHE', 'S', 1);\n"
                        "INSERT INTO CONFIG_TAVU VALUES ('CONTAS', 'CTA_PAG_DESCO', 'S', 1);\n"
                        "COMMIT;\n"),
                    true);
    m_db = 1;
    const QString M = QStringLiteral("UNQ1_DESCON_DETALHE _RECEIT_DESCON_DETALHE _DESCSUB _SUBORD");
    TrataErroBanco(M);
    confere({erro(QStringLiteral("Ocorreram Problemas...\r") + M)});
}

// Here RECEITA_DETALHE has no row and CTA_PAG_DESCO alone decides. m_db stays at -1, so the row
// with a NULL DB is found, and the lower-case message still matches.
TEST_F(TrataErroBancoTeste, DetalhamentoPeloParametroDaContaAPagar)
{
    m_banco.executa(QStringLiteral("INSERT INTO CONFIG_TAVU VALUES ('CONTAS', 'CTA_PAG_DESCO', 'N', NULL);\nCOMMIT;\n"),
                    true);
    const QString M = QStringLiteral("unq1_descon_detalhe x_receit_descon_detalhe x_descsub x_subord");
    TrataErroBanco(M);
    confere({atencao(K1 + M)});
}

// A failed opening counts as no explanation to give: the general box appears, with no box about
// the connection itself.
TEST_F(TrataErroBancoTeste, SemConexaoDeParametrosNadaDoDetalhamento)
{
    m_arquivoAberto = QStringLiteral("/nao/existe/TAVU2024.FDB");
    const QString M = QStringLiteral("UNQ1_DESCON_DETALHE _RECEIT_DESCON_DETALHE _DESCSUB _SUBORD");
    TrataErroBanco(M);
    confere({erro(QStringLiteral("Ocorreram Problemas...\r") + M)});
}

} // namespace
