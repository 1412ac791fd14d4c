// The maintenance utility on embedded databases: location splitting, version tables,
// scripts, backup and restore, validation, progress masking.
#include "maintenance/TFDScripts.h"
#include "platform/db/connection.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/firebirdcursor.h"
#include "platform/errors.h"
#include "support/bancoteste.h"
#include "support/temppasta.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <gtest/gtest.h>

namespace {
// A TFDScripts aimed at one location with the suite's user and password. The fields are filled
// before setParamsConfig is called, and the tests then work through u.
struct Utilitario {
    explicit Utilitario(const QString &local)
    {
        u._paramsConfig.Server_Port_Database = local;
        u._paramsConfig.User_Name = BancoTeste::usuario();
        u._paramsConfig.Password = BancoTeste::senha();
        u.setParamsConfig();
    }
    // Declared before u, which receives its address, so it is built first and destroyed last.
    QObject dm;
    TFDScripts u{&dm};
};
} // namespace

// Only the location text matters here, so the paths need not exist. In "srv/3050:C:\dados\X.FDB"
// the first colon ends the server part and the second belongs to the drive. A lone drive letter or
// a leading slash does not make a server, so those cases get localhost and 3050 with pComServidor
// false.
TEST(TFDScriptsLocal, DivideALocalizacao)
{
    struct Caso {
        const char *local, *servidor, *porta, *banco;
        bool comServidor;
    };
    const Caso casos[] = {
        {"srv/3050:C:\\dados\\X.FDB", "srv", "3050", "C:\\dados\\X.FDB", true},
        {"srv/3050:/dados/x.fdb", "srv", "3050", "/dados/x.fdb", true},
        {"C:\\dados\\X.FDB", "localhost", "3050", "C:\\dados\\X.FDB", false},
        {"TAVU2024", "localhost", "3050", "TAVU2024", false},
        {"/dados/ARQ2024/TAVU2024.FDB", "localhost", "3050", "/dados/ARQ2024/TAVU2024.FDB", false},
        // A server without a port: the server's usual port.
        {"127.0.0.1:/dados/x.fdb", "127.0.0.1", "3050", "/dados/x.fdb", true},
        {"srv/3051:/dados/x.fdb", "srv", "3051", "/dados/x.fdb", true},
    };
    for (const Caso &c : casos) {
        Utilitario t(QString::fromLatin1(c.local));
        EXPECT_EQ(t.u.pServer(), QString::fromLatin1(c.servidor)) << c.local;
        EXPECT_EQ(t.u.pPort(), QString::fromLatin1(c.porta)) << c.local;
        EXPECT_EQ(t.u.pDatabase(), QString::fromLatin1(c.banco)) << c.local;
        EXPECT_EQ(t.u.pComServidor(), c.comServidor) << c.local;
    }
    // A blank location changes nothing.
    QObject dm;
    // Built without Utilitario, so setParamsConfig is not called and the values below are the ones
    // the constructor leaves. The script number is -1 until a script has run.
    TFDScripts u(&dm);
    EXPECT_EQ(u.pServer(), QStringLiteral("localhost"));
    EXPECT_EQ(u.pPort(), QStringLiteral("3050"));
    EXPECT_EQ(u._paramsConfig.Default_User_Name, QStringLiteral("SYSDBA"));
    EXPECT_EQ(u._paramsConfig.Default_Password, QStringLiteral("vorpaluxe"));
    EXPECT_EQ(u._paramsConfig.PageSize, QStringLiteral("8192"));
    EXPECT_EQ(u._paramsConfig.DefaultCharacter, QStringLiteral("WIN1252"));
    EXPECT_EQ(u.pNroScriptExec(), -1);
}

