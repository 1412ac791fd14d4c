/*
 * Builds the health expenditure rows from ten SQL queries, five amounts for each of two
 * subfunction lines, merged into one dataset. GeraQuadro prepares the dataset and the WHERE texts;
 * AdicionaLinha then runs one query per amount and joins the rows that share a key. DataFinal and
 * Divisor are static state and have to be set before GeraQuadro is called.
 */
#include "quadros/referencia/ReferenciaQuadro3.h"

#include "quadros/MotorQuadros.h"
#include "quadros/referencia/ReferenciaSql.h"
#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"

#include <QStringList>

// Goes into the SQL as it stands, so it has to bring its own quotes, as in '31.12.2024'.
QString ReferenciaQ3::DataFinal;
int ReferenciaQ3::Divisor = 1;

namespace {
// The positions count the columns of select(): 1 to 11 are the texts, the amount is the 12th. A
// column moved or added there means renumbering both clauses.
const QString kGroupBy = QStringLiteral("GROUP BY 1,2,3,4,5,6,7,8,9,10,11 ");
const QString kOrderBy = QStringLiteral("ORDER BY 1,2,3,5,6,8");
// The journal row's own code comes first, then that of DESDIS, then a piece of CFPRO_ANT: from
// '10.301' this takes '10' and the next expression '301'.
const QString kFuncao = QStringLiteral("COALESCE(P.CDFUNCAO,    D.FUNCAO,    SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2))");
const QString kSubfuncao = QStringLiteral("COALESCE(P.CDSUBFUNCAO, D.SUBFUNCAO, SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3))");
// Serves the filter in exclusoes(); the MODALIDADE column of select() is D.MODALIDADE alone.
// Characters 5 and 6 of '3.3.90.47.12' are '90'.
const QString kModalidade = QStringLiteral("coalesce(SUBSTRING(P.CDCATEC FROM 5 FOR 2), E.MODALIDADE, D.MODALIDADE)");
const QString kCategoria = QStringLiteral("COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT)");

// The LEFT JOINs keep journal rows without a match. TABCATEC and TABSUBFUNCAO are joined last
// because their conditions use D and E.
QString select(const QString &agregado, const QString &alias)
{
    return QStringLiteral("SELECT ") + kFuncao + QStringLiteral(" AS \"FUNCAO\", ") + kSubfuncao
        + QStringLiteral(" AS \"SUBFUNCAO\", S.NOME AS \"FUNCAONOME\", P.FONGRUPO, F.FONGRUPODESC, COALESCE(P.VINGRUPO,'000') AS \"VINGRUPO\", "
                         "COALESCE(P.VINCODIGO,'000') AS \"VINCODIGO\", V.VINCODIGONOME, ")
        + kCategoria + QStringLiteral(" AS \"CATEC\", T.NOME, D.MODALIDADE AS \"MODALIDADE\", ") + agregado + QStringLiteral(" AS \"") + alias
        + QStringLiteral("\" FROM CONDIA_TCE P LEFT JOIN FONGRUPO F     ON F.FONGRUPO  = P.FONGRUPO "
                         "LEFT JOIN VINCODIGO V    ON V.VINGRUPO  = P.VINGRUPO AND V.VINCODIGO = P.VINCODIGO "
                         "LEFT JOIN DESDIS D       ON D.FICHA     = P.FICHA_DES "
                         "LEFT JOIN DESPES E       ON E.PKEMP     = P.PKEMP "
                         "LEFT JOIN TABCATEC T     ON T.CATEC     = ")
        + kCategoria + QStringLiteral(" LEFT JOIN TABSUBFUNCAO S ON S.SUBFUNCAO = ") + kSubfuncao + QStringLiteral(" ");
}
const QString kDebito = QStringLiteral("CAST(COALESCE(SUM(P.DEBIT)-SUM(P.CREDI),0) AS NUMERIC(14,2))");
const QString kCredito = QStringLiteral("CAST(COALESCE(SUM(P.CREDI)-SUM(P.DEBIT),0) AS NUMERIC(14,2))");

// Read by name, so NOME can stand last here though it is the query's tenth column. AdicionaLinha
// picks its key from this list by index, so the order matters.
const char *const kCampos[] = {"FUNCAO", "SUBFUNCAO", "FUNCAONOME", "FONGRUPO", "FONGRUPODESC", "VINGRUPO", "VINCODIGO", "VINCODIGONOME", "CATEC", "MODALIDADE", "NOME"};
const char *const kValores[] = {"INICIAL", "ATUALIZADO", "EMPENHADO", "LIQUIDADO", "PAGO"};

// The line conditions of the typical (1) and atypical (2) subfunctions.
QString condicaoLinha(int linha)
{
    if (linha == 1)
        return QStringLiteral("  AND  (") + kFuncao + QStringLiteral(" = 10) ") + QStringLiteral("  AND (((") + kSubfuncao + QStringLiteral(" >= 301) ")
            + QStringLiteral("  AND  (") + kSubfuncao + QStringLiteral(" <= 306)) ") + QStringLiteral("  or  (") + kSubfuncao + QStringLiteral(" = 122) ")
            + QStringLiteral(") ");
    return QStringLiteral("  AND (") + kFuncao + QStringLiteral(" = 10) ") + QStringLiteral("  AND (") + kSubfuncao + QStringLiteral(" <> 122) ")
        + QStringLiteral("  AND ((") + kSubfuncao + QStringLiteral(" < 301) OR (") + kSubfuncao + QStringLiteral(" > 306)) ")
        + QStringLiteral("  AND ((") + kSubfuncao + QStringLiteral(" < 361) OR (") + kSubfuncao + QStringLiteral(" > 368)) ");
}

// Executed amounts leave out modalities 71, 73, 74 and the category 3.3.90.47.12.
QString exclusoes()
{
    // A row whose modality or category is null in every source is left out too, since a comparison
    // with null is not true in SQL.
    return QStringLiteral("  AND ((") + kModalidade + QStringLiteral(" <> 71)  ") + QStringLiteral("  AND (") + kModalidade + QStringLiteral(" <> 73) ")
        + QStringLiteral("AND (") + kModalidade + QStringLiteral(" <> 74))") + QStringLiteral("  AND (") + kCategoria
        + QStringLiteral(" NOT LIKE '3.3.90.47.12%')");
}

QString montaWhere(const QString &conta, int linha, bool exclui)
{
    // conta brings the WHERE, so the other pieces can all start with AND. The closing space keeps
    // GROUP BY apart.
    return conta + QStringLiteral(" AND (P.DATAE <= ") + ReferenciaQ3::DataFinal + QStringLiteral(") ") + condicaoLinha(linha)
        + (exclui ? exclusoes() : QString()) + QStringLiteral(" AND (P.IE <> 34) ");
}
} // namespace

