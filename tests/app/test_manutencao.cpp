// The `velsaro manutencao` command on a fixture installation: version, backup, restore into
// a new file with the same rows, validation, scripts, bad input, and the audit rows.
#include "platform/db/firebirdclient.h"
#include "support/bancoteste.h"
#include "support/temppasta.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
struct Resultado {
    int status;
    QString saida;
    QString erros;
};

class ManutencaoTest : public ::testing::Test {
protected:
    void SetUp() override { banco.escreveTavuIni(); }

    Resultado manutencao(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(VELSARO_BINARY),
                QStringList{QStringLiteral("--pasta"), banco.pasta(), QStringLiteral("--usuario-nome"), QStringLiteral("Maria da Silva"),
                            QStringLiteral("manutencao")}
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
    static QString ultimaLinha(const QString &texto)
    {
        const QStringList linhas = texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return linhas.isEmpty() ? QString() : linhas.last();
    }

    BancoTeste banco;
    TempPasta pasta;
};
} // namespace

TEST_F(ManutencaoTest, VersaoBackupRestauraEValida)
{
    for (int i = 1; i <= 12; ++i)
        banco.executa(QStringLiteral("INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'P%1', 'V')").arg(i));

    const Resultado versao = manutencao({QStringLiteral("versao")});
    ASSERT_EQ(versao.status, 0) << versao.saida.toStdString() << versao.erros.toStdString();
    EXPECT_TRUE(ultimaLinha(versao.saida).startsWith(QStringLiteral("Versão do servidor: "))) << versao.saida.toStdString();
    EXPECT_TRUE(versao.saida.contains(QStringLiteral("ODS 12.0")));

    const QString copia = pasta.file(QStringLiteral("copia.fbk"));
    const Resultado backup = manutencao({QStringLiteral("backup"), copia});
    ASSERT_EQ(backup.status, 0) << backup.saida.toStdString() << backup.erros.toStdString();
    EXPECT_TRUE(ultimaLinha(backup.saida).startsWith(QStringLiteral("Cópia de segurança de ")));
    EXPECT_GT(backup.saida.count(QLatin1Char('\n')), 5); // the service's progress lines
    EXPECT_FALSE(backup.saida.contains(BancoTeste::usuario()));

    // Without a destination the installation's own database would be replaced: refused.
    const Resultado semDestino = manutencao({QStringLiteral("restaura"), copia});
    EXPECT_EQ(semDestino.status, 1);
    EXPECT_TRUE(semDestino.erros.contains(QStringLiteral("--substituir")));

    const QString novo = pasta.file(QStringLiteral("NOVO.FDB"));
    const Resultado restaura = manutencao({QStringLiteral("restaura"), copia, QStringLiteral("--destino"), novo});
    ASSERT_EQ(restaura.status, 0) << restaura.saida.toStdString() << restaura.erros.toStdString();
    {
        FirebirdAttachment a(novo, BancoTeste::usuario(), BancoTeste::senha());
        EXPECT_EQ(a.selectValue(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong(), 12);
        a.detach();
    }
    // Over an existing file only with --substituir.
    EXPECT_EQ(manutencao({QStringLiteral("restaura"), copia, QStringLiteral("--destino"), novo}).status, 1);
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
    EXPECT_EQ(acoes, (QStringList{QStringLiteral("MSG"), QStringLiteral("BACKUP"), QStringLiteral("BACKUP"), QStringLiteral("BACKUP"),
                                  QStringLiteral("MSG"), QStringLiteral("MSG"), QStringLiteral("MSG")}));
    EXPECT_TRUE(linhas[1][2].toString().contains(copia));
}

TEST_F(ManutencaoTest, EntradasRuins)
{
    // A backup file that cannot be written.
    const Resultado backup = manutencao({QStringLiteral("backup"), QStringLiteral("/pasta_que_nao_existe/x.fbk")});
    EXPECT_EQ(backup.status, 1);
    EXPECT_TRUE(ultimaLinha(backup.erros).startsWith(QStringLiteral("Não foi possível fazer a cópia de segurança"))) << backup.erros.toStdString();

    // A restore from a file that is not a backup: nothing is left at the destination.
    const QString falsa = escreve(QStringLiteral("falsa.fbk"), "nada disto e copia");
    const QString destino = pasta.file(QStringLiteral("DESTINO.FDB"));
    const Resultado restaura = manutencao({QStringLiteral("restaura"), falsa, QStringLiteral("--destino"), destino});
    EXPECT_EQ(restaura.status, 1);
    EXPECT_TRUE(ultimaLinha(restaura.erros).startsWith(QStringLiteral("Não foi possível restaurar"))) << restaura.erros.toStdString();
    EXPECT_FALSE(QFile::exists(destino));
    // ... nor over the installation's database with --substituir.
    EXPECT_EQ(manutencao({QStringLiteral("restaura"), falsa, QStringLiteral("--destino"), banco.path(), QStringLiteral("--substituir")}).status, 1);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));

    // A script with an error in the middle, in one transaction: nothing of it stays.
    const QString script = escreve(QStringLiteral("s.sql"),
                                   "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'A', '1');\n"
                                   "UPDATE CADCLI SET CLNT1 = 'ERRADO';\n"
                                   "INSERT INTO NAO_EXISTE VALUES (1);\n");
    const Resultado comErro = manutencao({QStringLiteral("script"), script, QStringLiteral("--transacao")});
    EXPECT_EQ(comErro.status, 1);
    EXPECT_TRUE(comErro.erros.contains(QStringLiteral("NAO_EXISTE")));
    EXPECT_TRUE(ultimaLinha(comErro.erros).contains(QStringLiteral("nada dele foi gravado")));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM CONFIG_TAVU")).toLongLong(), 0);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));

    const QString bom = escreve(QStringLiteral("b.sql"), "INSERT INTO CONFIG_TAVU (MODULO, PARAMETRO, VALOR) VALUES ('SAUDE', 'B', '!');\n");
    EXPECT_EQ(manutencao({QStringLiteral("script"), bom, QStringLiteral("--transacao"), QStringLiteral("--sem-log")}).status, 0);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT VALOR FROM CONFIG_TAVU")).toString(), QStringLiteral("!"));

    EXPECT_EQ(manutencao({QStringLiteral("qualquer")}).status, 1);
    EXPECT_EQ(manutencao({QStringLiteral("backup")}).status, 1);
    EXPECT_EQ(manutencao({}).status, 1);
}

TEST_F(ManutencaoTest, BancoSemLogAindaFunciona)
{
    banco.executa(QStringLiteral("DROP PROCEDURE ADDLOG"));
    banco.executa(QStringLiteral("DROP TABLE LOG_DB"));
    const Resultado r = manutencao({QStringLiteral("versao")});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("não foi registrada no log de auditoria")));
}
