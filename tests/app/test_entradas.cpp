// What the program reads from files at a user's path or in the installation's folders:
// `layout importar` takes only a layout the quadro can print (measures, components,
// pipelines), from a regular file within its limit; a stored default that the quadro
// cannot print gives way to the built-in layout at print time; a legacy signature file
// replaces the stored document only after that document is kept beside it, and says so.
#include "support/bancoteste.h"
#include "support/comandovelsaro.h"
#include "support/diariogolden.h"
#include "support/pdftexto.h"
#include "platform/db/connection.h"
#include "support/temppasta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray bytesDe(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void grava(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Replaces the first occurrence only: one element made wrong.
QByteArray trocaPrimeiro(QByteArray texto, const QByteArray &de, const QByteArray &para)
{
    const qsizetype i = texto.indexOf(de);
    EXPECT_GE(i, 0) << de.constData();
    return i < 0 ? texto : texto.replace(i, de.size(), para);
}

class Entradas : public ::testing::Test {
protected:
    void SetUp() override
    {
        carregaDiarioGolden(banco);
        banco.escreveTavuIni();
    }
    SaidaVelsaro velsaro(const QStringList &args) { return executaVelsaro(QStringList {QStringLiteral("--pasta"), banco.pasta()} + args); }
    SaidaVelsaro geraPdf(const QString &pdf)
    {
        return velsaro({QStringLiteral("gerar"), QStringLiteral("--quadro"), QStringLiteral("1"), QStringLiteral("--inicio"), QStringLiteral("01/01/2024"),
                        QStringLiteral("--fim"), QStringLiteral("31/03/2024"), QStringLiteral("--pdf"), pdf});
    }
    QByteArray layoutEmbutido()
    {
        const QString arquivo = area.file(QStringLiteral("embutido.xml"));
        const SaidaVelsaro r = velsaro({QStringLiteral("layout"), QStringLiteral("exportar"), QStringLiteral("--quadro"), QStringLiteral("1"), arquivo});
        EXPECT_EQ(r.status, 0) << r.saida.toStdString();
        return bytesDe(arquivo);
    }
    qint64 layoutsGravados() { return banco.valor(QStringLiteral("SELECT COUNT(*) FROM RB_RELATORIOS")).toLongLong(); }
    QString pastaAno() const { return QFileInfo(banco.path()).absolutePath(); }

    BancoTeste banco;
    TempPasta area;
};

} // namespace

TEST_F(Entradas, LayoutImportadoSoQuandoOQuadroPodeImprimi_lo)
{
    const QByteArray bom = layoutEmbutido();
    ASSERT_FALSE(bom.isEmpty());
    const QString fifo = area.file(QStringLiteral("canal.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString pasta = area.file(QStringLiteral("pasta.xml"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    QByteArray enorme = bom;
    enorme.append(QByteArray(9 * 1024 * 1024, ' '));

    struct Caso {
        const char *nome;
        QByteArray conteudo;   // empty: the file is already there
        QString arquivo;
        const char *trecho;
    };
    const Caso casos[] = {
        {"largura infinita", trocaPrimeiro(bom, "width=\"54.5\"", "width=\"inf\""), area.file(QStringLiteral("inf.xml")), "o atributo width"},
        {"altura absurda", trocaPrimeiro(bom, "height=\"3.2375\"", "height=\"1e30\""), area.file(QStringLiteral("absurdo.xml")), "o atributo height"},
        {"posição negativa", trocaPrimeiro(bom, "left=\"2.4\"", "left=\"-3\""), area.file(QStringLiteral("negativo.xml")), "o atributo left"},
        {"fonte de dados desconhecida", trocaPrimeiro(bom, "pipeline=\"Dados\"", "pipeline=\"Inexistente\""), area.file(QStringLiteral("fonte.xml")),
         "fonte de dados \"Inexistente\""},
        {"componente que falta", trocaPrimeiro(bom, "name=\"ppDBTitulo\"", "name=\"ppOutro\""), area.file(QStringLiteral("falta.xml")), "ppDBTitulo"},
        {"arquivo grande demais", enorme, area.file(QStringLiteral("enorme.xml")), "limite"},
        {"um FIFO", {}, fifo, "não é um arquivo comum"},
        {"uma pasta", {}, pasta, "não é um arquivo comum"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.conteudo.isEmpty())
            grava(c.arquivo, c.conteudo);
        const SaidaVelsaro r = velsaro({QStringLiteral("layout"), QStringLiteral("importar"), QStringLiteral("--quadro"), QStringLiteral("1"), c.arquivo});
        EXPECT_EQ(r.status, 1) << r.saida.toStdString();
        EXPECT_TRUE(r.saida.contains(QString::fromUtf8(c.trecho))) << r.saida.toStdString();
        EXPECT_EQ(layoutsGravados(), 0);
    }
    // The good one goes in.
    const QString bomArquivo = area.file(QStringLiteral("bom.xml"));
    grava(bomArquivo, bom);
    const SaidaVelsaro r = velsaro({QStringLiteral("layout"), QStringLiteral("importar"), QStringLiteral("--quadro"), QStringLiteral("1"), bomArquivo});
    EXPECT_EQ(r.status, 0) << r.saida.toStdString();
    EXPECT_EQ(layoutsGravados(), 1);
}

// A default stored before these checks (or by another program of the suite) that names a
// pipeline the quadro does not have: the quadro prints with its built-in layout and says so.
TEST_F(Entradas, PadraoGravadoQueNaoImprimeCedeAoEmbutido)
{
    QByteArray quebrado = trocaPrimeiro(layoutEmbutido(), "pipeline=\"Dados\"", "pipeline=\"Inexistente\"");
    quebrado.replace('\'', "''");
    banco.executa(QStringLiteral("INSERT INTO RB_RELATORIOS (PK_RB_RELATORIOS, PASTA, CODIGO, NOME, TIPO, MODIFICADO, LAYOUT, FORMULARIO, PADRAO, "
                                 "COMPONENTE) VALUES (0, 0, 1, 'Quebrado', 1, 45000.5, '%1', 'TDMQUADROSAUDE1', 'S', 'RELATORIO')")
                      .arg(QString::fromUtf8(quebrado)));
    const QString pdf = area.file(QStringLiteral("q1.pdf"));
    const SaidaVelsaro r = geraPdf(pdf);
    EXPECT_EQ(r.status, 0) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("\"Quebrado\""))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("layout original"))) << r.saida.toStdString();
    EXPECT_TRUE(bytesDe(pdf).startsWith("%PDF-"));
}

