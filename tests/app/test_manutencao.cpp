// The `velsaro manutencao` command on a fixture installation: version, backup, restore into
// a new file with the same rows, validation, scripts, bad input, and the audit rows.
#include "platform/db/firebirdclient.h"
#include "platform/db/firebirdservice.h"
#include "platform/errors.h"
#include "support/bancoteste.h"
#include "support/temppasta.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Keeps the two output streams apart, since the tests expect results and progress on standard
// output and refusals or warnings on standard error. The status is -1 when the process did not end
// normally.
struct Resultado {
    int status;
    QString saida;
    QString erros;
};

class ManutencaoTest : public ::testing::Test {
protected:
    // The command finds the database through this file, so it must exist before the first call to
    // `manutencao`.
    void SetUp() override { banco.escreveTavuIni(); }

    Resultado manutencao(const QStringList &args) { return manutencaoComo(QStringLiteral("Maria da Silva"), args); }
    Resultado manutencaoComo(const QString &usuario, const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(VELSARO_BINARY),
                QStringList{QStringLiteral("--pasta"), banco.pasta(), QStringLiteral("--usuario-nome"), usuario, QStringLiteral("manutencao")}
                    + args);
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QString escreve(const QString &nome, const QByteArray &texto)
    {
        const QString caminho = pasta.file(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(texto);
        return caminho;
    }
    static QByteArray resumo(const QString &arquivo)
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("(sem arquivo)");
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    }
    static QByteArray bytes(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString ultimaLinha(const QString &texto)
    {
        const QStringList linhas = texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return linhas.isEmpty() ? QString() : linhas.last();
    }

    BancoTeste banco;
    TempPasta pasta;
};
} // namespace

