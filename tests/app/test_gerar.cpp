// The `velsaro gerar` command on a fixture database: golden CSV files per quadro, the
// refused period, bad input.
#include "platform/db/firebirdclient.h"
#include "support/bancoteste.h"
#include "support/comandovelsaro.h"
#include "support/diariogolden.h"
#include "support/suitediariogolden.h"
#include "support/temppasta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
class GerarTest : public SuiteDiarioGolden {
protected:
    SaidaVelsaro gera(const QString &quadro, const QString &inicio, const QString &fim, const QString &unidade = QStringLiteral("1"))
    {
        return velsaro({QStringLiteral("gerar"), QStringLiteral("--quadro"), quadro, QStringLiteral("--inicio"), inicio, QStringLiteral("--fim"), fim,
                        QStringLiteral("--unidade"), unidade, QStringLiteral("--csv"), saida.path()});
    }
    TempPasta saida;
};
} // namespace

// Compares whole files, so a change in column order, rounding, spacing or line ends fails here
// just as a wrong amount does.
TEST_F(GerarTest, CsvIgualAoArquivoDeReferencia)
{
    struct Caso {
        const char *quadro;
        QStringList arquivos;
    };
    // Quadro 5 is the one that yields three files, one per letter. There is no entry for 4, which
    // the command refuses as invalid input.
    const Caso casos[] = {{"1", {"cdsQ1"}}, {"2", {"cdsQ2"}}, {"3", {"cdsQ3"}}, {"5", {"cdsQ5A", "cdsQ5B", "cdsQ5C"}}};
    for (const Caso &c : casos) {
        const SaidaVelsaro r = gera(QString::fromLatin1(c.quadro), QStringLiteral("01/01/2024"), QStringLiteral("30/04/2024"));
        // Stops the test on a failed run, since the comparisons below would then only report
        // missing files and hide the program's message.
        ASSERT_EQ(r.status, 0) << r.saida.toStdString();
        for (const QString &nome : c.arquivos) {
            const QString obtido = leArquivo(saida.file(nome + QStringLiteral(".csv")));
            const QString esperado = leArquivo(QStringLiteral(VELSARO_TEST_DATA_DIR "/golden/") + nome + QStringLiteral(".csv"));
            // An EXPECT, so with quadro 5 a difference in cdsQ5A still lets cdsQ5B and cdsQ5C be
            // compared. The file name in the message tells which one differs.
            EXPECT_EQ(obtido.toStdString(), esperado.toStdString()) << nome.toStdString();
        }
    }
}

// Same period as the golden files but in thousands: the amounts are divided by 1000 and shown with
// two decimals.
TEST_F(GerarTest, UnidadeMil)
{
    const SaidaVelsaro r = gera(QStringLiteral("1"), QStringLiteral("01/01/2024"), QStringLiteral("30/04/2024"), QStringLiteral("1000"));
    ASSERT_EQ(r.status, 0) << r.saida.toStdString();
    const QString csv = leArquivo(saida.file(QStringLiteral("cdsQ1.csv")));
    // ISS 27,300.45 / 1000 = 27.30; IPTU 75,000.25 - 1,250.10 = 73,750.15 -> 73.75
    EXPECT_TRUE(csv.contains(QStringLiteral("1,4,11145111,           11145111 - ISSQN,80.00,80.00,27.30"))) << csv.toStdString();
    // The rounding case: 73,750.15 / 1000 = 73.75015, shown as 73.75. The subtraction comes before
    // the division.
    EXPECT_TRUE(csv.contains(QStringLiteral("73.75"))) << csv.toStdString();
}