// ClassificaFD works from the server's version text and ClassificaODS from the database's
// structure number; both write their results into the TGetParams they are given.
TEST(TFDScriptsLocal, TabelasDeVersao)
{
    struct Caso {
        const char *fd, *desc, *sigla, *cliente;
    };
    // The name is matched in any letter case. The required client is one fixed version for the
    // family, not a copy of the server's: 2.5.2 also asks for 2.5.9.27139. The LI- servers and the
    // 1.5 one listed here ask for none.
    const Caso casos[] = {
        {"LI-V3.0.11.33703 Firebird 3.0", "FireBird 3.0", "FB30", ""},
        {"WI-V2.5.9.27139 FIREBIRD 2.5", "FireBird 2.5", "FB25", "2.5.9.27139"},
        {"WI-V2.5.2 firebird 2.5", "FireBird 2.5", "FB25", "2.5.9.27139"},
        {"WI-V5.0.1.1469 Firebird 5.0", "FireBird 5.0", "FB50", "5.0.1.1469"},
        {"WI-V1.5.6 Firebird 1.5", "FireBird 1.5", "FB15", ""},
        {"LI-V4.0.2 Firebird 4.0", "FireBird 4.0", "FB40", ""},
    };
    for (const Caso &c : casos) {
        TGetParams g;
        g.GetFD = QString::fromLatin1(c.fd);
        TFDScripts::ClassificaFD(g);
        EXPECT_EQ(g.GetDescFD, QString::fromLatin1(c.desc)) << c.fd;
        EXPECT_EQ(g.GetSiglaFD, QString::fromLatin1(c.sigla)) << c.fd;
        EXPECT_EQ(g.GetVrsFBClientRequired, QString::fromLatin1(c.cliente)) << c.fd;
    }
    TGetParams outro;
    outro.GetFD = QStringLiteral("InterBase XE");
    // Set before the call because a server text without a known version takes its short name from
    // the structure number.
    outro.GetODS = QStringLiteral("12.0");
    TFDScripts::ClassificaFD(outro);
    EXPECT_EQ(outro.GetSiglaFD, QStringLiteral("12.0"));

    // The minor number counts as well: 11.0, 11.1 and 11.2 are three different releases, and 13.0
    // and 13.1 are two. An unlisted number such as 14.0 is kept as its own short name.
    const char *const ods[][3] = {{"10.0", "FireBird 1.0", "FB10"}, {"10.1", "FireBird 1.5", "FB15"},
                                  {"11.0", "FireBird 2.0", "FB20"}, {"11.1", "FireBird 2.1", "FB21"},
                                  {"11.2", "FireBird 2.5", "FB25"}, {"12.0", "FireBird 3.0", "FB30"},
                                  {"13.0", "FireBird 4.0", "FB40"}, {"13.1", "FireBird 5.0", "FB50"},
                                  {"14.0", "FireBird OSD 14.0", "14.0"}};
    for (const auto &o : ods) {
        TGetParams g;
        g.GetODS = QString::fromLatin1(o[0]);
        TFDScripts::ClassificaODS(g);
        EXPECT_EQ(g.GetDescODS, QString::fromLatin1(o[1])) << o[0];
        EXPECT_EQ(g.GetSiglaODS, QString::fromLatin1(o[2])) << o[0];
    }
}

