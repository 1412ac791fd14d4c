// The journal read by any number of readers gives the groups and the check of a read in
// one statement: on random journals (seeded), for several end dates at once, with the
// postings kept and without, by two to seven readers (two cut as before, more in spans
// per reader), every group's texts and sums and every fault's counts and postings equal.
#include "diarioaleatorio.h"
#include "diariofixture.h"

#include "platform/errors.h"
#include "quadros/DiarioAgregado.h"
#include "quadros/UClasseSaudeQuadro2.h"
#include "quadros/UClasseSaudeQuadro5.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <gtest/gtest.h>

namespace {
// Asked for together in one read, so the groups of all three periods come back side by side; the
// middle date falls inside a month.
const QList<QDate> kDatas = {QDate(2024, 3, 31), QDate(2024, 6, 15), QDate(2024, 12, 31)};

QString soma(const SomaLancamentos &s)
{
    return QStringLiteral("%1/%2/%3/%4").arg(s.debito).arg(s.debitos).arg(s.credito).arg(s.creditos);
}

// The keys are sorted as numbers, so the order in which readers collected them does not matter:
// 12, 3, 7 gives "3,7,12". A repeated key stays in the text, so a posting taken twice shows as a
// difference.
QString lancamentos(const std::vector<LancamentoDiario> &ls)
{
    std::vector<qint64> chaves;
    for (const LancamentoDiario &l : ls)
        chaves.push_back(l.chave);
    std::sort(chaves.begin(), chaves.end());
    QStringList t;
    for (qint64 c : chaves)
        t << QString::number(c);
    return t.join(QLatin1Char(','));
}

// Every group and fault of a read as text, in an order of its own (the order of the
// groups follows the pieces, which the number of readers changes).
QStringList emTexto(const DiarioAgregado &d)
{
    // Text ids belong to one read, so they are turned into text before two reads are compared. The
    // null id is tested first and gets a mark of its own, which keeps a null column apart from an
    // empty one.
    auto tx = [&d](IdTexto id) { return id == kNulo ? QStringLiteral("<nulo>") : d.texto(id); };
    QStringList linhas;
    for (const GrupoReceita &g : d.receitas())
        linhas << QStringList{QStringLiteral("R"), QString::number(g.periodo), tx(g.balco), tx(g.codre), tx(g.fongrupo), tx(g.vingrupo),
                              tx(g.vincodigo), g.ieNulo ? QStringLiteral("<nulo>") : QString::number(g.ie), soma(g.soma),
                              lancamentos(g.lancamentos)}
                      .join(QLatin1Char('|'));
    for (const GrupoDespesa &g : d.despesas())
        linhas << QStringList{QStringLiteral("D"), QString::number(g.periodo), tx(g.balco), tx(g.fongrupo), tx(g.vingrupo), tx(g.vincodigo),
                              tx(g.funcao), tx(g.subfuncao), tx(g.catec), tx(g.modalidadeFicha), tx(g.modalidadeFiltro),
                              g.ieNulo ? QStringLiteral("<nulo>") : QString::number(g.ie), soma(g.soma), lancamentos(g.lancamentos)}
                      .join(QLatin1Char('|'));
    // Sorted before the fault lines are added: groups have no fixed order between reads, while
    // faults are listed by their index and keep that place.
    std::sort(linhas.begin(), linhas.end());
    for (int f = 0; f < kFalhasDiario; ++f) {
        const ContagemFalha &c = d.conferencia()[size_t(f)];
        QStringList chaves;
        // Nothing is sorted here, so the postings of a fault must come in the same order from both
        // reads.
        for (const auto &[chave, linha] : c.lancamentos) {
            QStringList celulas{QString::number(chave)};
            for (const QVariant &v : linha)
                celulas << (v.isNull() ? QStringLiteral("<nulo>") : v.toString());
            chaves << celulas.join(QLatin1Char(';'));
        }
        // The postings' text goes in last, so a percent sign inside a cell cannot be taken for a
        // place marker by a later arg.
        linhas << QStringLiteral("F%1|%2|%3|%4|%5").arg(f).arg(c.quantidade).arg(c.debito).arg(c.credito).arg(chaves.join(QLatin1Char(',')));
    }
    return linhas;
}

// The parameter is the seed of the random journal.
class LeitoresDiario : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(LeitoresDiario, QualquerNumeroDeLeitoresDaAMesmaLeitura)
{
    DiarioFixture f;
    f.banco.executaScript(scriptDiarioAleatorio(GetParam(), 3000));
    TFDConnection &conexao = f.conexao();
    // The second pass also keeps the postings of groups and faults, so the comparison then covers
    // single keys and not just sums and counts.
    for (const bool chaves : {false, true}) {
        PedidoDiario pedido = TEnsinoQ5::Pedido().juntando(TEnsinoQ2::Pedido());
        pedido.chaves = chaves;
        PedidoConferencia conferencia;
        conferencia.exercicio = 2024;
        // The check ends in June while the groups run to December, so rows after its end still
        // pass through the same read.
        conferencia.fim = QDate(2024, 6, 15);
        conferencia.contasReceita = pedido.contasReceita;
        conferencia.contasDespesa = pedido.contasDespesa;
        conferencia.lancamentos = chaves;
        pedido.conferencia = conferencia;

        PedidoDiario inteira = pedido;
        // A minimum of 0 keeps the read in one statement. The assertion below stops the test if it
        // was divided, since the comparison would then have no undivided side.
        inteira.faixaMinima = 0;
        const auto referencia = DiarioAgregado::le(&conexao, kDatas, inteira);
        ASSERT_EQ(referencia->faixasLidas(), 1);
        const QStringList esperado = emTexto(*referencia);
        for (const int leitores : {2, 3, 4, 7}) {
            PedidoDiario dividida = pedido;
            dividida.faixaMinima = 1;
            dividida.leitores = leitores;
            const auto lida = DiarioAgregado::le(&conexao, kDatas, dividida);
            // Without this, a read that was not divided would match the reference and prove
            // nothing about joining the readers' pieces.
            EXPECT_GE(lida->faixasLidas(), leitores == 2 ? 2 : leitores);
            const QStringList obtido = emTexto(*lida);
            EXPECT_EQ(obtido, esperado) << leitores << " leitores" << (chaves ? ", com as chaves" : "");
        }
    }
}

// Each seed runs every test of this suite, including the one defined further down.
INSTANTIATE_TEST_SUITE_P(Sementes, LeitoresDiario, ::testing::Values(std::uint64_t(7), std::uint64_t(2024), std::uint64_t(90210)));
} // namespace

