// The windows of the journal's check and of a value's origin, offscreen over the reference
// journal: the check lists every reason in its order; the origin shows one row per posting
// and the total that the quadro's cell holds.
#include "ambiente.h"

#include "data/TClientDataSet.h"
#include "platform/report/report.h"
#include "reports/LegendasQuadros.h"
#include "reports/ModuloQuadroBase.h"
#include "shell/AguardeVista.h"
#include "shell/JanelaConferencia.h"
#include "shell/JanelaOrigem.h"
#include "shell/JanelasDesktop.h"
#include "support/bancoteste.h"
#include "support/diariogolden.h"
#include "platform/report/reportpreview.h"
#include "quadros/Periodo.h"
#include "diagnostics/caixamensagem.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QLocale>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>

#include <cmath>
#include <gtest/gtest.h>

namespace {
// The suite's windows all read one reference journal, loaded once and kept in a static pointer.
// The tests take just its path and give each window or calculation its own AcessoBanco. They move
// dates and close dialogs but write nothing to the journal, so their order does not matter. A test
// that needs other postings must build its own base, or the counts the others rely on would
// change.
class JanelasOrigem : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_base = new BaseDoTeste;
        carregaDiarioGolden(s_base->banco());
    }
    static void TearDownTestSuite()
    {
        delete s_base;
        // The parameterised suite derived from this fixture runs the same set-up and tear-down
        // again, so the pointer is cleared before a second base takes its place.
        s_base = nullptr;
    }
    static BaseDoTeste *s_base;
};
BaseDoTeste *JanelasOrigem::s_base = nullptr;

TEST_F(JanelasOrigem, ConferenciaListaTodosOsMotivos)
{
    JanelaConferencia janela(AcessoBanco{s_base->banco().path()});
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Conferência do Diário"));
    // Read before confere() runs, so this is the date the window starts with, not one left by a
    // check.
    EXPECT_EQ(janela.dataFinal()->date().year(), 2024);
    janela.confere();
    const QStringList codigos = ConferenciaDiario::Codigos();
    // The row count has to stop the test when it differs: item() gives null for a row that is not
    // there, and the loop dereferences it.
    ASSERT_EQ(janela.tabela()->rowCount(), codigos.size());
    for (int i = 0; i < codigos.size(); ++i)
        EXPECT_EQ(janela.tabela()->item(i, 0)->text(), codigos.at(i));
}

// "Cancelar" on the waiting window of a check: the check ends without a word of failure and
// the table of the previous check stays, with its date.
TEST_F(JanelasOrigem, ConferenciaCanceladaMantemATabelaAnterior)
{
    JanelaConferencia janela(AcessoBanco{s_base->banco().path()});
    janela.show();
    janela.confere();
    // The end date and the table's text are copied now, because the second check runs on the same
    // window and could replace both.
    const QDate anterior = janela.resultado().fim;
    QStringList tabela;
    // Columns 2 and 3 hold a reason's count and sum; joined by a bar they make one comparable
    // string per row.
    for (int r = 0; r < janela.tabela()->rowCount(); ++r)
        tabela << janela.tabela()->item(r, 2)->text() + QLatin1Char('|') + janela.tabela()->item(r, 3)->text();
    // Without rows, the comparison at the end would hold between two empty lists and prove
    // nothing.
    ASSERT_FALSE(tabela.isEmpty());

    // Created after the first check, so the list covers just the boxes asked for during the
    // cancelled one.
    CaixasGravadas caixas;
    // Two months back makes the second period differ from the first; if the check ran to its end,
    // resultado().fim would move away from anterior and the test would see it.
    janela.dataFinal()->setDate(anterior.addMonths(-2));
    bool cancelou = false;
    QTimer relogio;
    // confere() does not return until the check ends or is cancelled, so the click has to come
    // from a timer that fires while it waits. The flag keeps it to one click, even if the button
    // is still visible at a later tick.
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<TfrmAguardeVista *>(w); v && v->BtnCancelar->isVisible() && !cancelou) {
                QTest::mouseClick(v->BtnCancelar, Qt::LeftButton);
                cancelou = true;
            }
    });
    // A zero interval fires on each pass of the event loop, which gives the click its chance as
    // soon as the button shows. The timer must be running before confere() is entered.
    relogio.start(0);
    janela.confere();
    relogio.stop();
    // Guards the checks below: a check that finished before the click would otherwise be taken for
    // a cancelled one.
    EXPECT_TRUE(cancelou);
    EXPECT_TRUE(caixas.pedidos.isEmpty());
    EXPECT_EQ(janela.resultado().fim, anterior);
    QStringList depois;
    for (int r = 0; r < janela.tabela()->rowCount(); ++r)
        depois << janela.tabela()->item(r, 2)->text() + QLatin1Char('|') + janela.tabela()->item(r, 3)->text();
    EXPECT_EQ(depois, tabela);
}