TEST_F(GerarTest, PeriodoAlemDoDiarioERecusado)
{
    // These quadros depend on the journal, and the fixture's journal does not reach June, so a
    // period ending on 30/06/2024 is refused for them.
    for (const char *q : {"2", "3", "5"}) {
        const SaidaVelsaro r = gera(QString::fromLatin1(q), QStringLiteral("01/01/2024"), QStringLiteral("30/06/2024"));
        // Status 2 is particular to a refused period; bad arguments and failed generations give 1.
        // A caller can tell the two apart, so the codes must not be merged.
        EXPECT_EQ(r.status, 2) << q << r.saida.toStdString();
        EXPECT_TRUE(r.saida.contains(QStringLiteral("Diário AUDESP"))) << r.saida.toStdString();
        EXPECT_FALSE(QFile::exists(saida.file(QStringLiteral("cdsQ%1.csv").arg(QLatin1String(q)))));
    }
    // Quadro 1 does not check the journal; and a period ending in the last month is accepted whatever the day.
    EXPECT_EQ(gera(QStringLiteral("1"), QStringLiteral("01/01/2024"), QStringLiteral("30/06/2024")).status, 0);
    // With quadro 3 refused for June and accepted up to 31/05/2024, the two dates enclose the
    // limit: the month counts, not the last day that has entries.
    EXPECT_EQ(gera(QStringLiteral("3"), QStringLiteral("01/05/2024"), QStringLiteral("31/05/2024")).status, 0);
}

TEST_F(GerarTest, EntradaInvalida)
{
    struct Caso {
        QStringList args;
        const char *trecho;
    };
    const Caso casos[] = {
        {{"--quadro", "4", "--inicio", "01/01/2024", "--fim", "30/04/2024", "--csv", "x"}, "Quadro inválido"},
        {{"--quadro", "1", "--inicio", "31/02/2024", "--fim", "30/04/2024", "--csv", "x"}, "Data inválida"},
        {{"--quadro", "1", "--inicio", "01/01/2024", "--fim", "99/99/9999", "--csv", "x"}, "Data inválida"},
        {{"--quadro", "1", "--inicio", "01/01/2024", "--fim", "30/04/2024"}, "--csv"},
        {{"--quadro", "1", "--inicio", "01/01/2024", "--fim", "30/04/2024", "--unidade", "10", "--csv", "x"}, "Unidade inválida"},
        {{"--quadro", "1", "--inicio"}, "Falta o valor"},
        {{"--quadro", "1", "--periodo", "Q1", "--csv", "x", "--pasta"}, "Falta o valor da opção --pasta"},
        {{"--quadro", "1", "--bla", "1"}, "Opção desconhecida"},
    };
    for (const Caso &c : casos) {
        const SaidaVelsaro r = executaVelsaro(QStringList{QStringLiteral("--pasta"), banco->pasta(), QStringLiteral("gerar")} + c.args);
        EXPECT_EQ(r.status, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.saida.contains(QString::fromUtf8(c.trecho))) << r.saida.toStdString();
    }
}