namespace {
// A group's columns as text: the same group in two reads (whose numbers differ).
QString grupoEmTexto(const DiarioAgregado &d, bool despesa, int i)
{
    // Serves as a hash key to find the same group in another read, where its index may differ.
    // Sums and postings are left out, and the leading R or D keeps the two kinds apart.
    auto tx = [&d](IdTexto id) { return id == kNulo ? QStringLiteral("<nulo>") : d.texto(id); };
    if (!despesa) {
        const GrupoReceita &g = d.receitas()[size_t(i)];
        return QStringList{QStringLiteral("R"), QString::number(g.periodo), tx(g.balco), tx(g.codre), tx(g.fongrupo), tx(g.vingrupo),
                           tx(g.vincodigo), g.ieNulo ? QStringLiteral("<nulo>") : QString::number(g.ie)}
            .join(QLatin1Char('|'));
    }
    const GrupoDespesa &g = d.despesas()[size_t(i)];
    return QStringList{QStringLiteral("D"), QString::number(g.periodo), tx(g.balco), tx(g.fongrupo), tx(g.vingrupo), tx(g.vincodigo), tx(g.funcao),
                       tx(g.subfuncao), tx(g.catec), tx(g.modalidadeFicha), tx(g.modalidadeFiltro),
                       g.ieNulo ? QStringLiteral("<nulo>") : QString::number(g.ie)}
        .join(QLatin1Char('|'));
}

// The key comes first and is followed by a space, because the sorts below cut it out as the first
// section. An "n" after an amount marks a null, so it differs from a true zero: key 12, day 40,
// null debit held as 0, credit 5, no ficha, empenho 9 gives "12 40 0n 5 <nulo> 9".
QString lancamentoEmTexto(const LancamentoDiario &l)
{
    auto opcional = [](const std::optional<qint64> &v) { return v ? QString::number(*v) : QStringLiteral("<nulo>"); };
    return QStringLiteral("%1 %2 %3%4 %5%6 %7 %8")
        .arg(l.chave)
        .arg(l.dia)
        .arg(l.debito)
        .arg(l.debitoNulo ? QStringLiteral("n") : QString())
        .arg(l.credito)
        .arg(l.creditoNulo ? QStringLiteral("n") : QString())
        .arg(opcional(l.ficha), opcional(l.empenho));
}

// Indexes from 0 up to but not including n, every passo-th one: n = 7 with passo 3 gives 0, 3, 6,
// and n = 0 gives none. The step must be positive or the loop would not end.
std::vector<int> todos(size_t n, int passo = 1)
{
    std::vector<int> v;
    for (size_t i = 0; i < n; i += size_t(passo))
        v.push_back(int(i));
    return v;
}
} // namespace

