// Headless publication on the demonstration: `velsaro demo`, then `gerar --periodo
// --publicar` for the user who may publish and for the one who may not, and `publicacoes`.
#include "support/instalacaodemo.h"
#include "support/pdftexto.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// Runs the program against one demonstration installation that the suite builds once and shares
// through s_demo. Rows, layouts and settings left by one test are therefore seen by the next, so
// the tests publish different quadros (1, 3 and 2, with 5 for the refusals) and put back what they
// change. A test drives the command line through gerar, then checks the exit status, the merged
// output and, through linhas, what reached the database. The folder saida belongs to a single
// test, so its file names cannot collide with another test's.
class PublicarDemo : public ::testing::Test {
protected:
    // Builds the shared installation before the first test. A failed ASSERT leaves this function
    // early with s_demo already allocated, and TearDownTestSuite still frees it.
    static void SetUpTestSuite()
    {
        s_demo = new InstalacaoDemo;
        ASSERT_EQ(s_demo->criacao().status, 0) << s_demo->criacao().saida.toStdString();
        ASSERT_TRUE(s_demo->criacao().saida.contains(QStringLiteral("Usuários: 1"))) << s_demo->criacao().saida.toStdString();
    }
    // Clears the pointer after the delete so nothing can reach the destroyed installation through
    // it.
    static void TearDownTestSuite()
    {
        delete s_demo;
        s_demo = nullptr;
    }

    // Puts the subcommand first, so callers pass its options alone. The long-name test calls
    // velsaro directly because its --usuario-nome stands before the subcommand.
    static SaidaVelsaro gerar(const QStringList &args) { return s_demo->velsaro(QStringList{QStringLiteral("gerar")} + args); }
    static QList<QVariantList> linhas(const QString &sql) { return s_demo->linhas(sql); }

    static InstalacaoDemo *s_demo;
    TempPasta saida;
};
InstalacaoDemo *PublicarDemo::s_demo = nullptr;
} // namespace

TEST_F(PublicarDemo, UmaLinhaPorQuadroEPeriodoComOPdfAssinado)
{
    const QString pdf = saida.file(QStringLiteral("q1.pdf"));
    // The same publication runs twice with the same quadro, period and user. The row count below
    // must still be 1, so publishing again may not add a second row.
    for (int vez = 0; vez < 2; ++vez) {
        const SaidaVelsaro r = gerar({QStringLiteral("--quadro"), QStringLiteral("1"), QStringLiteral("--periodo"), QStringLiteral("Q1"),
                                   QStringLiteral("--publicar"), QStringLiteral("--pdf"), pdf, QStringLiteral("--usuario-codigo"), QStringLiteral("1")});
        ASSERT_EQ(r.status, 0) << r.saida.toStdString();
        EXPECT_TRUE(r.saida.contains(QStringLiteral("Publicado no Portal da Transparência"))) << r.saida.toStdString();
    }
    // There is no WHERE: the table must hold this publication and nothing else. The test therefore
    // has to run before those that publish quadros 3 and 2 in the shared installation, which
    // GoogleTest's default definition order gives.
    const QList<QVariantList> l = linhas(QStringLiteral("SELECT CODIGOREL, PERIODO, RELATORIO, ITEM, ENTIDADE, EXERCICIO, PDF FROM TAB_TRANSP_WEB"));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0][0].toString(), QStringLiteral("QUADRO 1_SAÚDE"));
    // Q1 on the command line is stored spelled out: the period's number, then its four months,
    // January to April. The T1 used further down covers January to March.
    EXPECT_EQ(l[0][1].toString(), QStringLiteral("1 - Janeiro - Fevereiro - Março - Abril"));
    EXPECT_EQ(l[0][2].toString(), QStringLiteral("QUADRO 1 - RECEITAS DE IMPOSTOS"));
    EXPECT_EQ(l[0][3].toString(), QStringLiteral("Anexos da Saúde - Audesp"));
    EXPECT_EQ(l[0][4].toString(), QStringLiteral("1"));
    EXPECT_EQ(l[0][5].toString(), QStringLiteral("2024"));

    // The stored PDF carries the signers of the entity's TABEMPRESA row.
    const QString publicado = saida.file(QStringLiteral("publicado.pdf"));
    {
        // The inner block destroys the QFile, which flushes and closes it, before PdfTexto opens
        // the same path.
        QFile f(publicado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(l[0][6].toByteArray());
    }
    const QString texto = PdfTexto::texto(publicado);
    // The expected signers are read from the database instead of being written here, so the check
    // follows the demonstration's data. The row for EMPRESA 1 has to exist, since first() may not
    // be called on an empty list.
    const QVariantList assinantes =
        linhas(QStringLiteral("SELECT NOME_AUTORID, CPF_AUTORID, NOME_CONT, CPF_CONT, NOME_TESOU, CPF_TESOU FROM TABEMPRESA WHERE EMPRESA = 1")).first();
    for (const QVariant &v : assinantes)
        EXPECT_TRUE(texto.contains(v.toString())) << v.toString().toStdString() << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Período: 01/01/2024")));
    // The PDF written beside is the same report.
    EXPECT_TRUE(PdfTexto::texto(pdf).contains(assinantes[0].toString()));

    // The listing is one tab-separated line per publication, ending in the size in bytes of the
    // stored PDF. That number comes from the blob read above, which ties the listing to the same
    // row.
    const SaidaVelsaro lista = s_demo->velsaro({QStringLiteral("publicacoes")});
    ASSERT_EQ(lista.status, 0) << lista.saida.toStdString();
    EXPECT_TRUE(lista.saida.contains(QStringLiteral("QUADRO 1_SAÚDE\t1 - Janeiro - Fevereiro - Março - Abril\tQUADRO 1 - RECEITAS DE IMPOSTOS\t%1")
                                         .arg(l[0][6].toByteArray().size())))
        << lista.saida.toStdString();
}