// Enter on a reason lists its postings, as a double-click does, with their count and sums.
TEST_F(JanelasOrigem, EnterNumMotivoListaSeusLancamentosComTotal)
{
    JanelaConferencia janela(AcessoBanco{s_base->banco().path()});
    janela.show();
    janela.confere();
    // The search stops at the first reason with a count above zero, since one without postings has
    // nothing to list. With counts 0, 0, 3 it gives row 2; with none above zero it stays -1 and
    // the assertion ends the test.
    int linha = -1;
    for (int i = 0; i < janela.tabela()->rowCount() && linha < 0; ++i)
        if (janela.tabela()->item(i, 2)->text().toLongLong() > 0)
            linha = i;
    ASSERT_GE(linha, 0);
    const QString quantidade = janela.tabela()->item(linha, 2)->text();
    janela.tabela()->setFocus();
    // The key goes to the table, and the current cell tells it which reason is meant, so the cell
    // must be set before the key is sent.
    janela.tabela()->setCurrentCell(linha, 0);
    QString titulo, total;
    // A row count cannot be -1, so if the list's table is not found the comparison with the
    // reason's count fails.
    int linhasMostradas = -1;
    // The list opens modal and holds up keyClick() until it is closed. The reading and the
    // reject() are therefore scheduled beforehand, and the values are copied out because the
    // dialog is gone when the key press returns.
    QTimer::singleShot(50, [&] {
        auto *lista = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(lista);
        titulo = lista->windowTitle();
        if (auto *rotulo = lista->findChild<QLabel *>(QStringLiteral("totalLancamentos")))
            total = rotulo->text();
        if (auto *t = lista->findChild<QTableWidget *>(QStringLiteral("tabelaLancamentos")))
            linhasMostradas = t->rowCount();
        lista->reject();
    });
    QTest::keyClick(janela.tabela(), Qt::Key_Return);
    EXPECT_EQ(titulo, QStringLiteral("Conferência do Diário - %1").arg(janela.tabela()->item(linha, 0)->text()));
    // Compared as text because quantidade is the cell's own string; the list must show as many
    // rows as the reason counted.
    EXPECT_EQ(QString::number(linhasMostradas), quantidade);
    EXPECT_TRUE(total.startsWith(quantidade + QStringLiteral(" lançamentos · Débito: "))) << total.toStdString();
    // Column 3 of the reason's row is its sum, and the same formatted amount has to appear in the
    // list's total.
    EXPECT_TRUE(total.contains(janela.tabela()->item(linha, 3)->text())) << total.toStdString();
}