int ReferenciaQ3::PassosGeracao()
{
    return 2 * 5;
}

void ReferenciaQ3::AdicionaLinha(int Quadro, int Seq, const QString &Titulo, const QString &WhereInicial, const QString &WhereAtualizado,
                              const QString &WhereEmpenhado, const QString &WhereLiquidado, const QString &WherePago, TClientDataSet *CDS,
                              DbConnection *Conexao)
{
    CDS->open();
    TFDQuery q(Conexao);
    if (Quadro < 1 || Quadro > 4)
        return;
    const QString wheres[5] = {WhereInicial, WhereAtualizado, WhereEmpenhado, WhereLiquidado, WherePago};
    for (int passo = 0; passo < 5; ++passo) {
        if (wheres[passo].isEmpty())
            continue;
        const QString alias = QLatin1String(kValores[passo]);
        // INICIAL and ATUALIZADO are debit minus credit, the other three credit minus debit:
        // debits of 30 and credits of 100 give those 70.
        q.setSql(select(passo < 2 ? kDebito : kCredito, alias) + wheres[passo] + kGroupBy + kOrderBy);
        q.open();
        while (!q.eof()) {
            QString campos[11];
            for (int i = 0; i < 11; ++i)
                campos[i] = ReferenciaSql::texto(q, QLatin1String(kCampos[i]));
            // Each grouped row is divided and rounded by itself: 1125.00 with Divisor 1000 becomes
            // 1.13.
            const double valor = ReferenciaSql::converte(q, alias, Divisor);
            // FUNCAO, SUBFUNCAO, FONGRUPO, VINGRUPO, VINCODIGO, CATEC, MODALIDADE
            const bool achou = passo > 0
                && CDS->locate(QStringLiteral("QUADRO;FUNCAO;SUBFUNCAO;FONGRUPO;VINGRUPO;VINCODIGO;CATEC;MODALIDADE"),
                               {Quadro, campos[0], campos[1], campos[3], campos[5], campos[6], campos[8], campos[9]});
            // The first pass always appends. A later one searches by a key without the four
            // description fields and, on a match, writes its own column only, so the amounts of
            // earlier passes stay.
            if (achou) {
                CDS->edit();
                CDS->setValue(alias, valor);
                CDS->post();
            } else {
                CDS->append();
                CDS->setValue(QStringLiteral("QUADRO"), Quadro);
                CDS->setValue(QStringLiteral("SEQ"), Seq);
                CDS->setValue(QStringLiteral("TITULO"), Titulo);
                for (int i = 0; i < 11; ++i)
                    CDS->setValue(QLatin1String(kCampos[i]), campos[i]);
                // A key first seen in the EMPENHADO pass starts with 0 in the other four amounts,
                // not null.
                for (int v = 0; v < 5; ++v)
                    CDS->setValue(QLatin1String(kValores[v]), v == passo ? valor : 0.0);
                CDS->post();
            }
            q.next();
        }
        q.close();
    }
}