// A refused publication exits with 3, explains itself in a single line, still writes the requested
// PDF and leaves no row in TAB_TRANSP_WEB.
TEST_F(PublicarDemo, RecusadaSaiComTresEUmaLinhaEmPortugues)
{
    struct Caso {
        QStringList args;
        const char *trecho;
    };
    const QString pdf = saida.file(QStringLiteral("q5.pdf"));
    // The three reasons in turn: user 2 lacks the permission; no user is given, so the message
    // names the missing option; and the end date 29/04/2024 is one day short of 30/04/2024, where
    // Q1 ends.
    const Caso casos[] = {
        {{QStringLiteral("--usuario-codigo"), QStringLiteral("2")}, "não tem permissão"},
        {{}, "--usuario-codigo"},
        {{QStringLiteral("--usuario-codigo"), QStringLiteral("1"), QStringLiteral("--fim"), QStringLiteral("29/04/2024")}, "não são as do período"},
    };
    for (const Caso &c : casos) {
        // Removes the PDF of the previous case. Without this, the exists check below would pass on
        // an old file.
        QFile::remove(pdf);
        const SaidaVelsaro r = gerar(QStringList{QStringLiteral("--quadro"), QStringLiteral("5"), QStringLiteral("--periodo"), QStringLiteral("Q1"),
                                              QStringLiteral("--publicar"), QStringLiteral("--pdf"), pdf}
                                  + c.args);
        EXPECT_EQ(r.status, 3) << r.saida.toStdString();
        EXPECT_TRUE(r.saida.trimmed().contains(QString::fromUtf8(c.trecho))) << r.saida.toStdString();
        // Once trimmed drops the final line break, zero remaining breaks means exactly one line of
        // output.
        EXPECT_EQ(r.saida.trimmed().count(QLatin1Char('\n')), 0) << r.saida.toStdString();
        EXPECT_TRUE(QFile::exists(pdf));   // the PDF is written all the same
    }
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM TAB_TRANSP_WEB WHERE CODIGOREL = 'QUADRO 5_SAÚDE'")).first().first().toInt(), 0);

    // The entity's switch off.
    s_demo->executa(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB = 'N'"));
    // User 1 may publish and the dates are the period's own, so the entity's switch is the one
    // thing left to refuse this run.
    const SaidaVelsaro r = gerar({QStringLiteral("--quadro"), QStringLiteral("5"), QStringLiteral("--periodo"), QStringLiteral("T1"), QStringLiteral("--publicar"),
                               QStringLiteral("--usuario-codigo"), QStringLiteral("1")});
    EXPECT_EQ(r.status, 3) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("TRANSP_WEB"))) << r.saida.toStdString();
    // Later tests publish from the same installation, so the switch goes back on. The checks above
    // are EXPECT and not ASSERT, so a failure there does not skip this line.
    s_demo->executa(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB = 'S'"));
}

