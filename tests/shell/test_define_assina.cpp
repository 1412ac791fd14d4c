// The signature dialog over a real database: the entity list, the panels filled from the
// document or from TABEMPRESA, saving, and a save the database refuses.
#include "ambiente.h"

#include "data/DocumentosXmlDB.h"
#include "data/TFDConnection.h"
#include "platform/dataset/datapacket.h"
#include "platform/errors.h"
#include "reports/DocumentoAssinatura.h"
#include "shell/Configuracao.h"
#include "shell/Tdm.h"
#include "shell/UDefineAssina.h"
#include "support/bancoteste.h"
#include "support/trocatemporaria.h"
#include "diagnostics/caixamensagem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace DocumentoAssinatura;

namespace {
// Runs the signature dialog against one real database that the whole suite shares, driving its
// widgets directly and then checking what was stored. The suite creates two entities once, and
// before each test the table of saved definitions is emptied, so a test begins with no document
// unless it inserts one itself. The dialog works through the shared connection of the data module,
// while the checks read the table through the test database's own access. That is why the shared
// connection is closed before the table is cleared or read.
class DefineAssina : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_base = new BaseDoTeste;
        // The two entities have different officials on purpose: entity 1 has an authority and an
        // accountant but no treasurer, entity 2 has just a treasurer. A test that picks a role
        // therefore depends on which entity is selected.
        s_base->banco().executaScript(QStringLiteral(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, NOME_AUTORID, CARGO_AUTORID, CPF_AUTORID, NOME_CONT, CARGO_CONTADOR, CPF_CONT) VALUES "
            "(1, 'PREFEITURA MUNICIPAL DE TESTE', 'ANTÔNIO PREFEITO', 'PREFEITO MUNICIPAL', '111.111.111-11', 'CLARA CONTADORA', 'CONTADORA CRC 1', "
            "'222.222.222-22');\n"
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, NOME_TESOU, CARGO_TESOU, CPF_TESOU) VALUES (2, 'CAMARA MUNICIPAL', 'TITO TESOUREIRO', "
            "'TESOUREIRO', '333.333.333-33');\n"
            "COMMIT;\n"));
    }
    static void TearDownTestSuite()
    {
        delete s_base;
        s_base = nullptr;
    }
    void SetUp() override
    {
        // The connection is closed first so that whatever the previous dialog left open on it is
        // over before the rows are deleted. TABEMPRESA is left alone, since its rows are created
        // once for the suite.
        s_base->dm()->Conexao->close();
        s_base->banco().executa(QStringLiteral("DELETE FROM XMLFORFILES"));
    }
    void TearDown() override { s_base->dm()->Conexao->close(); }

    // Gives the stored bytes, or an empty array when nothing was saved, which the tests of refused
    // and dropped changes rely on. The SELECT has no WHERE, so it counts on the table holding a
    // single document. Calling it while a dialog is open closes the connection under that dialog.
    static QByteArray documento()
    {
        s_base->dm()->Conexao->close();
        return s_base->banco().valor(QStringLiteral("SELECT ARQUIVO FROM XMLFORFILES")).toByteArray();
    }
    // Returns a reference to the dialog's own panel, so edits made through it reach the live
    // widgets and fire their signals.
    static TFDefineAssina::Painel &painel(TFDefineAssina &d, Lado lado) { return d.paineis[lado]; }

    static BaseDoTeste *s_base;
};
BaseDoTeste *DefineAssina::s_base = nullptr;
} // namespace