// One long run through the commands. The audit check at the end depends on their number and order,
// so a command added in between changes the expected list.
TEST_F(ManutencaoTest, VersaoBackupRestauraEValida)
{
    // Twelve rows, P1 to P12, are the content that is counted again in the restored database.
    for (int i = 1; i <= 12; ++i)
        banco.executa(QStringLiteral("INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'P%1', 'V')").arg(i));

    const Resultado versao = manutencao({QStringLiteral("versao")});
    ASSERT_EQ(versao.status, 0) << versao.saida.toStdString() << versao.erros.toStdString();
    EXPECT_TRUE(ultimaLinha(versao.saida).startsWith(QStringLiteral("Versão do servidor: "))) << versao.saida.toStdString();
    // ODS is Firebird's on-disk structure, the format number of the database file.
    EXPECT_TRUE(versao.saida.contains(QStringLiteral("ODS 12.0")));

    const QString copia = pasta.file(QStringLiteral("copia.fbk"));
    const Resultado backup = manutencao({QStringLiteral("backup"), copia});
    ASSERT_EQ(backup.status, 0) << backup.saida.toStdString() << backup.erros.toStdString();
    EXPECT_TRUE(ultimaLinha(backup.saida).startsWith(QStringLiteral("Cópia de segurança de ")));
    EXPECT_GT(backup.saida.count(QLatin1Char('\n')), 5); // the service's progress lines
    // The account used to log in to the database must not show up in the output.
    EXPECT_FALSE(backup.saida.contains(BancoTeste::usuario()));

    // Without a destination the installation's own database would be replaced: refused.
    const Resultado semDestino = manutencao({QStringLiteral("restaura"), copia});
    EXPECT_EQ(semDestino.status, 1);
    // The refusal names the option that would allow the replacement.
    EXPECT_TRUE(semDestino.erros.contains(QStringLiteral("--substituir")));

    const QString novo = pasta.file(QStringLiteral("NOVO.FDB"));
    const Resultado restaura = manutencao({QStringLiteral("restaura"), copia, QStringLiteral("--destino"), novo});
    ASSERT_EQ(restaura.status, 0) << restaura.saida.toStdString() << restaura.erros.toStdString();
    {
        // Opens the restored file directly rather than through the program, so the count doesn't
        // rest on the code under test. It must be detached before the restores below, since a
        // database in use can't be replaced.
        FirebirdAttachment a(novo, BancoTeste::usuario(), BancoTeste::senha());
        EXPECT_EQ(a.selectValue(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong(), 12);
        a.detach();
    }
    // Over an existing file only with --substituir.
    EXPECT_EQ(manutencao({QStringLiteral("restaura"), copia, QStringLiteral("--destino"), novo}).status, 1);
    // The same command as the refused one plus the option, so the option alone makes the
    // difference.
    EXPECT_EQ(manutencao({QStringLiteral("restaura"), copia, QStringLiteral("--destino"), novo, QStringLiteral("--substituir")}).status, 0);

    const Resultado valida = manutencao({QStringLiteral("valida")});
    EXPECT_EQ(valida.status, 0) << valida.saida.toStdString() << valida.erros.toStdString();
    EXPECT_TRUE(ultimaLinha(valida.saida).startsWith(QStringLiteral("Validação concluída")));
    EXPECT_EQ(manutencao({QStringLiteral("varre")}).status, 0);
    EXPECT_EQ(manutencao({QStringLiteral("conectados")}).status, 0);

    // Each command left its row, under the user handed over.
    const auto linhas = banco.linhas(QStringLiteral("SELECT USUARIO, ACAO, LOG FROM LOG_DB ORDER BY PK_LOG_DB"));
    QStringList acoes;
    for (const auto &l : linhas) {
        EXPECT_EQ(l[0].toString(), QStringLiteral("Maria da Silva"));
        acoes << l[1].toString();
    }
    // Nine commands ran but seven rows are expected: MSG for versao, BACKUP for the backup and the
    // two restores that went through, then MSG for valida, varre and conectados. The two refused
    // restores add none.
    EXPECT_EQ(acoes, (QStringList{QStringLiteral("MSG"), QStringLiteral("BACKUP"), QStringLiteral("BACKUP"), QStringLiteral("BACKUP"),
                                  QStringLiteral("MSG"), QStringLiteral("MSG"), QStringLiteral("MSG")}));
    // Row 1 is the backup, and its text must say where the copy went.
    EXPECT_TRUE(linhas[1][2].toString().contains(copia));
}

// Each failure is followed by a look at what it left behind, since an exit code alone would not
// show a half-written file or a half-run script.
TEST_F(ManutencaoTest, EntradasRuins)
{
    // A backup file that cannot be written.
    const Resultado backup = manutencao({QStringLiteral("backup"), QStringLiteral("/pasta_que_nao_existe/x.fbk")});
    EXPECT_EQ(backup.status, 1);
    EXPECT_TRUE(ultimaLinha(backup.erros).startsWith(QStringLiteral("Não foi possível fazer a cópia de segurança"))) << backup.erros.toStdString();

    // A restore from a file that is not a backup: nothing is left at the destination.
    const QString falsa = escreve(QStringLiteral("falsa.fbk"), "nada disto e copia");
    // Nothing exists at this path beforehand, so a file found there afterwards would come from the
    // failed restore.
    const QString destino = pasta.file(QStringLiteral("DESTINO.FDB"));
    const Resultado restaura = manutencao({QStringLiteral("restaura"), falsa, QStringLiteral("--destino"), destino});
    EXPECT_EQ(restaura.status, 1);
    EXPECT_TRUE(ultimaLinha(restaura.erros).startsWith(QStringLiteral("Não foi possível restaurar"))) << restaura.erros.toStdString();
    EXPECT_FALSE(QFile::exists(destino));
    // ... nor over the installation's database with --substituir.
    EXPECT_EQ(manutencao({QStringLiteral("restaura"), falsa, QStringLiteral("--destino"), banco.path(), QStringLiteral("--substituir")}).status, 1);
    // Reading the fixture's client name shows that the database still opens and holds its own data
    // after the failed replacement.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));

    // A script with an error in the middle, in one transaction: nothing of it stays.
    const QString script = escreve(QStringLiteral("s.sql"),
                                   "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'A', '1');\n"
                                   "UPDATE CADCLI SET CLNT1 = 'ERRADO';\n"
                                   "INSERT INTO NAO_EXISTE VALUES (1);\n");
    // The first two statements are valid and the third names a table that doesn't exist. As one
    // transaction, the insert and the update must be undone together with it.
    const Resultado comErro = manutencao({QStringLiteral("script"), script, QStringLiteral("--transacao")});
    EXPECT_EQ(comErro.status, 1);
    EXPECT_TRUE(comErro.erros.contains(QStringLiteral("NAO_EXISTE")));
    EXPECT_TRUE(ultimaLinha(comErro.erros).contains(QStringLiteral("nada dele foi gravado")));
    // Zero because the table starts empty in this test; the first insert would have made it 1.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong(), 0);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));

    const QString bom = escreve(QStringLiteral("b.sql"), "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'B', '!');\n");
    EXPECT_EQ(manutencao({QStringLiteral("script"), bom, QStringLiteral("--transacao"), QStringLiteral("--sem-log")}).status, 0);
    // The query has no WHERE and can do without one: the failed script left no row, so this is the
    // single row in the table.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT VALOR FROM CONFIG_TAVU")).toString(), QStringLiteral("!"));

    // An unknown action, an action without its file and no action at all end in the same status 1.
    EXPECT_EQ(manutencao({QStringLiteral("qualquer")}).status, 1);
    EXPECT_EQ(manutencao({QStringLiteral("backup")}).status, 1);
    EXPECT_EQ(manutencao({}).status, 1);
}

TEST_F(ManutencaoTest, BancoSemLogAindaFunciona)
{
    // The procedure goes first because Firebird refuses to drop a table that a procedure still
    // depends on.
    banco.executa(QStringLiteral("DROP PROCEDURE ADDLOG"));
    banco.executa(QStringLiteral("DROP TABLE LOG_DB"));
    const Resultado r = manutencao({QStringLiteral("versao")});
    // A failure to write the audit row is a warning on standard error and doesn't turn a finished
    // command into a failed one.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("não foi registrada no log de auditoria")));
}

// A backup that cannot be trusted never replaces the database, nor does any backup while
// another program has the database open: exit 1, the database byte for byte as it was,
// nothing left beside it. A good one replaces it, and the old file is kept as ".anterior".
TEST_F(ManutencaoTest, RestauracaoSoSubstituiComUmBancoProvado)
{
    for (int i = 1; i <= 12; ++i)
        banco.executa(QStringLiteral("INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'P%1', '%2')")
                          .arg(i)
                          .arg(QString(200, QLatin1Char('x'))));
    const QString boa = pasta.file(QStringLiteral("boa.fbk"));
    ASSERT_EQ(manutencao({QStringLiteral("backup"), boa}).status, 0);
    const QByteArray copia = bytes(boa);
    ASSERT_GT(copia.size(), 4096);
    // Damage spread over the file, as a failing disk leaves it (a backup carries no checksum:
    // a change inside a text value alone restores as that text).
    QByteArray trocada = copia;
    for (qsizetype i = 512; i < trocada.size(); i += 1000)
        trocada[i] = char(trocada.at(i) ^ 0x5A);

    struct Caso {
        const char *nome;
        QByteArray conteudo;
        bool emUso;
    };
    const Caso casos[] = {
        {"truncada", copia.left(copia.size() / 2), false},
        {"bytes trocados", trocada, false},
        {"vazia", QByteArray(), false},
        {"banco em uso", copia, true},
    };
    const QString anterior = banco.path() + QStringLiteral(".anterior");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = escreve(QStringLiteral("caso.fbk"), c.conteudo);
        // The same file (not replaced), with the same rows (the command's own audit row aside).
        struct stat antes;
        ASSERT_EQ(::stat(QFile::encodeName(banco.path()).constData(), &antes), 0);
        std::unique_ptr<FirebirdAttachment> outroPrograma;
        if (c.emUso)
            outroPrograma = std::make_unique<FirebirdAttachment>(banco.path(), BancoTeste::usuario(), BancoTeste::senha());
        const Resultado r = manutencao({QStringLiteral("restaura"), arquivo, QStringLiteral("--destino"), banco.path(), QStringLiteral("--substituir")});
        if (outroPrograma)
            outroPrograma->detach();
        outroPrograma.reset();
        EXPECT_EQ(r.status, 1) << r.saida.toStdString() << r.erros.toStdString();
        EXPECT_TRUE(ultimaLinha(r.erros).startsWith(QStringLiteral("Não foi possível restaurar"))) << r.erros.toStdString();
        if (c.emUso) {
            EXPECT_TRUE(r.erros.contains(QStringLiteral("em uso"))) << r.erros.toStdString();
        }
        struct stat depois;
        ASSERT_EQ(::stat(QFile::encodeName(banco.path()).constData(), &depois), 0);
        EXPECT_EQ(depois.st_ino, antes.st_ino);
        EXPECT_FALSE(QFile::exists(anterior));
        EXPECT_EQ(QDir(banco.pasta()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("restaurando")), QStringList());
        EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong(), 12);
        EXPECT_EQ(banco.valor(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    }

    banco.executa(QStringLiteral("DELETE FROM CONFIG_TAVU WHERE PARAMETRO <> 'P1'"));
    const Resultado r = manutencao({QStringLiteral("restaura"), boa, QStringLiteral("--destino"), banco.path(), QStringLiteral("--substituir")});
    ASSERT_EQ(r.status, 0) << r.saida.toStdString() << r.erros.toStdString();
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong(), 12);
    // The replaced database is kept beside it.
    EXPECT_TRUE(QFile::exists(anterior));
}

