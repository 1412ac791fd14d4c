// Publication to the transparency portal: the period check, the entity's switch and the
// user's right, the row of TAB_TRANSP_WEB (replaced, taken over, refused whole), and the
// published PDF of a printed quadro read back.
#include "diarioquadros.h"

#include "data/TFDConnection.h"
#include "diagnostics/caixamensagem.h"
#include "platform/errors.h"
#include "platform/report/report.h"
#include "data/CifraTexto.h"
#include "quadros/Periodo.h"
#include "reports/DocumentoAssinatura.h"
#include "reports/PublicacaoWeb.h"
#include "platform/report/reportserializer.h"
#include "reports/UdmRelatorios.h"
#include "reports/LayoutsQuadros.h"
#include "reports/uDm_QuadroSaude.h"
#include "shell/JanelasDesktop.h"
#include "support/pdftexto.h"
#include "support/temppasta.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// The fixture enciphers the SENHA rows with this key and hands the same key to PublicacaoWeb; if
// the two differed, no test user would have the right to publish.
const QString kChave = QStringLiteral("chave-de-teste");

// A period matches when its number, its dates and the exercise agree to the day. The second
// trimester of 2024 ending on 30 June passes, while the same one ending on 29 June does not.
TEST(PeriodoPublicacao, DatasExatasDoTrimestreOuQuadrimestre)
{
    using T = Periodo::Tipo;
    const struct {
        T tipo;
        int numero;   // 0: no reference period
        QDate inicio, fim;
        // The exercise comes as text, so an empty one and one that is not a number are cases too:
        // both refuse a period whose dates are right.
        const char *exercicio;
        bool confere;
    } casos[] = {
        {T::Trimestre, 1, {2024, 1, 1}, {2024, 3, 31}, "2024", true},
        {T::Trimestre, 2, {2024, 4, 1}, {2024, 6, 30}, "2024", true},
        {T::Trimestre, 2, {2024, 4, 1}, {2024, 6, 29}, "2024", false},
        {T::Trimestre, 3, {2024, 7, 1}, {2024, 9, 30}, "2024", true},
        {T::Trimestre, 4, {2024, 10, 1}, {2024, 12, 31}, "2024", true},
        {T::Trimestre, 4, {2023, 10, 1}, {2023, 12, 31}, "2024", false},
        {T::Quadrimestre, 1, {2024, 1, 1}, {2024, 4, 30}, "2024", true},
        {T::Quadrimestre, 2, {2024, 5, 1}, {2024, 8, 31}, "2024", true},
        {T::Quadrimestre, 3, {2024, 9, 1}, {2024, 12, 31}, "2024", true},
        {T::Trimestre, 1, {2024, 1, 1}, {2024, 4, 30}, "2024", false},
        {T::Trimestre, 0, {2024, 1, 1}, {2024, 3, 31}, "2024", false},
        {T::Trimestre, 1, {2024, 1, 1}, {2024, 3, 31}, "", false},
        {T::Trimestre, 1, {2024, 1, 1}, {2024, 3, 31}, "AAAA", false},
    };
    for (const auto &c : casos) {
        // A numbered period is built for 2024 and then given the row's dates, so number and dates
        // can be made to disagree, as in the first trimester ending on 30 April. Number 0 goes
        // through porDatas instead, which gives a period known by its dates alone; it is refused
        // even when those dates are an exact trimester.
        const Periodo p = c.numero > 0 ? Periodo(c.tipo, c.numero, 2024).comDatas(c.inicio, c.fim) : Periodo::porDatas(c.inicio, c.fim, c.tipo);
        EXPECT_EQ(PeriodoPublicacaoConfere(p, QString::fromLatin1(c.exercicio)), c.confere)
            << int(c.tipo) << " " << c.numero << " " << p.inicioTexto().toStdString() << " " << p.fimTexto().toStdString() << " " << c.exercicio;
    }
}

