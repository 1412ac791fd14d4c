// Two entities in one shared database: `velsaro --base 2 gerar` prints, for every quadro,
// the heading of the second entity (its name, address and CNPJ, never the first's),
// signs with the second entity's signers and publishes under its code and number.
#include "diarioquadros.h"

#include "data/TFDConnection.h"
#include "data/CifraTexto.h"
#include "reports/DocumentoAssinatura.h"
#include "support/pdftexto.h"
#include "support/temppasta.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace DocumentoAssinatura;

namespace {
// Puts two entities with different names, addresses, CNPJs and signers into one database and
// checks that nothing of one leaks into the other's output. The fixture supplies the first entity;
// the test adds the second, a user allowed to publish for it and a signature document covering
// both. The program then runs once per quadro with --base 2, and its PDFs and the rows in
// TAB_TRANSP_WEB are compared with both entities. A last run without --base shows that the first
// entity is still the default. This key encrypts the user's row and is also written to the ini, so
// both sides must use the same one.
const QString kChave = QStringLiteral("chave-das-duas-entidades");

// texto holds standard output and standard error together, in the order they arrived.
struct Saida {
    int status = -1;
    QString texto;
};

// Channels are merged so that a message is found whichever one it was written to, and a failure
// prints the whole conversation. A child that crashed yields -1, which cannot be mistaken for a
// normal exit with 0.
Saida velsaro(const QStringList &argumentos)
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("DISPLAY"));
    ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
    processo.setProcessEnvironment(ambiente);
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(QStringLiteral(VELSARO_BINARY), argumentos);
    EXPECT_TRUE(processo.waitForFinished(180000));
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1, QString::fromUtf8(processo.readAll())};
}

// Builds one entity's signature definition, with nomes matched by position to the posts and CPFs.
// A list that is too short gives an empty name, but the two arrays hold three entries, so
// NumeroLados must not exceed three. Posts and CPFs are the same for both entities, which leaves
// the names as the only way to tell whose signatures were printed.
Definicao assinantes(const QString &empresa, const QStringList &nomes)
{
    Definicao d;
    d.codEmpresa = empresa;
    const QString cargos[] = {QStringLiteral("PREFEITO MUNICIPAL"), QStringLiteral("CONTADOR"), QStringLiteral("TESOUREIRO")};
    const QString cpfs[] = {QStringLiteral("318.245.670-16"), QStringLiteral("153.862.947-80"), QStringLiteral("209.576.431-05")};
    for (int i = 0; i < NumeroLados; ++i)
        d.lados[i] = {true, nomes.value(i), cargos[i], cpfs[i], i + 1};
    return d;
}

// The pointers refer to string literals, which live as long as the program. No text may be shared
// between the two entities, since the test demands that the second's be present and the first's
// absent.
struct EntidadeDoBanco {
    const char *nome, *endereco, *cnpj;
    QStringList assinantes;
};

const EntidadeDoBanco kPrimeira {"PREFEITURA MUNICIPAL DE TESTE", "RUA DA MATRIZ, 100 - CENTRO", "46.523.171/0001-04",
                                 {QStringLiteral("ANTONIO PRIMEIRO"), QStringLiteral("BEATRIZ PRIMEIRA"), QStringLiteral("CARLOS PRIMEIRO")}};
const EntidadeDoBanco kSegunda {"CAMARA MUNICIPAL DE SEGUNDA", "AVENIDA DO PORTO, 2000 - CAIS", "11.222.333/0001-81",
                                {QStringLiteral("DALVA SEGUNDA"), QStringLiteral("EDSON SEGUNDO"), QStringLiteral("FATIMA SEGUNDA")}};