// The backup's target goes through the program's one door: what is not a plain new or
// old backup file is refused (exit 1, left as it was); the copy takes its name only once
// whole, so a backup killed on the way leaves the previous one intact.
TEST_F(ManutencaoTest, BackupSoSubstituiOAlvoQuandoInteiro)
{
    const QString ini = banco.pasta() + QStringLiteral("/Tavu.ini");
    const QString vinculo = pasta.file(QStringLiteral("vinculo.fbk"));
    ASSERT_EQ(::link(QFile::encodeName(banco.path()).constData(), QFile::encodeName(vinculo).constData()), 0);
    const QString simbolico = pasta.file(QStringLiteral("simbolico.fbk"));
    ASSERT_TRUE(QFile::link(banco.path(), simbolico));
    const QString fifo = pasta.file(QStringLiteral("fifo.fbk"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString alvos[] = {banco.path(), vinculo, simbolico, ini, fifo, pasta.path(), pasta.file(QStringLiteral("nao/existe.fbk")), QString()};
    for (const QString &alvo : alvos) {
        SCOPED_TRACE(alvo.toStdString());
        // (The database itself gets the command's audit row; its rows are checked below.)
        const QByteArray antes = alvo == ini ? resumo(alvo) : QByteArray();
        const Resultado r = manutencao({QStringLiteral("backup"), alvo});
        EXPECT_EQ(r.status, 1) << r.saida.toStdString() << r.erros.toStdString();
        if (!antes.isEmpty()) {
            EXPECT_EQ(resumo(alvo), antes);
        }
    }
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));

    // A database big enough for the backup to take a while.
    banco.executaScript(QStringLiteral("SET TERM ^ ;\n"
                                       "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN\n"
                                       "  WHILE (I < 60000) DO BEGIN\n"
                                       "    INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'P' || :I, LPAD('', 400, 'v'));\n"
                                       "    I = I + 1;\n"
                                       "  END\n"
                                       "END^\n"
                                       "SET TERM ; ^\n"));
    const QString copia = pasta.file(QStringLiteral("copia.fbk"));
    const QByteArray velha("a copia de seguranca anterior, inteira");
    escreve(QStringLiteral("copia.fbk"), velha);
    QProcess p;
    // Killed once the service is writing the new copy: the program holds there (its test
    // point, app/PontoDeTeste.h) until it is killed, so the copy cannot be finished first.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("VELSARO_PONTO_DE_TESTE"), QStringLiteral("backup-copia-parcial"));
    p.setProcessEnvironment(ambiente);
    p.setReadChannel(QProcess::StandardError);
    p.start(QStringLiteral(VELSARO_BINARY), {QStringLiteral("--pasta"), banco.pasta(), QStringLiteral("manutencao"), QStringLiteral("backup"), copia});
    ASSERT_TRUE(p.waitForStarted());
    const QByteArray aviso("velsaro: ponto de teste backup-copia-parcial\n");
    QByteArray erros;
    while (!erros.contains(aviso) && p.waitForReadyRead(120000))
        erros += p.readAllStandardError();
    ASSERT_TRUE(erros.contains(aviso)) << "o backup terminou antes de ser interrompido: " << erros.toStdString();
    EXPECT_EQ(p.state(), QProcess::Running);
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();
    EXPECT_EQ(bytes(copia), velha);
}