TEST(CifraTextoTest, VoltaComAMesmaChaveENaoComOutra)
{
    // One character, forty permission flags, accented letters and a null string. The null one must
    // also encipher to something different from itself and come back equal to an empty text.
    for (const QString &texto : {QStringLiteral("1"), QString(40, QLatin1Char('S')), QStringLiteral("ação ü"), QString()}) {
        const QString cifrado = CifraTexto::Cifra(texto, kChave);
        EXPECT_EQ(cifrado, CifraTexto::Cifra(texto, kChave));   // the same every time: rows are found by it
        EXPECT_NE(cifrado, texto);
        EXPECT_EQ(CifraTexto::Decifra(cifrado, kChave), std::optional<QString>(texto));
        // Another key gives no value at all instead of a wrong text, so a caller can tell a failed
        // reading from a real one.
        EXPECT_FALSE(CifraTexto::Decifra(cifrado, QStringLiteral("outra")).has_value());
    }
    EXPECT_NE(CifraTexto::Cifra(QStringLiteral("1"), kChave), CifraTexto::Cifra(QStringLiteral("2"), kChave));
    // Text that is not the output of Cifra, the empty one included, must be refused in the same
    // way. A permission stored in the clear is turned down because of this.
    for (const char *lixo : {"SSSSSSSSSSSSSSSSSSSSSSSS", "", "ABC", "00112233445566778899"})
        EXPECT_FALSE(CifraTexto::Decifra(QString::fromLatin1(lixo), kChave).has_value()) << lixo;
}

// Ground shared by the publication tests: message boxes are recorded and answered instead of
// shown, one connection serves the whole test, and the helpers add users, write small files,
// publish them and read the table back. Each test brings its own database and passes it to the
// helpers.
class Publicacao : public ::testing::Test {
protected:
    void SetUp() override
    {
        DiarioQuadros::garanteAplicacao();
        // The swap hands back the previous presenter, kept for TearDown. The new one captures this
        // fixture and reads `resposta` when a box opens, so a test can change the answer between
        // two prints.
        m_caixas = CaixaMensagem::trocaApresentador([this](const CaixaMensagem::Pedido &p) {
            pedidos << p;
            return resposta;
        });
    }
    void TearDown() override
    {
        // The pointer is null in a test that did not ask for a connection.
        if (m_conexao)
            m_conexao->close();
        // Putting the earlier presenter back is required: the recording one points to this
        // fixture, which is about to be destroyed.
        CaixaMensagem::trocaApresentador(std::move(m_caixas));
    }

    // Created on the first call and pointed at that call's database. Later calls return the same
    // connection whatever `banco` they pass, so one test cannot mix two databases. The tests close
    // it and go on using it without opening it themselves.
    TFDConnection &conexao(BancoTeste &banco)
    {
        if (!m_conexao) {
            m_conexao = std::make_unique<TFDConnection>();
            m_conexao->params().database = banco.path();
            m_conexao->params().user = BancoTeste::usuario();
            m_conexao->params().password = BancoTeste::senha();
        }
        return *m_conexao;
    }

    // A context ready to publish for the 2024 exercise of entity 1. A `db` of -1 means no entity
    // filter, and that same -1 is what the DB column receives. The tests that print through a
    // module turn `vPublicaPortal` off before handing the context over, and those are the ones
    // that expect the publication question.
    ContextoPublicacao contexto(BancoTeste &banco, const QString &usuario = QStringLiteral("7"), int db = -1)
    {
        ContextoPublicacao c;
        c.conexao = &conexao(banco);
        c.entidade.exercicio = QStringLiteral("2024");
        c.entidade.empresa = QStringLiteral("1");
        c.entidade.numeroDB = db;
        c.codigoUsuario = usuario;
        c.chaveCifra = kChave;
        c.vPublicaPortal = true;
        return c;
    }

    // Adds a user the way the permission check looks for one: the code is stored enciphered, which
    // works as a lookup because the same text and key give the same cipher. With `cifrada` false
    // the flags go in as plain text, to make a row whose permission cannot be deciphered.
    static void usuario(BancoTeste &banco, const QString &codigo, const QString &permissao, bool cifrada = true)
    {
        banco.executa(QStringLiteral("INSERT INTO SENHA (CODIGO, NOME, PERMISSAO) VALUES ('%1', 'USUARIO %2', '%3')")
                          .arg(CifraTexto::Cifra(codigo, kChave), codigo, cifrada ? CifraTexto::Cifra(permissao, kChave) : permissao));
    }

