/*
 * Builds the rows of a quadro by letting the database sum the journal, four queries to a ledger
 * line. GeraQuadro lays out titles and ledger lines in order; both kinds go through AdicionaLinha,
 * which tells them apart by whether the first WHERE is empty. Formulas then carry the details up
 * into subtotals and the total. DataFinal and Divisor are static and shared, so they must be set
 * before a run and left alone until it ends.
 */
#include "quadros/referencia/ReferenciaQuadro1.h"

#include "quadros/MotorQuadros.h"
#include "quadros/referencia/ReferenciaSql.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"

#include <QStringList>

// Pasted into the SQL as it stands; left empty, the condition would read "P.DATAE <= )" and the
// query could not be parsed.
QString ReferenciaQ1::DataFinal;
int ReferenciaQ1::Divisor = 1;

namespace {
// The name is part of the grouping, so a code with two name rows gives two result rows, each with
// the full sum.
const QString kGroupBy = QStringLiteral("GROUP BY P.CODRE, R.NOMRE ");
// The left join keeps codes that have no name row. SUM skips nulls, but if a whole group has null
// debits or null credits the difference is null as well.
const QString kSelectPrevisao = QStringLiteral(
    "SELECT P.CODRE, R.NOMRE, CAST(SUM(P.DEBIT)-SUM(P.CREDI) AS NUMERIC(14,2)) AS \"PREVISAO\" "
    "FROM CONDIA_TCE P LEFT JOIN RECTAB R ON R.CODRENUMERO = (P.CODRE||'0000') ");
// The alias ends in the digit zero, and AdicionaLinha must ask for it in the same spelling.
const QString kSelectAtualizado = QStringLiteral(
    "SELECT P.CODRE, R.NOMRE, CAST(SUM(P.DEBIT)-SUM(P.CREDI) AS NUMERIC(14,2)) AS \"ATUALIZAD0\" "
    "FROM CONDIA_TCE P LEFT JOIN RECTAB R ON R.CODRENUMERO = (P.CODRE||'0000') ");
// Credit minus debit, the reverse of the two forecasts. It also serves the deductions, so a debit
// of 100 on account 621390000 gives -100.
const QString kSelectAcumulado = QStringLiteral(
    "SELECT P.CODRE, R.NOMRE, CAST(SUM(P.CREDI)-SUM(P.DEBIT) AS NUMERIC(14,2)) AS \"ACUMULADO\" "
    "FROM CONDIA_TCE P LEFT JOIN RECTAB R ON R.CODRENUMERO = (P.CODRE||'0000') ");

// Account conditions, one per pass.
const QString kContaInicial = QStringLiteral("((P.BALCO like '5211%') AND (P.BALCO not like '521120101%'))");
// Wider than the initial condition: 521210100 counts here but not there, while 521210301 is left
// out.
const QString kContaAtual = QStringLiteral("((P.BALCO like '521%') AND (P.BALCO not like '521120101%') AND (P.BALCO not like '521210301%'))");
const QString kContaRealizado = QStringLiteral("(P.BALCO like '6212%')");
const QString kContaDeducao = QStringLiteral("((P.BALCO like '6213%') AND (P.BALCO not like '6213101%'))");
// Line 32 (federal transfers) has the first two exchanged.
const QString kContaInicial32 = QStringLiteral("((P.BALCO like '521%') AND (P.BALCO not like '521120101%'))");
const QString kContaAtual32 = QStringLiteral("((P.BALCO like '5211%') AND (P.BALCO not like '521120101%') AND (P.BALCO not like '521210301%'))");

const QStringList kIMP = {"11130311", "11130321", "11130341", "11125001", "11125301", "11145111", "11120111"};
const QStringList kDIV = {"11130313", "11130323", "11130343", "11125003", "11125303", "11145113", "11120113"};
const QStringList kFED = {"17115111", "17115201"};
const QStringList kEST = {"17215001", "17215101", "17215201", "17295301"};

// Joins eight roots with six final digits into 48 prefixes, such as 11130312. Digits 1 and 3 are
// missing because they end the codes of kIMP and kDIV, which have lines of their own.
QStringList listaJM()
{
    QStringList jm;
    for (const char *raiz : {"1113031", "1113032", "1113034", "1112500", "1112530", "1114511", "1112011", "1112012"})
        for (const char *digito : {"2", "4", "5", "6", "7", "8"})
            jm << QLatin1String(raiz) + QLatin1String(digito);
    return jm;
}

// The outer parentheses hold the OR terms together once other conditions are added with AND. The
// list must not be empty, or "()" would break the query.
QString condicaoCodigos(const QStringList &prefixos)
{
    QStringList partes;
    for (const QString &p : prefixos)
        partes << QStringLiteral("P.CODRE like '%1%'").arg(p);
    return QLatin1Char('(') + partes.join(QStringLiteral(" OR       ")) + QLatin1Char(')');
}

// The end date itself is included, and a null IE fails the test, so those postings drop out. The
// result ends in a blank because GROUP BY is appended directly.
QString montaWhere(const QString &conta, const QString &codigos)
{
    return QStringLiteral(" WHERE ") + conta + QStringLiteral("  AND ") + codigos + QStringLiteral("  AND (P.DATAE <= ") + ReferenciaQ1::DataFinal
        + QStringLiteral(") AND (P.IE <= 32) ");
}

void linhaContabil(int seq, const QStringList &prefixos, TClientDataSet *CDS, DbConnection *Conexao, bool trocaPrevisoes = false)
{
    const QString codigos = condicaoCodigos(prefixos);
    ReferenciaQ1::AdicionaLinha(1, seq, QString(11, QLatin1Char(' ')), montaWhere(trocaPrevisoes ? kContaInicial32 : kContaInicial, codigos),
                             montaWhere(trocaPrevisoes ? kContaAtual32 : kContaAtual, codigos), montaWhere(kContaRealizado, codigos),
                             montaWhere(kContaDeducao, codigos), CDS, Conexao);
}

void titulo(int seq, int espacos, const QString &texto, TClientDataSet *CDS, DbConnection *Conexao)
{
    // The four empty conditions make AdicionaLinha write a title row and run no query.
    ReferenciaQ1::AdicionaLinha(1, seq, QString(espacos, QLatin1Char(' ')) + texto, QString(), QString(), QString(), QString(), CDS, Conexao);
}

} // namespace

