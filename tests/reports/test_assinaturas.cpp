// Signatures on the printed quadros: the document stored in XMLFORFILES (and the legacy
// file it replaces), what every quadro prints from it, and documents that cannot be read.
#include "diarioquadros.h"

#include "data/DocumentosXmlDB.h"
#include "data/TFDConnection.h"
#include "platform/dataset/datapacket.h"
#include "diagnostics/caixamensagem.h"
#include "platform/errors.h"
#include "platform/report/report.h"
#include "reports/DocumentoAssinatura.h"
#include "reports/ExportaPDF.h"
#include "reports/LayoutsQuadros.h"
#include "reports/uDm_QuadroSaude.h"
#include "shell/JanelasDesktop.h"
#include "platform/report/textmeasurer.h"
#include "support/pdftexto.h"
#include "support/temppasta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <string>

#include <functional>
#include <sys/stat.h>

using namespace DocumentoAssinatura;

namespace {
// Page margin in millimetres. Laid-out items are measured from the edge of the paper, so an
// expected position is this margin plus the region's own left plus the offset inside the region.
constexpr double Margem = 6.35;

// The desktop's windows with the preview replaced by a PDF file and the laid-out pages kept.
class JanelasDoTeste : public JanelasDesktop {
public:
    // Has to be set before a report is shown, since calling an empty std::function throws; the
    // fixture's SetUp fills it.
    std::function<void(Report &)> destino;
    void mostra(Report &relatorio) override { destino(relatorio); }
};

// Builds one entity's definition with fixed roles and CPFs, so a test varies just the names and
// the centre flag. A side with no entry in `nomes` gets an empty name but stays switched on, and
// `centro` false switches the centre off while its name, role and CPF remain in the record. The
// last value of a side is its type, counted from 1.
Definicao definicao(const QString &empresa, const QStringList &nomes, bool centro = true)
{
    Definicao d;
    d.codEmpresa = empresa;
    const QString cargos[] = {QStringLiteral("PREFEITO MUNICIPAL"), QStringLiteral("CONTADORA CRC 1SP245871/O-3"), QStringLiteral("TESOUREIRO")};
    const QString cpfs[] = {QStringLiteral("318.245.670-16"), QStringLiteral("153.862.947-80"), QStringLiteral("209.576.431-05")};
    for (int i = 0; i < NumeroLados; ++i)
        d.lados[i] = {i != Centro || centro, nomes.value(i), cargos[i], cpfs[i], i + 1};
    return d;
}

// Each test gets its own database, year folder and PDF. A test stores a document or leaves a
// legacy file, calls imprime, and then looks at the PDF's text, at the laid-out items in
// `documento` and at the warnings gathered in `mensagens`.
class Assinaturas : public ::testing::Test {
protected:
    void SetUp() override
    {
        DiarioQuadros::garanteAplicacao();
        // One print gives two views of the same report: the rendered pages, which hold positions
        // and fonts, and the PDF, which holds the text a reader would get. Both are replaced by
        // the next print.
        janelas.destino = [this](Report &relatorio) {
            documento = relatorio.render();
            ExportaPDF(relatorio, QStringLiteral("PDF"), pdf());
        };
        // Message boxes are answered with Ok at once and their text is kept, so a warning can be
        // counted and a print does not wait for a user. The previous presenter is held for
        // TearDown to put back.
        m_caixas = CaixaMensagem::trocaApresentador([this](const CaixaMensagem::Pedido &p) {
            mensagens << p.texto;
            return CaixaMensagem::Ok;
        });
        // Points at the fixture's database without opening it; guardaDocumento and the
        // DocumentosXmlDB tests use this connection, while the printing module receives just the
        // path and connects by itself.
        conexao.params().database = diario.banco.path();
        conexao.params().user = BancoTeste::usuario();
        conexao.params().password = BancoTeste::senha();
    }
    void TearDown() override
    {
        conexao.close();
        // The replaced presenter captured `this`, so it must not outlive the fixture.
        CaixaMensagem::trocaApresentador(std::move(m_caixas));
    }

    // Ends in a slash because the callers append file names directly to it.
    QString pastaAno() const { return diario.banco.pasta() + QStringLiteral("/ARQ2024/"); }
    QString pdf() const { return pasta.file(QStringLiteral("quadro.pdf")); }