TEST_F(JanelasOrigem, OrigemMostraOsLancamentosEOTotal)
{
    // No conjunto is set here, unlike in the tests that follow, so the calculation has to find the
    // dataset from the quadro's number.
    PedidoOrigem pedido;
    pedido.acesso = AcessoBanco{s_base->banco().path()};
    pedido.quadro = 3;
    pedido.linha = 1;
    pedido.coluna = QStringLiteral("EMPENHADO");
    pedido.fim = QDate(2024, 5, 31);
    const ResultadoOrigem r = OrigemQuadro::Calcula(pedido);
    ASSERT_FALSE(r.lancamentos.isEmpty());
    // The postings are summed in whole centavos while the cell is a floating-point amount, so the
    // product is rounded, not cut: 0.29 * 100 gives 28.999..., which truncation would turn into 28
    // instead of 29.
    EXPECT_EQ(r.totalCentavos, std::llround(r.valorQuadro * 100));
    JanelaOrigem janela(r);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("De onde vem este valor?"));
    EXPECT_EQ(janela.tabela()->model()->rowCount(), r.lancamentos.size());
    // The rows kept compactly, as "De onde vem este valor?" asks for them: the same table.
    JanelaOrigem compacta(OrigemQuadro::CalculaCompacta(pedido));
    const QAbstractItemModel *a = janela.tabela()->model();
    const QAbstractItemModel *b = compacta.tabela()->model();
    // Equal dimensions come first, so that every index the loop builds exists in both models.
    ASSERT_EQ(b->rowCount(), a->rowCount());
    ASSERT_EQ(b->columnCount(), a->columnCount());
    for (int l = 0; l < a->rowCount(); ++l)
        for (int c = 0; c < a->columnCount(); ++c)
            EXPECT_EQ(b->index(l, c).data().toString(), a->index(l, c).data().toString()) << l << "," << c;
    auto *total = janela.findChild<QLabel *>(QStringLiteral("lblTotal"));
    ASSERT_NE(total, nullptr);
    // The expected total is written with Brazilian separators and two decimals, as 1234.5 becomes
    // "1.234,50"; the process's own locale plays no part.
    EXPECT_TRUE(total->text().contains(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(r.total(), 'f', 2))) << total->text().toStdString();
}

// The window speaks the quadro's words: the column's heading, the row clicked as its line
// prints it (for Quadros 2 and 3 its codes and name, not the section heading above it), and
// Portuguese headings over the postings.
struct CasoPalavras {
    int quadro;
    // The dataset's internal name: it selects the data in the request, and must not show in the
    // window's text.
    const char *conjunto;
    const char *coluna;
    // The column's heading as the window should write it, in UTF-8, hence fromUtf8 where it is
    // compared.
    const char *legenda;
    // The row's line from the dataset's fields.
    std::function<QString(const TClientDataSet &)> linha;
};

class PalavrasDaOrigem : public JanelasOrigem, public ::testing::WithParamInterface<CasoPalavras> {};

// Builds the expected line from the data itself. Trimming keeps padding in a field from showing up
// as extra spaces between the joined codes.
QString campo(const TClientDataSet &cds, const char *nome)
{
    return cds.value(QString::fromLatin1(nome)).toString().trimmed();
}

