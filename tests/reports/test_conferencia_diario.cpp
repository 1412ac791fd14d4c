// The journal check read once, classified per posting, against one statement per reason
// (the statements the check ran before, kept here as the reference): counts, sums and
// the postings of every reason equal, on the reference journal, on one posting per fault
// and on a journal of mixed faults, read whole on the caller's connection and in ranges
// by two readers. And what a quadro's own read counts of the postings it leaves out: the
// same statements restricted to the accounts and columns the quadro reads.
#include "support/bancoteste.h"
#include "support/diariogolden.h"

#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "quadros/UClasseSaudeQuadro2.h"
#include "quadros/UClasseSaudeQuadro3.h"
#include "quadros/UClasseSaudeQuadro5.h"
#include "reports/ConferenciaDiario.h"

#include <QDate>
#include <QStringList>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------- the reference statements

QString contas(const QList<QByteArray> &prefixos, const QString &nome, QVariantMap &parametros)
{
    // Builds the account test as one OR group and adds its values to `parametros`. With the name R
    // and two prefixes it gives (P.BALCO STARTING WITH :R0 OR P.BALCO STARTING WITH :R1). An empty
    // list gives a condition that matches nothing. The name keeps two groups in the same statement
    // from sharing parameters.
    QStringList testes;
    for (int i = 0; i < prefixos.size(); ++i) {
        const QString p = QStringLiteral("%1%2").arg(nome).arg(i);
        testes << QStringLiteral("P.BALCO STARTING WITH :%1").arg(p);
        parametros.insert(p, QString::fromLatin1(prefixos.at(i)));
    }
    return testes.isEmpty() ? QStringLiteral("(1 = 0)") : QStringLiteral("(") + testes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// The function of a posting, from the first source that has one: its own column, the allotment,
// then the first two characters of the commitment's classification, so 10.301.0001 gives 10.
// COALESCE passes over nulls only, which means an empty string counts as a value.
const QString kFuncao = QStringLiteral(
    "COALESCE(P.CDFUNCAO, (SELECT FIRST 1 D.FUNCAO FROM DESDIS D WHERE D.FICHA = P.FICHA_DES), "
    "(SELECT FIRST 1 SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2) FROM DESPES E WHERE E.PKEMP = P.PKEMP))");
// Same order of sources for the subfunction, taken from the fourth character on: 10.301.0001 gives
// 301.
const QString kSubfuncao = QStringLiteral(
    "COALESCE(P.CDSUBFUNCAO, (SELECT FIRST 1 D.SUBFUNCAO FROM DESDIS D WHERE D.FICHA = P.FICHA_DES), "
    "(SELECT FIRST 1 SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3) FROM DESPES E WHERE E.PKEMP = P.PKEMP))");

// Returns the WHERE text of one reason and leaves in `parametros` the values which that text
// names. FIM is put in first, and the two reasons that do not use it clear the map again.
QString condicao(const QString &codigo, int exercicio, const QDate &fim, QVariantMap &parametros)
{
    parametros.insert(QStringLiteral("FIM"), fim);
    // A null date is not <= anything, so undated postings drop out of the reasons that use this
    // prefix and are counted under SEM_DATA.
    const QString noPeriodo = QStringLiteral("P.DATAE <= :FIM AND ");
    if (codigo == QLatin1String("SEM_DATA")) {
        parametros.clear();
        return QStringLiteral("P.DATAE IS NULL");
    }
    // Goes by the calendar year and not by the period's end: with an end of 30 April, a posting of
    // January of the next year is still counted.
    if (codigo == QLatin1String("FORA_DO_EXERCICIO")) {
        parametros.clear();
        parametros.insert(QStringLiteral("INICIO_ANO"), QDate(exercicio, 1, 1));
        parametros.insert(QStringLiteral("FIM_ANO"), QDate(exercicio, 12, 31));
        return QStringLiteral("(P.DATAE < :INICIO_ANO OR P.DATAE > :FIM_ANO)");
    }
    if (codigo == QLatin1String("SEM_TIPO"))
        return noPeriodo + QStringLiteral("P.IE IS NULL");
    if (codigo == QLatin1String("VALOR_NULO"))
        return noPeriodo + QStringLiteral("(P.DEBIT IS NULL OR P.CREDI IS NULL)");
    if (codigo == QLatin1String("RECEITA_SEM_NOME")) {
        // The accounts of quadros 1 and 2 together. The code is looked up with four zeros
        // appended, 1112 as 11120000. A null code matches no row and a row with a null name does
        // not count, so both are postings without a name.
        const PedidoDiario receitas = TEnsinoQ1::Pedido().juntando(TEnsinoQ2::Pedido());
        return noPeriodo + contas(receitas.contasReceita, QStringLiteral("R"), parametros)
            + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM RECTAB R WHERE R.CODRENUMERO = (P.CODRE||'0000') AND R.NOMRE IS NOT NULL)");
    }
    // A posting without an allotment is not at fault here; the fault is a number that leads to no
    // row. The commitment below follows the same rule.
    if (codigo == QLatin1String("FICHA_INEXISTENTE"))
        return noPeriodo + QStringLiteral("P.FICHA_DES IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DESDIS D WHERE D.FICHA = P.FICHA_DES)");
    if (codigo == QLatin1String("EMPENHO_INEXISTENTE"))
        return noPeriodo + QStringLiteral("P.PKEMP IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DESPES E WHERE E.PKEMP = P.PKEMP)");
    // Missing either half is enough, and it is judged after the allotment and the commitment have
    // been tried.
    if (codigo == QLatin1String("DESPESA_SEM_CLASSIFICACAO"))
        return noPeriodo + contas(TEnsinoQ3::Pedido().contasDespesa, QStringLiteral("D"), parametros) + QStringLiteral(" AND (") + kFuncao
            + QStringLiteral(" IS NULL OR ") + kSubfuncao + QStringLiteral(" IS NULL)");
    // An unknown code fails the test but still returns valid SQL, so the comparison goes on with
    // an empty reference.
    ADD_FAILURE() << "motivo desconhecido " << codigo.toStdString();
    return QStringLiteral("1 = 0");
}