// A read that keeps its postings in a scratch file hands on, for any set of its groups, the
// very postings a read keeping them in memory holds, revenues first and each kind in key
// order, whether the engine meets the rows in key order or not (keys turned around after
// they were stored), read whole or by several readers in key ranges.
TEST_P(LeitoresDiario, OsLancamentosGuardadosEmArquivoSaoOsDaMemoria)
{
    DiarioFixture f;
    f.banco.executaScript(scriptDiarioAleatorio(GetParam(), 3000));
    TFDConnection &conexao = f.conexao();
    // The order matters: the update below changes the stored keys for good, so the pass with the
    // original keys has to come first.
    for (const bool invertidas : {false, true}) {
        if (invertidas)
            f.banco.executaScript(QStringLiteral("UPDATE CONDIA_TCE SET PK_CONDIA_TCE = 100000 - PK_CONDIA_TCE;\nCOMMIT;\n"));
        PedidoDiario pedido = TEnsinoQ5::Pedido().juntando(TEnsinoQ2::Pedido());
        PedidoDiario naMemoria = pedido;
        naMemoria.chaves = true;
        naMemoria.faixaMinima = 0;
        // Read anew in each pass, after the keys may have been turned around, because the expected
        // texts contain the keys.
        const auto referencia = DiarioAgregado::le(&conexao, kDatas, naMemoria);
        // Per group, its postings in key order.
        QHash<QString, QStringList> esperado;
        // A group without postings gets no entry in the hash, which the lookups further down allow
        // for.
        for (size_t i = 0; i < referencia->receitas().size(); ++i)
            for (const LancamentoDiario &l : referencia->receitas()[i].lancamentos)
                esperado[grupoEmTexto(*referencia, false, int(i))] << lancamentoEmTexto(l);
        for (size_t i = 0; i < referencia->despesas().size(); ++i)
            for (const LancamentoDiario &l : referencia->despesas()[i].lancamentos)
                esperado[grupoEmTexto(*referencia, true, int(i))] << lancamentoEmTexto(l);
        // Sorted by the key's number, not as text, where "1000" would come before "99".
        for (QStringList &lista : esperado)
            std::sort(lista.begin(), lista.end(), [](const QString &a, const QString &b) { return a.section(' ', 0, 0).toLongLong() < b.section(' ', 0, 0).toLongLong(); });

        // Here 0 stands for a read in one range, with the number of readers left at its default.
        for (const int leitores : {0, 2, 3}) {
            PedidoDiario emArquivo = pedido;
            emArquivo.chavesEmArquivo = true;
            emArquivo.faixaMinima = leitores == 0 ? 0 : 1;
            if (leitores > 0)
                emArquivo.leitores = leitores;
            const auto lida = DiarioAgregado::le(&conexao, kDatas, emArquivo);
            ASSERT_TRUE(lida->lancamentosEmArquivo());
            EXPECT_EQ(lida->faixasLidas() > 1, leitores > 0);
            for (const GrupoDespesa &g : lida->despesas())
                EXPECT_TRUE(g.lancamentos.empty());
            // Step 1 asks for every group; step 3 asks for a third of them, to show that postings
            // of groups not asked for are held back.
            for (const int passo : {1, 3}) {
                const std::vector<int> receitas = todos(lida->receitas().size(), passo);
                const std::vector<int> despesas = todos(lida->despesas().size(), passo);
                QHash<QString, QStringList> obtido;
                bool jaDespesa = false;
                // Starts at the lowest value so that the first posting of a kind is not counted as
                // out of order.
                qint64 ultima = std::numeric_limits<qint64>::min();
                size_t fora = 0;
                // No connection is passed: the postings must come from the scratch file alone.
                lida->leLancamentos(nullptr, receitas, despesas, [&](bool despesa, int grupo, const LancamentoDiario &l) {
                    // The kind may change just once, from revenues to expenditures; key order then
                    // starts afresh. A return to revenues would fail the expectation.
                    if (despesa != jaDespesa) {
                        EXPECT_TRUE(despesa) << "as receitas vêm primeiro";
                        jaDespesa = despesa;
                        ultima = std::numeric_limits<qint64>::min();
                    }
                    // Keys must strictly rise within a kind, so a repeat counts too: 5, 9, 9, 7
                    // adds two.
                    fora += l.chave <= ultima ? 1 : 0;
                    ultima = l.chave;
                    // The index handed over is the group's place in the read's own list, not in
                    // the list asked for, so it must be a multiple of the step.
                    EXPECT_EQ(grupo % passo, 0);
                    obtido[grupoEmTexto(*lida, despesa, grupo)] << lancamentoEmTexto(l);
                });
                EXPECT_EQ(fora, 0u) << "fora da ordem das chaves";
                // The expected part for the groups asked for, found by their text because the
                // indexes are those of this read. Groups without postings are skipped, as the
                // callback makes no entry for them either.
                QHash<QString, QStringList> pedidos;
                for (int g : receitas)
                    if (const QString t = grupoEmTexto(*lida, false, g); esperado.contains(t))
                        pedidos.insert(t, esperado.value(t));
                for (int g : despesas)
                    if (const QString t = grupoEmTexto(*lida, true, g); esperado.contains(t))
                        pedidos.insert(t, esperado.value(t));
                // The lists received were not sorted, so this also checks the key order inside
                // each group.
                EXPECT_EQ(obtido, pedidos) << leitores << " leitores, passo " << passo << (invertidas ? ", chaves invertidas" : "");
            }
        }
    }
}