// A stored default that no longer prints an amount: the PDF is written, the publication is
// refused naming the amount, and the built-in layout publishes.
TEST_F(PublicarDemo, LayoutPadraoSemUmValorNaoPublicaSemOLayoutOriginal)
{
    const QString layout = saida.file(QStringLiteral("q3.xml"));
    ASSERT_EQ(s_demo->velsaro({QStringLiteral("layout"), QStringLiteral("exportar"), QStringLiteral("--quadro"), QStringLiteral("3"), layout}).status, 0);
    QFile arquivo(layout);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    QStringList linhasXml = QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n'));
    arquivo.close();
    const qsizetype antes = linhasXml.size();
    // Works on whole lines, so it relies on the exported XML keeping this object on a line of its
    // own. The size check that follows proves that exactly one line went.
    linhasXml.removeIf([](const QString &l) { return l.contains(QStringLiteral("name=\"ppDBEMPENHADO\"")); });
    ASSERT_EQ(linhasXml.size(), antes - 1);
    // Truncate matters because the new text is shorter than the old; leftover bytes at the end
    // would spoil the XML.
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arquivo.write(linhasXml.join(QLatin1Char('\n')).toUtf8());
    arquivo.close();
    const SaidaVelsaro importado = s_demo->velsaro({QStringLiteral("layout"), QStringLiteral("importar"), QStringLiteral("--quadro"), QStringLiteral("3"), layout});
    ASSERT_EQ(importado.status, 0) << importado.saida.toStdString();

    const QString pdf = saida.file(QStringLiteral("q3.pdf"));
    // Both attempts share these arguments. The second adds only --layout-original, so the
    // different outcome can come from nothing but the layout.
    const QStringList publicar {QStringLiteral("--quadro"), QStringLiteral("3"), QStringLiteral("--periodo"), QStringLiteral("T1"), QStringLiteral("--publicar"),
                                QStringLiteral("--pdf"), pdf, QStringLiteral("--usuario-codigo"), QStringLiteral("1")};
    const SaidaVelsaro recusado = gerar(publicar);
    EXPECT_EQ(recusado.status, 3) << recusado.saida.toStdString();
    EXPECT_TRUE(recusado.saida.contains(QStringLiteral("Despesa Empenhada (EMPENHADO)"))) << recusado.saida.toStdString();
    EXPECT_EQ(recusado.saida.trimmed().count(QLatin1Char('\n')), 0) << recusado.saida.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    // Matches the start of the period text, which T1 and Q1 share; quadro 3 is published here for
    // T1 alone. The count must go from 0 after the refusal to 1 after the built-in layout
    // publishes.
    const QString publicados = QStringLiteral("SELECT COUNT(*) FROM TAB_TRANSP_WEB WHERE CODIGOREL = 'QUADRO 3_SAÚDE' AND PERIODO STARTING WITH '1 - Janeiro - Fevereiro - Março'");
    EXPECT_EQ(linhas(publicados).first().first().toInt(), 0);

    const SaidaVelsaro original = gerar(publicar + QStringList {QStringLiteral("--layout-original")});
    EXPECT_EQ(original.status, 0) << original.saida.toStdString();
    EXPECT_EQ(linhas(publicados).first().first().toInt(), 1);
    // Puts quadro 3 back on the built-in layout, because the imported one would stay in the shared
    // installation.
    ASSERT_EQ(s_demo->velsaro({QStringLiteral("layout"), QStringLiteral("original"), QStringLiteral("--quadro"), QStringLiteral("3")}).status, 0);
}

// A user name longer than the suite's user table holds still gets the publication's audit
// row, with as much of the name as the column takes.
TEST_F(PublicarDemo, NomeDeUsuarioLongoNaoPerdeALinhaDeAuditoria)
{
    // With 200 characters the whole name is expected back; with 300, the first 255. The letter Ç
    // takes two bytes in UTF-8 and one in WIN1252, so a limit counted in UTF-8 bytes would already
    // cut the shorter name.
    for (const int tamanho : {200, 300}) {
        const QString nome = QString(tamanho, QChar(0x00C7));
        const SaidaVelsaro r = s_demo->velsaro({QStringLiteral("--usuario-nome"), nome, QStringLiteral("gerar"),
                                     QStringLiteral("--quadro"), QStringLiteral("2"), QStringLiteral("--periodo"), QStringLiteral("Q1"),
                                     QStringLiteral("--publicar"), QStringLiteral("--usuario-codigo"), QStringLiteral("1")});
        ASSERT_EQ(r.status, 0) << r.saida.toStdString();
        EXPECT_FALSE(r.saida.contains(QStringLiteral("LOG_DB"))) << r.saida.toStdString();
        // The highest key is the newest row, so this reads the audit row of the run just made.
        const QList<QVariantList> l = linhas(QStringLiteral("SELECT USUARIO FROM LOG_DB ORDER BY PK_LOG_DB DESC ROWS 1"));
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(l[0][0].toString(), nome.left(255));
    }
}

// A publication the database cannot take says why in Portuguese, not in the engine's English.
TEST(PublicarSemGravar, BancoSomenteLeituraDizPorQueEmPortugues)
{
    // Uses an installation of its own: the database is made read-only and never turned back, which
    // would break the tests that share s_demo.
    const InstalacaoDemo demo;
    ASSERT_EQ(demo.criacao().status, 0) << demo.criacao().saida.toStdString();
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-mode"), QStringLiteral("read_only"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                        demo.arquivoBanco()});
    // Also false when gfix cannot be started, so the test needs the Firebird tools on the PATH.
    ASSERT_TRUE(gfix.waitForFinished(60000));
    ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAllStandardError().toStdString();
    const SaidaVelsaro r = demo.velsaro({QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("1"), QStringLiteral("--periodo"),
                                         QStringLiteral("Q1"), QStringLiteral("--publicar"), QStringLiteral("--usuario-codigo"), QStringLiteral("1")});
    // A database failure exits with 1, unlike the 3 of a publication refused by the rules.
    EXPECT_EQ(r.status, 1) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("somente para leitura"))) << r.saida.toStdString();
    EXPECT_FALSE(r.saida.contains(QStringLiteral("Publicado"))) << r.saida.toStdString();
}