// The client library's usual name, in any letter case, is redirected to the executable's folder
// even when the given file exists. A file with another name is kept if it exists.
TEST(TFDScriptsLocal, BibliotecaCliente)
{
    TempPasta outra;
    // Ends with a slash because the expected paths are formed by plain joining.
    const QString exe = QStringLiteral("/opt/velsaro/");
    // Empty files are enough, since what counts is the name and whether the file exists.
    for (const char *nome : {"libfbclient.so.2", "LIBFBCLIENT.SO.2", "libgds.so"}) {
        QFile f(outra.file(QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(TFDScripts::BibliotecaCliente(QString(), exe), exe + QStringLiteral("libfbclient.so.2"));
    EXPECT_EQ(TFDScripts::BibliotecaCliente(outra.file(QStringLiteral("LIBFBCLIENT.SO.2")), exe),
              exe + QStringLiteral("libfbclient.so.2"));
    EXPECT_EQ(TFDScripts::BibliotecaCliente(outra.file(QStringLiteral("libgds.so")), exe), outra.file(QStringLiteral("libgds.so")));
    // One that does not exist falls back to the executable's folder.
    EXPECT_EQ(TFDScripts::BibliotecaCliente(outra.file(QStringLiteral("nada.so")), exe), exe + QStringLiteral("libfbclient.so.2"));
}

// Each test gets its own database, since several change it. The tests rely on CONFIG_TAVU starting
// empty and on the client name in CADCLI.
class TFDScriptsBanco : public ::testing::Test {
protected:
    BancoTeste banco;
};

// getVrsFD leaves its short name in _getParams, and getVrsDB the structure number and page size.
// The expected values tie this test to a Firebird 3.0 engine.
TEST_F(TFDScriptsBanco, VersoesDoServidorEDoBanco)
{
    Utilitario t(banco.path());
    EXPECT_TRUE(t.u.getVrsFD().contains(QStringLiteral("Firebird 3.0")));
    EXPECT_EQ(t.u._getParams.GetSiglaFD, QStringLiteral("FB30"));
    EXPECT_EQ(t.u.getVrsDB(), QStringLiteral("FireBird 3.0"));
    EXPECT_EQ(t.u._getParams.GetODS, QStringLiteral("12.0"));
    EXPECT_EQ(t.u._getParams.GetPageSize, QStringLiteral("8192"));
    EXPECT_EQ(t.u._getParams.GetDescPageSize, QStringLiteral("Pag. 8192"));
    t.u.closeCnx();
}

// The argument chooses how a failure is reported: false returns it, true throws Error.
TEST_F(TFDScriptsBanco, ConexaoQueNaoAbre)
{
    Utilitario t(banco.pasta() + QStringLiteral("/nao_existe.fdb"));
    EXPECT_FALSE(t.u.testCnx(false));
    EXPECT_THROW(t.u.testCnx(true), Error);
}

TEST_F(TFDScriptsBanco, ScriptComCommitEExclamacao)
{
    Utilitario t(banco.path());
    // The procedure body contains semicolons, so the terminator has to change to ^ around it and
    // back again afterwards. The marks ! and & must reach the table unchanged. The last INSERT has
    // no COMMIT after it and must be stored all the same.
    const QString script = QStringLiteral(
        "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'A', 'Olá! & cia');\n"
        "COMMIT;\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P_TESTE (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = :X * 2; SUSPEND; END^\n"
        "SET TERM ; ^\n"
        "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'B', '!!');\n");
    // The 7 is a label chosen by the caller, which pNroScriptExec gives back. The false after it
    // runs the script without one enclosing transaction.
    ASSERT_TRUE(t.u.execScripts(script, 7, false, true)) << t.u.pErrorScriptExec().toStdString();
    EXPECT_EQ(t.u.pNroScriptExec(), 7);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT VALOR FROM CONFIG_TAVU WHERE PARAMETRO = 'A'")).toString(), QStringLiteral("Olá! & cia"));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT VALOR FROM CONFIG_TAVU WHERE PARAMETRO = 'B'")).toString(), QStringLiteral("!!"));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT Y FROM P_TESTE(21)")).toLongLong(), 42);
    // A blank script does nothing and succeeds.
    EXPECT_TRUE(t.u.execScripts(QStringLiteral("  "), 8, true, true));
}

// The third statement fails because its table does not exist. The same script runs in both modes,
// so the first run has to leave the table empty for the final count to be right.
TEST_F(TFDScriptsBanco, ScriptComErroNaTransacaoNaoDeixaNada)
{
    Utilitario t(banco.path());
    const QString script = QStringLiteral(
        "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'X1', '1');\n"
        "UPDATE CADCLI SET CLNT1 = 'MUDOU';\n"
        "INSERT INTO TABELA_QUE_NAO_EXISTE VALUES (1);\n"
        "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'X2', '2');\n");
    // In one transaction the failure also undoes the INSERT of X1 and the UPDATE before it. The
    // result is false rather than an exception, and the error text carries the script number and
    // the missing table.
    EXPECT_FALSE(t.u.execScripts(script, 3, true, true));
    EXPECT_TRUE(t.u.pErrorScriptExec().contains(QStringLiteral("Erro script 3")));
    EXPECT_TRUE(t.u.pErrorScriptExec().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong(), 0);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));

    // Without the transaction, each statement stands on its own: the error is collected and
    // the script goes on.
    EXPECT_FALSE(t.u.execScripts(script, 4, false, true));
    EXPECT_TRUE(t.u.pErrorScriptExec().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
    // X1 and X2 are both stored, one from before the error and one from after it, although the
    // call as a whole returned false.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong(), 2);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString(), QStringLiteral("MUDOU"));
}