    // Writes the bytes into the test's temporary folder and returns the full path. The QFile is
    // closed as it leaves scope, so the content is on disk before the caller uses the path; a
    // repeated name replaces the earlier file.
    static QString arquivo(TempPasta &pasta, const QString &nome, const QByteArray &conteudo)
    {
        QFile f(pasta.file(nome));
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return f.fileName();
    }

    // Group, subgroup, report code and title are fixed here, so two calls differ just by context,
    // period and file. Calling twice with the same period and entity therefore aims at the same
    // row.
    bool publica(ContextoPublicacao c, const QString &periodo, const QString &arquivoPdf)
    {
        return PublicacaoWeb(c).PublicaRelatorioWeb(c.entidade.exercicio, c.entidade.empresa, QStringLiteral("PRESTACAO"), QStringLiteral("RELPRESTACAO"),
                                                    QStringLiteral("QUADRO 1_SAÚDE"), QStringLiteral("QUADRO 1 - RECEITAS DE IMPOSTOS"), periodo,
                                                    arquivoPdf, nullptr, QStringLiteral("Anexos da Saúde - Audesp"));
    }

    // Closes the fixture's connection and reads through BancoTeste, so the rows are seen from
    // outside the connection that published them. The order by CODIGO lets the tests address rows
    // by index, and the order of `colunas` gives the index inside each row.
    QList<QVariantList> linhas(BancoTeste &banco, const QString &colunas = QStringLiteral("CODIGO, PERIODO, PDF"))
    {
        if (m_conexao)
            m_conexao->close();
        return banco.linhas(QStringLiteral("SELECT %1 FROM TAB_TRANSP_WEB ORDER BY CODIGO").arg(colunas));
    }

    // Boxes in the order they were requested. It keeps growing during a test, so a test that
    // counts them step by step clears it in between.
    QList<CaixaMensagem::Pedido> pedidos;
    // Given to every box, whatever it asks; the tests that must not publish set it to Nao first.
    CaixaMensagem::Botao resposta = CaixaMensagem::Sim;
    TempPasta pasta;

private:
    std::unique_ptr<TFDConnection> m_conexao;
    CaixaMensagem::Apresentador m_caixas;
};
} // namespace