    // Puts raw bytes in the table without passing through DocumentosXmlDB, which lets a test store
    // documents that the program itself would not write.
    void guardaDocumento(const QByteArray &bytes)
    {
        // Matching on the name makes a second call overwrite the first document, so the table
        // keeps one row for it however often a test stores.
        conexao.execute(QStringLiteral("UPDATE OR INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES (:N, :A) MATCHING (NOMEARQUIVO)"),
                        {{QStringLiteral("N"), NOME_XML_ASSINATURA}, {QStringLiteral("A"), bytes}});
        // Leaves no attachment of this connection open while the module under test opens the same
        // database.
        conexao.close();
    }
    // Reads through the fixture's own access, after closing the test's connection, so the bytes
    // compared are the ones the database really holds.
    QByteArray documentoGuardado()
    {
        conexao.close();
        return diario.banco.valor(QStringLiteral("SELECT ARQUIVO FROM XMLFORFILES WHERE NOMEARQUIVO = '%1'").arg(NOME_XML_ASSINATURA)).toByteArray();
    }

    // Prints the quadro of trimester 1 and answers the PDF's text.
    QString imprime(int quadro)
    {
        // A new module for each print, so nothing set up by the previous one carries over. The
        // factory hands over ownership, which `ultimo` takes; the former module is destroyed here,
        // and pointers into its report end with it.
        ultimo.reset(static_cast<ModuloQuadroBase *>(CriaModuloQuadro(quadro, nullptr, AcessoBanco {diario.banco.path()}).release()));
        // The folder has to be known before printing, because the print looks there for the legacy
        // signature file.
        ultimo->definePastaDocumentos(pastaAno());
        ultimo->defineJanelas(&janelas);
        EXPECT_TRUE(ultimo->Imprime(PeriodoDoTrimestre(), true));
        return PdfTexto::texto(pdf());
    }

    // The signature rules of the laid-out pages (54.5 mm wide).
    QList<DrawItem> linhasAssinatura() const
    {
        // A signature rule is recognised by its width alone, within 0.05 mm. The result follows
        // page order and then drawing order, and the position checks count on that order being
        // left, centre, right.
        QList<DrawItem> achadas;
        for (const RenderedPage &pagina : documento.pages)
            for (const DrawItem &item : pagina.items)
                if (item.type == DrawItem::Type::Line && qAbs(item.rect.width() - 54.5) < 0.05)
                    achadas << item;
        return achadas;
    }
    // Matches the whole text of an item, so a name that wraps is still found by its full wording.
    // The pointer leads into `documento` and is good until the next print replaces it; null means
    // that the text was not drawn.
    const DrawItem *item(const QString &texto) const
    {
        for (const RenderedPage &pagina : documento.pages)
            for (const DrawItem &i : pagina.items)
                if (i.type == DrawItem::Type::Text && i.text == texto)
                    return &i;
        return nullptr;
    }

    // Declared ahead of the connection, so it is destroyed after it and the database outlasts the
    // attachment.
    DiarioQuadros diario;
    TFDConnection conexao;
    TempPasta pasta;
    RenderedDocument documento;
    QStringList mensagens;
    JanelasDoTeste janelas;
    // Kept after the print so that a test can inspect the report's components. Being declared
    // after `janelas`, whose address it was given, it is destroyed first.
    std::unique_ptr<ModuloQuadroBase> ultimo;

private:
    CaixaMensagem::Apresentador m_caixas;
};
} // namespace

// Round trip through the table: a dataset saved under a path is found again by that path, with its
// structure and values, and a name that is not stored changes nothing.
TEST_F(Assinaturas, DocumentoGravadoELidoPeloBanco)
{
    MemDataSet cds;
    CriaEstrutura(cds);
    GravaDefinicao(cds, definicao(QStringLiteral("1"), {QStringLiteral("ANA"), QStringLiteral("BIA"), QStringLiteral("CAIO")}));
    DocumentosXmlDB docs(&conexao);
    const QString caminho = pastaAno() + QStringLiteral("assinatura_relatorio_saude.xml");
    // Neither a row nor a legacy file exists yet, so a true answer after the save can come just
    // from the save.
    EXPECT_FALSE(docs.XML_DB_EXISTE(caminho));
    docs.SAVE_XML_DB(cds, caminho);
    EXPECT_TRUE(docs.XML_DB_EXISTE(caminho));   // the name is the document's key, upper-cased

    MemDataSet lido;
    docs.LOAD_XML_DB(lido, caminho);
    // One entity code, five columns for each of the three sides (flag, name, role, CPF, type) and
    // CODLO at the end: 1 + 3 x 5 + 1 = 17, which puts CODLO at index 16.
    ASSERT_EQ(lido.fieldCount(), 17);
    EXPECT_EQ(lido.field(16)->name(), QStringLiteral("CODLO"));
    ASSERT_EQ(lido.recordCount(), 1);
    EXPECT_EQ(lido.value(QStringLiteral("COD_EMPRESA")).toString(), QStringLiteral("1"));
    EXPECT_EQ(lido.value(QStringLiteral("NOME_DIREITA")).toString(), QStringLiteral("CAIO"));
    // The centre is the second side and types are counted from 1, hence 2.
    EXPECT_EQ(lido.value(QStringLiteral("TIPO_CENTRO")).toInt(), 2);
    EXPECT_TRUE(lido.value(QStringLiteral("FAZ_DIREITA")).toBool());

    // With no document, loading leaves the dataset as it was.
    MemDataSet intacto;
    // One field of its own is enough to tell: had the load cleared or rebuilt the structure, the
    // count would no longer be 1.
    intacto.addFieldDef(QStringLiteral("X"), FieldType::Integer);
    intacto.createDataSet();
    docs.LOAD_XML_DB(intacto, pastaAno() + QStringLiteral("OUTRO.XML"));
    EXPECT_EQ(intacto.fieldCount(), 1);
}