// The point where a test holds the backup changes nothing of it: told to go on, the
// program ends the copy and names it as always.
TEST_F(ManutencaoTest, BackupSeguraNoPontoDeTesteESegue)
{
    const QString copia = pasta.file(QStringLiteral("copia.fbk"));
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("VELSARO_PONTO_DE_TESTE"), QStringLiteral("backup-copia-parcial"));
    p.setProcessEnvironment(ambiente);
    p.setReadChannel(QProcess::StandardError);
    p.start(QStringLiteral(VELSARO_BINARY), {QStringLiteral("--pasta"), banco.pasta(), QStringLiteral("manutencao"), QStringLiteral("backup"), copia});
    ASSERT_TRUE(p.waitForStarted());
    const QByteArray aviso("velsaro: ponto de teste backup-copia-parcial\n");
    QByteArray erros;
    while (!erros.contains(aviso) && p.waitForReadyRead(120000))
        erros += p.readAllStandardError();
    ASSERT_TRUE(erros.contains(aviso)) << erros.toStdString();
    EXPECT_FALSE(QFileInfo::exists(copia));
    p.write("\n");
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << erros.toStdString() << p.readAllStandardError().toStdString();
    EXPECT_GT(QFileInfo(copia).size(), 0);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Cópia de segurança de ")));
}