// Every command that takes a period refuses, in one line and with exit 1, an end before
// the start and a date outside the exercise (2024), before it writes anything; an option
// given twice is refused by the one parser, also --pasta given before and after the command.
TEST_F(GerarTest, PeriodoRecusadoEmTodoComandoEOpcaoRepetida)
{
    const QStringList quadro1 {QStringLiteral("--quadro"), QStringLiteral("1")};
    const QStringList origem {QStringLiteral("origem"), QStringLiteral("--quadro"), QStringLiteral("1"), QStringLiteral("--linha"), QStringLiteral("2"),
                              QStringLiteral("--coluna"), QStringLiteral("ACUMULADO")};
    // Each command with its options before the period.
    const QStringList comandos[] = {
        QStringList {QStringLiteral("gerar")} + quadro1,
        {QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("5")},
        origem,
        {QStringLiteral("confere")},
    };
    struct CasoPeriodo {
        QStringList datas;
        const char *trecho;
    };
    const CasoPeriodo periodos[] = {
        {{"--inicio", "31/12/2024", "--fim", "01/01/2024"}, "A data final (01/01/2024) é anterior à inicial (31/12/2024)"},
        {{"--inicio", "01/01/9999", "--fim", "31/12/9999"}, "A data inicial (01/01/9999) está fora do exercício de 2024"},
        {{"--inicio", "01/01/2024", "--fim", "31/01/2025"}, "A data final (31/01/2025) está fora do exercício de 2024"},
        {{"--periodo", "Q3", "--fim", "01/01/2024"}, "A data final (01/01/2024) é anterior à inicial (01/09/2024)"},
    };
    for (const QStringList &c : comandos)
        for (const CasoPeriodo &p : periodos) {
            const QStringList args = QStringList {QStringLiteral("--pasta"), banco->pasta()} + c + p.datas
                                     + QStringList {QStringLiteral("--csv"), saida.file(QStringLiteral("saida"))};
            SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
            const SaidaVelsaro r = executaVelsaro(args);
            EXPECT_EQ(r.status, 1) << r.saida.toStdString();
            EXPECT_TRUE(r.saida.contains(QString::fromUtf8(p.trecho))) << r.saida.toStdString();
            EXPECT_EQ(r.saida.trimmed().count(QLatin1Char('\n')), 0) << r.saida.toStdString();
            EXPECT_FALSE(QFileInfo::exists(saida.file(QStringLiteral("saida"))));
        }

    const QStringList csv {QStringLiteral("--csv"), saida.file(QStringLiteral("saida"))};
    const QStringList repetidas[] = {
        QStringList {QStringLiteral("--pasta"), banco->pasta(), QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("1"), QStringLiteral("--quadro"),
                     QStringLiteral("5"), QStringLiteral("--periodo"), QStringLiteral("Q1")} + csv,
        QStringList {QStringLiteral("--pasta"), banco->pasta(), QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("1"), QStringLiteral("--periodo"),
                     QStringLiteral("Q1"), QStringLiteral("--periodo"), QStringLiteral("Q3")} + csv,
        QStringList {QStringLiteral("--pasta"), banco->pasta(), QStringLiteral("gerar"), QStringLiteral("--pasta"), banco->pasta(), QStringLiteral("--quadro"),
                     QStringLiteral("1"), QStringLiteral("--periodo"), QStringLiteral("Q1")} + csv,
        {QStringLiteral("--pasta"), banco->pasta(), QStringLiteral("--pasta"), banco->pasta(), QStringLiteral("publicacoes")},
    };
    for (const QStringList &args : repetidas) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const SaidaVelsaro r = executaVelsaro(args);
        EXPECT_EQ(r.status, 1) << r.saida.toStdString();
        EXPECT_TRUE(r.saida.contains(QStringLiteral("Opção repetida: --"))) << r.saida.toStdString();
        EXPECT_FALSE(QFileInfo::exists(saida.file(QStringLiteral("saida"))));
    }
}

// ---- where the outputs go -------------------------------------------------------------