void ReferenciaQ3::GeraQuadro(DbConnection *Conexao, TClientDataSet *CDS)
{
    MotorQuadros::preparaDataSet(CDS, MotorQuadros::Layout::Quadro3);
    CDS->setIndexFieldNames(QString());
    const QString contas[5] = {
        QStringLiteral("WHERE (P.BALCO LIKE '522110100')"),
        QStringLiteral("WHERE ((P.BALCO LIKE '5221%') AND (P.BALCO NOT LIKE '52213%'))"),
        QStringLiteral("WHERE ((P.BALCO LIKE '62213%') OR (P.BALCO LIKE '85321%') OR (P.BALCO LIKE '85322%') OR (P.BALCO LIKE '85323%') OR (P.BALCO LIKE '85324%'))"),
        QString(),
        QString(),
    };
    // These depend on the line: account 622130301 matches the second text but not the first, which
    // names whole accounts. The PAGO accounts are also part of LIQUIDADO, and those of LIQUIDADO
    // part of EMPENHADO.
    const QString liquidado[2] = {
        QStringLiteral("WHERE ((P.BALCO LIKE '622130300') OR (P.BALCO LIKE '622130400') OR (P.BALCO LIKE '85323%') OR (P.BALCO LIKE '85324%'))"),
        QStringLiteral("WHERE ((P.BALCO LIKE '6221303%') OR (P.BALCO LIKE '6221304%') OR (P.BALCO LIKE '85323%') OR (P.BALCO LIKE '85324%'))"),
    };
    const QString pago[2] = {
        QStringLiteral("WHERE ((P.BALCO LIKE '622130400') OR (P.BALCO LIKE '85324%'))"),
        QStringLiteral("WHERE ((P.BALCO LIKE '6221304%') OR (P.BALCO LIKE '85324%'))"),
    };
    const QString titulos[2] = {QStringLiteral("FUNÇÃO: 10 - SAÚDE / SUBFUNÇÕES TÍPICAS DA SAÚDE"), QStringLiteral("FUNÇÃO: 10 - SAÚDE / SUBFUNÇÕES ATÍPICAS DA SAÚDE")};
    const int seqs[2] = {1, 3};
    for (int linha = 1; linha <= 2; ++linha) {
        const int i = linha - 1;
        // Only the three executed amounts get the exclusions; the line number doubles as QUADRO.
        AdicionaLinha(linha, seqs[i], titulos[i], montaWhere(contas[0], linha, false), montaWhere(contas[1], linha, false),
                      montaWhere(contas[2], linha, true), montaWhere(liquidado[i], linha, true), montaWhere(pago[i], linha, true), CDS, Conexao);
    }
    // Sorted only once all rows are in, by the same fields as the search key.
    CDS->setIndexFieldNames(QStringLiteral("QUADRO;FUNCAO;SUBFUNCAO;FONGRUPO;VINGRUPO;VINCODIGO;CATEC;MODALIDADE"));
    CDS->open();
    CDS->first();
}