// The expected words come from the quadro's own dataset: it is generated, searched for a row that
// has an origin, and that row is then compared with what the window writes.
TEST_P(PalavrasDaOrigem, ColunaLinhaECabecalhosDoQuadro)
{
    const CasoPalavras caso = GetParam();
    const QDate fim(2024, 5, 31);
    const AcessoBanco acesso {s_base->banco().path()};
    auto modulo = CriaModuloQuadro(caso.quadro, nullptr, acesso);
    // The cast is unchecked, so it holds as long as CriaModuloQuadro returns modules derived from
    // ModuloQuadroBase. The pointer is borrowed: modulo keeps ownership.
    auto *base = static_cast<ModuloQuadroBase *>(modulo.get());
    // The datasets must be generated before they are searched, and for the same end date as the
    // request, so that row numbers mean the same in both.
    ASSERT_TRUE(base->GeraDados(fim));
    TClientDataSet *cds = nullptr;
    // A quadro can have several datasets, as Quadro 5 does here with cdsQ5A and cdsQ5C, so the one
    // wanted is picked by name.
    for (const auto &ds : base->dataSets())
        if (ds.first == QLatin1String(caso.conjunto))
            cds = ds.second;
    ASSERT_NE(cds, nullptr);

    // The first row whose cell is a sum of postings.
    PedidoOrigem pedido;
    pedido.acesso = acesso;
    pedido.quadro = caso.quadro;
    pedido.conjunto = QString::fromLatin1(caso.conjunto);
    pedido.coluna = QString::fromLatin1(caso.coluna);
    pedido.fim = fim;
    std::optional<ResultadoOrigem> r;
    // CelulaSemOrigem means "try the next row"; any other exception ends the test. The row is set
    // inside the body, so the final ++linha does not disturb it: if rows 1 and 2 throw and row 3
    // answers, the counter leaves at 4 but pedido.linha is still 3.
    for (int linha = 1; linha <= cds->recordCount() && !r; ++linha) {
        pedido.linha = linha;
        try {
            r = OrigemQuadro::Calcula(pedido);
        } catch (const CelulaSemOrigem &) {
        }
    }
    ASSERT_TRUE(r.has_value());
    // Record numbers and the request's rows both count from 1, so the dataset can be placed
    // straight on the row found; caso.linha reads its fields from there.
    cds->setRecNo(pedido.linha);

    JanelaOrigem janela(*r);
    auto *celula = janela.findChild<QLabel *>(QStringLiteral("lblCelula"));
    ASSERT_NE(celula, nullptr);
    EXPECT_EQ(celula->text(), QStringLiteral("Quadro %1 - %2 (até 31/05/2024, R$ 1)").arg(caso.quadro).arg(QString::fromUtf8(caso.legenda)));
    EXPECT_FALSE(celula->text().contains(QLatin1String(caso.conjunto)));
    auto *linha = janela.findChild<QLabel *>(QStringLiteral("lblLinha"));
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->text(), caso.linha(*cds));

    QStringList cabecalhos;
    for (int c = 0; c < janela.tabela()->model()->columnCount(); ++c)
        cabecalhos << janela.tabela()->model()->headerData(c, Qt::Horizontal).toString();
    for (const char *esperado : {"Lançamento", "Data", "Conta contábil", "Débito", "Crédito", "Contribuição"})
        EXPECT_TRUE(cabecalhos.contains(QString::fromUtf8(esperado))) << esperado << " em " << cabecalhos.join(QLatin1Char('|')).toStdString();
    for (const char *nome : {"PK_CONDIA_TCE", "BALCO", "CODRE", "CONTRIBUICAO", "DEBIT", "CREDI"})
        EXPECT_FALSE(cabecalhos.contains(QString::fromLatin1(nome))) << nome;
    // The revenue heading is expected for Quadros 1 and 2 and for cdsQ5A. The two expenditure
    // cases, Quadro 3 and cdsQ5C, must not have it, which is why equality is tested and not mere
    // presence.
    const bool receita = caso.quadro != 3 && QLatin1String(caso.conjunto) != QLatin1String("cdsQ5C");
    EXPECT_EQ(cabecalhos.contains(QStringLiteral("Receita")), receita);
}

// Test names join the number and the dataset, as in Quadro5_cdsQ5A, because Quadro 5 appears twice
// and names in a suite must be unique.
INSTANTIATE_TEST_SUITE_P(
    Quadros, PalavrasDaOrigem,
    ::testing::Values(
        CasoPalavras {1, "cdsQ1", "ACUMULADO", "Arrecadação até o Período", [](const TClientDataSet &c) { return campo(c, "TITULO"); }},
        CasoPalavras {2, "cdsQ2", "ACUMULADO", "Arrecadação até o Período",
                      [](const TClientDataSet &c) {
                          // The codes are joined by single spaces and the name follows a dash:
                          // codes 1, 2, 3 and 4 with the name X give "1 2 3 4 - X".
                          return QStringList {campo(c, "FONGRUPO"), campo(c, "VINGRUPO"), campo(c, "VINCODIGO"), campo(c, "CODRE")}.join(QLatin1Char(' ')) +
                                 QStringLiteral(" - ") + campo(c, "NOMRE");
                      }},
        CasoPalavras {3, "cdsQ3", "EMPENHADO", "Despesa Empenhada",
                      [](const TClientDataSet &c) {
                          return QStringList {campo(c, "FUNCAO"), campo(c, "SUBFUNCAO"), campo(c, "FONGRUPO"), campo(c, "VINGRUPO"), campo(c, "VINCODIGO"),
                                              campo(c, "CATEC")}
                                     .join(QLatin1Char(' ')) +
                                 QStringLiteral(" - ") + campo(c, "NOME");
                      }},
        CasoPalavras {5, "cdsQ5A", "VALOR2", "Arrecadação até o Período", [](const TClientDataSet &c) { return campo(c, "TITULO"); }},
        CasoPalavras {5, "cdsQ5C", "EMPENHADO", "Despesa Empenhada (até o Período)", [](const TClientDataSet &c) { return campo(c, "TITULO"); }}),
    [](const auto &info) { return "Quadro" + std::to_string(info.param.quadro) + "_" + info.param.conjunto; });