namespace {
// Gives an empty array both for an empty file and for one that can't be opened, so two missing
// files compare equal. Where that matters, assert first that the earlier bytes are not empty.
QByteArray bytesDe(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixes the period at January to April 2024 and leaves the folder, quadro and outputs to the
// caller, so tests outside the fixture can use it with their own folder.
QStringList argumentosGerar(const QString &pasta, const QString &quadro, const QStringList &saidas)
{
    return QStringList {QStringLiteral("--pasta"), pasta, QStringLiteral("gerar"), QStringLiteral("--quadro"), quadro, QStringLiteral("--inicio"),
                        QStringLiteral("01/01/2024"), QStringLiteral("--fim"), QStringLiteral("30/04/2024")}
           + saidas;
}

// Files left in a folder by a run besides the ones named.
QStringList sobras(const QString &pasta)
{
    // Hidden brings in dot files, where a temporary file may lie, and System brings in FIFOs.
    // Subfolders are left out, and the names come sorted, so the result can be compared with a
    // fixed list.
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
} // namespace

// A target that exists and is not a regular file, or that is the database or the
// configuration file in use, refuses the run before anything is generated or written.
TEST_F(GerarTest, DestinoPerigosoERecusadoSemTocarEmNada)
{
    // A FIFO exists but is not a regular file. Opening one can block until the other end is
    // opened, so the command has to look at the type first.
    const QString fifo = saida.file(QStringLiteral("canal"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString pastaComoDestino = saida.file(QStringLiteral("uma_pasta"));
    ASSERT_TRUE(QDir().mkpath(pastaComoDestino));
    const QString ligacao = saida.file(QStringLiteral("ligacao.pdf"));
    // A hard link is the same file under another name: comparing paths would not reveal that this
    // .pdf is the database. The call needs both temporary folders on one file system.
    ASSERT_EQ(::link(QFile::encodeName(banco->path()).constData(), QFile::encodeName(ligacao).constData()), 0);
    const QString tavuIni = banco->pasta() + QStringLiteral("/Tavu.ini");

    struct Caso {
        QString destino;
        const char *trecho;
    };
    // The database appears by its own path and by the link. /dev/full is a device that can be
    // opened but fails each write, and the last row has a parent folder that doesn't exist.
    const Caso casos[] = {
        {banco->path(), "banco de dados em uso"},
        {ligacao, "banco de dados em uso"},
        {tavuIni, "arquivo de configuração em uso"},
        {fifo, "não é um arquivo comum"},
        {pastaComoDestino, "não é um arquivo comum"},
        {QStringLiteral("/dev/full"), "não é um arquivo comum"},
        {saida.file(QStringLiteral("nao/existe/quadro.pdf")), "não existe"},
    };
    const QByteArray bancoAntes = bytesDe(banco->path());
    const QByteArray iniAntes = bytesDe(tavuIni);
    // A valid target that is not created beforehand. Paired with a bad --pdf, its absence after
    // the run shows that all targets are checked before the first one is made.
    const QString csv = saida.file(QStringLiteral("csv"));
    for (const Caso &c : casos) {
        const SaidaVelsaro r = executaVelsaro(argumentosGerar(banco->pasta(), QStringLiteral("1"), {QStringLiteral("--csv"), csv, QStringLiteral("--pdf"), c.destino}));
        EXPECT_EQ(r.status, 1) << c.destino.toStdString();
        EXPECT_TRUE(r.saida.contains(QString::fromUtf8(c.trecho))) << r.saida.toStdString();
        // Checked before generating: not even the CSV folder is made.
        EXPECT_FALSE(QFileInfo::exists(csv)) << c.destino.toStdString();
    }
    EXPECT_EQ(bytesDe(banco->path()), bancoAntes);
    EXPECT_EQ(bytesDe(tavuIni), iniAntes);
    // Still there and still not a regular file, so it was not replaced by an ordinary file of the
    // same name.
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    EXPECT_TRUE(QFileInfo(pastaComoDestino).isDir());
    // `uma_pasta` is absent from the list because `sobras` skips folders. The other two were put
    // there by the test, so an extra name would be a leftover of the command.
    EXPECT_EQ(sobras(saida.path()), (QStringList {QStringLiteral("canal"), QStringLiteral("ligacao.pdf")}));
}

// The outputs of one run are all or nothing: a generation that fails leaves the files of
// an earlier run as they were, and no temporary file behind.
TEST(GerarSaidas, FalhaDepoisDaVerificacaoMantemAsSaidasAnteriores)
{
    // A database of its own, because this test drops a table and would break the one the fixture
    // shares.
    BancoTeste banco;
    carregaDiarioGolden(banco);
    banco.escreveTavuIni();
    TempPasta saida;
    const QString csv = saida.file(QStringLiteral("csv"));
    const QString pdf = saida.file(QStringLiteral("quadro3.pdf"));
    const QStringList saidas {QStringLiteral("--csv"), csv, QStringLiteral("--pdf"), pdf};
    SaidaVelsaro r = executaVelsaro(argumentosGerar(banco.pasta(), QStringLiteral("3"), saidas));
    ASSERT_EQ(r.status, 0) << r.saida.toStdString();
    const QByteArray csvAntes = bytesDe(csv + QStringLiteral("/cdsQ3.csv"));
    const QByteArray pdfAntes = bytesDe(pdf);
    // Without these two checks, a first run that wrote nothing would make the later "unchanged"
    // comparisons pass with empty against empty.
    ASSERT_FALSE(csvAntes.isEmpty());
    ASSERT_FALSE(pdfAntes.isEmpty());

    // The installation still opens and the targets are still valid, so the failure comes while
    // quadro 3 is being generated, after the checks on the targets.
    banco.executa(QStringLiteral("DROP TABLE TABSUBFUNCAO"));
    r = executaVelsaro(argumentosGerar(banco.pasta(), QStringLiteral("3"), saidas));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("TABSUBFUNCAO"))) << r.saida.toStdString();
    EXPECT_EQ(bytesDe(csv + QStringLiteral("/cdsQ3.csv")), csvAntes);
    EXPECT_EQ(bytesDe(pdf), pdfAntes);
    // Hidden files are listed too, so a temporary file next to the result would show up here.
    EXPECT_EQ(sobras(csv), QStringList {QStringLiteral("cdsQ3.csv")});
    EXPECT_EQ(sobras(saida.path()), QStringList {QStringLiteral("quadro3.pdf")});

    // A failed first run leaves not even the CSV folder it would have made.
    const QString nova = saida.file(QStringLiteral("nova/csv"));
    r = executaVelsaro(argumentosGerar(banco.pasta(), QStringLiteral("3"), {QStringLiteral("--csv"), nova}));
    EXPECT_EQ(r.status, 1);
    // Checks the outer folder: neither `nova` nor `nova/csv` existed, and the failed run must
    // leave neither.
    EXPECT_FALSE(QFileInfo::exists(saida.file(QStringLiteral("nova"))));
}

// Without the configuration file the command names the file it looked for.
TEST(GerarSemBanco, SemTavuIniNomeiaOArquivo)
{
    TempPasta pasta;
    const SaidaVelsaro r = executaVelsaro(argumentosGerar(pasta.path(), QStringLiteral("1"), {QStringLiteral("--csv"), pasta.file(QStringLiteral("csv"))}));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("O arquivo de configuração não foi encontrado: %1/Tavu.ini").arg(pasta.path()))) << r.saida.toStdString();
    // Firebird's own message for a file it can't open begins this way; the user must get the
    // Portuguese text in its place.
    EXPECT_FALSE(r.saida.contains(QStringLiteral("I/O error")));
}