// The right to publish is the 20th flag of the user's permission text. Each kind of refusal has
// its own result, so the cases check the reason as well as the refusal.
TEST_F(Publicacao, ChaveDaEntidadeEDireitoDoUsuario)
{
    BancoTeste banco;
    usuario(banco, QStringLiteral("1"), QString(40, QLatin1Char('S')));
    // Forty flags, all S except the 20th: the other 39 do not make up for it.
    usuario(banco, QStringLiteral("2"), QString(19, QLatin1Char('S')) + QStringLiteral("N") + QString(20, QLatin1Char('S')));
    usuario(banco, QStringLiteral("3"), QString(19, QLatin1Char('S')));   // shorter than 20 flags
    // Exactly 20 flags, the shortest text that still holds the one that counts.
    usuario(banco, QStringLiteral("4"), QString(20, QLatin1Char('S')));
    usuario(banco, QStringLiteral("5"), QString(40, QLatin1Char('S')), false);   // not enciphered: does not decipher
    // Code 9 has no row in SENHA, and neither has the empty code. The code made of quotes must be
    // taken as plain data: it matches no user and causes no error.
    const struct {
        const char *codigo;
        RecusaPublicacao esperado;
    } casos[] = {
        {"1", RecusaPublicacao::Nenhuma},           {"2", RecusaPublicacao::UsuarioSemDireito}, {"3", RecusaPublicacao::UsuarioSemDireito},
        {"4", RecusaPublicacao::Nenhuma},           {"5", RecusaPublicacao::UsuarioSemDireito}, {"9", RecusaPublicacao::UsuarioSemDireito},
        {"", RecusaPublicacao::UsuarioSemDireito},  {"' OR ''='", RecusaPublicacao::UsuarioSemDireito},
    };
    for (const auto &c : casos)
        EXPECT_EQ(PublicacaoWeb(contexto(banco, QString::fromLatin1(c.codigo))).VerificaPermissao(), c.esperado) << c.codigo;

    // User 1 has the right, but under another key the stored row is of no use. The answer is a
    // lack of right, not an error of the check.
    ContextoPublicacao outraChave = contexto(banco, QStringLiteral("1"));
    outraChave.chaveCifra = QStringLiteral("outra");
    EXPECT_EQ(PublicacaoWeb(outraChave).VerificaPermissao(), RecusaPublicacao::UsuarioSemDireito);

    // User 1 is kept for the next two checks because the user passes, so what comes back is due to
    // the entity's switch first and to the lookup afterwards.
    conexao(banco).close();
    banco.executa(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB = 'N'"));
    EXPECT_EQ(PublicacaoWeb(contexto(banco, QStringLiteral("1"))).VerificaPermissao(), RecusaPublicacao::EntidadeNaoPublica);
    conexao(banco).close();
    // With SENHA gone the lookup itself fails. The entity's switch is turned on again before the
    // check, otherwise the refusal would be the entity's and the failure would not be reached.
    banco.executa(QStringLiteral("DROP TABLE SENHA"));
    banco.executa(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB = 'S'"));
    EXPECT_EQ(PublicacaoWeb(contexto(banco, QStringLiteral("1"))).VerificaPermissao(), RecusaPublicacao::ErroNaVerificacao);
}

TEST_F(Publicacao, SegundaPublicacaoSubstituiELinhaSemPeriodoEAssumida)
{
    BancoTeste banco;
    // A row of another period and one without a period.
    banco.executa(QStringLiteral("INSERT INTO TAB_TRANSP_WEB (CODIGO, EXERCICIO, ENTIDADE, GRUPO, SUBGRUPO, CODIGOREL, PERIODO, PDF) VALUES "
                                 "(0, '2024', '1', 'PRESTACAO', 'RELPRESTACAO', 'QUADRO 1_SAÚDE', '2 - Abril - Maio - Junho', 'T2')"));
    // PERIODO is left out of this insert; that is the row a first publication may take over. The
    // row above differs by having another period and must stay untouched.
    banco.executa(QStringLiteral("INSERT INTO TAB_TRANSP_WEB (CODIGO, EXERCICIO, ENTIDADE, GRUPO, SUBGRUPO, CODIGOREL, PDF) VALUES "
                                 "(0, '2024', '1', 'PRESTACAO', 'RELPRESTACAO', 'QUADRO 1_SAÚDE', 'SEM PERIODO')"));
    const QString t1 = QStringLiteral("1 - Janeiro - Fevereiro - Março");
    ASSERT_TRUE(publica(contexto(banco), t1, arquivo(pasta, QStringLiteral("a.pdf"), "%PDF primeiro")));
    QList<QVariantList> l = linhas(banco);
    // Still two rows: the publication filled the one without a period instead of adding a third.
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[1][1].toString(), t1);   // the row without a period took it over
    EXPECT_EQ(l[1][2].toByteArray(), QByteArray("%PDF primeiro"));
    // Kept to show that publishing again updates this very row; deleting and inserting would also
    // leave two rows, but could change the code.
    const qlonglong codigo = l[1][0].toLongLong();

    ASSERT_TRUE(publica(contexto(banco), t1, arquivo(pasta, QStringLiteral("b.pdf"), "%PDF segundo")));
    l = linhas(banco);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[1][0].toLongLong(), codigo);
    EXPECT_EQ(l[1][2].toByteArray(), QByteArray("%PDF segundo"));
    EXPECT_EQ(l[0][2].toByteArray(), QByteArray("T2"));
    // The remaining arguments of PublicaRelatorioWeb, each checked in its own column, so two
    // swapped texts would show here.
    const QList<QVariantList> colunas = linhas(banco, QStringLiteral("EXERCICIO, ENTIDADE, GRUPO, SUBGRUPO, CODIGOREL, RELATORIO, ITEM"));
    EXPECT_EQ(colunas[1], (QVariantList{QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("PRESTACAO"), QStringLiteral("RELPRESTACAO"),
                                        QStringLiteral("QUADRO 1_SAÚDE"), QStringLiteral("QUADRO 1 - RECEITAS DE IMPOSTOS"),
                                        QStringLiteral("Anexos da Saúde - Audesp")}));
    // Neither a question nor a notice: at this level a successful publication opens no box.
    EXPECT_TRUE(pedidos.isEmpty());
}