// A cell that is no sum of postings says why in the quadro's words, not in its fields' names.
TEST_F(JanelasOrigem, CelulaSemOrigemDizPorqueNasPalavrasDoQuadro)
{
    struct Caso {
        int quadro;
        const char *conjunto;
        const char *coluna;
        // Matched with contains(), so it may lie anywhere in the message; the first case, for one,
        // starts with a space because the column's words come before it.
        const char *comeco;
    };
    // One case is a text column; the other two are values that cannot be traced to postings.
    const Caso casos[] = {
        {1, "cdsQ1", "TITULO", " é um texto do quadro, não um valor"},
        {5, "cdsQ5C", "PAGO_PER", "O valor de \"Despesa Paga (%)\""},
        {5, "cdsQ5B", "VALOR1", "O valor de \""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.coluna);
        PedidoOrigem pedido;
        pedido.acesso = AcessoBanco {s_base->banco().path()};
        pedido.quadro = c.quadro;
        pedido.conjunto = QString::fromLatin1(c.conjunto);
        pedido.coluna = QString::fromLatin1(c.coluna);
        pedido.linha = 1;
        pedido.fim = QDate(2024, 5, 31);
        try {
            OrigemQuadro::Calcula(pedido);
            // Reached when no exception is thrown, which would mean that the cell had an origin
            // after all.
            ADD_FAILURE() << "a célula tem origem";
        } catch (const CelulaSemOrigem &e) {
            // The exception carries two texts: textoNoQuadro() for the window, free of dataset and
            // field names, and message(), which still has the dataset's name.
            EXPECT_TRUE(e.textoNoQuadro().contains(QString::fromUtf8(c.comeco))) << e.textoNoQuadro().toStdString();
            EXPECT_FALSE(e.textoNoQuadro().contains(QLatin1String(c.conjunto))) << e.textoNoQuadro().toStdString();
            EXPECT_FALSE(e.textoNoQuadro().contains(QLatin1String(c.coluna))) << e.textoNoQuadro().toStdString();
            // The command line keeps its words.
            EXPECT_TRUE(e.message().contains(QLatin1String(c.conjunto))) << e.message().toStdString();
        }
    }
}

