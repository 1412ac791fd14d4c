/*
 * Produces two ledger lines, linked revenues and their financial investments, broken down by
 * group, linkage and revenue code. GeraQuadro writes out four conditions for each line, and
 * AdicionaLinha turns each into a grouped query and passes the four results on together. The
 * static end date and divisor must be set beforehand, since the date is pasted into the conditions
 * and the divisor is read as each line is added.
 */
#include "quadros/referencia/ReferenciaQuadro2.h"

#include "quadros/MotorQuadros.h"
#include "quadros/referencia/ReferenciaSql.h"
#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"

#include <QStringList>

QString ReferenciaQ2::DataFinal;
int ReferenciaQ2::Divisor = 1;

namespace {
// These columns must stay the same as the plain ones in select, because SQL refuses a selected
// column that is neither grouped nor summed.
const QString kGroupBy = QStringLiteral("GROUP BY P.FONGRUPO, F.FONGRUPODESC, P.VINGRUPO, P.VINCODIGO, V.VINCODIGONOME, P.CODRE, R.NOMRE ");
const QString kOrderBy = QStringLiteral("ORDER BY P.FONGRUPO, F.FONGRUPODESC, P.VINGRUPO, P.VINCODIGO, V.VINCODIGONOME, P.CODRE, R.NOMRE");

QString select(const QString &agregado, const QString &alias)
{
    return QStringLiteral("SELECT P.FONGRUPO, F.FONGRUPODESC, P.VINGRUPO, P.VINCODIGO, V.VINCODIGONOME, P.CODRE, R.NOMRE, ") + agregado
        + QStringLiteral(" AS \"") + alias
        + QStringLiteral("\" FROM CONDIA_TCE P LEFT JOIN FONGRUPO F ON F.FONGRUPO  = P.FONGRUPO "
                         "LEFT JOIN VINCODIGO V ON V.VINGRUPO = P.VINGRUPO AND V.VINCODIGO = P.VINCODIGO "
                         "LEFT JOIN RECTAB R ON R.CODRENUMERO = (P.CODRE||'0000') ");
}
// COALESCE turns a null difference into 0, so a group whose debits are all null still gives a
// number, even when it has credits.
const QString kDebito = QStringLiteral("CAST(COALESCE(SUM(P.DEBIT)-SUM(P.CREDI),0) AS NUMERIC(14,2))");
const QString kCredito = QStringLiteral("CAST(COALESCE(SUM(P.CREDI)-SUM(P.DEBIT),0) AS NUMERIC(14,2))");

// Prefixes of unequal length: "163" takes whatever starts with it, such as 16300000, while
// "17175001" fixes eight digits.
const QStringList kVINC = {"163", "171350", "171351", "17175001", "17235001", "17245001", "17315001", "17320101", "17415001", "21125101",
                           "21225101", "24115031", "241151", "24145001", "24215001", "24225001", "24325001", "24415001", "24615001", "24915001"};

QString codigosVinc()
{
    QStringList partes;
    for (const QString &p : kVINC)
        partes << QStringLiteral("P.CODRE LIKE '%1%'").arg(p);
    return QStringLiteral("(") + partes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// Starts with AND, so it must follow another condition. Group 312 passes; 310, 311, 351 and 361
// are refused, though the two forecast passes accept them.
const QString kVinculoRealizado = QStringLiteral(
    " AND  ((P.VINGRUPO LIKE '3%') AND ((P.VINGRUPO NOT LIKE '310%') AND (P.VINGRUPO NOT LIKE '311%') AND (P.VINGRUPO NOT LIKE '351%') AND "
    "(P.VINGRUPO NOT LIKE '361%'))) ");

} // namespace

int ReferenciaQ2::PassosGeracao()
{
    return 2 * 4;
}

void ReferenciaQ2::AdicionaLinha(int Quadro, int Seq, const QString &Titulo, const QString &WhereInicial, const QString &WhereAtual,
                              const QString &WhereRealizado, const QString &WhereDeducao, TClientDataSet *CDS, DbConnection *Conexao)
{
    CDS->open();
    TFDQuery q(Conexao);
    if (Quadro != 1 && Quadro != 2)
        return;
    // With no initial condition the line is a plain title, and the remaining conditions are not
    // looked at.
    if (WhereInicial.isEmpty()) {
        MotorQuadros::adicionaTitulo(CDS, Quadro, Seq, Titulo);
        return;
    }
    // One query per pass; the rows become cells as the generator makes them.
    const QStringList campos{QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPODESC"), QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"),
                             QStringLiteral("VINCODIGONOME"), QStringLiteral("CODRE"), QStringLiteral("NOMRE")};
    auto passo = [&](const QString &agregado, const QString &alias, const QString &where) {
        if (where.isEmpty())
            return std::vector<LinhaReceita::Resultado>{};
        // The alias goes both into the SELECT and to the reader of the rows, so the two cannot
        // drift apart.
        auto linhas = ReferenciaSql::resultados(q, select(agregado, alias) + where + kGroupBy + kOrderBy, campos, alias);
        return linhas;
    };
    LinhaReceita::Passos passos;
    // Forecasts are debit minus credit, the realized and deduction passes credit minus debit; a
    // reversed sign here would turn the cells negative.
    passos.inicial = passo(kDebito, QStringLiteral("PREVISAO"), WhereInicial);
    passos.atual = passo(kDebito, QStringLiteral("ATUALIZADO"), WhereAtual);
    passos.realizado = passo(kCredito, QStringLiteral("ACUMULADO"), WhereRealizado);
    passos.deducao = passo(kCredito, QStringLiteral("ACUMULADO"), WhereDeducao);
    LinhaReceita::adiciona(CDS, LinhaReceita::formatoQuadro2(), Quadro, Seq, Titulo, Divisor, passos);
}