// Without scratch space, a read asked to keep its postings aside keeps nothing and says so;
// a figure's postings are then read again from their groups, the same ones.
TEST(LeituraDoDiario, SemEspacoTemporarioOsLancamentosSaoLidosDeNovo)
{
    DiarioFixture f;
    f.banco.executaScript(scriptDiarioAleatorio(7, 600));
    TFDConnection &conexao = f.conexao();
    PedidoDiario pedido = TEnsinoQ5::Pedido();
    PedidoDiario naMemoria = pedido;
    naMemoria.chaves = true;
    const auto referencia = DiarioAgregado::le(&conexao, kDatas, naMemoria);
    // Only expenditures are gathered, matching the empty revenue list passed to the calls below.
    QHash<QString, QStringList> esperado;
    for (size_t i = 0; i < referencia->despesas().size(); ++i)
        for (const LancamentoDiario &l : referencia->despesas()[i].lancamentos)
            esperado[grupoEmTexto(*referencia, true, int(i))] << lancamentoEmTexto(l);

    // The environment belongs to the whole process, so the old value is kept and put back once the
    // reads are done.
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray("/nao-existe/velsaro-teste"));
    PedidoDiario emArquivo = pedido;
    emArquivo.chavesEmArquivo = true;
    std::shared_ptr<const DiarioAgregado> lida;
    // Both a read in one range and a divided one must report that no file was kept. The divided
    // one, being last, is used below.
    for (const qint64 faixaMinima : {qint64(0), qint64(1)}) {
        emArquivo.faixaMinima = faixaMinima;
        lida = DiarioAgregado::le(&conexao, kDatas, emArquivo);
        EXPECT_FALSE(lida->lancamentosEmArquivo()) << faixaMinima;
    }
    qputenv("TMPDIR", antes);
    // With neither a file nor a connection there is nowhere to take the postings from, so the call
    // must raise an error and not hand on an empty result.
    EXPECT_THROW(lida->leLancamentos(nullptr, {}, todos(lida->despesas().size()), [](bool, int, const LancamentoDiario &) {}), Error);
    QHash<QString, QStringList> obtido;
    // Given a connection, the same call fetches the postings from the database.
    lida->leLancamentos(&conexao, {}, todos(lida->despesas().size()), [&](bool despesa, int grupo, const LancamentoDiario &l) {
        obtido[grupoEmTexto(*lida, despesa, grupo)] << lancamentoEmTexto(l);
    });
    // Only the expected side is sorted, so the second reading must itself deliver each group's
    // postings in key order.
    for (QStringList &lista : esperado)
        std::sort(lista.begin(), lista.end(), [](const QString &a, const QString &b) { return a.section(' ', 0, 0).toLongLong() < b.section(' ', 0, 0).toLongLong(); });
    EXPECT_EQ(obtido, esperado);
}