// A group's total of Quadro 3, pointed at in the preview, says that it is the sum of the
// group's rows, in the words of the group's heading and of the column, instead of nothing.
TEST_F(JanelasOrigem, TotalDeGrupoDoQuadro3DizQueESoma)
{
    // While this object exists the message boxes are recorded in pedidos, so the test can read
    // them and no modal box holds it up.
    CaixasGravadas caixas;
    JanelasDesktop janelas;
    auto modulo = CriaModuloQuadro(3, nullptr, AcessoBanco {s_base->banco().path()});
    modulo->defineJanelas(&janelas);
    ASSERT_TRUE(modulo->Imprime(Periodo::porDatas(QDate(2024, 1, 1), QDate(2024, 5, 31)), false));
    auto *base = static_cast<ModuloQuadroBase *>(modulo.get());
    base->preparaRelatorio();
    const RenderedDocument documento = base->Relatorio->render();
    std::optional<DataCellRef> total;
    // Searches the drawn items, not the dataset, since the reference under test is the one the
    // report attaches to each printed cell. The first total of FONGRUPO in the EMPENHADO column is
    // kept.
    for (const RenderedPage &pagina : documento.pages)
        for (const DrawItem &item : pagina.items)
            if (!total && item.cell.sum && item.cell.groupField == QLatin1String("FONGRUPO") && item.cell.field == QLatin1String("EMPENHADO"))
                total = item.cell;
    ASSERT_TRUE(total.has_value()) << "o total do grupo não diz de onde vem";
    // The action's function may be empty, so it is tested before it is called.
    ASSERT_TRUE(base->Relatorio->previewCellAction().run);
    base->Relatorio->previewCellAction().run(*total, nullptr);

    ASSERT_EQ(caixas.pedidos.size(), 1);
    const CaixaMensagem::Pedido &caixa = caixas.pedidos.first();
    EXPECT_EQ(caixa.titulo, QStringLiteral("De onde vem este valor?"));
    auto *cds = base->dataSets().first().second;
    const int fonte = cds->fieldIndex(QStringLiteral("FONGRUPO"));
    const int descricao = cds->fieldIndex(QStringLiteral("FONGRUPODESC"));
    // total->row leads back to a dataset row of the group, and its code and description make the
    // expected heading. rowValue() reads by row number, without moving the current record.
    const QString grupo = QStringLiteral("Fonte de Recurso %1 - %2")
                              .arg(cds->rowValue(total->row, fonte).toString().trimmed(), cds->rowValue(total->row, descricao).toString().trimmed());
    EXPECT_TRUE(caixa.texto.startsWith(QStringLiteral("Este valor é a soma das linhas do grupo \"%1\" na coluna \"Despesa Empenhada\"").arg(grupo)))
        << caixa.texto.toStdString();
    // The explanation goes through the recorded box alone; no origin window may be left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A row's value of the same preview opens its postings, computed under the waiting window.
    std::optional<DataCellRef> valor;
    for (const RenderedPage &pagina : documento.pages)
        for (const DrawItem &item : pagina.items)
            if (!valor && item.cell.isValid() && !item.cell.sum && item.cell.field == QLatin1String("EMPENHADO"))
                valor = item.cell;
    ASSERT_TRUE(valor.has_value());
    QString aberta;
    // Registered before run(), which does not return until the modal window closes. If that window
    // has no lblCelula, aberta stays empty and the comparison fails.
    QuandoModal([&aberta](QWidget *modal) {
        if (auto *celula = modal->findChild<QLabel *>(QStringLiteral("lblCelula")))
            aberta = celula->text();
        if (auto *d = qobject_cast<QDialog *>(modal))
            d->reject();
    });
    base->Relatorio->previewCellAction().run(*valor, nullptr);
    EXPECT_EQ(aberta, QStringLiteral("Quadro 3 - Despesa Empenhada (até 31/05/2024, R$ 1)"));
    // Still the one box from the group's total: a traceable value opens the window and asks for no
    // message.
    EXPECT_EQ(caixas.pedidos.size(), 1);
}
} // namespace