void ReferenciaQ2::GeraQuadro(DbConnection *Conexao, TClientDataSet *CDS)
{
    MotorQuadros::preparaDataSet(CDS, MotorQuadros::Layout::Quadro2);
    CDS->setIndexFieldNames(QString());
    const QString vinc = codigosVinc();
    const QString ie = QStringLiteral(" AND (P.IE <= 32) ");

    // Line 1: linked revenues.
    const QString abre12 = QStringLiteral("WHERE      (P.DATAE <= ") + DataFinal + QStringLiteral(") ");
    // Differs from abre12 only in its blanks, which do not change the result.
    const QString abre34 = QStringLiteral("WHERE (P.DATAE <= ") + DataFinal + QStringLiteral(") ");
    // Forecast passes name the groups they accept, 02 and 05, while the realized ones below name
    // those they refuse, so group 03 can appear in the realized amounts alone.
    const QString inicial1 = abre12 + QStringLiteral(" AND (P.BALCO LIKE '5211%') AND ") + vinc
        + QStringLiteral(" AND (P.VINGRUPO LIKE '3%') AND (P.FONGRUPO IN ('02','05'))") + ie;
    const QString atual1 = abre12 + QStringLiteral(" AND (P.BALCO LIKE '521%') AND ") + vinc
        + QStringLiteral(" AND (P.VINGRUPO LIKE '3%') AND (P.FONGRUPO IN ('02','05'))") + ie;
    const QString realizado1 = abre34 + QStringLiteral(" AND (P.BALCO LIKE '6212%') AND (P.CODRE NOT LIKE '1321%')") + kVinculoRealizado
        + QStringLiteral(" AND (NOT P.FONGRUPO IN ('06','07'))") + ie;
    const QString deducao1 = abre34 + QStringLiteral(" AND ((P.BALCO LIKE '6213%') AND (P.BALCO NOT LIKE '6213101%')) AND (P.CODRE NOT LIKE '1321%')")
        + kVinculoRealizado + QStringLiteral(" AND (NOT P.FONGRUPO IN ('06','07'))") + ie;
    AdicionaLinha(1, 1, QStringLiteral("RECEITAS VINCULADAS"), inicial1, atual1, realizado1, deducao1, CDS, Conexao);

    // Line 2: financial investments of those resources.
    const QString abre2 = QStringLiteral("WHERE (P.DATAE <= ") + DataFinal;
    AdicionaLinha(1, 2, QStringLiteral("APLICAÇÕES FINANCEIRAS"),
                  abre2 + QStringLiteral(") AND (P.BALCO LIKE '5211%') AND (P.FONGRUPO IN ('02','05')) AND (P.CODRE LIKE '1321%') AND (P.VINGRUPO LIKE '3%') AND (P.IE <= 32) "),
                  abre2 + QStringLiteral(") AND (P.BALCO LIKE '521%') AND (P.FONGRUPO IN ('02','05')) AND (P.CODRE LIKE '1321%') AND (P.VINGRUPO LIKE '3%') AND (P.IE <= 32) "),
                  abre2 + QStringLiteral(") AND (NOT P.FONGRUPO IN ('06','07')) AND (P.BALCO LIKE '6212%') AND (P.VINGRUPO LIKE '3%') AND (P.CODRE LIKE '1321%') AND (P.IE <= 32) "),
                  abre2 + QStringLiteral(") AND (NOT P.FONGRUPO IN ('06','07')) AND ((P.BALCO LIKE '6213%') AND (P.BALCO NOT LIKE '6213101%')) AND (P.VINGRUPO LIKE '3%') AND (P.CODRE LIKE '1321%') AND (P.IE <= 32) "),
                  CDS, Conexao);

    // The index is set after both lines are in, and the cursor is then put on the first row in
    // that order.
    CDS->setIndexFieldNames(QStringLiteral("QUADRO;SEQ;FONGRUPO;VINGRUPO;VINCODIGO;CODRE"));
    CDS->open();
    CDS->first();
}
