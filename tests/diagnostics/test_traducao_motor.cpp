// The engine's English words reach the user in Portuguese, with what to do: by the status
// codes the error carries, else by its words; a damaged database says so through the real
// engine.
#include "data/TFDConnection.h"
#include "diagnostics/tfrmappexception.h"
#include "platform/errors.h"
#include "support/bancoteste.h"
#include "support/temppasta.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Feeds engine messages to TraducaoMensagemMotor and looks for a telling piece of the Portuguese
// answer, so the rest of the wording may change without touching the tests. The first test is a
// table of texts and status codes written by hand. The second makes the engine fail on a real file
// and passes the caught DatabaseError on, which checks that the codes survive the trip from the
// engine to the translation and to TextoErroAplicacao.
struct Caso {
    const char *nome;
    // A row with "?" here gives the words nothing to match, so only its codes can lead to the
    // translation.
    QString texto;
    // An empty list is the opposite case: the translation has to come from the words alone.
    QList<long> codigos;
    QString esperado;   // a piece of the Portuguese text
};

} // namespace

TEST(TraducaoDoMotor, TextosECodigosTemPalavrasEmPortugues)
{
    const QString danificado = QStringLiteral("está danificado");
    // This and the text above are pieces expected for a damaged database: one tells what is wrong,
    // the other the command to run.
    const QString validar = QStringLiteral("velsaro manutencao valida");
    const QString discoCheio = QStringLiteral("O disco está cheio");
    const Caso casos[] = {
        {"tabela desconhecida", QStringLiteral("Dynamic SQL Error - SQL error code = -204 - Table unknown - CADCLI"), {},
         QStringLiteral("não tem uma tabela que o programa usa")},
        {"tabela desconhecida pelo código", QStringLiteral("?"), {335544569, 335544436, 335544580}, QStringLiteral("não tem uma tabela")},
        {"banco só de leitura", QStringLiteral("attempted update on read-only database"), {}, QStringLiteral("gfix -mode read_write")},
        {"arquivo sem permissão de gravação", QStringLiteral("no permission for read-write access to database /x/T.FDB"), {},
         QStringLiteral("permissão de leitura e gravação no arquivo")},
        {"não é banco", QStringLiteral("file /x/T.FDB is not a valid database"), {}, danificado},
        {"não é banco, pelo código", QStringLiteral("?"), {335544323}, validar},
        {"arquivo curto", QStringLiteral("I/O error during \"read\" - File size is less than expected"), {}, validar},
        {"estrutura em disco", QStringLiteral("unsupported on-disk structure for file /x; found 32.3, support 12.2"), {}, danificado},
        {"estrutura em disco, pelo código", QStringLiteral("?"), {335544379}, QStringLiteral("velsaro manutencao restaura")},
        {"disco cheio", QStringLiteral("I/O error during \"write\" - No space left on device"), {}, discoCheio},
        {"espaço esgotado", QStringLiteral("free disk space exhausted"), {}, discoCheio},
        {"planilha", QStringLiteral("Zip generic error ZIP_ERRNO while creating the xlsx file"), {}, QStringLiteral("Não foi possível gravar a planilha")},
        {"criar banco", QStringLiteral("no permission for CREATE access to DATABASE /x/N.FDB"), {},
         QStringLiteral("não tem permissão para criar bancos neste servidor. Use o administrador")},
        {"dono do banco", QStringLiteral("You must be either SYSDBA or owner of the database"), {}, QStringLiteral("Só o administrador do servidor (SYSDBA)")},
        {"texto longo", QStringLiteral("Firebird::string - length exceeds predefined limit"), {}, QStringLiteral("Use um caminho ou nome mais curto")},
        {"dispositivo", QStringLiteral("I/O error during \"open\" - No such device or address"), {}, QStringLiteral("não é um arquivo comum")},
        {"banco fora de uso", QStringLiteral("database /x/T.FDB shutdown"), {335544528}, QStringLiteral("gfix -online")},
        {"banco indisponível no servidor", QStringLiteral("unavailable database (Error opening database)"), {},
         QStringLiteral("Caminho_Base_Dados e SO_Servidor")},
        {"banco que é uma pasta",
         QStringLiteral("I/O error during \"read\" operation for file \"/x/ARQ2024/TAVU2024.FDB\" - Error while trying to read from file - Is a directory"), {},
         QStringLiteral("é uma pasta, não o arquivo do banco")},
        {"banco que é um canal",
         QStringLiteral("I/O error during \"read\" operation for file \"/x/ARQ2024/TAVU2024.FDB\" - Error while trying to read from file - Illegal seek"), {},
         QStringLiteral("não é um arquivo comum (é um canal")},
        {"conexão recusada", QStringLiteral("connection rejected by remote interface"), {}, QStringLiteral("O servidor recusou a conexão")},
        {"conexão recusada, pelo código", QStringLiteral("?"), {335544421}, QStringLiteral("O servidor recusou a conexão")},
        {"servidor que não respondeu",
         QStringLiteral("connection rejected by remote interface - No answer from server \"10.0.0.9/3051\" within 15 second(s)"), {335544421},
         QStringLiteral("O servidor de banco de dados \"10.0.0.9/3051\" não respondeu em 15 segundo(s)")},
    };
    for (const Caso &c : casos) {
        // Names the row in a failure message; the check below is an EXPECT, so the remaining rows
        // still run.
        SCOPED_TRACE(c.nome);
        const QString traducao = TraducaoMensagemMotor(c.texto, c.codigos);
        EXPECT_TRUE(traducao.contains(c.esperado)) << traducao.toStdString();
    }
    // Unknown words give an empty text and not some general message, so an empty result means that
    // there is no translation.
    EXPECT_TRUE(TraducaoMensagemMotor(QStringLiteral("nada que o motor diga")).isEmpty());
}

TEST(TraducaoDoMotor, ArquivoQueNaoEBancoDizQueEstaDanificado)
{
    // A file that is not a database, opened through the engine: its codes travel with the error.
    TempPasta pasta;
    const QString arquivo = pasta.file(QStringLiteral("TAVU2024.FDB"));
    QFile f(arquivo);
    // Fatal on purpose: without the file, open() would fail for another reason and the checks
    // below would judge the wrong error.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 65536 bytes of the same letter: the file exists and is not empty, but holds no database
    // header.
    f.write(QByteArray(64 * 1024, 'x'));
    // Closing flushes what QFile still buffers, so the engine finds the whole content on disk.
    f.close();
    // The path has no server in front of it.
    TFDConnection conexao(AcessoBanco{arquivo, BancoTeste::usuario(), BancoTeste::senha()});
    try {
        conexao.open();
        // Reached only if open() did not throw; FAIL also leaves the test.
        FAIL() << "abriu";
    } catch (const DatabaseError &e) {
        // Checked apart from the translation, which could also be found from the words and would
        // then hide the loss of the codes.
        EXPECT_FALSE(e.statusCodes().isEmpty());
        const QString traducao = TraducaoMensagemMotor(e);
        EXPECT_TRUE(traducao.contains(QStringLiteral("velsaro manutencao valida"))) << e.message().toStdString();
        // The text shown to the user must begin with the translation; what follows it is not
        // compared. An empty translation would pass here, so the check before this one is what
        // gives it meaning.
        EXPECT_EQ(TextoErroAplicacao(e).left(traducao.size()), traducao);
    }
}