// Amounts are compared as whole cents. Rounding matters because 1.15 x 100 comes out just below
// 115 in floating point and a plain cast would give 114. Null becomes 0, which covers the SUM of
// no rows.
qint64 centavos(const QVariant &v)
{
    return v.isNull() ? 0 : qint64(std::llround(v.toDouble() * 100.0));
}

// Computes one reason the slow way, with a statement for count and sums and another for the
// postings themselves, both under the same condition and parameters.
ConferenciaDiario::Motivo referencia(DbConnection *conexao, const QString &codigo, int exercicio, const QDate &fim)
{
    QVariantMap parametros;
    const QString onde = condicao(codigo, exercicio, fim, parametros);
    ConferenciaDiario::Motivo m;
    m.codigo = codigo;
    {
        TFDQuery q(conexao);
        q.setSql(QStringLiteral("SELECT COUNT(*) AS QUANTIDADE, SUM(P.DEBIT) AS DEBITO, SUM(P.CREDI) AS CREDITO FROM CONDIA_TCE P WHERE ") + onde);
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        m.quantidade = q.value(QStringLiteral("QUANTIDADE")).toLongLong();
        m.debito = centavos(q.value(QStringLiteral("DEBITO")));
        m.credito = centavos(q.value(QStringLiteral("CREDITO")));
        q.close();
    }
    TFDQuery q(conexao);
    // Ordered by key so that the rows can be compared one by one with those of the check.
    q.setSql(QStringLiteral("SELECT P.PK_CONDIA_TCE, P.DATAE, P.BALCO, P.IE, P.CODRE, P.FICHA_DES, P.PKEMP, P.DEBIT, P.CREDI FROM CONDIA_TCE P WHERE ")
             + onde + QStringLiteral(" ORDER BY P.PK_CONDIA_TCE"));
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    const QStringList colunas = ConferenciaDiario::ColunasLancamentos();
    // Brings each cell to the form the check delivers: amounts in cents, account and revenue code
    // without surrounding blanks, the rest unchanged. A null stays null here, unlike in the sums,
    // because a missing amount is itself one of the faults.
    for (; !q.eof(); q.next()) {
        QVariantList linha;
        for (const QString &c : colunas) {
            const QVariant v = q.value(c);
            if (c == QLatin1String("DEBIT") || c == QLatin1String("CREDI"))
                linha << (v.isNull() ? QVariant() : QVariant(centavos(v)));
            else if (c == QLatin1String("BALCO") || c == QLatin1String("CODRE"))
                linha << (v.isNull() ? QVariant() : QVariant(v.toString().trimmed()));
            else
                linha << v;
        }
        m.lancamentos << linha;
    }
    q.close();
    return m;
}