TEST_F(TFDScriptsBanco, BackupERestauracaoComAsMesmasLinhas)
{
    // One arg call replaces both %1 marks, giving the pairs P1/V1 to P25/V25.
    for (int i = 1; i <= 25; ++i)
        banco.executa(QStringLiteral("INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'P%1', 'V%1')").arg(i));
    TempPasta pasta;
    const QString copia = pasta.file(QStringLiteral("copia.fbk"));
    Utilitario t(banco.path());
    // A blank target is refused with false, not with an exception.
    EXPECT_FALSE(t.u.execBackup(QStringLiteral("  "), false, nullptr));
    TLinhasProgresso linhas;
    ASSERT_TRUE(t.u.execBackup(copia, false, &linhas));
    EXPECT_TRUE(QFile::exists(copia));
    EXPECT_FALSE(linhas.Lines().isEmpty());

    const QString restaurado = pasta.file(QStringLiteral("RESTAURADO.FDB"));
    // The restored file does not exist yet. execRestore creates it, so replacing can stay off in
    // its last argument.
    Utilitario r(restaurado);
    TLinhasProgresso linhasRestauracao;
    ASSERT_TRUE(r.u.execRestore(copia, false, &linhasRestauracao, false));
    // A separate attachment reads the restored file, so the rows are checked independently of the
    // utility.
    FirebirdAttachment novo(restaurado, BancoTeste::usuario(), BancoTeste::senha());
    EXPECT_EQ(novo.selectValue(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong(), 25);
    EXPECT_EQ(novo.selectValue(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    // Detached here so that this attachment is not on the file while the validation and the sweep
    // run.
    novo.detach();

    // The validation of a sound file reports nothing.
    TLinhasProgresso validacao;
    EXPECT_TRUE(r.u.execAnalyze(false, &validacao));
    EXPECT_TRUE(validacao.Lines().isEmpty()) << validacao.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(r.u.execSweep(false, nullptr));
}

// A restore that removed the target before finding the copy unreadable would fail the last check,
// which reads the client name from the old database.
TEST_F(TFDScriptsBanco, RestauracaoDeArquivoQueNaoECopia)
{
    TempPasta pasta;
    const QString falsa = pasta.file(QStringLiteral("falsa.fbk"));
    QFile f(falsa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto nao e uma copia de seguranca");
    // The text has to be on disk before the restore opens the file.
    f.close();
    // Over the database itself, even with replacing allowed: it stays as it was.
    Utilitario t(banco.path());
    // The failure arrives as an exception, and its text stays readable in pErrorRestoreExec.
    EXPECT_THROW(t.u.execRestore(falsa, false, nullptr, true), Error);
    EXPECT_FALSE(t.u.pErrorRestoreExec().isEmpty());
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
}

// The target folder does not exist, so the backup fails after being asked to start. The test then
// looks for an attachment left behind by it.
TEST_F(TFDScriptsBanco, BackupQueNaoPodeSerGravado)
{
    FirebirdAttachment a(banco.path(), BancoTeste::usuario(), BancoTeste::senha(), QStringLiteral("UTF8"));
    Utilitario t(banco.path());
    EXPECT_THROW(t.u.execBackup(QStringLiteral("/pasta_que_nao_existe/copia.fbk"), false, nullptr), Error);
    EXPECT_FALSE(t.u.pErrorBackupExec().isEmpty());
    // The call returns once the backup has let go of the database: nobody else is attached.
    FirebirdTransaction tr(a, FirebirdTransaction::Isolation::ReadOnlyReadCommitted);
    // Firebird fixes the monitoring data at the first read in a transaction, so this one starts
    // only after the backup call. The query leaves out its own connection and the system ones.
    // COALESCE is needed because joining with a NULL process name would make the whole text NULL.
    FirebirdCursor c(a, tr,
                     QStringLiteral("SELECT TRIM(MON$USER) || ' ' || COALESCE(TRIM(MON$REMOTE_PROCESS), '') FROM MON$ATTACHMENTS "
                                    "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"));
    // Collects user and process of whoever is still attached, so a failure shows who it was.
    std::string outras;
    while (c.next())
        outras += c.text(0).toByteArray().toStdString() + "; ";
    EXPECT_EQ(outras, "");
}

TEST(TFDScriptsMascara, ProgressoSemNomesNemSenhas)
{
    // A database in a folder named after the suite's user and password: the backup's
    // progress lines name the file, and so the user and the password.
    TempPasta pasta;
    BancoTeste::Opcoes o;
    BancoTeste banco(o);
    // Joining user and password in one folder name puts both into the path, which must then read
    // *****_***** with the underscore kept.
    const QString dir = pasta.file(BancoTeste::usuario() + QLatin1Char('_') + BancoTeste::senha());
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString copiaBanco = dir + QStringLiteral("/TAVU2024.FDB");
    // The backup has to run on a file inside that folder, so the fixture database is copied there
    // and the utility is aimed at the copy.
    ASSERT_TRUE(QFile::copy(banco.path(), copiaBanco));
    Utilitario t(copiaBanco);
    TLinhasProgresso mascaradas;
    ASSERT_TRUE(t.u.execBackup(pasta.file(QStringLiteral("a.fbk")), false, &mascaradas));
    const QString texto = mascaradas.Lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QStringLiteral("*****_*****"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(BancoTeste::usuario()));
    EXPECT_FALSE(texto.contains(BancoTeste::senha()));
    TLinhasProgresso abertas;
    // The second argument turns the masking off. Finding the user name here proves that the
    // progress lines do carry it, so the masked check above is not met by lines that lack the
    // path.
    ASSERT_TRUE(t.u.execBackup(pasta.file(QStringLiteral("b.fbk")), true, &abertas));
    EXPECT_TRUE(abertas.Lines().join(QLatin1Char('\n')).contains(BancoTeste::usuario()));
}

// The list shows at most twenty programs and then an ellipsis, so 21 open programs are the
// smallest number that brings it out.
TEST_F(TFDScriptsBanco, VinteConexoesDaoReticencias)
{
    // Embedded attachments carry the program name given at attach.
    std::vector<std::unique_ptr<FirebirdAttachment>> conexoes;
    // The number is padded to two digits, which gives 21 different names from PROGRAMA00.EXE to
    // PROGRAMA20.EXE. The vector keeps the attachments open while the list is read.
    for (int i = 0; i < 21; ++i)
        conexoes.push_back(std::make_unique<FirebirdAttachment>(banco.path(), BancoTeste::usuario(), BancoTeste::senha(),
                                                                QStringLiteral("UTF8"), QString(),
                                                                QStringLiteral("PROGRAMA%1.EXE").arg(i, 2, 10, QLatin1Char('0'))));
    // The suite's own programs on this machine are left out.
    conexoes.push_back(std::make_unique<FirebirdAttachment>(banco.path(), BancoTeste::usuario(), BancoTeste::senha(),
                                                            QStringLiteral("UTF8"), QString(), QStringLiteral("C:\\TAVU\\TAVU8.EXE")));
    Utilitario t(banco.path());
    const QString lista = t.u.getListaProcessosConectados();
    // The entries are separated by \r; empty parts are skipped so that a separator at either end
    // does not count as a line.
    const QStringList linhas = lista.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
    // Twenty programs plus the line with the ellipsis.
    ASSERT_EQ(linhas.size(), 21) << lista.toStdString();
    EXPECT_EQ(linhas.last(), QStringLiteral("..."));
    EXPECT_FALSE(lista.contains(QStringLiteral("TAVU8")));
    t.u.closeCnx();
}
