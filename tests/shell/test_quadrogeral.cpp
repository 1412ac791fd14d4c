// The period and unit dialog over a real exercise database (2024), with a recording
// report module in place of the quadro's.
#include "ambiente.h"

#include "data/TFDConnection.h"
#include "diagnostics/aplicacaovelsaro.h"
#include "platform/errors.h"
#include "platform/report/reportfonts.h"
#include "shell/Tdm.h"
#include "shell/UQuadroGeral.h"
#include "shell/Utilitarios.h"
#include "reports/ModuloQuadro.h"
#include "platform/ui/captionbar.h"
#include "platform/ui/gradientpanel.h"
#include "platform/ui/optionaldateedit.h"
#include "platform/ui/radiogroup.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextLayout>
#include <QCalendarWidget>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Shows the dialog without its modal run, so a test can act on it line by line. The database is
// shared by the suite, while the dialog and the module factory belong to one test.
class DialogoPeriodo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_base = new BaseDoTeste; }
    static void TearDownTestSuite()
    {
        delete s_base;
        s_base = nullptr;
    }

    // A dialog shown for a quadro, as the list shows it (without the modal run).
    TFrmQuadroGeral *abre(int quadro)
    {
        // Allocated on the heap because the dialog deletes itself when it is closed, as
        // SairFechaELiberaDialogoEModulo checks.
        auto *dialogo = new TFrmQuadroGeral(s_base->dm());
        dialogo->defineQuadro(quadro);
        // The quadro and the factory are both set before show, and by the time abre returns the
        // recording module for that quadro exists.
        dialogo->defineFabricaModulo(fabrica.fabrica());
        dialogo->show();
        // Follows the latest dialog only. A test that opens a second one has to delete the first
        // itself.
        m_dialogo = dialogo;
        return dialogo;
    }
    // Each test starts with nothing remembered of a previous print, and with the version
    // suffix the main window sets when it is shown (the dialog opens from it).
    void SetUp() override
    {
        // The dialog remembers the last print in the settings, which outlive a test; without this,
        // EstadoInicial would depend on what ran before it.
        QSettings().remove(QStringLiteral("PeriodoQuadro"));
        DefineVersaoPlanilha(TextoVersaoPlanilha(QStringLiteral("2024")));
    }
    void TearDown() override
    {
        // If the dialog has already deleted itself the QPointer holds null, and deleting null does
        // nothing.
        delete m_dialogo.data();
        // The suffix belongs to the whole process, so it is cleared for the suites that follow.
        DefineVersaoPlanilha(QString());
    }

    static void escolhe(TFrmQuadroGeral *d, int tipo, int periodo)
    {
        // The kind (0 trimestre, 1 quadrimestre) goes first, because changing it empties the
        // period choice; the other way round, the index set would be lost.
        clicaOpcao(d->RadioPeriodo->button(tipo));
        d->cbMesRef->setCurrentIndex(periodo);
    }

    static BaseDoTeste *s_base;
    FabricaGravadora fabrica;
    QPointer<TFrmQuadroGeral> m_dialogo;
};
BaseDoTeste *DialogoPeriodo::s_base = nullptr;