// A quadro with the left edge of its signature region in millimetres, measured inside the margin.
struct CasoQuadro {
    int quadro;
    double esquerdaRegiao;
};

// Adds the parameter to the signature fixture, so the same checks run for each quadro with the
// database and helpers above.
class AssinaturasPorQuadro : public Assinaturas, public ::testing::WithParamInterface<CasoQuadro> {};

// Checks the complete block twice: that the nine texts reach the PDF, and that rules, names and
// CPFs stand where the layout puts them.
TEST_P(AssinaturasPorQuadro, LinhaNomeCargoECpfNasPosicoesDaRegiao)
{
    guardaDocumento(Documento({definicao(QStringLiteral("1"), {QStringLiteral("MARCOS ANTÔNIO PEREIRA LIMA"), QStringLiteral("JULIANA SOUZA RAMOS"),
                                                               QStringLiteral("ROBERTO CARLOS FERREIRA")})}));
    const QString t = imprime(GetParam().quadro);
    for (const char *trecho : {"MARCOS ANTÔNIO PEREIRA LIMA", "PREFEITO MUNICIPAL", "318.245.670-16", "JULIANA SOUZA RAMOS",
                               "CONTADORA CRC 1SP245871/O-3", "153.862.947-80", "ROBERTO CARLOS FERREIRA", "TESOUREIRO", "209.576.431-05"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(' ').toStdString();

    // Rules at 2.4, 80.7 and 152.9 mm inside the region; name, CPF and role centred under each.
    const QList<DrawItem> linhas = linhasAssinatura();
    // Stops here on another count, since the loop below indexes three rules.
    ASSERT_EQ(linhas.size(), 3);
    // For quadro 1 the region starts at 6.35 + 24.0 = 30.35 mm, so its first rule begins at 32.75
    // and the name is centred at 32.75 + 27.25 = 60.0. For the quadros at 41.0 the region starts
    // at 47.35 and the first rule at 49.75.
    const double regiao = Margem + GetParam().esquerdaRegiao;
    const double inicios[] = {2.4, 80.7, 152.9};
    const QString nomes[] = {QStringLiteral("MARCOS ANTÔNIO PEREIRA LIMA"), QStringLiteral("JULIANA SOUZA RAMOS"), QStringLiteral("ROBERTO CARLOS FERREIRA")};
    const QString cpfs[] = {QStringLiteral("318.245.670-16"), QStringLiteral("153.862.947-80"), QStringLiteral("209.576.431-05")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(linhas[i].rect.left(), regiao + inicios[i], 0.05) << i;
        const DrawItem *nome = item(nomes[i]);
        const DrawItem *cpf = item(cpfs[i]);
        ASSERT_TRUE(nome && cpf) << i;
        // Centring is compared with a wider tolerance than the rule's start, 0.3 mm against 0.05.
        EXPECT_NEAR(nome->rect.center().x(), regiao + inicios[i] + 54.5 / 2, 0.3) << i;
        // Top to bottom the order is rule, name, CPF.
        EXPECT_GT(nome->rect.top(), linhas[i].rect.top());
        EXPECT_GT(cpf->rect.top(), nome->rect.top());
        EXPECT_EQ(nome->font.family, QStringLiteral("Times New Roman"));
        EXPECT_DOUBLE_EQ(nome->font.size, 7);
    }
}

// Serves both parameterised tests of this suite, including the one defined further down, so the
// four quadros give eight tests.
INSTANTIATE_TEST_SUITE_P(Quadros, AssinaturasPorQuadro,
                         ::testing::Values(CasoQuadro {1, 24.0}, CasoQuadro {2, 41.0}, CasoQuadro {3, 41.0}, CasoQuadro {5, 41.0}),
                         // Named by the quadro: the case's bytes (padding included) would name it otherwise.
                         [](const ::testing::TestParamInfo<CasoQuadro> &info) { return "Quadro" + std::to_string(info.param.quadro); });

// A name and a role as long as the suite's signers are typed (60 characters) print whole
// in their box: a smaller size first, then two lines, the CPF and role moving down.
TEST_P(AssinaturasPorQuadro, NomeECargoDeSessentaCaracteresSaemInteiros)
{
    // The left side gets the two longest texts, the right side middling ones and the centre a
    // short one, so one print shows wrapping, shrinking and the untouched size side by side.
    const QString nome = QStringLiteral("MARIA DA CONCEIÇÃO APARECIDA DOS SANTOS FERREIRA DE OLIVEIRA");
    const QString cargo = QStringLiteral("SECRETÁRIA MUNICIPAL DE FINANÇAS E PLANEJAMENTO ORÇAMENTÁRIO");
    // The size counts UTF-16 units. The assertion holds the accented letters to one unit each;
    // written as letter plus accent they would change the length that is being tested.
    ASSERT_EQ(nome.size(), 60);
    ASSERT_EQ(cargo.size(), 60);
    Definicao d = definicao(QStringLiteral("1"), {nome, QStringLiteral("JULIANA SOUZA RAMOS"), QStringLiteral("LUIZ")});
    d.lados[Esquerda].cargo = cargo;
    d.lados[Direita].nome = QStringLiteral("ANTONIO CARLOS");   // a middling one shrinks only
    d.lados[Direita].cargo = QStringLiteral("SECRETÁRIO MUNICIPAL DE FINANÇAS");
    guardaDocumento(Documento({d}));
    const QString t = imprime(GetParam().quadro);
    // pdftotext joins the two lines of a wrapped text with a line break: compare the words.
    const QString palavras = t.simplified();
    for (const QString &inteiro : {nome, cargo})
        for (const QString &palavra : inteiro.split(QLatin1Char(' ')))
            EXPECT_TRUE(palavras.contains(palavra)) << palavra.toStdString() << "\n" << t.toStdString();
    // No text of the block passes its 54.5 mm box, and none is below the readable floor.
    for (const RenderedPage &pagina : documento.pages)
        for (const DrawItem &i : pagina.items) {
            // The signature block is told from the rest of the page by its font family, so a block
            // set in another family would drop out of these checks.
            if (i.type != DrawItem::Type::Text || i.font.family != QStringLiteral("Times New Roman"))
                continue;
            TextMeasurer medida;
            const bool quebra = (i.textFlags & Qt::TextWordWrap) != 0;
            // An unwrapped text must fit its box in width. A wrapped one is judged by height: two
            // lines measure about 2 line heights and three about 3, so the limit of 2.5 accepts
            // the second line and rejects a third.
            if (!quebra)
                EXPECT_LE(medida.textWidth(i.font, i.text), i.rect.width() + 0.01) << i.text.toStdString();
            else
                EXPECT_LT(medida.wrappedHeight(i.font, i.rect.width(), i.text, i.textFlags), 2.5 * medida.lineHeight(i.font))
                    << i.text.toStdString();
            EXPECT_GE(i.font.size, 5.5) << i.text.toStdString();
        }
    const DrawItem *longo = item(nome);
    const DrawItem *cpf = item(QStringLiteral("318.245.670-16"));
    const DrawItem *papel = item(cargo);
    ASSERT_TRUE(longo && cpf && papel);
    // Had the name grown to two lines with the CPF left in place, the two would overlap. The 0.05
    // mm only absorbs rounding where the boxes touch.
    EXPECT_GE(cpf->rect.top(), longo->rect.bottom() - 0.05);   // the layout has them touch
    EXPECT_GE(papel->rect.top(), cpf->rect.bottom() - 0.05);
    // A short name keeps the layout's size.
    const DrawItem *curto = item(QStringLiteral("JULIANA SOUZA RAMOS"));
    ASSERT_TRUE(curto);
    EXPECT_DOUBLE_EQ(curto->font.size, 7);
}

// A layout loaded after the print (the layout manager's or the designer's preview) shows
// the period printed and the entity's signers, not the layout's design texts.
TEST_F(Assinaturas, LayoutCarregadoDepoisMostraPeriodoEAssinantes)
{
    guardaDocumento(Documento({definicao(QStringLiteral("1"), {QStringLiteral("ANA PREFEITA"), QStringLiteral("BIA CONTADORA"), QStringLiteral("CAIO")})}));
    imprime(1);
    // A second report loads the stock layout of quadro 1, and the printed report receives a clone,
    // so it does not depend on `outro` afterwards.
    Report outro;
    outro.loadLayoutXml(LayoutsQuadros::Modelo(1));
    ultimo->Relatorio->setLayout(outro.layout().clone());
    // Rendered again without a new Imprime: the period and the signers have to come from what the
    // module kept of its last print.
    const RenderedDocument d = ultimo->Relatorio->render();
    QStringList textos;
    for (const RenderedPage &p : d.pages)
        for (const DrawItem &i : p.items)
            textos << i.text;
    EXPECT_TRUE(textos.contains(QStringLiteral("ANA PREFEITA")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Período: 01/01/2024  até  31/03/2024"))) << textos.join(QLatin1Char('|')).toStdString();
    // 2008 lies outside the printed period, so no text of the page may carry it.
    EXPECT_FALSE(textos.join(QLatin1Char('|')).contains(QStringLiteral("2008")));
}

// Prints twice, first with no document and then with one, to show that the region's visibility and
// the summary band's height follow the document in both directions.
TEST_F(Assinaturas, SemDocumentoNadaDaRegiaoNemEspacoVazio)
{
    imprime(1);
    EXPECT_TRUE(linhasAssinatura().isEmpty());
    EXPECT_TRUE(mensagens.isEmpty());
    // The summary band ends where the hidden region would begin.
    const auto *regiao = ultimo->Relatorio->componentAs<RegionComponent>(QStringLiteral("RegionAssinatura"));
    ASSERT_NE(regiao, nullptr);
    EXPECT_FALSE(regiao->isVisible());
    // The band has to give up the space too: a hidden region inside a band of full height would
    // still leave a blank strip on the page.
    EXPECT_LE(ultimo->Relatorio->layout().summary()->height(), regiao->top() + 0.01);

    guardaDocumento(Documento({definicao(QStringLiteral("1"), {QStringLiteral("ANA"), QStringLiteral("BIA"), QStringLiteral("CAIO")})}));
    imprime(1);
    EXPECT_EQ(linhasAssinatura().size(), 3);
    // Looked up afresh because the second print replaced the module; `regiao` pointed into the
    // report of the first one.
    const auto *mostrada = ultimo->Relatorio->componentAs<RegionComponent>(QStringLiteral("RegionAssinatura"));
    EXPECT_TRUE(mostrada->isVisible());
    EXPECT_GE(ultimo->Relatorio->layout().summary()->height(), mostrada->top() + mostrada->height());
}

// The centre's name and CPF are in the stored record, so their absence from the page can come only
// from the flag.
TEST_F(Assinaturas, LadoDesmarcadoSomeComSuaLinhaMesmoComNome)
{
    guardaDocumento(Documento({definicao(QStringLiteral("1"), {QStringLiteral("ANA"), QStringLiteral("BIA OCULTA"), QStringLiteral("CAIO")}, false)}));
    const QString t = imprime(3);
    EXPECT_TRUE(t.contains(QStringLiteral("ANA")));
    EXPECT_TRUE(t.contains(QStringLiteral("CAIO")));
    EXPECT_FALSE(t.contains(QStringLiteral("BIA OCULTA")));
    EXPECT_FALSE(t.contains(QStringLiteral("153.862.947-80")));
    EXPECT_EQ(linhasAssinatura().size(), 2);
}

// A database of several entities: each report signs with the record of the entity it
// prints (EMPRESA 1 here), not with the definition saved last.
TEST_F(Assinaturas, VariasEntidadesAssinaComORegistroDaEntidadeImpressa)
{
    MemDataSet cds;
    CriaEstrutura(cds);
    GravaDefinicao(cds, definicao(QStringLiteral("1"), {QStringLiteral("PRIMEIRA PREFEITA")}));
    GravaDefinicao(cds, definicao(QStringLiteral("2"), {QStringLiteral("SEGUNDO PRESIDENTE")}));
    // Rewriting entity 1 keeps its place.
    GravaDefinicao(cds, definicao(QStringLiteral("1"), {QStringLiteral("PRIMEIRA PREFEITA REVISTA")}));
    ASSERT_EQ(cds.recordCount(), 2);
    // The dataset itself is turned into the document here, which keeps the records in the order
    // that the writes above left them.
    guardaDocumento(DataPacket::write(cds));
    const QString t = imprime(2);
    EXPECT_TRUE(t.contains(QStringLiteral("PRIMEIRA PREFEITA REVISTA")));
    EXPECT_FALSE(t.contains(QStringLiteral("SEGUNDO PRESIDENTE")));
}

// Which record signs: the entity's own, else "0 - CONSOLIDADO", else the first (a
// document of a single other entity prints as it always did).
TEST(AssinaturaDaEntidade, RegistroEscolhido)
{
    // One document and one printed entity, with the rule that should pick the record and the
    // signer that shows which record was picked.
    struct Caso {
        const char *nome;
        QStringList entidades;   // the document's records, first to last
        QString impressa;
        RegistroAssinatura esperado;
        QString assinante;       // the left signer of the chosen record
    };
    // The orders are chosen so that the rules compete. With 0, 3, 1 and entity 1 the own record
    // wins over the consolidated one and over the first; with 3, 0 the consolidated one wins over
    // the first; with 3, 5 the first is left. Code 01 finds entity 1, and an empty code goes
    // straight to the fallbacks.
    const Caso casos[] = {
        {"entidade com registro", {QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("1")}, QStringLiteral("1"), RegistroAssinatura::DaEntidade,
         QStringLiteral("ASSINA 1")},
        {"código com zeros", {QStringLiteral("3"), QStringLiteral("1")}, QStringLiteral("01"), RegistroAssinatura::DaEntidade, QStringLiteral("ASSINA 1")},
        {"só o consolidado", {QStringLiteral("3"), QStringLiteral("0")}, QStringLiteral("1"), RegistroAssinatura::Consolidado, QStringLiteral("ASSINA 0")},
        {"nenhum dos dois", {QStringLiteral("3"), QStringLiteral("5")}, QStringLiteral("1"), RegistroAssinatura::Primeiro, QStringLiteral("ASSINA 3")},
        {"entidade desconhecida", {QStringLiteral("3"), QStringLiteral("0")}, QString(), RegistroAssinatura::Consolidado, QStringLiteral("ASSINA 0")},
        {"documento vazio", {}, QStringLiteral("1"), RegistroAssinatura::Nenhum, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QList<Definicao> definicoes;
        for (const QString &e : c.entidades)
            definicoes << definicao(e, {QStringLiteral("ASSINA ") + e});
        MemDataSet cds;
        CriaEstrutura(cds);
        // With no definitions the dataset keeps the bare structure and has no record to land on.
        if (!definicoes.isEmpty())
            DataPacket::read(cds, Documento(definicoes));
        // Moves the dataset to the chosen record and returns the rule that chose it; LeAssinante
        // then reads whatever record is current. With Nenhum there is no record, so the reading is
        // skipped.
        EXPECT_EQ(PosicionaParaEntidade(cds, c.impressa), c.esperado);
        if (c.esperado != RegistroAssinatura::Nenhum) {
            EXPECT_EQ(LeAssinante(cds, Esquerda).nome, c.assinante);
        }
    }
}

// Follows a legacy file through its whole life: found by a print, signed with, stored in the
// table, renamed, and not consulted again.
TEST_F(Assinaturas, DocumentoDaOutraPlataformaImportadoDoArquivoAntigoUmaVez)
{
    QFile fixture(QStringLiteral(VELSARO_TEST_DATA_DIR "/pacotes/assinatura_outra_plataforma.xml"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();
    // The legacy file as the desktop platform left it, name in another case.
    const QString legado = pastaAno() + QStringLiteral("Assinatura_Relatorio_Saude.xml");
    {
        // The inner scope closes the file, so its bytes are on disk before the print looks for it.
        QFile f(legado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString t = imprime(1);
    EXPECT_TRUE(t.contains(QStringLiteral("JOÃO BATISTA DE ARAÚJO"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("CONCEIÇÃO APARECIDA GONÇALVES")));
    EXPECT_TRUE(t.contains(QStringLiteral("987.654.321-00")));
    EXPECT_FALSE(t.contains(QStringLiteral("JOSÉ IRINEU DA SILVA")));   // FAZ_DIREITA false
    EXPECT_EQ(linhasAssinatura().size(), 2);

    // Importing renames the file rather than deleting it, and the prefix is put before the name
    // with its original case kept.
    EXPECT_FALSE(QFile::exists(legado));
    const QString importado = pastaAno() + QStringLiteral("_IMPORTADO_Assinatura_Relatorio_Saude.xml");
    EXPECT_TRUE(QFile::exists(importado));
    // The document is stored byte for byte as it was found, not written anew from the parsed
    // records.
    EXPECT_EQ(documentoGuardado(), bytes);

    // Taken once: the stored document is what later prints read, even after a change.
    guardaDocumento(Documento({definicao(QStringLiteral("0"), {QStringLiteral("NOVA DEFINIÇÃO")})}));
    const QString depois = imprime(1);
    EXPECT_TRUE(depois.contains(QStringLiteral("NOVA DEFINIÇÃO")));
    // The folder still holds just the renamed file: the second print made no further import and no
    // further copy.
    EXPECT_EQ(QDir(pastaAno()).entryList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files),
              QStringList{QStringLiteral("_IMPORTADO_Assinatura_Relatorio_Saude.xml")});
}

TEST_F(Assinaturas, DocumentoIlegivelAvisaImprimeSemAssinaturasENaoEApagado)
{
    struct Caso {
        QByteArray documento;
        const char *trecho;
    };
    // Each document fails one step later than the one before: not XML, XML with another root, and
    // a data packet whose fields do not include the side's flag.
    const Caso casos[] = {
        {QByteArray("isto não é um pacote de dados"), "não é um documento XML"},
        {QByteArray("<RELATORIO/>"), "não é um pacote de dados"},
        {QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"COD_EMPRESA\" fieldtype=\"string\" WIDTH=\"6\"/>"
                    "<FIELD attrname=\"NOME_ESQUERDA\" fieldtype=\"string\" WIDTH=\"200\"/></FIELDS></METADATA>"
                    "<ROWDATA><ROW COD_EMPRESA=\"0\" NOME_ESQUERDA=\"SEM BANDEIRA\"/></ROWDATA></DATAPACKET>"),
         "não tem os campos FAZ_ESQUERDA"},
    };
    for (const Caso &c : casos) {
        // Messages pile up over the fixture's life, so they are cleared for the count to belong to
        // this case.
        mensagens.clear();
        guardaDocumento(c.documento);
        const QString t = imprime(5);
        ASSERT_EQ(mensagens.size(), 1) << c.trecho;
        EXPECT_TRUE(mensagens.first().contains(QString::fromUtf8(c.trecho))) << mensagens.first().toStdString();
        EXPECT_TRUE(mensagens.first().contains(QStringLiteral("sem assinaturas")));
        EXPECT_TRUE(linhasAssinatura().isEmpty());
        // This name could be read from the third document, yet without its flag field nothing from
        // that document may be printed.
        EXPECT_FALSE(t.contains(QStringLiteral("SEM BANDEIRA")));
        EXPECT_TRUE(t.contains(QStringLiteral("Aplicações dos Recursos Próprios em Saúde")));
        // A document that cannot be read stays in the table exactly as it was.
        EXPECT_EQ(documentoGuardado(), c.documento);
    }
}

// Whatever junk lies under the legacy name, the report signs with the stored document, the
// junk stays where it is, and one message says why it was not taken in.
TEST_F(Assinaturas, ArquivoAntigoQueNaoSeImportaDeixaAsAssinaturasGravadas)
{
    // Kept as bytes so that each case can prove the stored document was not touched.
    const QByteArray bom = Documento({definicao(QStringLiteral("1"), {QStringLiteral("GUARDADA NO BANCO")})});
    guardaDocumento(bom);
    const QString legado = pastaAno() + NOME_XML_ASSINATURA;
    struct Caso {
        const char *nome;
        // A function rather than a prepared file, because the cases take turns under the same path
        // and each obstacle may exist only while its case runs.
        std::function<void()> cria;
        const char *trecho;
    };
    // The obstacles differ in kind as well as in content. Opening a FIFO that has no writer
    // blocks, so the kind of file must be settled before any attempt to read, or this case would
    // never return.
    const Caso casos[] = {
        {"XML inválido", [&] { QFile f(legado); f.open(QIODevice::WriteOnly); f.write("isto não é XML"); }, "não é um documento XML"},
        {"pacote sem campos", [&] { QFile f(legado); f.open(QIODevice::WriteOnly); f.write("<RELATORIO/>"); }, "não é um pacote de dados"},
        {"FIFO", [&] { ::mkfifo(QFile::encodeName(legado).constData(), 0600); }, "não é um arquivo comum"},
        {"pasta", [&] { QDir().mkpath(legado); }, "não é um arquivo comum"},
        {"maior que 4 MB",
         [&] {
             QFile f(legado);
             f.open(QIODevice::WriteOnly);
             // A readable document followed by blanks: the content alone gives no cause for
             // refusal, and the total passes the limit by the document's own length.
             f.write(bom + QByteArray(int(DocumentosXmlDB::LimiteDocumento), ' '));
         },
         "limite"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        c.cria();
        // Confirms that the obstacle is really in place, since without it the print would have
        // nothing to refuse.
        ASSERT_TRUE(QFileInfo::exists(legado));
        const QString t = imprime(1);
        ASSERT_EQ(mensagens.size(), 1);
        EXPECT_TRUE(mensagens.first().contains(QString::fromUtf8(c.trecho))) << mensagens.first().toStdString();
        EXPECT_TRUE(mensagens.first().contains(QStringLiteral("definições gravadas no banco"))) << mensagens.first().toStdString();
        EXPECT_FALSE(mensagens.first().contains(QLatin1Char('\r')));
        EXPECT_TRUE(t.contains(QStringLiteral("GUARDADA NO BANCO"))) << t.toStdString();
        EXPECT_EQ(linhasAssinatura().size(), 3);
        EXPECT_TRUE(QFileInfo::exists(legado));
        EXPECT_EQ(documentoGuardado(), bom);
        // A refused file leaves neither a renamed original nor a copy of a replaced document.
        EXPECT_TRUE(QDir(pastaAno()).entryList({QStringLiteral("_SUBSTITUIDO_*"), QStringLiteral("_IMPORTADO_*")}).isEmpty());
        // A folder and a file are removed by different calls, and the path must be free for the
        // next case.
        QFileInfo(legado).isDir() ? QDir().rmdir(legado) : QFile::remove(legado);
    }
}

// Imports in a row, within the same second: each replaced document keeps a copy of its
// own, and no file left by an earlier import is replaced.
TEST_F(Assinaturas, ImportacoesSeguidasGuardamCadaDocumentoSubstituido)
{
    guardaDocumento(Documento({definicao(QStringLiteral("1"), {QStringLiteral("ASSINANTE 0")})}));
    const QString legado = pastaAno() + NOME_XML_ASSINATURA;
    // Import i displaces signer i - 1: after six imports the copies hold signers 0 to 5, and
    // signer 6 is the one in the table.
    const int vezes = 6;
    for (int i = 1; i <= vezes; ++i) {
        QFile f(legado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Documento({definicao(QStringLiteral("1"), {QStringLiteral("ASSINANTE %1").arg(i)})}));
        // Closed before the import so that the whole document is on disk.
        f.close();
        DocumentosXmlDB documentos(&conexao);
        // Asking whether the document exists is what triggers the import; tomaImportacao then
        // hands over its outcome, with an empty `recusa` when the file was accepted.
        ASSERT_TRUE(documentos.XML_DB_EXISTE(legado));
        const std::optional<ImportacaoLegada> importacao = documentos.tomaImportacao();
        ASSERT_TRUE(importacao.has_value());
        EXPECT_TRUE(importacao->recusa.isEmpty()) << importacao->recusa.toStdString();
        EXPECT_FALSE(importacao->importadoComo.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(legado));
    }
    conexao.close();
    const QStringList copias = QDir(pastaAno()).entryList({QStringLiteral("_SUBSTITUIDO_*")}, QDir::Files);
    // Two copies under one name would leave fewer files than imports.
    ASSERT_EQ(copias.size(), vezes) << copias.join(QLatin1Char(' ')).toStdString();
    QStringList assinantes;
    for (const QString &copia : copias) {
        QFile f(pastaAno() + copia);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        MemDataSet cds;
        DataPacket::read(cds, f.readAll());
        cds.first();
        assinantes << cds.value(QStringLiteral("NOME_ESQUERDA")).toString();
    }
    // The folder lists the copies by file name, so the signers are sorted before comparing. Text
    // order equals numeric order here because the numbers have one digit; from ten on, `esperados`
    // would need the same sorting.
    assinantes.sort();
    QStringList esperados;
    for (int i = 0; i < vezes; ++i)
        esperados << QStringLiteral("ASSINANTE %1").arg(i);
    EXPECT_EQ(assinantes, esperados);
    EXPECT_EQ(QDir(pastaAno()).entryList({QStringLiteral("_IMPORTADO_*")}, QDir::Files).size(), vezes);
}

TEST_F(Assinaturas, GravacaoRecusadaPeloBancoNaoGuardaNadaEDizPorque)
{
    // The table is empty, so the save has to insert, and the trigger raises its exception on that
    // insert. The statement terminator is changed for a while because the trigger's body contains
    // semicolons itself.
    diario.banco.executaScript(QStringLiteral("CREATE EXCEPTION E_SO_LEITURA 'Documentos somente para leitura';\n"
                                              "SET TERM ^ ;\n"
                                              "CREATE TRIGGER XMLFORFILES_BI FOR XMLFORFILES BEFORE INSERT AS BEGIN EXCEPTION E_SO_LEITURA; END^\n"
                                              "SET TERM ; ^\nCOMMIT;\n"));
    MemDataSet cds;
    CriaEstrutura(cds);
    GravaDefinicao(cds, definicao(QStringLiteral("1"), {QStringLiteral("ANA")}));
    DocumentosXmlDB docs(&conexao);
    try {
        docs.SAVE_XML_DB(cds, pastaAno() + NOME_XML_ASSINATURA);
        ADD_FAILURE() << "gravação aceita";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("E_SO_LEITURA")) || e.message().contains(QStringLiteral("somente para leitura")))
            << e.message().toStdString();
    }
    // The failed save must have ended its transaction; one left open would carry over into
    // whatever the connection does next.
    EXPECT_FALSE(conexao.inTransaction());
    conexao.close();
    // Counted through the fixture's own access, after the test's connection is closed.
    EXPECT_EQ(diario.banco.valor(QStringLiteral("SELECT COUNT(*) FROM XMLFORFILES")).toInt(), 0);
}