int ReferenciaQ1::PassosGeracao()
{
    // Must follow the number of linhaContabil calls in GeraQuadro.
    return 5 * 4;   // five ledger lines, four queries each
}

void ReferenciaQ1::AdicionaLinha(int Quadro, int Seq, const QString &Titulo, const QString &WhereInicial, const QString &WhereAtual,
                              const QString &WhereRealizado, const QString &WhereDeducao, TClientDataSet *CDS, DbConnection *Conexao)
{
    CDS->open();
    TFDQuery q(Conexao);
    if (Quadro != 1 && Quadro != 2)
        return;
    // An empty initial condition alone decides this; the other three are then ignored.
    if (WhereInicial.isEmpty()) {
        MotorQuadros::adicionaTitulo(CDS, Quadro, Seq, Titulo);
        return;
    }
    // One query per pass; the rows become cells as the generator makes them.
    auto passo = [&](const QString &select, const QString &where, const QString &alias) {
        if (where.isEmpty())
            return std::vector<LinhaReceita::Resultado>{};
        auto linhas = ReferenciaSql::resultados(q, select + where + kGroupBy, {QStringLiteral("CODRE"), QStringLiteral("NOMRE")}, alias);
        return linhas;
    };
    LinhaReceita::Passos passos;
    passos.inicial = passo(kSelectPrevisao, WhereInicial, QStringLiteral("PREVISAO"));
    passos.atual = passo(kSelectAtualizado, WhereAtual, QStringLiteral("ATUALIZAD0"));
    passos.realizado = passo(kSelectAcumulado, WhereRealizado, QStringLiteral("ACUMULADO"));
    passos.deducao = passo(kSelectAcumulado, WhereDeducao, QStringLiteral("ACUMULADO"));
    // The sums arrive undivided, and Divisor is handed over only here.
    LinhaReceita::adiciona(CDS, LinhaReceita::formatoQuadro1(), Quadro, Seq, Titulo, Divisor, passos);
}

void ReferenciaQ1::GeraQuadro(DbConnection *Conexao, TClientDataSet *CDS)
{
    MotorQuadros::preparaDataSet(CDS, MotorQuadros::Layout::Quadro1);
    // No index is set while rows are added; the final order is given at the end.
    CDS->setIndexFieldNames(QString());

    titulo(1, 0, QStringLiteral("A) RECEITAS TOTAIS DE IMPOSTOS E TRANSFERÊNCIAS"), CDS, Conexao);
    titulo(2, 4, QStringLiteral("PROPRIOS"), CDS, Conexao);
    titulo(3, 7, QStringLiteral("IMPOSTOS"), CDS, Conexao);
    linhaContabil(4, kIMP, CDS, Conexao);
    TEnsinoQ1::CalculaFormula(QStringLiteral("SEQ"), 3, CDS, QStringLiteral("4+"));
    titulo(10, 7, QStringLiteral("DÍVIDA ATIVA DE IMPOSTOS"), CDS, Conexao);
    linhaContabil(11, kDIV, CDS, Conexao);
    TEnsinoQ1::CalculaFormula(QStringLiteral("SEQ"), 10, CDS, QStringLiteral("11+"));
    titulo(20, 7, QStringLiteral("JUROS E MULTAS DE IMPOSTOS E DE DÍVIDA ATIVA DE IMPOSTOS"), CDS, Conexao);
    linhaContabil(21, listaJM(), CDS, Conexao);
    TEnsinoQ1::CalculaFormula(QStringLiteral("SEQ"), 20, CDS, QStringLiteral("21+"));
    TEnsinoQ1::CalculaFormula(QStringLiteral("SEQ"), 2, CDS, QStringLiteral("3+10+20+"));
    titulo(30, 4, QStringLiteral("TRANSFERÊNCIAS"), CDS, Conexao);
    titulo(31, 7, QStringLiteral("FEDERAIS"), CDS, Conexao);
    linhaContabil(32, kFED, CDS, Conexao, true);
    TEnsinoQ1::CalculaFormula(QStringLiteral("SEQ"), 31, CDS, QStringLiteral("32+"));
    titulo(40, 7, QStringLiteral("ESTADUAIS"), CDS, Conexao);
    linhaContabil(41, kEST, CDS, Conexao);
    TEnsinoQ1::CalculaFormula(QStringLiteral("SEQ"), 40, CDS, QStringLiteral("41+"));
    TEnsinoQ1::CalculaFormula(QStringLiteral("SEQ"), 30, CDS, QStringLiteral("31+40+"));
    titulo(50, 0, QStringLiteral("TOTAL DE RECEITAS"), CDS, Conexao);
    TEnsinoQ1::CalculaFormula(QStringLiteral("SEQ"), 50, CDS, QStringLiteral("2+30+"));

    CDS->setIndexFieldNames(QStringLiteral("QUADRO;SEQ;RECEITA"));
    CDS->open();
    CDS->first();
}