// The legacy signature file, in any letter case, over a stored document: the stored
// bytes are written beside it first, the import is audited and said once on the error
// output, and the file is renamed so it is not taken again.
TEST_F(Entradas, AssinaturaLegadaGuardaODocumentoSubstituidoEAvisaUmaVez)
{
    const QByteArray anterior("DOCUMENTO ANTERIOR GRAVADO NO BANCO");
    banco.executa(QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES ('ASSINATURA_RELATORIO_SAUDE.XML', '%1')")
                      .arg(QString::fromLatin1(anterior)));
    const QByteArray legado = bytesDe(QStringLiteral(VELSARO_TEST_DATA_DIR "/pacotes/assinatura_outra_plataforma.xml"));
    ASSERT_FALSE(legado.isEmpty());
    const QString nome = QStringLiteral("assinatura_Relatorio_SAUDE.xml");
    grava(pastaAno() + QLatin1Char('/') + nome, legado);

    const QString pdf = area.file(QStringLiteral("q1.pdf"));
    SaidaVelsaro r = geraPdf(pdf);
    ASSERT_EQ(r.status, 0) << r.saida.toStdString();
    EXPECT_EQ(r.saida.count(QStringLiteral("As assinaturas foram lidas do arquivo")), 1) << r.saida.toStdString();

    const QStringList substituidos = QDir(pastaAno()).entryList({QStringLiteral("_SUBSTITUIDO_*")}, QDir::Files);
    ASSERT_EQ(substituidos.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^_SUBSTITUIDO_\\d{8}-\\d{6}_assinatura_Relatorio_SAUDE\\.xml$")).match(substituidos.first()).hasMatch())
        << substituidos.first().toStdString();
    EXPECT_EQ(bytesDe(pastaAno() + QLatin1Char('/') + substituidos.first()), anterior);
    EXPECT_TRUE(r.saida.contains(substituidos.first())) << r.saida.toStdString();
    EXPECT_TRUE(QFileInfo::exists(pastaAno() + QStringLiteral("/_IMPORTADO_") + nome));
    EXPECT_FALSE(QFileInfo::exists(pastaAno() + QLatin1Char('/') + nome));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT ARQUIVO FROM XMLFORFILES WHERE NOMEARQUIVO = 'ASSINATURA_RELATORIO_SAUDE.XML'")).toByteArray(), legado);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM LOG_DB WHERE LOG CONTAINING 'ASSINATURAS IMPORTADAS DO ARQUIVO'")).toLongLong(), 1);

    // Once: the next print says nothing.
    r = geraPdf(pdf);
    ASSERT_EQ(r.status, 0) << r.saida.toStdString();
    EXPECT_FALSE(r.saida.contains(QStringLiteral("assinaturas foram lidas"))) << r.saida.toStdString();
}

// A legacy signature file that is no regular file within its limit is not read (a FIFO
// would hang the print): the print goes on with the stored signatures and says why, in one
// line.
TEST_F(Entradas, AssinaturaLegadaQueNaoEArquivoComumNaoEhLida)
{
    const QByteArray guardado = bytesDe(QStringLiteral(VELSARO_TEST_DATA_DIR "/pacotes/assinatura_outra_plataforma.xml"));
    ASSERT_FALSE(guardado.isEmpty());
    {
        DbConnection c;
        c.params().database = banco.path();
        c.params().user = BancoTeste::usuario();
        c.params().password = BancoTeste::senha();
        c.execute(QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES ('ASSINATURA_RELATORIO_SAUDE.XML', :A)"),
                  {{QStringLiteral("A"), guardado}});
        c.close();
    }
    const QString fifo = pastaAno() + QStringLiteral("/ASSINATURA_RELATORIO_SAUDE.XML");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString pdf = area.file(QStringLiteral("q1.pdf"));
    const SaidaVelsaro r = geraPdf(pdf);
    EXPECT_EQ(r.status, 0) << r.saida.toStdString();
    const QStringList linhas = r.saida.split(QLatin1Char('\n')).filter(QStringLiteral("não foi importado"));
    ASSERT_EQ(linhas.size(), 1) << r.saida.toStdString();
    EXPECT_TRUE(linhas.first().contains(QStringLiteral("definições gravadas no banco"))) << r.saida.toStdString();
    EXPECT_TRUE(QFileInfo(fifo).exists());
    EXPECT_TRUE(PdfTexto::texto(pdf).contains(QStringLiteral("JOÃO BATISTA DE ARAÚJO"))) << PdfTexto::texto(pdf).toStdString();
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT ARQUIVO FROM XMLFORFILES WHERE NOMEARQUIVO = 'ASSINATURA_RELATORIO_SAUDE.XML'")).toByteArray(), guardado);
}