TEST(DuasEntidades, BaseDoisImprimeAssinaEPublicaComoASegunda)
{
    DiarioQuadros diario(true, BancoTeste::Opcoes {.multiEntidade = true, .db = 1});
    BancoTeste &banco = diario.banco;
    // EMPRESA and DB are both 2 here; --base 2 has to lead to this row for the heading to be
    // right.
    banco.executa(QStringLiteral("INSERT INTO CADCLI (CLNT1, ENDERE, CGC, CID, EST, MEXER, EMPRESA, TRANSP_WEB, PCASP, ORCAMENTO, CIDADE_IBGE, DB) "
                                 "VALUES ('%1', '%2', '%3', 'SEGUNDA', 'SP', '2024', 2, 'S', 'S', 'IMPLANTADO', '3599998', 2)")
                      .arg(QLatin1String(kSegunda.nome), QLatin1String(kSegunda.endereco), QLatin1String(kSegunda.cnpj)));
    // The user may publish in the second entity only.
    const QString permissao = QString(19, QLatin1Char('N')) + QLatin1Char('S');
    banco.executa(QStringLiteral("INSERT INTO SENHA (CODIGO, NOME, PERMISSAO, DB) VALUES ('%1', 'USUARIO 7', '%2', 2)")
                      .arg(CifraTexto::Cifra(QStringLiteral("7"), kChave), CifraTexto::Cifra(permissao, kChave)));
    // One signature document, a definition per entity.
    {
        // This connection lives only inside the block and is closed before the first child process
        // opens the database.
        TFDConnection a;
        a.params().database = banco.path();
        a.params().user = BancoTeste::usuario();
        a.params().password = BancoTeste::senha();
        // Both definitions share one row, so the program has to pick by company code, "1" or "2",
        // and not by file name.
        a.execute(QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES (:N, :A)"),
                  {{QStringLiteral("N"), NOME_XML_ASSINATURA},
                   {QStringLiteral("A"), Documento({assinantes(QStringLiteral("1"), kPrimeira.assinantes), assinantes(QStringLiteral("2"), kSegunda.assinantes)})}});
        a.close();
    }
    TempPasta pasta;
    banco.escreveTavuIni(pasta.path(), {QStringLiteral("[VELSARO]"), QStringLiteral("ChaveCifra=") + kChave});

    // Each quadro goes through its own report, so a heading or signature taken from the wrong
    // entity could show up in one and not in the others.
    for (const int quadro : {1, 2, 3, 5}) {
        const QString pdf = pasta.file(QStringLiteral("quadro%1.pdf").arg(quadro));
        const Saida s = velsaro({QStringLiteral("--pasta"), pasta.path(), QStringLiteral("--base"), QStringLiteral("2"), QStringLiteral("gerar"),
                                 QStringLiteral("--quadro"), QString::number(quadro), QStringLiteral("--periodo"), QStringLiteral("T1"),
                                 QStringLiteral("--pdf"), pdf, QStringLiteral("--publicar"), QStringLiteral("--usuario-codigo"), QStringLiteral("7")});
        ASSERT_EQ(s.status, 0) << quadro << "\n" << s.texto.toStdString();
        EXPECT_TRUE(s.texto.contains(QStringLiteral("Publicado no Portal da Transparência"))) << s.texto.toStdString();
        const QString t = PdfTexto::texto(pdf);
        for (const char *trecho : {kSegunda.nome, kSegunda.endereco, kSegunda.cnpj})
            EXPECT_TRUE(t.contains(QLatin1String(trecho))) << "quadro " << quadro << ": " << trecho << "\n" << t.toStdString();
        // Finding the second entity's data is not enough: a page that printed both would pass the
        // checks above.
        for (const char *trecho : {kPrimeira.nome, kPrimeira.endereco, kPrimeira.cnpj})
            EXPECT_FALSE(t.contains(QLatin1String(trecho))) << "quadro " << quadro << ": " << trecho;
        for (const QString &nome : kSegunda.assinantes)
            EXPECT_TRUE(t.contains(nome)) << "quadro " << quadro << ": " << nome.toStdString() << "\n" << t.toStdString();
        for (const QString &nome : kPrimeira.assinantes)
            EXPECT_FALSE(t.contains(nome)) << "quadro " << quadro << ": " << nome.toStdString();
        // T1 must resolve to the first trimester's dates, 01/01/2024 to 31/03/2024.
        EXPECT_TRUE(contemTexto(t, QStringLiteral("Período: 01/01/2024  até  31/03/2024"))) << t.toStdString();
    }

    // Every publication is the second entity's: its code, its number, the trimester's label.
    const QList<QVariantList> linhas =
        banco.linhas(QStringLiteral("SELECT CODIGOREL, ENTIDADE, DB, PERIODO, EXERCICIO, PDF FROM TAB_TRANSP_WEB ORDER BY CODIGOREL"));
    // Four runs, four rows. The assertion stops the test before the loop if a run replaced
    // another's row or added an extra one.
    ASSERT_EQ(linhas.size(), 4);
    for (const QVariantList &l : linhas) {
        // Indexes follow the SELECT: 1 is ENTIDADE, 2 DB, 3 PERIODO, 4 EXERCICIO and 5 the PDF's
        // bytes.
        EXPECT_EQ(l[1].toString(), QStringLiteral("2")) << l[0].toString().toStdString();
        EXPECT_EQ(l[2].toInt(), 2) << l[0].toString().toStdString();
        EXPECT_EQ(l[3].toString(), QStringLiteral("1 - Janeiro - Fevereiro - Março"));
        EXPECT_EQ(l[4].toString(), QStringLiteral("2024"));
        // The stored bytes go to a file because PdfTexto reads from a path. The same name serves
        // every row, so Truncate is needed to keep a longer earlier PDF from leaving its tail
        // behind.
        const QString publicado = pasta.file(QStringLiteral("publicado.pdf"));
        QFile f(publicado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(l[5].toByteArray());
        f.close();
        const QString t = PdfTexto::texto(publicado);
        EXPECT_TRUE(t.contains(QLatin1String(kSegunda.nome))) << l[0].toString().toStdString();
        // One signer is enough here, as all three were checked in the file version of each quadro.
        EXPECT_TRUE(t.contains(kSegunda.assinantes.first())) << l[0].toString().toStdString();
    }

    // Without --base the program is the first entity's, which this user may not publish for.
    const QString pdf = pasta.file(QStringLiteral("primeira.pdf"));
    // Neither --publicar nor a user code is passed, so this run only generates the PDF.
    const Saida s = velsaro({QStringLiteral("--pasta"), pasta.path(), QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("1"),
                             QStringLiteral("--periodo"), QStringLiteral("T1"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(s.status, 0) << s.texto.toStdString();
    const QString t = PdfTexto::texto(pdf);
    EXPECT_TRUE(t.contains(QLatin1String(kPrimeira.nome))) << t.toStdString();
    EXPECT_FALSE(t.contains(QLatin1String(kSegunda.nome))) << t.toStdString();
}
} // namespace