// Scripts tell the truth: one run as a transaction may not end it halfway (refused, nothing
// runs); one that is not goes on after a failed statement and names every failure; a commit
// the database refuses is a failure and leaves nothing.
TEST_F(ManutencaoTest, ScriptsDizemOQueFicou)
{
    // Queries the database at each call, so it shows what was really kept after a script and not
    // what the command reported.
    const auto conta = [this]() { return banco.valor(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong(); };
    const QString comCommit = escreve(QStringLiteral("commit.sql"),
                                      "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'A', '1');\n"
                                      "COMMIT;\n"
                                      "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'B', '1');\n");
    // If the script ran up to its COMMIT, row A would stay for good and the promise of all or
    // nothing would be broken. The count of 0 below shows that not even the first insert ran.
    const Resultado recusado = manutencao({QStringLiteral("script"), comCommit, QStringLiteral("--transacao")});
    EXPECT_EQ(recusado.status, 1);
    EXPECT_TRUE(recusado.erros.contains(QStringLiteral("COMMIT"))) << recusado.erros.toStdString();
    EXPECT_TRUE(ultimaLinha(recusado.erros).contains(QStringLiteral("nada dele foi gravado")));
    EXPECT_EQ(conta(), 0);

    const QString comErros = escreve(QStringLiteral("erros.sql"),
                                     "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'A', '1');\n"
                                     "INSERT INTO NAO_EXISTE VALUES (1);\n"
                                     "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'B', '1');\n"
                                     "UPDATE TAMBEM_NAO_EXISTE SET X = 1;\n"
                                     "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'C', '1');\n");
    // The same kind of error as in a transaction, but without --transacao: statements 2 and 4
    // fail, while 1, 3 and 5 are kept.
    const Resultado continua = manutencao({QStringLiteral("script"), comErros});
    EXPECT_EQ(continua.status, 1);
    EXPECT_TRUE(continua.erros.contains(QStringLiteral("NAO_EXISTE"))) << continua.erros.toStdString();
    EXPECT_TRUE(continua.erros.contains(QStringLiteral("TAMBEM_NAO_EXISTE"))) << continua.erros.toStdString();
    EXPECT_TRUE(ultimaLinha(continua.erros).contains(QStringLiteral("2 comando(s) com erro"))) << continua.erros.toStdString();
    // Rows A, B and C, added to a table that was still empty. This 3 is also the starting point
    // for the commit cases below.
    EXPECT_EQ(conta(), 3);

    // The trigger runs when a transaction commits, and its exception makes the database refuse
    // that commit. It acts only if a RECUSA row is present, so other commits go through. SET TERM
    // changes the terminator because the trigger's body has semicolons of its own.
    banco.executaScript(QStringLiteral("CREATE EXCEPTION E_COMMIT_RECUSADO 'commit recusado pelo banco';\n"
                                       "SET TERM ^ ;\n"
                                       "CREATE TRIGGER T_COMMIT_RECUSADO ACTIVE ON TRANSACTION COMMIT AS\n"
                                       "BEGIN\n"
                                       "  IF (EXISTS(SELECT 1 FROM CONFIG_TAVU WHERE PARAMETRO = 'RECUSA')) THEN\n"
                                       "    EXCEPTION E_COMMIT_RECUSADO;\n"
                                       "END^\n"
                                       "SET TERM ; ^\n"));
    // The insert itself succeeds; the error comes at the commit, so a program that checks
    // statements alone would report success.
    const QString recusa = escreve(QStringLiteral("recusa.sql"),
                                   "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'RECUSA', '1');\n");
    // Tried with and without --transacao, as both ways of running a script must notice a refused
    // commit.
    for (const QStringList &opcoes : {QStringList{}, QStringList{QStringLiteral("--transacao")}}) {
        const Resultado r = manutencao(QStringList{QStringLiteral("script"), recusa} + opcoes);
        EXPECT_EQ(r.status, 1) << r.saida.toStdString();
        EXPECT_TRUE(r.erros.contains(QStringLiteral("commit recusado pelo banco"))) << r.erros.toStdString();
        // Still A, B and C; a fourth row would mean that the refused insert had been kept.
        EXPECT_EQ(conta(), 3);
    }
}

// A restore keeps its promises: the database it replaces stays beside it as ".anterior",
// under a stamped name when a file of that name is there (which is left as it was) and
// back in use; the backup itself, by any of its names, is no target; a target that is a
// symbolic link is restored where the link leads, and the link stays.
TEST_F(ManutencaoTest, RestauracaoGuardaOAnteriorERecusaAlvosRuins)
{
    const auto conta = [](const QString &arquivo) {
        FirebirdAttachment a(arquivo, BancoTeste::usuario(), BancoTeste::senha());
        const qint64 n = a.selectValue(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong();
        a.detach();
        return n;
    };
    const auto insere = [this](const char *parametro) {
        banco.executa(QStringLiteral("INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', '%1', 'V')").arg(QLatin1String(parametro)));
    };
    insere("P1");
    const QString copia = pasta.file(QStringLiteral("copia.fbk"));
    ASSERT_EQ(manutencao({QStringLiteral("backup"), copia}).status, 0);
    const QDir pastaBanco = QFileInfo(banco.path()).absoluteDir();
    const auto guardados = [&]() {
        return pastaBanco.entryList({QStringLiteral("TAVU2024.FDB.anterior-*")}, QDir::Files, QDir::Name);
    };
    const QString doUsuario = banco.path() + QStringLiteral(".anterior");
    {
        QFile f(doUsuario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("um arquivo do usuario");
    }
    const QString vinculo = pasta.file(QStringLiteral("vinculo.FDB"));
    ASSERT_TRUE(QFile::link(banco.path(), vinculo));
    const QString outroNomeDaCopia = pasta.file(QStringLiteral("outro-nome.fbk"));
    ASSERT_EQ(::link(QFile::encodeName(copia).constData(), QFile::encodeName(outroNomeDaCopia).constData()), 0);

    struct Caso {
        const char *nome;
        QString destino;
        bool aceita;
    };
    const Caso casos[] = {
        {"o banco da instalação", banco.path(), true},
        {"de novo, no mesmo segundo ou não", banco.path(), true},
        {"por um vínculo simbólico", vinculo, true},
        {"a própria cópia", copia, false},
        {"a cópia por outro nome", outroNomeDaCopia, false},
    };
    const QByteArray bytesDaCopia = bytes(copia);
    int esperados = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        insere(c.nome);   // only in the database being replaced
        const qint64 antes = conta(banco.path());
        const QStringList guardadosAntes = guardados();
        const Resultado r = manutencao({QStringLiteral("restaura"), copia, QStringLiteral("--destino"), c.destino, QStringLiteral("--substituir")});
        if (!c.aceita) {
            EXPECT_EQ(r.status, 1) << r.saida.toStdString();
            EXPECT_TRUE(r.erros.contains(QStringLiteral("própria cópia de segurança"))) << r.erros.toStdString();
            EXPECT_EQ(bytes(copia), bytesDaCopia);
            EXPECT_EQ(guardados(), guardadosAntes);
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.saida.toStdString() << r.erros.toStdString();
        EXPECT_EQ(conta(banco.path()), 1);
        ++esperados;
        const QStringList agora = guardados();
        ASSERT_EQ(agora.size(), esperados) << agora.join(QLatin1Char(' ')).toStdString();
        for (const QString &g : guardadosAntes)
            EXPECT_TRUE(agora.contains(g));
        QString novo;
        for (const QString &g : agora)
            if (!guardadosAntes.contains(g))
                novo = g;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^TAVU2024\\.FDB\\.anterior-[0-9]{8}-[0-9]{6}(-[0-9]+)?$")).match(novo).hasMatch())
            << novo.toStdString();
        EXPECT_TRUE(r.saida.contains(novo)) << r.saida.toStdString();
        // The kept database opens, with what it held.
        EXPECT_EQ(conta(pastaBanco.filePath(novo)), antes);
    }
    EXPECT_EQ(bytes(doUsuario), QByteArray("um arquivo do usuario"));
    EXPECT_TRUE(QFileInfo(vinculo).isSymLink());
    EXPECT_EQ(QFileInfo(vinculo).symLinkTarget(), banco.path());
    EXPECT_EQ(QDir(pasta.path()).entryList({QStringLiteral("*anterior*")}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(pastaBanco.entryList({QStringLiteral("*restaurando*")}, QDir::Files | QDir::Hidden), QStringList());

    // A database found out of use (by the administrator, or a restore that could not end) is
    // replaced all the same and kept as it was found; the restored one is in use.
    {
        FirebirdServiceManager servico(ServiceLogin{QString(), BancoTeste::usuario(), BancoTeste::senha(), QString()});
        servico.shutdownFull(banco.path(), 0);
    }
    const QStringList antes = guardados();
    const Resultado r = manutencao({QStringLiteral("restaura"), copia, QStringLiteral("--destino"), banco.path(), QStringLiteral("--substituir")});
    ASSERT_EQ(r.status, 0) << r.saida.toStdString() << r.erros.toStdString();
    EXPECT_EQ(conta(banco.path()), 1);
    ASSERT_EQ(guardados().size(), antes.size() + 1);
    for (const QString &g : guardados())
        if (!antes.contains(g)) {
            EXPECT_THROW(conta(pastaBanco.filePath(g)), Error);
        }
}

// Text the database's code page cannot hold (an emoji, CJK) in a script or in the user's
// name: the command does its work and its audit row is written all the same, with "?" for
// each such character.
TEST_F(ManutencaoTest, AuditoriaComCaracteresForaDoWin1252)
{
    const QString script = escreve(QStringLiteral("emoji.sql"),
                                   "-- ajuste pedido pela secretaria \xF0\x9F\x98\x80 \xE6\x8A\xA5\xE8\xA1\xA8\n"
                                   "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'EMOJI', '1');\n");
    const Resultado r = manutencao({QStringLiteral("script"), script});
    ASSERT_EQ(r.status, 0) << r.erros.toStdString();
    EXPECT_FALSE(r.erros.contains(QStringLiteral("não foi registrada"))) << r.erros.toStdString();
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU WHERE PARAMETRO = 'EMOJI'")).toLongLong(), 1);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM LOG_DB WHERE LOG CONTAINING 'secretaria ? ?" "?'")).toLongLong(), 1);

    const QString copia = pasta.file(QStringLiteral("copia.fbk"));
    const Resultado b = manutencaoComo(QStringLiteral("Zé \U0001F600"), {QStringLiteral("backup"), copia});
    ASSERT_EQ(b.status, 0) << b.erros.toStdString();
    EXPECT_FALSE(b.erros.contains(QStringLiteral("não foi registrada"))) << b.erros.toStdString();
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM LOG_DB WHERE ACAO = 'BACKUP' AND USUARIO = 'Zé ?'")).toLongLong(), 1);
}