// The result is built by hand, without a database, so what is tested is the window's table alone:
// a long list must be there in full as soon as the window is shown.
TEST(JanelaOrigemLonga, TodasAsLinhasDeUmaVez)
{
    ResultadoOrigem r;
    r.quadro = 5;
    r.conjunto = QStringLiteral("cdsQ5C");
    r.linha = 1;
    r.coluna = QStringLiteral("EMPENHADO");
    r.fim = QDate(2024, 8, 31);
    r.colunas = {QStringLiteral("PK_CONDIA_TCE"), QStringLiteral("DATAE"), QStringLiteral("DEBIT"), QStringLiteral("CREDI"),
                 QStringLiteral("CONTRIBUICAO"), QStringLiteral("MOTIVO")};
    const int n = 200007;
    for (int i = 0; i < n; ++i) {
        // Amounts are in centavos: 123456 must show as 1.234,56. The debit is null so that an
        // empty cell can be told from a zero, and the last row alone has a MOTIVO, which shows
        // that the end of the list is really its own data.
        r.lancamentos << QVariantList{qint64(i + 1), QDate(2024, 3, 5), QVariant(), qint64(123456), qint64(-123456),
                                      i == n - 1 ? QVariant(QStringLiteral("soma nula")) : QVariant()};
        // Over 200007 rows the total reaches -24692064192 centavos, far outside the range of 32
        // bits.
        r.totalCentavos -= 123456;
    }
    JanelaOrigem janela(r);
    janela.show();
    // One pass of pending events lets the window be shown; the table is read straight after,
    // without scrolling or waiting for more rows.
    QCoreApplication::processEvents();
    // At once: every row there, the last as the first, each cell as the window writes it.
    const QAbstractItemModel *m = janela.tabela()->model();
    ASSERT_EQ(m->rowCount(), n);
    ASSERT_EQ(m->columnCount(), r.colunas.size());
    auto texto = [m](int linha, int coluna) { return m->index(linha, coluna).data().toString(); };
    EXPECT_EQ(texto(0, 0), QStringLiteral("1"));
    EXPECT_EQ(texto(n - 1, 0), QString::number(n));
    EXPECT_EQ(texto(n - 1, 1), QStringLiteral("05/03/2024"));
    // A null amount is an empty cell, not "0,00".
    EXPECT_EQ(texto(n - 1, 2), QString());
    EXPECT_EQ(texto(n - 1, 3), QStringLiteral("1.234,56"));
    EXPECT_EQ(texto(n - 1, 4), QStringLiteral("-1.234,56"));
    EXPECT_EQ(texto(n - 1, 5), QStringLiteral("soma nula"));
    EXPECT_EQ(m->index(0, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // An invalid value means the model sets no alignment for this column, so the view's default
    // applies; the amount in column 4 is set to the right.
    EXPECT_FALSE(m->index(0, 0).data(Qt::TextAlignmentRole).isValid());
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), LegendasQuadros::Lancamento(QStringLiteral("CONTRIBUICAO")).titulo);
    auto *total = janela.findChild<QLabel *>(QStringLiteral("lblTotal"));
    ASSERT_NE(total, nullptr);
    // The count is written without a thousands separator: "200007", not "200.007".
    EXPECT_TRUE(total->text().startsWith(QString::number(n)));
}

namespace {
// The desktop's windows with the preview made real, offscreen, and handed to the test
// instead of run modal.
class PreviewDoTeste : public JanelasDesktop {
public:
    // Must be set before mostra() can be reached, since calling an empty std::function throws.
    std::function<void(ReportPreview &)> comPreview;
    void mostra(Report &relatorio) override
    {
        // The preview lives until mostra() returns, so the callback must copy out what it needs
        // and keep no pointer to it.
        const std::unique_ptr<ReportPreview> preview = relatorio.createPreview();
        preview->show();
        comPreview(*preview);
    }
};
} // namespace