// The entity's number in the DB column is part of what identifies a row, next to the period.
TEST_F(Publicacao, ColunaDBComESemOFiltroDaEntidade)
{
    BancoTeste::Opcoes opcoes;
    opcoes.multiEntidade = true;
    opcoes.db = 7;
    BancoTeste banco(opcoes);
    ASSERT_TRUE(publica(contexto(banco, QStringLiteral("7"), 7), QStringLiteral("1 - Janeiro"), arquivo(pasta, QStringLiteral("a.pdf"), "%PDF")));
    // Without the filter the row is stored with DB -1. Its period differs from the first one, so
    // it is a new row in any case.
    ASSERT_TRUE(publica(contexto(banco, QStringLiteral("7"), -1), QStringLiteral("2 - Abril"), arquivo(pasta, QStringLiteral("b.pdf"), "%PDF")));
    const QList<QVariantList> l = linhas(banco, QStringLiteral("PERIODO, DB, PK_TAB_TRANSP_WEB"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0][1].toInt(), 7);
    EXPECT_EQ(l[1][1].toInt(), -1);
    // The publication gives no key of its own, yet both rows must end up with a positive one.
    EXPECT_GT(l[0][2].toLongLong(), 0);
    EXPECT_GT(l[1][2].toLongLong(), 0);
    // The entity filter also keeps another entity's row out of the lookup.
    ASSERT_TRUE(publica(contexto(banco, QStringLiteral("7"), 8), QStringLiteral("1 - Janeiro"), arquivo(pasta, QStringLiteral("c.pdf"), "%PDF")));
    // Same period as the first row but entity 8 instead of 7: a third row appears, where a lookup
    // by period alone would have replaced entity 7's PDF.
    EXPECT_EQ(linhas(banco).size(), 3);
}

// The first publication inserts and succeeds; the second has to update the same row, and that is
// the operation made to fail.
TEST_F(Publicacao, FalhaAoGravarDeixaOPdfAnteriorEDizOMotivo)
{
    BancoTeste banco;
    const QString t1 = QStringLiteral("1 - Janeiro - Fevereiro - Março");
    ASSERT_TRUE(publica(contexto(banco), t1, arquivo(pasta, QStringLiteral("a.pdf"), "%PDF antigo")));
    conexao(banco).close();
    // The trigger fires on updates alone and raises an error with a recognisable text. SET TERM
    // changes the terminator to ^ so that the semicolon inside the trigger's body does not end the
    // statement early.
    banco.executaScript(QStringLiteral("CREATE EXCEPTION E_PORTAL_BLOQUEADO 'Portal bloqueado para manutencao';\n"
                                       "SET TERM ^ ;\n"
                                       "CREATE TRIGGER TAB_TRANSP_WEB_BU FOR TAB_TRANSP_WEB BEFORE UPDATE AS BEGIN EXCEPTION E_PORTAL_BLOQUEADO; END^\n"
                                       "SET TERM ; ^\nCOMMIT;\n"));
    // The database error comes back as false plus one box, not as an exception, and the box
    // carries the database's own message after the fixed opening.
    EXPECT_FALSE(publica(contexto(banco), t1, arquivo(pasta, QStringLiteral("b.pdf"), "%PDF novo")));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_TRUE(pedidos.first().texto.startsWith(QStringLiteral("O seguinte erro ocorreu:"))) << pedidos.first().texto.toStdString();
    EXPECT_TRUE(pedidos.first().texto.contains(QStringLiteral("Portal bloqueado"))) << pedidos.first().texto.toStdString();
    // The failed write must not leave its transaction open on a connection the caller goes on
    // using.
    EXPECT_FALSE(conexao(banco).inTransaction());
    const QList<QVariantList> l = linhas(banco);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0][2].toByteArray(), QByteArray("%PDF antigo"));
}