TEST_F(DialogoPeriodo, EstadoInicial)
{
    TFrmQuadroGeral *d = abre(1);
    EXPECT_EQ(d->size(), QSize(446, 329));
    EXPECT_EQ(d->PnTitulo->height(), 49);
    EXPECT_EQ(d->PnTitulo->startColor(), QColor(0x40, 0x80, 0x80));
    EXPECT_EQ(d->PnTitulo->endColor(), QColor(0x53, 0xA6, 0xA7));
    EXPECT_EQ(d->PnTitulo->textColor(), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(d->RadioPeriodo->items(), (QStringList {QStringLiteral("Trimestre"), QStringLiteral("Quadrimestre")}));
    EXPECT_EQ(d->RadioPeriodo->itemIndex(), 0);
    EXPECT_EQ(d->PanelPeriodo->text(), QStringLiteral("Trimestre de Referência"));
    EXPECT_EQ(d->Panel4->text(), QStringLiteral("Por Período"));
    EXPECT_EQ(d->cbMesRef->count(), 4);
    // -1 means that no reference period is chosen, although the four trimestres are already
    // listed.
    EXPECT_EQ(d->cbMesRef->currentIndex(), -1);
    EXPECT_FALSE(d->cbMesRef->isEditable());
    EXPECT_TRUE(d->evDataIni->isEmpty());
    // An empty date still shows its mask filled with zeros, so emptiness is asked with isEmpty and
    // not by comparing with an empty string.
    EXPECT_EQ(d->evDataIni->text(), QStringLiteral("00/00/0000"));
    EXPECT_EQ(d->evDataFim->text(), QStringLiteral("00/00/0000"));
    EXPECT_EQ(d->grUnid->items(), (QStringList {QStringLiteral("R$1"), QStringLiteral("R$1000")}));
    EXPECT_EQ(d->grUnid->itemIndex(), 0);
    EXPECT_EQ(d->BtnImprimir->text(), QStringLiteral("&Imprimir"));
    EXPECT_TRUE(d->BtnImprimir->isDefault());
    EXPECT_EQ(d->btncancel->text(), QStringLiteral("Sair"));
    // The year comes from the exercise database, and the reference periods and date limits are
    // worked out from it.
    EXPECT_EQ(d->clienteExercicio(), 2024);
}

TEST_F(DialogoPeriodo, FontesECoresDosControles)
{
    TFrmQuadroGeral *d = abre(2);
    EXPECT_EQ(d->font().family(), ReportFonts::installedFamily(QStringLiteral("Tahoma")));
    EXPECT_EQ(d->font().pointSize(), 8);
    EXPECT_EQ(d->PnTitulo->font().pixelSize(), 15);
    EXPECT_TRUE(d->PnTitulo->font().bold());
    EXPECT_EQ(d->PnTitulo->width(), d->width());
    EXPECT_TRUE(d->RadioPeriodo->title().isEmpty());
    EXPECT_TRUE(d->RadioPeriodo->font().bold());
    EXPECT_EQ(d->RadioPeriodo->columns(), 2);
    EXPECT_TRUE(d->grUnid->font().bold());
    EXPECT_EQ(d->grUnid->columns(), 2);
    for (CaptionBar *barra : {d->PanelPeriodo, d->Panel4}) {
        EXPECT_EQ(barra->backgroundColor(), QColor(0x00, 0x7F, 0x7F));
        EXPECT_EQ(barra->foregroundColor(), QColor(Qt::white));
    }
    EXPECT_EQ(d->lblAte->text(), QStringLiteral("até"));
    for (OptionalDateEdit *e : {d->evDataIni, d->evDataFim}) {
        EXPECT_EQ(e->font().family(), ReportFonts::installedFamily(QStringLiteral("Arial")));
        EXPECT_EQ(e->font().pixelSize(), 13);
    }
    // From top to bottom as the user reads them.
    const QWidget *ordem[] = {d->PnTitulo, d->RadioPeriodo, d->PanelPeriodo, d->cbMesRef, d->Panel4, d->evDataIni, d->grUnid, d->BtnImprimir};
    // Compares neighbours, so it starts at 1. The test is strict: two controls on the same row
    // would fail, which is why evDataFim is left out and checked below.
    for (int i = 1; i < int(std::size(ordem)); ++i)
        EXPECT_LT(ordem[i - 1]->geometry().top(), ordem[i]->geometry().top()) << i;
    EXPECT_EQ(d->evDataIni->geometry().top(), d->evDataFim->geometry().top());
}

struct CasoQuadro {
    int quadro;
    const char *janela;
    const char *titulo;
};
// Names a failing case by its quadro, where gtest would otherwise show the raw bytes of the
// struct.
inline void PrintTo(const CasoQuadro &c, std::ostream *os) { *os << "quadro " << c.quadro; }
class CaptionPorQuadro : public DialogoPeriodo, public ::testing::WithParamInterface<CasoQuadro> {};

TEST_P(CaptionPorQuadro, CaptionTituloEModulo)
{
    const CasoQuadro caso = GetParam();
    TFrmQuadroGeral *d = abre(caso.quadro);
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8(caso.janela));
    // The table writes line breaks as CR LF while the panel answers with LF, so the expected text
    // is converted. Only quadro 1 has a break: "Impostos \r\nBase" becomes "Impostos \nBase".
    EXPECT_EQ(d->PnTitulo->text(), QString::fromUtf8(caso.titulo).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // The cast succeeds only for the recording module, so it also shows that the dialog used the
    // factory it was given.
    auto *modulo = qobject_cast<ModuloGravador *>(d->moduloQuadro());
    ASSERT_NE(modulo, nullptr);
    EXPECT_EQ(modulo->numeroQuadro(), caso.quadro);
    // The module must know this dialog as its owner.
    EXPECT_EQ(modulo->dono, d);
    // The module receives the database of the connection already open in the data module, not a
    // path of its own.
    EXPECT_EQ(modulo->strConn, s_base->dm()->Conexao->params().database);
    // "Legenda do quadro" is the recorder's own legend; the rest is the suffix that SetUp put in
    // place for 2024.
    EXPECT_EQ(modulo->legendaVersao(), QStringLiteral("Legenda do quadro - Planilha Saúde - Versão 2024"));
}

INSTANTIATE_TEST_SUITE_P(
    Quadros, CaptionPorQuadro,
    ::testing::Values(CasoQuadro {1, "QUADRO 1", "Receitas de Impostos \r\nBase de Cálculo para Aplicação em Saúde"},
                      CasoQuadro {2, "QUADRO 2", "Relatório das Receitas Vinculadas da Saúde"},
                      CasoQuadro {3, "QUADRO 3", "Despesas Orçamentárias com Recursos Próprios e Vinculados do Exercício e de Exercícios Anteriores"},
                      CasoQuadro {5, "QUADRO 5", "Aplicação dos Recursos Próprios em Saúde"}));

// The dialog appends the process's version suffix as it stands, not a text of its own;
// with none set (no main window shown) it appends nothing, and the module adds its own
// when it prints.
TEST_F(DialogoPeriodo, LegendaRecebeAVersaoDaPlanilhaDoProcesso)
{
    // 2031 differs from the exercise year 2024 on purpose: a suffix built by the dialog from its
    // own year would not match.
    for (const QString &sufixo : {QStringLiteral(" - Planilha Saúde - Versão 2031"), QString()}) {
        // Set before abre, because the legend is completed while the dialog is being opened.
        DefineVersaoPlanilha(sufixo);
        TFrmQuadroGeral *d = abre(1);
        auto *modulo = qobject_cast<ModuloGravador *>(d->moduloQuadro());
        ASSERT_NE(modulo, nullptr);
        EXPECT_EQ(modulo->legendaVersao(), QStringLiteral("Legenda do quadro") + sufixo);
        // abre is about to overwrite m_dialogo, so the dialog of this pass is freed here; TearDown
        // could no longer reach it.
        delete m_dialogo.data();
    }
}

TEST_F(DialogoPeriodo, QuadroInexistenteNaoCriaModuloEImprimirFalha)
{
    // There is no quadro 4 in the program's list, so no module is made for it, yet the dialog
    // still opens.
    TFrmQuadroGeral *d = abre(4);
    EXPECT_EQ(d->moduloQuadro(), nullptr);
    // A valid period within the exercise gets past the date checks, which leaves the absent module
    // as the reason for the failure.
    d->evDataIni->setText(QStringLiteral("01/01/2024"));
    d->evDataFim->setText(QStringLiteral("31/03/2024"));
    try {
        // Called directly so that the exception reaches this try block; after a mouse click it
        // would go to the application's error handler instead.
        d->BtnImprimirClick();
        FAIL() << "sem módulo, Imprimir deveria falhar";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Data Module do quadro não instanciado!"));
    }
}

struct CasoPeriodo {
    int tipo;
    int indice;
    const char *item;
    const char *inicio;
    const char *fim;
};
// The index is zero-based and shown from 1: tipo 0 with indice 2 prints "trimestre 3".
inline void PrintTo(const CasoPeriodo &c, std::ostream *os) { *os << (c.tipo ? "quadrimestre " : "trimestre ") << c.indice + 1; }
class PeriodoDeReferencia : public DialogoPeriodo, public ::testing::WithParamInterface<CasoPeriodo> {};

TEST_P(PeriodoDeReferencia, PreencheAsDatasDoExercicio)
{
    const CasoPeriodo caso = GetParam();
    TFrmQuadroGeral *d = abre(2);
    escolhe(d, caso.tipo, caso.indice);
    // The item texts are compared exactly, including the two spaces before "Agosto".
    EXPECT_EQ(d->cbMesRef->currentText(), QString::fromUtf8(caso.item));
    EXPECT_EQ(d->evDataIni->text(), QString::fromUtf8(caso.inicio));
    EXPECT_EQ(d->evDataFim->text(), QString::fromUtf8(caso.fim));
}

// A trimestre starts in month 3 * indice + 1 and a quadrimestre in 4 * indice + 1: indice 2 gives
// July for the first and September for the second. The end is the last day of the period, hence
// 30/06 and 30/04 beside 31/03.
INSTANTIATE_TEST_SUITE_P(
    Tabela, PeriodoDeReferencia,
    ::testing::Values(CasoPeriodo {0, 0, "1 - Janeiro - Fevereiro - Março", "01/01/2024", "31/03/2024"},
                      CasoPeriodo {0, 1, "2 - Abril - Maio - Junho", "01/04/2024", "30/06/2024"},
                      CasoPeriodo {0, 2, "3 - Julho -  Agosto - Setembro", "01/07/2024", "30/09/2024"},
                      CasoPeriodo {0, 3, "4 - Outubro - Novembro - Dezembro", "01/10/2024", "31/12/2024"},
                      CasoPeriodo {1, 0, "1 - Janeiro - Fevereiro - Março - Abril", "01/01/2024", "30/04/2024"},
                      CasoPeriodo {1, 1, "2 - Maio - Junho - Julho -  Agosto", "01/05/2024", "31/08/2024"},
                      CasoPeriodo {1, 2, "3 - Setembro - Outubro - Novembro - Dezembro", "01/09/2024", "31/12/2024"}));

TEST_F(DialogoPeriodo, TrocarOTipoLimpaAEscolhaEMantemAsDatas)
{
    TFrmQuadroGeral *d = abre(3);
    // Second quadrimestre, May to August. These are the dates that must still be there after the
    // kind changes.
    escolhe(d, 1, 1);
    EXPECT_EQ(d->PanelPeriodo->text(), QStringLiteral("Quadrimestre de Referência"));
    EXPECT_EQ(d->cbMesRef->count(), 3);
    clicaOpcao(d->RadioPeriodo->button(0));
    EXPECT_EQ(d->RadioPeriodo->itemIndex(), 0);
    EXPECT_EQ(d->PanelPeriodo->text(), QStringLiteral("Trimestre de Referência"));
    EXPECT_EQ(d->cbMesRef->count(), 4);
    EXPECT_EQ(d->cbMesRef->currentIndex(), -1);
    EXPECT_EQ(d->evDataIni->text(), QStringLiteral("01/05/2024"));
    EXPECT_EQ(d->evDataFim->text(), QStringLiteral("31/08/2024"));

    // A print made now carries no reference period, so it is not published.
    QTest::mouseClick(d->BtnImprimir, Qt::LeftButton);
    ASSERT_EQ(ModuloGravador::chamadas.size(), 1);
    EXPECT_EQ(ModuloGravador::chamadas[0].MesRef, QString());
    // PeriodoSelc carries the kind and not the index in the list: it is 0 for trimestre while the
    // list itself stands at -1.
    EXPECT_EQ(ModuloGravador::chamadas[0].PeriodoSelc, 0);
}

TEST_F(DialogoPeriodo, DatasVaziasMostramAMensagemEFocamAPrimeira)
{
    TFrmQuadroGeral *d = abre(1);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    CaixasGravadas caixas;
    // Only the end is filled and it has the focus, so finding the focus on the start date below
    // proves that the dialog moved it.
    d->evDataFim->setText(QStringLiteral("31/03/2024"));
    d->evDataFim->setFocus();
    QTest::mouseClick(d->BtnImprimir, Qt::LeftButton);
    ASSERT_EQ(caixas.pedidos.size(), 1);
    EXPECT_EQ(caixas.pedidos[0].texto, QStringLiteral("É Necessário Informar um intervalo Válido!"));
    // The expected value is converted to the flags type, so that flags are compared with flags and
    // not with a single enum value.
    EXPECT_EQ(caixas.pedidos[0].botoes, CaixaMensagem::Botoes(CaixaMensagem::Ok));
    EXPECT_EQ(QApplication::focusWidget(), d->evDataIni->lineEdit());
    EXPECT_TRUE(ModuloGravador::chamadas.isEmpty());

    d->evDataIni->setText(QStringLiteral("01/01/2024"));
    // The opposite gap: with a start and no end, a second message must appear and still nothing
    // may print.
    d->evDataFim->clear();
    QTest::mouseClick(d->BtnImprimir, Qt::LeftButton);
    EXPECT_EQ(caixas.pedidos.size(), 2);
    EXPECT_TRUE(ModuloGravador::chamadas.isEmpty());
}

// A date typed as soon as the field has the focus fills it, however the focus came: the
// window opening on it, a message sending the user back, a click past the zeros.
TEST_F(DialogoPeriodo, DataDigitadaAssimQueOCampoRecebeOFocoPreenche)
{
    TFrmQuadroGeral *d = abre(1);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    QLineEdit *inicio = d->evDataIni->lineEdit();
    // This focus reason imitates the window becoming active with the field already chosen, where
    // no click or Tab places the cursor.
    inicio->setFocus(Qt::ActiveWindowFocusReason);
    // Just the eight digits are typed; the field supplies the slashes.
    QTest::keyClicks(inicio, QStringLiteral("01012024"));
    EXPECT_EQ(d->evDataIni->text(), QStringLiteral("01/01/2024"));

    // Sent back with a date in it: the whole date is selected, and typing replaces it.
    inicio->clearFocus();
    // The focus was dropped first because setting it on a field that already has it changes
    // nothing, and the date would not be selected.
    inicio->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(inicio->selectedText(), QStringLiteral("01/01/2024"));
    QTest::keyClicks(inicio, QStringLiteral("15032024"));
    EXPECT_EQ(d->evDataIni->text(), QStringLiteral("15/03/2024"));

    // A click at the end of an empty field starts at the day.
    QLineEdit *fim = d->evDataFim->lineEdit();
    // Four pixels from the right edge lies beyond the text, where a plain line edit would leave
    // the cursor at the end and lose the typed digits.
    QTest::mouseClick(fim, Qt::LeftButton, Qt::NoModifier, QPoint(fim->width() - 4, fim->height() / 2));
    EXPECT_EQ(fim->cursorPosition(), 0);
    QTest::keyClicks(fim, QStringLiteral("31032024"));
    EXPECT_EQ(d->evDataFim->text(), QStringLiteral("31/03/2024"));
}

// The next dialog opens on the kind, reference period and unit of the last print.
TEST_F(DialogoPeriodo, ProximaAberturaLembraTipoReferenciaEUnidade)
{
    TFrmQuadroGeral *d = abre(3);
    escolhe(d, 1, 1);
    clicaOpcao(d->grUnid->button(1));
    QTest::mouseClick(d->BtnImprimir, Qt::LeftButton);
    ASSERT_EQ(ModuloGravador::chamadas.size(), 1);
    // Deleted at once so that the first dialog is gone before the next opens; m_dialogo turns null
    // by itself.
    delete d;

    // Opened for another quadro than the one printed (1 after 3): what is remembered is common to
    // all of them.
    TFrmQuadroGeral *outro = abre(1);
    EXPECT_EQ(outro->RadioPeriodo->itemIndex(), 1);
    EXPECT_EQ(outro->PanelPeriodo->text(), QStringLiteral("Quadrimestre de Referência"));
    EXPECT_EQ(outro->cbMesRef->currentIndex(), 1);
    // The period's dates are filled in again along with the reference, so the user can print
    // without choosing anything.
    EXPECT_EQ(outro->evDataIni->text(), QStringLiteral("01/05/2024"));
    EXPECT_EQ(outro->evDataFim->text(), QStringLiteral("31/08/2024"));
    EXPECT_EQ(outro->grUnid->itemIndex(), 1);
}

struct CasoDataIrreal {
    const char *inicio;
    const char *fim;
    // The date the message must quote, which tells whether the start or the end was blamed.
    const char *citada;
};
inline void PrintTo(const CasoDataIrreal &c, std::ostream *os) { *os << c.citada; }
class DataIrreal : public DialogoPeriodo, public ::testing::WithParamInterface<CasoDataIrreal> {};

TEST_P(DataIrreal, MensagemClaraAntesDeImprimir)
{
    const CasoDataIrreal caso = GetParam();
    TFrmQuadroGeral *d = abre(1);
    CaixasGravadas caixas;
    d->evDataIni->setText(QString::fromUtf8(caso.inicio));
    d->evDataFim->setText(QString::fromUtf8(caso.fim));
    // The handler is called directly: the test is about the message, so no click or active window
    // is needed.
    d->BtnImprimirClick();
    ASSERT_EQ(caixas.pedidos.size(), 1);
    EXPECT_EQ(caixas.pedidos[0].titulo, QStringLiteral("Atenção"));
    EXPECT_TRUE(caixas.pedidos[0].texto.contains(QString::fromUtf8(caso.citada))) << caixas.pedidos[0].texto.toStdString();
    EXPECT_TRUE(caixas.pedidos[0].texto.contains(QStringLiteral("não é uma data válida")));
    EXPECT_TRUE(ModuloGravador::chamadas.isEmpty());
}

// 00/05/2024 shows that a partly zero date counts as invalid, not as empty. 29/02/2023 is unreal
// because 2023 is not a leap year; it is also outside the exercise of 2024, so the validity check
// has to come before the year check.
INSTANTIATE_TEST_SUITE_P(Tabela, DataIrreal,
                         ::testing::Values(CasoDataIrreal {"31/02/2024", "31/03/2024", "31/02/2024"},
                                           CasoDataIrreal {"01/01/2024", "99/99/9999", "99/99/9999"},
                                           CasoDataIrreal {"00/05/2024", "31/05/2024", "00/05/2024"},
                                           CasoDataIrreal {"29/02/2023", "31/03/2023", "29/02/2023"}));

TEST_F(DialogoPeriodo, ImprimirPassaOsArgumentosAoModulo)
{
    TFrmQuadroGeral *d = abre(5);
    escolhe(d, 1, 1);
    clicaOpcao(d->grUnid->button(1));
    QTest::mouseClick(d->BtnImprimir, Qt::LeftButton);
    ASSERT_EQ(ModuloGravador::chamadas.size(), 1);
    // A copy, since the second print below adds to the list and could move its elements.
    const ChamadaImprime c = ModuloGravador::chamadas[0];
    EXPECT_EQ(c.quadro, 5);
    EXPECT_EQ(c.grUnidIndex, 1);
    EXPECT_EQ(c.dataIniText, QStringLiteral("01/05/2024"));
    EXPECT_EQ(c.dataFimText, QStringLiteral("31/08/2024"));
    // The module gets every date twice, as the text on screen and as a QDate, and the two must
    // agree.
    EXPECT_EQ(c.dataIniDate, QDate(2024, 5, 1));
    EXPECT_EQ(c.dataFimDate, QDate(2024, 8, 31));
    EXPECT_TRUE(c.imprimir);
    EXPECT_EQ(c.MesRef, QStringLiteral("2 - Maio - Junho - Julho -  Agosto"));
    // 1 is the quadrimestre option of the radio group.
    EXPECT_EQ(c.PeriodoSelc, 1);
    // The dialog stays open for further prints, on the same module.
    EXPECT_TRUE(d->isVisible());
    clicaOpcao(d->grUnid->button(0));
    QTest::mouseClick(d->BtnImprimir, Qt::LeftButton);
    ASSERT_EQ(ModuloGravador::chamadas.size(), 2);
    EXPECT_EQ(ModuloGravador::chamadas[1].grUnidIndex, 0);
    // The second print reused the module made when the dialog opened.
    EXPECT_EQ(ModuloGravador::criados, 1);
}

TEST_F(DialogoPeriodo, DatasDigitadasAMaoForaDeReferenciaSeguemComoEstao)
{
    TFrmQuadroGeral *d = abre(2);
    d->evDataIni->lineEdit()->setFocus();
    // Typing fills the mask from the cursor onward, so it has to start at the day.
    d->evDataIni->lineEdit()->setCursorPosition(0);
    // Typed with slashes here and without them for the end date; both ways must fill the field
    // alike.
    QTest::keyClicks(d->evDataIni->lineEdit(), QStringLiteral("15/02/2024"));
    d->evDataFim->lineEdit()->setCursorPosition(0);
    QTest::keyClicks(d->evDataFim->lineEdit(), QStringLiteral("01082024"));
    QTest::mouseClick(d->BtnImprimir, Qt::LeftButton);
    ASSERT_EQ(ModuloGravador::chamadas.size(), 1);
    EXPECT_EQ(ModuloGravador::chamadas[0].dataIniText, QStringLiteral("15/02/2024"));
    EXPECT_EQ(ModuloGravador::chamadas[0].dataFimText, QStringLiteral("01/08/2024"));
    EXPECT_EQ(ModuloGravador::chamadas[0].dataIniDate, QDate(2024, 2, 15));
    EXPECT_EQ(ModuloGravador::chamadas[0].dataFimDate, QDate(2024, 8, 1));
    // No item was chosen in the list, so the module receives the dates with an empty reference.
    EXPECT_EQ(ModuloGravador::chamadas[0].MesRef, QString());
}

// An end before the start, or a date of another year than the exercise's (2024), is
// refused before anything prints: the message names the date to fix, which takes the focus.
struct CasoPeriodoRecusado {
    const char *inicio;
    const char *fim;
    // The part of the message that must appear, with the offending date in it.
    const char *trecho;
    // Says which field must end up with the focus: true for the end date, false for the start.
    bool focoNoFim;
};
inline void PrintTo(const CasoPeriodoRecusado &c, std::ostream *os) { *os << c.inicio << " a " << c.fim; }
class PeriodoRecusado : public DialogoPeriodo, public ::testing::WithParamInterface<CasoPeriodoRecusado> {};

TEST_P(PeriodoRecusado, MensagemNomeiaADataEFocaNela)
{
    const CasoPeriodoRecusado caso = GetParam();
    TFrmQuadroGeral *d = abre(1);
    d->activateWindow();
    // Without an active window focusWidget would not answer with the dialog's field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    CaixasGravadas caixas;
    d->evDataIni->setText(QString::fromUtf8(caso.inicio));
    d->evDataFim->setText(QString::fromUtf8(caso.fim));
    QTest::mouseClick(d->BtnImprimir, Qt::LeftButton);
    ASSERT_EQ(caixas.pedidos.size(), 1);
    EXPECT_EQ(caixas.pedidos[0].titulo, QStringLiteral("Atenção"));
    EXPECT_TRUE(caixas.pedidos[0].texto.contains(QString::fromUtf8(caso.trecho))) << caixas.pedidos[0].texto.toStdString();
    // The date to be corrected takes the focus from the print button that was just clicked.
    EXPECT_EQ(QApplication::focusWidget(), (caso.focoNoFim ? d->evDataFim : d->evDataIni)->lineEdit());
    EXPECT_TRUE(ModuloGravador::chamadas.isEmpty());
}

// The first pair lies within 2024 and fails by its order alone. In the second both dates are out
// of the exercise and the start is the one named, so it is checked first. The last start,
// 31/12/2023, misses the exercise by a single day.
INSTANTIATE_TEST_SUITE_P(Tabela, PeriodoRecusado,
                         ::testing::Values(CasoPeriodoRecusado {"30/09/2024", "01/08/2024", "A data final (01/08/2024) é anterior à inicial (30/09/2024)", true},
                                           CasoPeriodoRecusado {"01/01/9999", "31/12/9999", "A data inicial (01/01/9999) está fora do exercício de 2024", false},
                                           CasoPeriodoRecusado {"01/01/2024", "31/01/2025", "A data final (31/01/2025) está fora do exercício de 2024", true},
                                           CasoPeriodoRecusado {"31/12/2023", "31/03/2024", "A data inicial (31/12/2023) está fora do exercício de 2024", false}));

TEST_F(DialogoPeriodo, ErroDoModuloDeixaODialogoAbertoEUtilizavel)
{
    QList<QString> tratados;
    // The click hands an exception from the module to this handler. It arrives as an
    // exception_ptr, so it has to be thrown again to read its message.
    AplicacaoVelsaro::instancia()->defineTratador([&](QObject *, std::exception_ptr erro) {
        try {
            std::rethrow_exception(erro);
        } catch (const Error &e) {
            tratados << e.message();
        }
    });
    TFrmQuadroGeral *d = abre(3);
    escolhe(d, 0, 0);
    // Makes the recorder fail with this text when it prints. It is static, so it keeps failing
    // until it is cleared below.
    ModuloGravador::falha = QStringLiteral("Table unknown CONDIA_TCE");
    QTest::mouseClick(d->BtnImprimir, Qt::LeftButton);
    ASSERT_EQ(tratados.size(), 1);
    EXPECT_EQ(tratados[0], QStringLiteral("Table unknown CONDIA_TCE"));
    EXPECT_TRUE(d->isVisible());
    ModuloGravador::falha.clear();
    QTest::mouseClick(d->BtnImprimir, Qt::LeftButton);
    // The failed attempt was recorded too, so the good print makes it two calls, while the number
    // of handled errors stays at one.
    EXPECT_EQ(ModuloGravador::chamadas.size(), 2);
    EXPECT_EQ(tratados.size(), 1);
    // The handler captures the local list by reference, so it must be removed before this function
    // returns.
    AplicacaoVelsaro::instancia()->defineTratador({});
}

TEST_F(DialogoPeriodo, SairFechaELiberaDialogoEModulo)
{
    QPointer<TFrmQuadroGeral> d = abre(1);
    // Shows that a module was alive beforehand, so the empty list at the end means it was freed.
    ASSERT_EQ(ModuloGravador::vivos.size(), 1);
    QTest::mouseClick(d->btncancel, Qt::LeftButton);
    // Closing only schedules the deletion; this delivers it, so that the pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(ModuloGravador::vivos.isEmpty());
}

TEST_F(DialogoPeriodo, EscFechaELiberaDialogoEModulo)
{
    QPointer<TFrmQuadroGeral> d = abre(2);
    ASSERT_EQ(ModuloGravador::vivos.size(), 1);
    // From a date edit, as the user presses it.
    QTest::keyClick(d->evDataIni->lineEdit(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(ModuloGravador::vivos.isEmpty());
    // Leaving with Esc must not print anything on the way out.
    EXPECT_TRUE(ModuloGravador::chamadas.isEmpty());
}

TEST_F(DialogoPeriodo, EnterImprimeMasNoSairFecha)
{
    QPointer<TFrmQuadroGeral> d = abre(1);
    // Fills in a valid period, so that Enter leads to a print and not to the message about empty
    // dates.
    escolhe(d, 0, 0);
    // Enter in a field presses the default button.
    QTest::keyClick(d->evDataFim->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(ModuloGravador::chamadas.size(), 1);
    EXPECT_TRUE(d->isVisible());
    // On "Sair" it presses "Sair": nothing is printed and the dialog goes.
    QTest::keyClick(d->btncancel, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Still the one call made from the date field: "Sair" took the key itself, ahead of the
    // default button.
    EXPECT_EQ(ModuloGravador::chamadas.size(), 1);
    EXPECT_TRUE(d.isNull());
}

// ---- the keyboard -----------------------------------------------------------------

// Tab visits the dialog in reading order, each radio group being one stop.
TEST_F(DialogoPeriodo, TabNaOrdemDeLeitura)
{
    TFrmQuadroGeral *d = abre(1);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->RadioPeriodo->button(0)->setFocus(Qt::TabFocusReason);
    // Eight stops plus the first one again, so the loop also checks that Tab wraps from "Sair"
    // back to the top. Each radio group appears once, by its chosen button.
    const QList<QWidget *> esperado {d->RadioPeriodo->button(0), d->cbMesRef,       d->evDataIni->lineEdit(), d->evDataFim->lineEdit(),
                                     d->grUnid->button(0),       d->BtnLayouts,     d->BtnImprimir,           d->btncancel,
                                     d->RadioPeriodo->button(0)};
    for (int i = 0; i < esperado.size(); ++i) {
        EXPECT_EQ(QApplication::focusWidget(), esperado.at(i)) << "parada " << i << ": "
                                                                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() + " (" + QApplication::focusWidget()->metaObject()->className() + ")" : "nenhum");
        // The key goes to whichever control has the focus now, so after a wrong stop the walk
        // continues from there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Shift+Tab goes back the same way.
    d->btncancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d->btncancel, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), d->BtnImprimir);
    QTest::keyClick(d->BtnImprimir, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), d->BtnLayouts);
    QTest::keyClick(d->BtnLayouts, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), d->grUnid->button(0));
}

// The arrows choose inside a radio group (focus and choice move together), and the group
// stays one Tab stop on the chosen option.
TEST_F(DialogoPeriodo, SetasEscolhemAOpcao)
{
    TFrmQuadroGeral *d = abre(1);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->grUnid->button(0)->setFocus(Qt::TabFocusReason);
    // The key moves both focus and choice, so no space or click is needed to confirm the option.
    QTest::keyClick(d->grUnid->button(0), Qt::Key_Right);
    EXPECT_EQ(d->grUnid->itemIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), d->grUnid->button(1));
    QTest::keyClick(d->grUnid->button(1), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d->BtnLayouts);
    QTest::keyClick(d->BtnLayouts, Qt::Key_Backtab);
    // Coming back, Tab order must stop on the option chosen with the arrow, not on the group's
    // first button.
    EXPECT_EQ(QApplication::focusWidget(), d->grUnid->button(1));
    QTest::keyClick(d->grUnid->button(1), Qt::Key_Left);
    EXPECT_EQ(d->grUnid->itemIndex(), 0);

    d->RadioPeriodo->button(0)->setFocus(Qt::TabFocusReason);
    // Down works as Right does, even with two options side by side. The choice has the same effect
    // as a click: three quadrimestres in the list and a new caption.
    QTest::keyClick(d->RadioPeriodo->button(0), Qt::Key_Down);
    EXPECT_EQ(d->RadioPeriodo->itemIndex(), 1);
    EXPECT_EQ(d->cbMesRef->count(), 3);
    EXPECT_EQ(d->PanelPeriodo->text(), QStringLiteral("Quadrimestre de Referência"));
}