// A configuration that names no folder of the databases, or one without a root, is refused
// with a message saying what to fix, whatever folder the program is started from: the
// database of that folder is never opened.
TEST(GerarSemBanco, PastaDosBancosAusenteOuRelativaEhErro)
{
    BancoTeste outra;   // another installation, where the program is started from
    const QString bancoOutra = outra.path();
    const QByteArray antes = bytesDe(bancoOutra);
    ASSERT_FALSE(antes.isEmpty());
    TempPasta pasta;
    struct Caso {
        const char *linha;
        const char *trecho;
    };
    const Caso casos[] = {
        {"", "não informa a pasta dos bancos de dados (Caminho_Base_Dados"},
        {"Caminho_Base_Dados=\r\n", "não informa a pasta dos bancos de dados (Caminho_Base_Dados"},
        {"Caminho_Base_Dados=./\r\n", "(Caminho_Base_Dados=./) não é um caminho completo"},
        {"Caminho_Base_Dados=dados/\r\n", "(Caminho_Base_Dados=dados/) não é um caminho completo"},
        {"Caminho_Base_Dados=C:\\TAVU\\\r\n", "não é um caminho completo"},
    };
    for (const Caso &c : casos) {
        QFile ini(pasta.file(QStringLiteral("Tavu.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[TAVU]\r\nAno=2024\r\nSO_Servidor=LINUX\r\n") + c.linha);
        ini.close();
        for (const QStringList &comando : {QStringList {QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("1"), QStringLiteral("--periodo"),
                                                        QStringLiteral("Q1"), QStringLiteral("--csv"), pasta.file(QStringLiteral("csv"))},
                                           QStringList {QStringLiteral("publicacoes")}, QStringList {QStringLiteral("manutencao"), QStringLiteral("versao")}}) {
            SCOPED_TRACE(std::string(c.linha) + " " + comando.join(QLatin1Char(' ')).toStdString());
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.setWorkingDirectory(outra.pasta());
            p.start(QStringLiteral(VELSARO_BINARY), QStringList {QStringLiteral("--pasta"), pasta.path()} + comando);
            ASSERT_TRUE(p.waitForFinished(120000));
            const QString saida = QString::fromUtf8(p.readAll());
            EXPECT_EQ(p.exitCode(), 1) << saida.toStdString();
            EXPECT_TRUE(saida.contains(QString::fromUtf8(c.trecho))) << saida.toStdString();
            EXPECT_TRUE(saida.contains(pasta.file(QStringLiteral("Tavu.ini")))) << saida.toStdString();
            EXPECT_EQ(saida.trimmed().count(QLatin1Char('\n')), 0) << saida.toStdString();
        }
    }
    EXPECT_EQ(bytesDe(bancoOutra), antes);
    EXPECT_FALSE(QFileInfo::exists(pasta.file(QStringLiteral("csv"))));
}

// An empty --pasta (an unset variable in a script) or one that is a file is refused, before
// or after the command: it never falls back to the program's own folder.
TEST(GerarSemBanco, PastaVaziaOuQueNaoEPastaEhRecusada)
{
    TempPasta pasta;
    const QString arquivo = pasta.file(QStringLiteral("Tavu.ini"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[TAVU]\r\n");
    }
    struct Caso {
        QString valor;
        const char *trecho;
    };
    const Caso casos[] = {
        {QString(), "A pasta da instalação (--pasta) veio vazia"},
        {QStringLiteral(" "), "A pasta da instalação (--pasta) veio vazia"},
        {arquivo, "não é uma pasta"},
    };
    for (const Caso &c : casos) {
        for (const bool depois : {false, true}) {
            SCOPED_TRACE(c.valor.toStdString() + (depois ? " depois" : " antes"));
            const QStringList comando {QStringLiteral("publicacoes")};
            const QStringList opcao {QStringLiteral("--pasta"), c.valor};
            const SaidaVelsaro r = executaVelsaro(depois ? comando + opcao : opcao + comando);
            EXPECT_EQ(r.status, 1) << r.saida.toStdString();
            EXPECT_TRUE(r.saida.contains(QString::fromUtf8(c.trecho))) << r.saida.toStdString();
            EXPECT_EQ(r.saida.trimmed().count(QLatin1Char('\n')), 0) << r.saida.toStdString();
        }
    }
}

// A configuration that cannot be read says why, not which database it would have guessed.
TEST(GerarSemBanco, ConfiguracaoIlegivelDizPorque)
{
    TempPasta pasta;
    const QString ini = pasta.file(QStringLiteral("Tavu.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // UTF-16 with its byte-order mark, as a Windows editor may save it.
        const QString texto = QStringLiteral("[TAVU]\r\nAno=2024\r\nCaminho_Base_Dados=%1/\r\n").arg(pasta.path());
        f.write("\xFF\xFE");
        f.write(reinterpret_cast<const char *>(texto.utf16()), texto.size() * 2);
    }
    const SaidaVelsaro r = executaVelsaro({QStringLiteral("--pasta"), pasta.path(), QStringLiteral("publicacoes")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\": ele está gravado em UTF-16").arg(ini))) << r.saida.toStdString();
    EXPECT_FALSE(r.saida.contains(QStringLiteral("TAVU2005"))) << r.saida.toStdString();
}

// A configuration that points at a year with no database: every command says so in
// Portuguese and names the file it looked for.
TEST(GerarSemBanco, BaseInexistenteNomeiaOArquivoEmTodoComando)
{
    TempPasta pasta;
    QFile ini(pasta.file(QStringLiteral("Tavu.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[TAVU]\r\nAno=2031\r\nCaminho_Base_Dados=%1/\r\nSO_Servidor=LINUX\r\n").arg(pasta.path()).toUtf8());
    // Closing writes out the buffered text before the child process reads the file.
    ini.close();
    // The path comes from two settings: Ano=2031 and Caminho_Base_Dados=<folder>/ give
    // <folder>/ARQ2031/TAVU2031.FDB.
    const QString esperado = QStringLiteral("Base de Dados do sistema não encontrada: \"%1/ARQ2031/TAVU2031.FDB\"").arg(pasta.path());
    const QList<QStringList> comandos {
        argumentosGerar(pasta.path(), QStringLiteral("1"), {QStringLiteral("--csv"), pasta.file(QStringLiteral("csv"))}),
        {QStringLiteral("--pasta"), pasta.path(), QStringLiteral("publicacoes")},
        {QStringLiteral("--pasta"), pasta.path(), QStringLiteral("acompanhamento")},
    };
    for (const QStringList &argumentos : comandos) {
        SCOPED_TRACE(argumentos.join(QLatin1Char(' ')).toStdString());
        const SaidaVelsaro r = executaVelsaro(argumentos);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.saida.contains(esperado)) << r.saida.toStdString();
        EXPECT_FALSE(r.saida.contains(QStringLiteral("I/O error"))) << r.saida.toStdString();
    }
}

// An embedded database that another program holds open is said to be so, in Portuguese.
TEST(GerarSemBanco, BancoAbertoPorOutroProgramaDizOQueAcontece)
{
    BancoTeste banco;
    banco.escreveTavuIni();
    // The lambda limits how long the attachment lives: it is open for the whole run of the command
    // and closed before the assertions.
    const SaidaVelsaro r = [&] {
        // This test process holds the file through the embedded engine while the command runs.
        FirebirdAttachment aberto(banco.path(), BancoTeste::usuario(), BancoTeste::senha());
        return executaVelsaro(argumentosGerar(banco.pasta(), QStringLiteral("1"), {QStringLiteral("--csv"), banco.pasta() + QStringLiteral("/csv")}));
    }();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.saida.contains(QStringLiteral("está aberto por outro programa"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(banco.path())) << r.saida.toStdString();
}

// Postings the quadro leaves out are said in one line on the error output, by reason, with
// the command that lists them; the files are written all the same, and a journal without
// such postings says nothing.
TEST(GerarOmitidos, UmaLinhaNaSaidaDeErroPorMotivo)
{
    BancoTeste banco;
    carregaDiarioGolden(banco);
    banco.escreveTavuIni();
    TempPasta saida;
    auto gera = [&](const QString &quadro) {
        QProcess p;
        p.start(QStringLiteral(VELSARO_BINARY), {QStringLiteral("--pasta"), banco.pasta(), QStringLiteral("gerar"), QStringLiteral("--quadro"), quadro,
                                                 QStringLiteral("--periodo"), QStringLiteral("Q1"), QStringLiteral("--csv"), saida.path()});
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardError());
    };
    const QString antes = gera(QStringLiteral("1"));
    EXPECT_FALSE(antes.contains(QStringLiteral("sem tipo"))) << antes.toStdString();
    acrescentaLancamentosComFalhas(banco);
    const QString erro = gera(QStringLiteral("1"));
    EXPECT_EQ(erro.trimmed().count(QLatin1Char('\n')), 0) << erro.toStdString();
    for (const char *trecho : {"Atenção: ", "data fora do exercício: 2", "sem tipo: 2", "débito ou crédito nulo: 2",
                               "velsaro confere --inicio 01/01/2024 --fim 30/04/2024 --detalhes"})
        EXPECT_TRUE(erro.contains(QString::fromUtf8(trecho))) << trecho << "\n" << erro.toStdString();
    // Quadro 1 reads no allotment: that fault is Quadro 3's.
    EXPECT_FALSE(erro.contains(QStringLiteral("ficha"))) << erro.toStdString();
    EXPECT_TRUE(gera(QStringLiteral("3")).contains(QStringLiteral("ficha inexistente: 2")));
    EXPECT_TRUE(QFileInfo::exists(saida.file(QStringLiteral("cdsQ1.csv"))));
}