// Where no question will come (a user without the right, dates typed by hand), the
// preview's status line says why; where it will, it says so.
TEST_F(Publicacao, VisualizacaoDizSePublicacaoSeraOferecidaEPorQueNao)
{
    DiarioQuadros diario;
    // Thirty flags cover the 20th, so user 7 may publish and user 8, with N throughout, may not.
    usuario(diario.banco, QStringLiteral("7"), QString(30, QLatin1Char('S')));
    usuario(diario.banco, QStringLiteral("8"), QString(30, QLatin1Char('N')));
    QStringList notas;
    // Keeps the note each preview would show in its status line and opens no window.
    struct Anotadora : JanelasDesktop {
        QStringList *notas;
        explicit Anotadora(QStringList *n) : notas(n) {}
        void mostra(Report &r) override { *notas << r.previewNote(); }
    } janelas(&notas);
    const Periodo t1(Periodo::Tipo::Trimestre, 1, 2024);
    // Declining keeps the table untouched while the question is still recorded.
    resposta = CaixaMensagem::Nao;
    for (const QString &usuarioCodigo : {QStringLiteral("7"), QStringLiteral("8")}) {
        auto m = CriaModuloQuadro(1, nullptr, AcessoBanco {diario.banco.path()});
        ContextoPublicacao c = contexto(diario.banco, usuarioCodigo);
        c.vPublicaPortal = false;
        m->definePublicacao(c);
        m->defineJanelas(&janelas);
        EXPECT_TRUE(m->Imprime(t1, true));
        if (usuarioCodigo == QLatin1String("7")) {
            // The same days as `t1`, but built from dates alone. The period has no number, so
            // publication is not offered although the dates are an exact trimester.
            EXPECT_TRUE(m->Imprime(Periodo::porDatas(QDate(2024, 1, 1), QDate(2024, 3, 31), Periodo::Tipo::Trimestre), true));
        }
    }
    // In order: user 7 with the trimester, user 7 with bare dates, user 8 with the trimester.
    ASSERT_EQ(notas.size(), 3);
    EXPECT_EQ(notas[0], QStringLiteral("Ao fechar a visualização, será oferecida a publicação no Portal da Transparência."));
    EXPECT_TRUE(notas[1].startsWith(QStringLiteral("Não será oferecido para publicação: o período foi informado só por datas"))) << notas[1].toStdString();
    EXPECT_EQ(notas[2], QStringLiteral("Não será oferecido para publicação: o usuário não tem permissão para publicar no Portal da Transparência."));
    // Message boxes stay silent: only the one question, for the user who may publish.
    int perguntas = 0;
    // The comparison adds 1 for each box with the question's title. Three prints must give one
    // question, since the other two already explained themselves in the note.
    for (const auto &p : pedidos)
        perguntas += p.titulo == QStringLiteral("PUBLICAR WEB ?");
    EXPECT_EQ(perguntas, 1);
}