// A row as text, cell by cell, so that an integer of another width or a date compare as
// the CSV and the window show them.
QString emTexto(const QVariantList &linha)
{
    // Null gets a mark of its own, so it cannot pass for an empty text.
    QStringList celulas;
    for (const QVariant &v : linha)
        celulas << (v.isNull() ? QStringLiteral("<nulo>") : v.toString());
    return celulas.join(QLatin1Char('|'));
}

// ---------------------------------------------------------------- the journals

// The revenue and expenditure accounts the check asks about, and some it does not.
QStringList contasDoTeste()
{
    // Appending digits to a prefix gives an account below it, which is what STARTING WITH has to
    // catch. The last three are fixed accounts added beside those built from the prefixes.
    QStringList c;
    for (const QByteArray &p : TEnsinoQ1::Pedido().juntando(TEnsinoQ2::Pedido()).contasReceita)
        c << QString::fromLatin1(p) + QStringLiteral("01");
    for (const QByteArray &p : TEnsinoQ3::Pedido().contasDespesa)
        c << QString::fromLatin1(p) + QStringLiteral("02");
    c << QStringLiteral("111") << QStringLiteral("5211") << QStringLiteral("8");
    return c;
}

// Every fault alone and together: dates missing, outside the year and after the period;
// amounts and kinds missing; codes with a name, a null name or none; allotments and
// commitments that exist, that do not, and that resolve the function or leave it null.
void diarioMisto(const BancoTeste &banco)
{
    // The column refuses nulls as the table is created, and undated postings are one of the faults
    // needed.
    banco.executa(QStringLiteral("ALTER TABLE CONDIA_TCE ALTER DATAE DROP NOT NULL"));
    QStringList script;
    // Lookup rows for the different outcomes: a revenue code with a name, one with a null name and
    // one with a blank inside; allotments complete, without function and without subfunction;
    // commitments with a full classification, a null one and one too short to hold a subfunction.
    script << QStringLiteral("INSERT INTO RECTAB (CODRE, CODRENUMERO, NOMRE) VALUES ('1.1.1', '11120000', 'COM NOME');")
           << QStringLiteral("INSERT INTO RECTAB (CODRE, CODRENUMERO, NOMRE) VALUES ('1.1.2', '11130000', NULL);")
           << QStringLiteral("INSERT INTO RECTAB (CODRE, CODRENUMERO, NOMRE) VALUES ('1.1.3', '1114 0000', 'ESPACO');")
           << QStringLiteral("INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO) VALUES (1, '10', '301');")
           << QStringLiteral("INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO) VALUES (2, NULL, '302');")
           << QStringLiteral("INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO) VALUES (3, '10', NULL);")
           << QStringLiteral("INSERT INTO DESPES (PKEMP, CFPRO_ANT) VALUES (10, '10.301.0001');")
           << QStringLiteral("INSERT INTO DESPES (PKEMP, CFPRO_ANT) VALUES (11, NULL);")
           << QStringLiteral("INSERT INTO DESPES (PKEMP, CFPRO_ANT) VALUES (12, '1');");
    const QStringList contas = contasDoTeste();
    // Dates on both sides of the borders: the last day of the year before, the first and last of
    // the year, the first of the next, two around mid-year, and none.
    const QStringList datas = {QStringLiteral("NULL"),         QStringLiteral("'2023-12-31'"), QStringLiteral("'2024-01-01'"),
                               QStringLiteral("'2024-06-30'"), QStringLiteral("'2024-07-01'"), QStringLiteral("'2024-12-31'"),
                               QStringLiteral("'2025-01-01'")};
    // 9999 has no row in RECTAB, and the variants with a trailing blank test that the code is
    // joined as it stands.
    const QStringList codres = {QStringLiteral("NULL"), QStringLiteral("'1112'"), QStringLiteral("'1113'"), QStringLiteral("'1114 '"),
                                QStringLiteral("'1114'"), QStringLiteral("'9999'"), QStringLiteral("'1112 '")};
    const QStringList fichas = {QStringLiteral("NULL"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("77")};
    const QStringList empenhos = {QStringLiteral("NULL"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("99")};
    // The empty text is not null, so it has to count as a function that is present.
    const QStringList funcoes = {QStringLiteral("NULL"), QStringLiteral("'10'"), QStringLiteral("''")};
    // A fixed seed makes a failure repeatable. The unsigned 32-bit product wraps by definition,
    // and the draw uses the upper 16 bits, reduced to 0 to n - 1.
    quint32 semente = 12345;
    auto sorteia = [&semente](int n) {
        semente = semente * 1103515245u + 12345u;
        return int((semente >> 16) % quint32(n));
    };
    for (int pk = 1; pk <= 1500; ++pk) {
        const QString ie = sorteia(8) == 0 ? QStringLiteral("NULL") : QString::number(1 + sorteia(3));
        // Cents are padded to two digits: a draw of 7 has to give .07, where an unpadded .7 would
        // be seventy cents.
        const QString debito = sorteia(9) == 0 ? QStringLiteral("NULL") : QStringLiteral("%1.%2").arg(sorteia(1000)).arg(sorteia(100), 2, 10, QLatin1Char('0'));
        const QString credito = sorteia(9) == 0 ? QStringLiteral("NULL") : QStringLiteral("%1.%2").arg(sorteia(1000)).arg(sorteia(100), 2, 10, QLatin1Char('0'));
        // Keys run in steps of 7, from 7 to 10500, so reading by key ranges meets gaps. The
        // chained arg calls fill the lowest free places in turn: the key takes %1, the eight texts
        // %2 to %9, and the last two %10 and %11.
        script << QStringLiteral("INSERT INTO CONDIA_TCE (PK_CONDIA_TCE, DATAE, BALCO, IE, DEBIT, CREDI, CODRE, FICHA_DES, PKEMP, CDFUNCAO, CDSUBFUNCAO) "
                                 "VALUES (%1, %2, '%3', %4, %5, %6, %7, %8, %9, %10, %11);")
                      .arg(pk * 7)
                      .arg(datas.at(sorteia(int(datas.size()))), contas.at(sorteia(int(contas.size()))), ie, debito, credito,
                           codres.at(sorteia(int(codres.size()))), fichas.at(sorteia(int(fichas.size()))), empenhos.at(sorteia(int(empenhos.size()))))
                      .arg(funcoes.at(sorteia(int(funcoes.size()))), sorteia(3) == 0 ? QStringLiteral("NULL") : QStringLiteral("'301'"));
    }
    script << QStringLiteral("COMMIT;");
    banco.executaScript(script.join(QLatin1Char('\n')));
}

void umPorMotivo(const BancoTeste &banco)
{
    banco.executa(QStringLiteral("ALTER TABLE CONDIA_TCE ALTER DATAE DROP NOT NULL"));
    // Rows 1 to 8 carry one fault each, in the order of the reasons in condicao, and row 9 carries
    // none. A row's amount equals its key, so a wrong sum points to the posting that was added or
    // lost: 3.00 for SEM_TIPO means row 3 and no other.
    const char *lancamentos[] = {
        "(1, NULL, '111', 1, 1.00, 0, NULL, NULL, NULL)",
        "(2, '2025-01-05', '111', 1, 2.00, 0, NULL, NULL, NULL)",
        "(3, '2024-02-10', '111', NULL, 3.00, 0, NULL, NULL, NULL)",
        "(4, '2024-02-10', '111', 1, NULL, 4.00, NULL, NULL, NULL)",
        "(5, '2024-02-10', '621200000', 1, 0, 5.00, '19999999', NULL, NULL)",
        "(6, '2024-02-10', '111', 1, 6.00, 0, NULL, 9999, NULL)",
        "(7, '2024-02-10', '111', 1, 7.00, 0, NULL, NULL, 8888)",
        "(8, '2024-02-10', '622130100', 1, 0, 8.00, NULL, NULL, NULL)",
        "(9, '2024-02-10', '111', 1, 9.00, 0, NULL, NULL, NULL)",
    };
    for (const char *l : lancamentos)
        banco.executa(QStringLiteral("INSERT INTO CONDIA_TCE (PK_CONDIA_TCE, DATAE, BALCO, IE, DEBIT, CREDI, CODRE, FICHA_DES, PKEMP) VALUES ")
                      + QString::fromLatin1(l));
}

// A journal as a test parameter: `nome` ends up in the test's name, and `carrega` fills an empty
// database.
struct Diario {
    const char *nome;
    std::function<void(const BancoTeste &)> carrega;
    bool todosOsMotivos;   // every reason has postings at the year's end
};

class ConferenciaUmaLeitura : public ::testing::TestWithParam<Diario> {};

// The reference is computed once for each reason and period end, then compared with six runs of
// the check: three ways of dividing the read, each with and without the postings.
TEST_P(ConferenciaUmaLeitura, IgualAUmaConsultaPorMotivo)
{
    BancoTeste banco;
    GetParam().carrega(banco);
    TFDConnection conexao(AcessoBanco{banco.path()});
    conexao.open();
    const int exercicio = banco.ano();
    const QStringList codigos = ConferenciaDiario::Codigos();
    int comLancamentos = 0;
    // An end in April leaves later postings of the year out, and the one in December takes the
    // year whole, so both sides of the date limit are exercised.
    for (const QDate &fim : {QDate(exercicio, 4, 30), QDate(exercicio, 12, 31)}) {
        QList<ConferenciaDiario::Motivo> esperados;
        for (const QString &codigo : codigos)
            esperados << referencia(&conexao, codigo, exercicio, fim);
        // Whole on the caller's connection, in ranges by two readers, and as a journal of its size is read.
        for (const qint64 faixaMinima : {qint64(0), qint64(1), PedidoDiario().faixaMinima}) {
            for (const bool lancamentos : {false, true}) {
                // The `faixaMinima` passed decides how the journal is divided among readers; the
                // outcome must not depend on it.
                const ConferenciaDiario::Resultado r = ConferenciaDiario::Confere(&conexao, fim, lancamentos, {}, faixaMinima);
                ASSERT_EQ(r.exercicio, exercicio);
                ASSERT_EQ(r.motivos.size(), codigos.size());
                for (int i = 0; i < codigos.size(); ++i) {
                    const ConferenciaDiario::Motivo &m = r.motivos.at(i);
                    const ConferenciaDiario::Motivo &e = esperados.at(i);
                    const std::string onde = codigos.at(i).toStdString() + " até " + fim.toString(Qt::ISODate).toStdString()
                        + " faixaMinima " + std::to_string(faixaMinima) + (lancamentos ? " com lançamentos" : "");
                    EXPECT_EQ(m.codigo, e.codigo) << onde;
                    EXPECT_EQ(m.quantidade, e.quantidade) << onde;
                    EXPECT_EQ(m.debito, e.debito) << onde;
                    EXPECT_EQ(m.credito, e.credito) << onde;
                    EXPECT_EQ(m.lancamentosLidos, lancamentos) << onde;
                    if (GetParam().todosOsMotivos && fim.month() == 12) {
                        EXPECT_GT(m.quantidade, 0) << onde;
                    }
                    if (!lancamentos) {
                        EXPECT_TRUE(m.lancamentos.isEmpty()) << onde;   // the keys only when asked
                        continue;
                    }
                    // Sizes are asserted first because the loop indexes both lists.
                    ASSERT_EQ(m.lancamentos.size(), e.lancamentos.size()) << onde;
                    for (int k = 0; k < m.lancamentos.size(); ++k)
                        EXPECT_EQ(emTexto(m.lancamentos.at(k)), emTexto(e.lancamentos.at(k))) << onde;
                    comLancamentos += int(m.lancamentos.size());
                }
                // The postings of one reason on request, from the check or read again.
                const int ultimo = int(codigos.size()) - 1;
                EXPECT_EQ(ConferenciaDiario::Lancamentos(&conexao, r, codigos.at(ultimo)).size(), esperados.at(ultimo).lancamentos.size());
            }
        }
    }
    EXPECT_GT(comLancamentos, 0);   // the journal has faults to compare
    conexao.close();
}

// The postings of one reason that a quadro's read meets: those of its accounts dated up to
// the period's end or without a date; the allotment, the commitment and the classification
// only on its expenditure accounts, the revenue's name only on its revenue accounts.
qint64 referenciaDoQuadro(DbConnection *conexao, const PedidoDiario &quadro, const QString &codigo, int exercicio, const QDate &fim)
{
    // Starts from the condition of the whole check and narrows it to what the quadro's read can
    // meet.
    QVariantMap parametros;
    QString onde = condicao(codigo, exercicio, fim, parametros);
    QList<QByteArray> contasLidas;
    if (codigo == QLatin1String("RECEITA_SEM_NOME"))
        contasLidas = quadro.contasReceita;
    else if (codigo.startsWith(QLatin1String("FICHA")) || codigo.startsWith(QLatin1String("EMPENHO")) || codigo.startsWith(QLatin1String("DESPESA")))
        contasLidas = quadro.contasDespesa;
    else
        contasLidas = quadro.contasReceita + quadro.contasDespesa;
    // The period's end goes in under a second name because condicao drops FIM for two reasons. The
    // limit changes the outcome for postings outside the year: one of 31 December before it still
    // counts, one of the following January is beyond the period and does not.
    onde = QStringLiteral("(") + onde + QStringLiteral(") AND (P.DATAE IS NULL OR P.DATAE <= :FIM_QUADRO) AND ")
        + contas(contasLidas, QStringLiteral("Q"), parametros);
    parametros.insert(QStringLiteral("FIM_QUADRO"), fim);
    TFDQuery q(conexao);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS QUANTIDADE FROM CONDIA_TCE P WHERE ") + onde);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    const qint64 n = q.value(QStringLiteral("QUANTIDADE")).toLongLong();
    q.close();
    return n;
}

// Adds up the groups of both kinds, which makes two reads comparable even when they group the
// postings differently.
SomaLancamentos somaDe(const DiarioAgregado &d)
{
    SomaLancamentos total;
    for (const GrupoReceita &g : d.receitas())
        total.soma(g.soma);
    for (const GrupoDespesa &g : d.despesas())
        total.soma(g.soma);
    return total;
}

class OmitidosDaLeitura : public ::testing::TestWithParam<Diario> {};

// Reads each quadro's accounts with and without counting the omitted postings. The counts must
// equal the reference statements, and the sums must be the same in both reads.
TEST_P(OmitidosDaLeitura, IguaisAConsultaPorMotivoNasContasDoQuadro)
{
    BancoTeste banco;
    GetParam().carrega(banco);
    TFDConnection conexao(AcessoBanco{banco.path()});
    conexao.open();
    const int exercicio = banco.ano();
    const QStringList codigos = ConferenciaDiario::Codigos();
    const std::pair<int, PedidoDiario> quadros[] = {
        {1, TEnsinoQ1::Pedido()}, {2, TEnsinoQ2::Pedido()}, {3, TEnsinoQ3::Pedido()}, {5, TEnsinoQ5::Pedido()}};
    qint64 contados = 0;
    for (const auto &[numero, pedidoQuadro] : quadros) {
        for (const QDate &fim : {QDate(exercicio, 4, 30), QDate(exercicio, 12, 31)}) {
            std::vector<qint64> esperados;
            // Computed once per quadro and end, and reused for the sixteen combinations of the
            // loops below.
            for (const QString &codigo : codigos)
                esperados.push_back(referenciaDoQuadro(&conexao, pedidoQuadro, codigo, exercicio, fim));
            // Whole and in ranges by two readers, grouped by the engine or not, keeping the keys
            // or not, for the end date alone or with an earlier one (grouped by day, then).
            for (const qint64 faixaMinima : {qint64(0), qint64(1)})
                for (const bool agrupa : {false, true})
                    for (const bool chaves : {false, true})
                        for (const bool variosFins : {false, true}) {
                            // The earlier end comes first and the tested one last; the omitted
                            // postings are still expected up to `fim`, the same as with a single
                            // end.
                            const QList<QDate> fins = variosFins ? QList<QDate>{QDate(exercicio, 1, 31), fim} : QList<QDate>{fim};
                            PedidoDiario pedido = pedidoQuadro;
                            pedido.faixaMinima = faixaMinima;
                            pedido.agrupaNoBanco = agrupa;
                            pedido.chaves = chaves;
                            // The two reads differ in `omitidos` alone, so a difference in the
                            // sums could come only from the counting.
                            const auto semContar = DiarioAgregado::le(&conexao, fins, pedido);
                            pedido.omitidos = ConferenciaDiario::Pedido(exercicio, fim);
                            const auto lido = DiarioAgregado::le(&conexao, fins, pedido);
                            const std::string onde = "Quadro " + std::to_string(numero) + " até " + fim.toString(Qt::ISODate).toStdString()
                                + " faixaMinima " + std::to_string(faixaMinima) + (agrupa ? " agrupado" : "") + (chaves ? " com chaves" : "")
                                + (variosFins ? " com dois fins" : "");
                            ASSERT_TRUE(lido->omitidosContados()) << onde;
                            EXPECT_FALSE(semContar->omitidosContados()) << onde;
                            // Bounds for the number of distinct postings. With 3 under one reason
                            // and 2 under another there are at least 3, if the faults fall on the
                            // same postings, and at most 5, if they do not overlap.
                            qint64 maior = 0, soma = 0;
                            for (int i = 0; i < codigos.size(); ++i) {
                                EXPECT_EQ(lido->omitidos()[size_t(i)], esperados[size_t(i)]) << onde << " " << codigos.at(i).toStdString();
                                maior = std::max(maior, esperados[size_t(i)]);
                                soma += esperados[size_t(i)];
                            }
                            // A posting with several faults is one posting.
                            EXPECT_GE(lido->lancamentosOmitidos(), maior) << onde;
                            EXPECT_LE(lido->lancamentosOmitidos(), soma) << onde;
                            contados += lido->lancamentosOmitidos();
                            // Counting changes no sum the quadros are made of.
                            const SomaLancamentos a = somaDe(*semContar), b = somaDe(*lido);
                            EXPECT_EQ(a.debito, b.debito) << onde;
                            EXPECT_EQ(a.credito, b.credito) << onde;
                            EXPECT_EQ(a.debitos, b.debitos) << onde;
                            EXPECT_EQ(a.creditos, b.creditos) << onde;
                            // Compares whether there are groups at all, not how many each read
                            // made.
                            EXPECT_EQ(semContar->receitas().size() + semContar->despesas().size() > 0,
                                      lido->receitas().size() + lido->despesas().size() > 0)
                                << onde;
                        }
        }
    }
    // The reference journal is not required to have omitted postings, so a total of zero is
    // accepted for it.
    if (GetParam().todosOsMotivos) {
        EXPECT_GT(contados, 0);
    }
    conexao.close();
}

// The journal's name becomes part of the test's name, so it has to be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Diarios, OmitidosDaLeitura,
                         ::testing::Values(Diario{"referencia", [](const BancoTeste &b) { carregaDiarioGolden(b); }, false},
                                           Diario{"umPorMotivo", umPorMotivo, true}, Diario{"misto", diarioMisto, true}),
                         [](const ::testing::TestParamInfo<Diario> &i) { return std::string(i.param.nome); });

// The same three journals as above, so the whole check and the quadros' own reads are held to the
// same data.
INSTANTIATE_TEST_SUITE_P(Diarios, ConferenciaUmaLeitura,
                         ::testing::Values(Diario{"referencia", [](const BancoTeste &b) { carregaDiarioGolden(b); }, false},
                                           Diario{"umPorMotivo", umPorMotivo, true}, Diario{"misto", diarioMisto, true}),
                         [](const ::testing::TestParamInfo<Diario> &i) { return std::string(i.param.nome); });

} // namespace