// An empty date's calendar opens in the exercise year; the end date's, on the start date.
TEST_F(DialogoPeriodo, CalendarioAbreNoAnoDoExercicio)
{
    TFrmQuadroGeral *d = abre(1);
    ASSERT_EQ(d->clienteExercicio(), 2024);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->evDataIni->lineEdit()->setFocus();
    // Alt+Down opens the calendar here and F4 does so for the end date below, so both shortcuts
    // are covered.
    QTest::keyClick(d->evDataIni->lineEdit(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(d->evDataIni->calendar(), nullptr);
    EXPECT_EQ(d->evDataIni->calendar()->selectedDate(), TFrmQuadroGeral::DataInicialCalendario(2024));
    // Checks the year by itself, because the line above compares with the very function that
    // supplies the date.
    EXPECT_EQ(d->evDataIni->calendar()->selectedDate().year(), 2024);
    // Enter takes the day shown; the keys reach the calendar's grid, which has the focus.
    QWidget *grade = d->evDataIni->calendar()->focusProxy();
    ASSERT_NE(grade, nullptr);
    QTest::keyClick(grade, Qt::Key_Return);
    EXPECT_EQ(d->evDataIni->date(), TFrmQuadroGeral::DataInicialCalendario(2024));

    d->evDataIni->setText(QStringLiteral("15/03/2024"));
    d->evDataFim->lineEdit()->setFocus();
    QTest::keyClick(d->evDataFim->lineEdit(), Qt::Key_F4);
    ASSERT_NE(d->evDataFim->calendar(), nullptr);
    // The end date is still empty, so its calendar opens on the start date and not on the day
    // given by DataInicialCalendario.
    EXPECT_EQ(d->evDataFim->calendar()->selectedDate(), QDate(2024, 3, 15));
    // Esc must close the calendar alone: the end date stays empty and the dialog remains open.
    QTest::keyClick(d->evDataFim->calendar(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The calendar exists only while it is open, and its deletion is deferred, so the line above
    // must run first.
    EXPECT_EQ(d->evDataFim->calendar(), nullptr);
    EXPECT_TRUE(d->evDataFim->isEmpty());
    EXPECT_TRUE(d->isVisible());
}

TEST(DataInicialCalendario, DiaEMesDeHojeNoExercicio)
{
    const QDate hoje = QDate::currentDate();
    const QDate d = TFrmQuadroGeral::DataInicialCalendario(2023);
    EXPECT_EQ(d.year(), 2023);
    EXPECT_EQ(d.month(), hoje.month());
    // Not an equality, because 29 February has no counterpart in 2023 and a smaller day has to be
    // used when the test runs on that date.
    EXPECT_LE(d.day(), hoje.day());
    // Year 0 stands for no exercise, and the answer is then today's date unchanged.
    EXPECT_EQ(TFrmQuadroGeral::DataInicialCalendario(0), hoje);
}

// ---- message boxes on screen --------------------------------------------------------

// The lines of a box's text as its label lays them out.
QStringList linhasNaTela(QMessageBox *caixa)
{
    QStringList linhas;
    // This is the object name Qt gives to the text label inside a QMessageBox, which has no public
    // accessor.
    auto *rotulo = caixa->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    // An empty result means the label was not found; the callers assert on the number of lines, so
    // this cannot pass unnoticed.
    if (!rotulo)
        return linhas;
    const int largura = rotulo->contentsRect().width();
    // QTextLayout lays out a single paragraph and does not break at a newline, so the text is
    // split first.
    for (const QString &paragrafo : rotulo->text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragrafo, rotulo->font());
        QTextOption opcao;
        opcao.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(opcao);
        layout.beginLayout();
        // Lines are made until createLine answers with an invalid one. Each needs its width before
        // the next is created, since the width decides where the next one starts.
        for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
            linha.setLineWidth(largura);
            // U+2060 is the invisible word joiner, which forbids a break at its place. It is
            // removed so that a search for "dd/mm/aaaa" finds the text as it is read.
            linhas << paragrafo.mid(linha.textStart(), linha.textLength()).remove(QChar(0x2060));
        }
        layout.endLayout();
    }
    return linhas;
}

// What is kept of a box after it has closed, since the widget itself cannot be relied on by then.
struct CaixaVista {
    QString titulo;
    int largura = 0;
    QStringList linhas;
};

// Runs `acao`, which opens a box on screen, and answers what the box looked like.
CaixaVista caixaMostrada(const std::function<void()> &acao)
{
    CaixaVista vista;
    // Arranged before acao runs, because acao blocks until the box is closed.
    QuandoModal([&](QWidget *modal) {
        auto *caixa = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(caixa, nullptr);
        vista.titulo = caixa->windowTitle();
        vista.largura = caixa->width();
        // Measured while the box is on screen, when its label has its final width.
        vista.linhas = linhasNaTela(caixa);
        // Ends the box's modal run, which lets acao return.
        caixa->accept();
    });
    acao();
    return vista;
}

TEST_F(DialogoPeriodo, CaixaLargaParaOTituloEDataSemQuebra)
{
    TFrmQuadroGeral *d = abre(1);
    // Both dates are still empty, so the click brings up the message that asks for an interval.
    const CaixaVista vazia = caixaMostrada([&] { d->BtnImprimir->click(); });
    EXPECT_EQ(vazia.titulo, QStringLiteral("Módulo Saúde (Plano de Rizazo Audesp)"));
    // The box has to be at least wide enough for its title, even if the text would need less.
    EXPECT_GE(vazia.largura, CaixaMensagem::larguraMinimaParaTitulo(vazia.titulo));

    d->evDataIni->setText(QStringLiteral("31/02/2024"));
    d->evDataFim->setText(QStringLiteral("31/03/2024"));
    const CaixaVista invalida = caixaMostrada([&] { d->BtnImprimir->click(); });
    ASSERT_FALSE(invalida.linhas.isEmpty());
    // Picks the lines holding the start of the date format. Had the box wrapped after "dd/", that
    // line would be found but would lack the rest, and the next check would fail.
    const QStringList comFormato = invalida.linhas.filter(QStringLiteral("dd/"));
    ASSERT_EQ(comFormato.size(), 1) << invalida.linhas.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(comFormato.first().contains(QStringLiteral("dd/mm/aaaa")));
    EXPECT_TRUE(ModuloGravador::chamadas.isEmpty());
}

// However the box wraps a long text, no line ends inside a date or a date format.
TEST(CaixaNaTela, BarraEntreCaracteresNuncaTerminaLinha)
{
    QString texto;
    // 40 repetitions of 29 characters give 1160, enough to wrap many times and bring line ends
    // close to many slashes.
    for (int i = 0; i < 40; ++i)
        texto += QStringLiteral("de 01/01/2024 até dd/mm/aaaa ");
    const CaixaVista vista = caixaMostrada([&] {
        // Calls the on-screen presentation directly, with no parent window, so the text can be
        // chosen freely.
        CaixaMensagem::apresentaNaTela({nullptr, texto, QStringLiteral("Atenção"), CaixaMensagem::Icone::Aviso, CaixaMensagem::Ok, CaixaMensagem::Ok});
    });
    // With a single line there would be no wrapping to judge and the loop would prove nothing, so
    // the test stops here.
    ASSERT_GT(vista.linhas.size(), 1);
    for (const QString &linha : vista.linhas)
        EXPECT_FALSE(linha.trimmed().endsWith(QLatin1Char('/'))) << linha.toStdString();
}

} // namespace