// A stored default that no longer prints an amount: the publication question names it
// before it asks.
TEST_F(Publicacao, PerguntaNomeiaOValorQueOLayoutPadraoDeixaDeImprimir)
{
    DiarioQuadros diario;
    usuario(diario.banco, QStringLiteral("7"), QString(30, QLatin1Char('S')));
    Report quadro3;
    quadro3.loadLayoutXml(LayoutsQuadros::Modelo(3));
    auto semEmpenhado = quadro3.layout().clone();
    // The assertion matters: if the component were not in the detail band, the layout would be
    // saved unchanged and the question would have no amount to name.
    ASSERT_TRUE(semEmpenhado->detail()->remove(QStringLiteral("ppDBEMPENHADO")));
    // Stored as the default layout (PADRAO 'S') of quadro 3's form, so the module picks it up
    // without being told. The layout's bytes go as a parameter, not inside the SQL text.
    conexao(diario.banco).execute(QStringLiteral("INSERT INTO RB_RELATORIOS (PK_RB_RELATORIOS, PASTA, CODIGO, NOME, TIPO, MODIFICADO, LAYOUT, "
                                                 "FORMULARIO, PADRAO, COMPONENTE) VALUES (0, 0, 1, 'Sem empenhado', 1, 45000.5, :L, "
                                                 "'TDMQUADROSAUDE3', 'S', 'RELATORIO')"),
                                  {{QStringLiteral("L"), ReportSerializer::toXml(*semEmpenhado)}});
    conexao(diario.banco).close();
    // The stored layouts are read through a connection of their own. It is declared before
    // `relatorios`, which holds a pointer to it through the environment, so it is destroyed after
    // it.
    TFDConnection conexaoLayouts;
    conexaoLayouts.params().database = diario.banco.path();
    conexaoLayouts.params().user = BancoTeste::usuario();
    conexaoLayouts.params().password = BancoTeste::senha();
    AmbienteRelatorios a;
    a.Conexao = &conexaoLayouts;
    a.FiltraDB = [](const QString &, const QString &) { return QString(); };
    a.GetDB = [] { return -1; };
    a.CaminhoBase = [](const QString &) { return QString(); };
    a.VersaoPrograma = [] { return QStringLiteral("1.0.0.1"); };
    a.Usuario = [] { return QStringLiteral("Fulano"); };
    a.DataHoraRel = [] { return QStringLiteral("N"); };
    TdmRelatorios relatorios(a);
    struct Calada : JanelasDesktop {
        void mostra(Report &) override {}
    } janelas;
    {
        // The inner block ends the module before the layouts' connection is closed below.
        auto m = CriaModuloQuadro(3, nullptr, AcessoBanco {diario.banco.path()});
        ContextoPublicacao c = contexto(diario.banco);
        c.vPublicaPortal = false;
        m->definePublicacao(c);
        m->defineJanelas(&janelas);
        m->defineRelatorios(&relatorios);
        resposta = CaixaMensagem::Nao;
        EXPECT_TRUE(m->Imprime(Periodo(Periodo::Tipo::Trimestre, 1, 2024), true));
    }
    conexaoLayouts.close();
    // Points into `pedidos`, which is sound because no box can be added after the module is gone.
    // It stays null when the question was not asked, hence the assertion before it is read.
    const CaixaMensagem::Pedido *pergunta = nullptr;
    for (const auto &p : pedidos)
        if (p.titulo == QStringLiteral("PUBLICAR WEB ?"))
            pergunta = &p;
    ASSERT_TRUE(pergunta);
    // The warning comes first and names the amount by its caption and field; the usual question
    // follows after a blank line.
    EXPECT_EQ(pergunta->texto, QStringLiteral("O layout deixa de imprimir: Despesa Empenhada (EMPENHADO).\r\r"
                                              "Deseja publicar ou republicar esse relatório no Portal da Transparência?"));
}