TEST_F(DefineAssina, AoMostrarListaAsEntidadesEComecaPelaEntidadeEmUso)
{
    // Stands in before the dialog is built, so a message box raised while it is created or shown
    // is recorded instead of waiting for a click.
    CaixasGravadas caixas;
    TFDefineAssina d(*s_base->dm());
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Definições de Assinaturas para os Relatórios - Versão ") + VersaoPrograma());
    // Two rows of TABEMPRESA plus the fixed item 0, which has no row of its own.
    ASSERT_EQ(d.cboEmp->count(), 3);
    EXPECT_EQ(d.cboEmp->itemText(0), QStringLiteral("0 - CONSOLIDADO"));
    EXPECT_EQ(d.cboEmp->itemText(1), QStringLiteral("1 - PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_EQ(d.cboEmp->itemText(2), QStringLiteral("2 - CAMARA MUNICIPAL"));
    // The entity record of the running program is EMPRESA 1.
    EXPECT_EQ(d.cboEmp->currentIndex(), 1);
    EXPECT_EQ(d.VarCodEMP, QStringLiteral("1"));
    EXPECT_EQ(d.NOME_XML_ASSINATURA, QStringLiteral("ASSINATURA_RELATORIO_SAUDE.XML"));
    for (const auto &p : d.paineis) {
        EXPECT_TRUE(p.chkMostra->isChecked());
        EXPECT_TRUE(p.EdtNome->text().isEmpty());
        // The position in this list is the type number that gets saved: 0 is the empty item, 2 the
        // accountant and 3 the treasurer in the tests below.
        EXPECT_EQ(p.cboTipo->count(), 6);
        EXPECT_EQ(p.cboTipo->itemText(5), QStringLiteral("SECRETÁRIO DE FINANÇAS"));
    }
    EXPECT_TRUE(caixas.pedidos.isEmpty());
    d.close();
}

// Opened with definitions of its entity, the dialog shows them at once.
TEST_F(DefineAssina, AbreComOsPaineisDaEntidadeEmUsoPreenchidos)
{
    // Both definitions fill the left panel with different names, so the check tells a lookup by
    // codEmpresa from one that just takes the first record.
    Definicao outra, propria;
    outra.codEmpresa = QStringLiteral("2");
    outra.lados[Esquerda] = {true, QStringLiteral("GESTOR DO FUNDO"), QStringLiteral("GESTOR"), QString(), 0};
    propria.codEmpresa = QStringLiteral("1");
    propria.lados[Esquerda] = {true, QStringLiteral("PREFEITO DA CIDADE"), QStringLiteral("PREFEITO MUNICIPAL"), QString(), 1};
    // The last value is the type, here 2, and it must come back as the current index of cboTipo.
    propria.lados[Centro] = {true, QStringLiteral("CONTADORA DA CIDADE"), QStringLiteral("CONTADORA"), QString(), 2};
    // The fund's definition saved last comes first in the document.
    {
        TFDConnection conexao;
        conexao.params().database = s_base->banco().path();
        conexao.params().user = BancoTeste::usuario();
        conexao.params().password = BancoTeste::senha();
        conexao.execute(QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES (:N, :A)"),
                        {{QStringLiteral("N"), NOME_XML_ASSINATURA}, {QStringLiteral("A"), Documento({outra, propria})}});
        conexao.close();
    }
    CaixasGravadas caixas;
    TFDefineAssina d(*s_base->dm());
    d.show();
    EXPECT_EQ(d.VarCodEMP, QStringLiteral("1"));
    EXPECT_EQ(painel(d, Esquerda).EdtNome->text(), QStringLiteral("PREFEITO DA CIDADE"));
    EXPECT_EQ(painel(d, Centro).EdtNome->text(), QStringLiteral("CONTADORA DA CIDADE"));
    EXPECT_EQ(painel(d, Centro).cboTipo->currentIndex(), 2);
    d.close();
}

// Names and roles of 60 characters are seen whole; upper-casing keeps the field's undo.
TEST_F(DefineAssina, CamposParaSessentaCaracteresEMaiusculasComDesfazer)
{
    CaixasGravadas caixas;
    TFDefineAssina d(*s_base->dm());
    d.show();
    const QString sessenta = QStringLiteral("MARCOS ANTÔNIO PEREIRA DA SILVA FILHO - CONTADOR CRC 1SP2345");
    ASSERT_EQ(sessenta.size(), 60);
    // The text is measured in the field's own font and must fit in its width less 8 pixels. The
    // CPF field is left out because it holds a short number.
    for (const auto &p : d.paineis)
        for (QLineEdit *e : {p.EdtNome, p.EdtCargo})
            EXPECT_GE(e->width() - 8, e->fontMetrics().horizontalAdvance(sessenta)) << e->objectName().toStdString();

    QLineEdit *nome = painel(d, Direita).EdtNome;
    nome->setFocus();
    QTest::keyClicks(nome, QStringLiteral("ana"));
    EXPECT_EQ(nome->text(), QStringLiteral("ANA"));
    nome->insert(QStringLiteral(" maria"));   // text that arrives otherwise is upper-cased too
    QTest::keyClicks(nome, QStringLiteral("x"));
    EXPECT_EQ(nome->text(), QStringLiteral("ANA MARIAX"));
    // QLineEdit::setText clears the undo history, so upper-casing by way of setText would fail
    // here.
    EXPECT_TRUE(nome->isUndoAvailable());
    nome->undo();
    EXPECT_NE(nome->text(), QStringLiteral("ANA MARIAX"));
    // Undo must not bring back the lower-case letters as they were typed. How much one undo takes
    // away is left open.
    EXPECT_EQ(nome->text(), nome->text().toUpper());
    d.close();
}

TEST_F(DefineAssina, CodigoDaEntidadeDoItem)
{
    // The code is the number before the dash, without leading zeros: "05 - FUNDO" gives "5". An
    // item with no dash, such as "7", is taken whole.
    const struct {
        const char *item;
        const char *codigo;
    } casos[] = {{"0 - CONSOLIDADO", "0"}, {"1 - PREFEITURA", "1"}, {"05 - FUNDO", "5"}, {"12 - AUTARQUIA", "12"}, {"7", "7"}};
    for (const auto &c : casos)
        EXPECT_EQ(TFDefineAssina::CodigoEmpresaDoItem(QString::fromLatin1(c.item)), QString::fromLatin1(c.codigo)) << c.item;
    // Text that is no number is an error, not entity 0, which would be the consolidated one.
    EXPECT_THROW(TFDefineAssina::CodigoEmpresaDoItem(QStringLiteral("AB - X")), ConversionError);
}

TEST_F(DefineAssina, RedefinirParaPreencheDaTabelaDeEmpresasOuRecarregaDoDocumento)
{
    CaixasGravadas caixas;
    TFDefineAssina d(*s_base->dm());
    d.show();
    d.cboEmp->setCurrentIndex(0);
    // "0 - CONSOLIDADO" has no TABEMPRESA row: the panel comes back from the document.
    painel(d, Centro).EdtNome->setText(QStringLiteral("DIGITADO"));
    // With no row to copy from, the typed name gives way to the document's value, which is empty
    // because nothing was saved yet.
    painel(d, Centro).cboTipo->setCurrentIndex(2);
    EXPECT_TRUE(painel(d, Centro).EdtNome->text().isEmpty());

    d.cboEmp->setCurrentIndex(1);
    EXPECT_EQ(d.VarCodEMP, QStringLiteral("1"));
    // Unchecked before the role is picked, so that a fill which also reset the box to checked
    // would be noticed.
    painel(d, Centro).chkMostra->setChecked(false);
    // QComboBox emits no change signal when the index stays the same. This pick fills the panel
    // because the type, set to 2 above, has been reset in the meantime.
    painel(d, Centro).cboTipo->setCurrentIndex(2);   // CONTADOR
    EXPECT_EQ(painel(d, Centro).EdtNome->text(), QStringLiteral("CLARA CONTADORA"));
    EXPECT_EQ(painel(d, Centro).EdtCargo->text(), QStringLiteral("CONTADORA CRC 1"));
    EXPECT_EQ(painel(d, Centro).EdtCpf->text(), QStringLiteral("222.222.222-22"));
    EXPECT_FALSE(painel(d, Centro).chkMostra->isChecked());   // the check box stays as it was

    // The empty item reloads that panel only.
    painel(d, Esquerda).cboTipo->setCurrentIndex(1);
    EXPECT_EQ(painel(d, Esquerda).EdtNome->text(), QStringLiteral("ANTÔNIO PREFEITO"));
    painel(d, Esquerda).cboTipo->setCurrentIndex(0);
    EXPECT_TRUE(painel(d, Esquerda).EdtNome->text().isEmpty());
    EXPECT_EQ(painel(d, Centro).EdtNome->text(), QStringLiteral("CLARA CONTADORA"));

    // Typed text turns upper case.
    painel(d, Direita).EdtNome->setFocus();
    QTest::keyClicks(painel(d, Direita).EdtNome, QStringLiteral("joao"));
    EXPECT_EQ(painel(d, Direita).EdtNome->text(), QStringLiteral("JOAO"));
    EXPECT_TRUE(caixas.pedidos.isEmpty());
    d.close();
}

TEST_F(DefineAssina, ConfirmarGravaONovoPrimeiroEReabreComOsValores)
{
    {
        CaixasGravadas caixas;
        TFDefineAssina d(*s_base->dm());
        d.show();
        // Entity 2 is saved first and entity 1 second, in the same dialog, so the document must
        // gain a record and not lose the earlier one.
        d.cboEmp->setCurrentIndex(2);
        painel(d, Direita).cboTipo->setCurrentIndex(3);   // TESOUREIRO
        painel(d, Esquerda).chkMostra->setChecked(false);
        d.BtnConfirmarClick();
        ASSERT_EQ(caixas.pedidos.size(), 1);
        EXPECT_EQ(caixas.pedidos[0].texto, QStringLiteral("Salvo com Sucesso!"));
        d.cboEmp->setCurrentIndex(1);
        painel(d, Centro).cboTipo->setCurrentIndex(2);
        d.BtnConfirmarClick();
        d.close();
    }
    MemDataSet lido;
    // Decodes the stored bytes on their own, without the dialog, so a mistake shared by its saving
    // and loading would still show.
    DataPacket::read(lido, documento());
    ASSERT_EQ(lido.recordCount(), 2);
    lido.first();
    EXPECT_EQ(lido.value(QStringLiteral("COD_EMPRESA")).toString(), QStringLiteral("1"));   // the last one defined comes first
    EXPECT_EQ(lido.value(QStringLiteral("NOME_CENTRO")).toString(), QStringLiteral("CLARA CONTADORA"));
    lido.next();
    EXPECT_EQ(lido.value(QStringLiteral("COD_EMPRESA")).toString(), QStringLiteral("2"));
    EXPECT_EQ(lido.value(QStringLiteral("NOME_DIREITA")).toString(), QStringLiteral("TITO TESOUREIRO"));
    EXPECT_EQ(lido.value(QStringLiteral("TIPO_DIREITA")).toInt(), 3);
    EXPECT_FALSE(lido.value(QStringLiteral("FAZ_ESQUERDA")).toBool());

    // Reopened: the entity's panels come back; confirming unchanged rewrites the same record.
    CaixasGravadas caixas;
    TFDefineAssina d(*s_base->dm());
    d.show();
    d.cboEmp->setCurrentIndex(2);
    EXPECT_EQ(painel(d, Direita).EdtNome->text(), QStringLiteral("TITO TESOUREIRO"));
    EXPECT_EQ(painel(d, Direita).cboTipo->currentIndex(), 3);
    EXPECT_FALSE(painel(d, Esquerda).chkMostra->isChecked());
    // Entity 2 stands second in the document. Equal bytes therefore also mean that an unchanged
    // confirm does not move its record to the front.
    const QByteArray antes = documento();
    d.BtnConfirmarClick();
    EXPECT_EQ(documento(), antes);
    d.close();
}

TEST_F(DefineAssina, GravacaoRecusadaNaoDizSucessoEMantemOsValores)
{
    // SET TERM makes ^ the terminator, so the semicolon inside the trigger body does not end the
    // statement early. SetUp left the table empty, so the save has to insert and meets the
    // trigger.
    s_base->banco().executaScript(QStringLiteral("CREATE EXCEPTION E_DOC_BLOQUEADO 'Documento bloqueado';\n"
                                                 "SET TERM ^ ;\n"
                                                 "CREATE TRIGGER XMLFORFILES_BLOQUEIO FOR XMLFORFILES BEFORE INSERT AS BEGIN EXCEPTION E_DOC_BLOQUEADO; END^\n"
                                                 "SET TERM ; ^\nCOMMIT;\n"));
    {
        CaixasGravadas caixas;
        TFDefineAssina d(*s_base->dm());
        d.show();
        painel(d, Esquerda).EdtNome->setText(QStringLiteral("NÃO SE PERDE"));
        d.BtnConfirmarClick();
        ASSERT_FALSE(caixas.pedidos.isEmpty());
        for (const auto &p : caixas.pedidos)
            EXPECT_NE(p.texto, QStringLiteral("Salvo com Sucesso!"));
        EXPECT_EQ(painel(d, Esquerda).EdtNome->text(), QStringLiteral("NÃO SE PERDE"));
        // A refused save must not leave its transaction open on the connection that the rest of
        // the program shares.
        EXPECT_FALSE(s_base->dm()->Conexao->inTransaction());
        d.close();
    }
    EXPECT_TRUE(documento().isEmpty());
    s_base->dm()->Conexao->close();
    // The database outlives this test, so a trigger left behind would refuse the saves of the
    // tests that follow.
    s_base->banco().executa(QStringLiteral("DROP TRIGGER XMLFORFILES_BLOQUEIO"));
}

TEST_F(DefineAssina, DocumentoIlegivelSoESubstituidoSeOUsuarioQuiser)
{
    s_base->banco().executa(QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES ('ASSINATURA_RELATORIO_SAUDE.XML', 'lixo')"));
    {
        // Every box is answered Não: the first, on opening, names the unreadable document, and the
        // second, on confirming, asks before replacing it.
        CaixasGravadas caixas(CaixaMensagem::Nao);
        TFDefineAssina d(*s_base->dm());
        d.show();
        ASSERT_EQ(caixas.pedidos.size(), 1);
        EXPECT_TRUE(caixas.pedidos[0].texto.contains(QStringLiteral("ASSINATURA_RELATORIO_SAUDE.XML")));
        d.BtnConfirmarClick();
        ASSERT_EQ(caixas.pedidos.size(), 2);
        // Não is also the default button, so a hasty Enter keeps the stored document.
        EXPECT_EQ(caixas.pedidos[1].padrao, CaixaMensagem::Nao);
        d.close();
    }
    EXPECT_EQ(documento(), QByteArray("lixo"));
    {
        CaixasGravadas caixas(CaixaMensagem::Sim);
        TFDefineAssina d(*s_base->dm());
        d.show();
        d.BtnConfirmarClick();
        // The last box is checked because the warning and the question come before it.
        EXPECT_EQ(caixas.pedidos.last().texto, QStringLiteral("Salvo com Sucesso!"));
        d.close();
    }
    MemDataSet lido;
    DataPacket::read(lido, documento());
    // The unreadable content is replaced as a whole, leaving just the record of the entity in use.
    EXPECT_EQ(lido.recordCount(), 1);
}

// What was typed is not lost without asking: Esc, the window's X and "Fechar" ask;
// Cancelar stays, Não drops it, Sim saves it first.
TEST_F(DefineAssina, FecharComAlteracoesPerguntaAntesDePerder)
{
    // Answers are taken from the front of this list, one per box, and the titles shown gather in
    // perguntas. The presenter below captures both by reference, so they are declared before it
    // and outlive it.
    QList<CaixaMensagem::Botao> respostas;
    QStringList perguntas;
    TrocaTemporaria<CaixaMensagem::Apresentador> caixas(&CaixaMensagem::trocaApresentador, [&](const CaixaMensagem::Pedido &p) {
        perguntas << p.titulo;
        // A box with no answer queued gets Ok, so an unexpected one cannot hang the test but still
        // leaves its title in perguntas.
        return respostas.isEmpty() ? CaixaMensagem::Ok : respostas.takeFirst();
    });
    const std::function<void(TFDefineAssina &)> maneiras[] = {
        [](TFDefineAssina &d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TFDefineAssina &d) { d.close(); },
        [](TFDefineAssina &d) { d.BtnFechar->click(); },
    };
    for (const auto &fecha : maneiras) {
        TFDefineAssina d(*s_base->dm());
        d.show();
        // Unchanged: it closes without a word.
        fecha(d);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(perguntas.isEmpty());
        // The same dialog is shown again after closing unchanged, then edited, which makes the
        // next close ask.
        d.show();
        painel(d, Esquerda).EdtNome->setText(QStringLiteral("NOVO NOME"));
        ASSERT_TRUE(d.temAlteracoes());
        respostas = {CaixaMensagem::Cancelar};
        fecha(d);
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(perguntas.size(), 1);
        // Taking the title out empties the list again for the next check.
        EXPECT_EQ(perguntas.takeFirst(), QStringLiteral("Assinaturas não salvas"));
        EXPECT_EQ(painel(d, Esquerda).EdtNome->text(), QStringLiteral("NOVO NOME"));
        respostas = {CaixaMensagem::Nao};
        fecha(d);
        EXPECT_FALSE(d.isVisible());
        // Cleared because the next round begins by checking that an unchanged dialog asks nothing.
        perguntas.clear();
    }
    // After three rounds of Cancelar and Não, nothing may have reached the table.
    EXPECT_TRUE(documento().isEmpty());

    // Sim saves before it closes.
    TFDefineAssina d(*s_base->dm());
    d.show();
    painel(d, Centro).EdtNome->setText(QStringLiteral("GUARDADO"));
    // Sim answers the question, and Ok is ready for a message that the save may show.
    respostas = {CaixaMensagem::Sim, CaixaMensagem::Ok};
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    // The name is plain ASCII, so it can be looked for in the raw bytes without decoding the
    // document.
    EXPECT_TRUE(documento().contains("GUARDADO"));
}