// The preview's status line says what Quadro 1 leaves out, as many by reason as the window
// "Conferência do Diário" counts for the same period, and its link opens that window for
// the period.
TEST(PreviewOmitidos, LinhaDeSituacaoIgualAConferenciaELinkAbreAJanela)
{
    CaixasGravadas caixas(CaixaMensagem::Nao);
    // A base of its own, because faulty postings are added to it and the shared journal's counts
    // must stay as they are.
    BancoTeste banco;
    carregaDiarioGolden(banco);
    acrescentaLancamentosComFalhas(banco);
    const AcessoBanco acesso{banco.path()};
    const Periodo periodo(Periodo::Tipo::Quadrimestre, 1, 2024);
    auto modulo = CriaModuloQuadro(1, nullptr, acesso);
    PreviewDoTeste janelas;
    // Both the windows and the callback have to be in place before Imprime(), which calls mostra()
    // and, through it, the checks below.
    modulo->defineJanelas(&janelas);
    QString linha;
    QDate dataDaJanela;
    QList<ConferenciaDiario::Motivo> daJanela;
    janelas.comPreview = [&](ReportPreview &preview) {
        auto *rotulo = preview.findChild<QLabel *>(QStringLiteral("notaLink"));
        ASSERT_TRUE(rotulo);
        EXPECT_TRUE(rotulo->isVisible());
        EXPECT_TRUE(rotulo->text().contains(QStringLiteral("<a href"))) << rotulo->text().toStdString();
        linha = preview.noteLinkText();
        // The window opens over the preview, checks the period and is closed here.
        auto *timer = new QTimer(&preview);
        // activateNoteLink() is held up by the modal window, so a timer looks in from its event
        // loop. Ticks that find no such window, or one whose check has no result yet, do nothing;
        // the first with a result copies the date and reasons and closes it.
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            auto *janela = qobject_cast<JanelaConferencia *>(QApplication::activeModalWidget());
            if (!janela || janela->resultado().motivos.isEmpty())
                return;
            timer->stop();
            dataDaJanela = janela->dataFinal()->date();
            daJanela = janela->resultado().motivos;
            janela->reject();
        });
        timer->start(10);
        preview.activateNoteLink();
        // Covers the case in which the window did not open and the callback had no occasion to
        // stop the timer.
        timer->stop();
    };
    ASSERT_TRUE(modulo->Imprime(periodo, true));
    EXPECT_TRUE(linha.endsWith(QStringLiteral("Conferência do Diário"))) << linha.toStdString();
    EXPECT_EQ(dataDaJanela, periodo.fim());

    TFDConnection conexao(acesso);
    // The same check run directly, without a window, over the same end date, as the reference for
    // both the window and the status line.
    const ConferenciaDiario::Resultado conferencia = ConferenciaDiario::Confere(&conexao, periodo.fim());
    conexao.close();
    // Reasons are compared by position below, so the two lists must have the same length.
    ASSERT_EQ(daJanela.size(), conferencia.motivos.size());
    // Every reason of Quadro 1's postings: the number the line gives is the check's (the
    // reference journal has one revenue code without a name of its own).
    const struct {
        const char *codigo, *palavras;
        qint64 plantados;
    } motivos[] = {{"SEM_TIPO", "sem tipo", 2}, {"FORA_DO_EXERCICIO", "data fora do exercício", 2}, {"VALOR_NULO", "débito ou crédito nulo", 2},
                   {"RECEITA_SEM_NOME", "receita sem nome", 1}};
    qint64 nomeados = 0;
    for (const auto &motivo : motivos) {
        const QString codigo = QString::fromLatin1(motivo.codigo);
        // The position of a code in Codigos() is also that of its reason in motivos, so one index
        // serves both results.
        const int i = int(ConferenciaDiario::Codigos().indexOf(codigo));
        const qint64 n = conferencia.motivos.at(i).quantidade;
        EXPECT_EQ(daJanela.at(i).quantidade, n) << motivo.codigo;
        EXPECT_EQ(n, motivo.plantados) << motivo.codigo;
        // Looks inside the parentheses for the reason's words followed by a colon and a number:
        // for "sem tipo", a text such as "(sem tipo: 2" captures 2. The words are escaped so that
        // they are matched literally.
        const QRegularExpression numero(QStringLiteral("\\(.*%1: (\\d+)").arg(QRegularExpression::escape(QString::fromUtf8(motivo.palavras))));
        const QRegularExpressionMatch m = numero.match(linha);
        ASSERT_TRUE(m.hasMatch()) << motivo.codigo << " " << linha.toStdString();
        EXPECT_EQ(m.captured(1).toLongLong(), n) << motivo.codigo;
        nomeados += n;
    }
    // The line must open with the sum of the four reasons, 2 + 2 + 2 + 1 = 7, thus "7
    // lançamentos"; a reason counted there but not listed above would break the match.
    EXPECT_TRUE(linha.startsWith(QStringLiteral("%1 lançamentos").arg(nomeados))) << linha.toStdString();
    // The allotment that does not exist is on an expenditure account, which Quadro 1 does not read.
    EXPECT_EQ(conferencia.motivos.at(int(ConferenciaDiario::Codigos().indexOf(QStringLiteral("FICHA_INEXISTENTE")))).quantidade, 2);
    // The check counts two such postings, yet they may appear neither by name nor in the total of
    // the line.
    EXPECT_FALSE(linha.contains(QStringLiteral("ficha"))) << linha.toStdString();
}