// The whole path for one quadro: declined, refused for its dates, then accepted, with the stored
// PDF read back to see that the signatures stored in the database were printed.
TEST_F(Publicacao, QuadroImpressoPublicadoComAssinaturasNoPdf)
{
    DiarioQuadros diario;
    usuario(diario.banco, QStringLiteral("7"), QString(30, QLatin1Char('S')));
    DocumentoAssinatura::Definicao d;
    d.codEmpresa = QStringLiteral("1");
    d.lados[0] = {true, QStringLiteral("MARCOS ANTÔNIO PEREIRA LIMA"), QStringLiteral("PREFEITO MUNICIPAL"), QStringLiteral("318.245.670-16"), 1};
    d.lados[1] = {true, QStringLiteral("JULIANA APARECIDA SOUZA RAMOS"), QStringLiteral("CONTADORA"), QStringLiteral("153.862.947-80"), 2};
    // The third signature is switched off, so two are expected in the PDF.
    d.lados[2] = {false, {}, {}, {}, 0};
    // Saved under the name DocumentoAssinatura itself defines, so the module finds the signatures
    // in the database without the test passing them.
    conexao(diario.banco).execute(QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES (:N, :A)"),
                                  {{QStringLiteral("N"), DocumentoAssinatura::NOME_XML_ASSINATURA}, {QStringLiteral("A"), DocumentoAssinatura::Documento({d})}});
    conexao(diario.banco).close();

    int mostrados = 0;
    struct Contadora : JanelasDesktop {
        int *n;
        explicit Contadora(int *contador) : n(contador) {}
        void mostra(Report &) override { ++*n; }
    } janelas(&mostrados);
    const Periodo t1(Periodo::Tipo::Trimestre, 1, 2024);
    {
        auto m = CriaModuloQuadro(3, nullptr, AcessoBanco {diario.banco.path()});
        ContextoPublicacao c = contexto(diario.banco);
        c.vPublicaPortal = false;
        m->definePublicacao(c);
        m->defineJanelas(&janelas);
        // Declined: nothing is written.
        resposta = CaixaMensagem::Nao;
        // Imprime answers true although the publication was declined: the result speaks of the
        // printing, not of the portal.
        EXPECT_TRUE(m->Imprime(t1, true));
        ASSERT_EQ(pedidos.size(), 1);
        EXPECT_EQ(pedidos[0].titulo, QStringLiteral("PUBLICAR WEB ?"));
        EXPECT_EQ(pedidos[0].texto, QStringLiteral("Deseja publicar ou republicar esse relatório no Portal da Transparência?"));
        EXPECT_EQ(pedidos[0].padrao, CaixaMensagem::Nao);
        EXPECT_TRUE(linhas(diario.banco).isEmpty());
        // Dates that are not the trimester: the warning, no question, a silent end.
        pedidos.clear();
        // The end is 30 March instead of 31, so the period no longer fits its number. The user
        // sees one box, the warning, and Abort then ends the print without another message.
        EXPECT_THROW(m->Imprime(t1.comDatas(QDate(), QDate(2024, 3, 30)), true), Abort);
        ASSERT_EQ(pedidos.size(), 1);
        EXPECT_EQ(pedidos[0].texto, MensagemPeriodoPublicacao());
        // Accepted.
        pedidos.clear();
        resposta = CaixaMensagem::Sim;
        EXPECT_TRUE(m->Imprime(t1, true));
        // After the write the user is told what was published.
        ASSERT_EQ(pedidos.size(), 2);
        EXPECT_EQ(pedidos[1].texto, QStringLiteral("QUADRO 3 - DESPESAS ORÇAMENTÁRIAS publicado no Portal da Transparência.\r"
                                                   "Período: 1º trimestre (01/01/2024 a 31/03/2024)."));
    }
    // Three previews for three prints: the one that ended in Abort had been shown too, so the
    // dates are checked after the preview.
    EXPECT_EQ(mostrados, 3);

    const QList<QVariantList> l = linhas(diario.banco, QStringLiteral("CODIGOREL, RELATORIO, PERIODO, PDF"));
    // One row after three attempts: the declined and the refused ones left nothing behind.
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0][0].toString(), QStringLiteral("QUADRO 3_SAÚDE"));
    EXPECT_EQ(l[0][1].toString(), QStringLiteral("QUADRO 3 - DESPESAS ORÇAMENTÁRIAS"));
    EXPECT_EQ(l[0][2].toString(), t1.rotulo());
    const QByteArray bytes = l[0][3].toByteArray();
    ASSERT_TRUE(bytes.startsWith("%PDF"));
    // The PDF stored in the table is written to a file again because the text reader works on a
    // path; what is checked is what the portal would serve, not the file that was printed.
    const QString publicado = arquivo(pasta, QStringLiteral("publicado.pdf"), bytes);
    const QString texto = PdfTexto::texto(publicado);
    EXPECT_TRUE(texto.contains(QStringLiteral("Despesas com Saúde"))) << texto.toStdString();
    EXPECT_TRUE(contemTexto(texto, QStringLiteral("Período: 01/01/2024  até  31/03/2024")));
    // Names and document numbers of both active signatures; fromUtf8 is needed for the accented
    // letters.
    for (const char *trecho : {"MARCOS ANTÔNIO PEREIRA LIMA", "318.245.670-16", "JULIANA APARECIDA SOUZA RAMOS", "153.862.947-80"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho;
}
