#include "quadros/referencia/ReferenciaQuadro2.h"

#include "quadros/MotorQuadros.h"
#include "quadros/referencia/ReferenciaSql.h"
#include "quadros/arredonda.h"
#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"

#include <QStringList>

QString ReferenciaQ2::DataFinal;
int ReferenciaQ2::Divisor = 1;

namespace {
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
const QString kDebito = QStringLiteral("CAST(COALESCE(SUM(P.DEBIT)-SUM(P.CREDI),0) AS NUMERIC(14,2))");
const QString kCredito = QStringLiteral("CAST(COALESCE(SUM(P.CREDI)-SUM(P.DEBIT),0) AS NUMERIC(14,2))");

const QStringList kVINC = {"163", "171350", "171351", "17175001", "17235001", "17245001", "17315001", "17320101", "17415001", "21125101",
                           "21225101", "24115031", "241151", "24145001", "24215001", "24225001", "24325001", "24415001", "24615001", "24915001"};

QString codigosVinc()
{
    QStringList partes;
    for (const QString &p : kVINC)
        partes << QStringLiteral("P.CODRE LIKE '%1%'").arg(p);
    return QStringLiteral("(") + partes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

const QString kVinculoRealizado = QStringLiteral(
    " AND  ((P.VINGRUPO LIKE '3%') AND ((P.VINGRUPO NOT LIKE '310%') AND (P.VINGRUPO NOT LIKE '311%') AND (P.VINGRUPO NOT LIKE '351%') AND "
    "(P.VINGRUPO NOT LIKE '361%'))) ");

struct Chave {
    QString fongrupo, fongrupodesc, vingrupo, vincodigo, vincodigonome, codre, nomre;
};

Chave leChave(const DbQuery &q)
{
    using ReferenciaSql::texto;
    return {texto(q, QStringLiteral("FONGRUPO")), texto(q, QStringLiteral("FONGRUPODESC")), texto(q, QStringLiteral("VINGRUPO")),
            texto(q, QStringLiteral("VINCODIGO")), texto(q, QStringLiteral("VINCODIGONOME")), texto(q, QStringLiteral("CODRE")),
            texto(q, QStringLiteral("NOMRE"))};
}

void novaLinha(TClientDataSet *CDS, int Quadro, int Seq, const QString &Titulo, const Chave &c, double inicial, double atual, double acumulado)
{
    CDS->append();
    CDS->setValue(QStringLiteral("QUADRO"), Quadro);
    CDS->setValue(QStringLiteral("SEQ"), Seq);
    CDS->setValue(QStringLiteral("TITULO"), Titulo);
    CDS->setValue(QStringLiteral("FONGRUPO"), c.fongrupo);
    CDS->setValue(QStringLiteral("FONGRUPODESC"), c.fongrupodesc);
    CDS->setValue(QStringLiteral("VINGRUPO"), c.vingrupo);
    CDS->setValue(QStringLiteral("VINCODIGO"), c.vincodigo);
    CDS->setValue(QStringLiteral("VINCODIGONOME"), c.vincodigonome);
    CDS->setValue(QStringLiteral("CODRE"), c.codre);
    CDS->setValue(QStringLiteral("NOMRE"), c.nomre);
    CDS->setValue(QStringLiteral("PREV_INICIAL"), inicial);
    CDS->setValue(QStringLiteral("PREV_ATUAL"), atual);
    CDS->setValue(QStringLiteral("ACUMULADO"), acumulado);
    CDS->post();
}

bool localiza(TClientDataSet *CDS, int Quadro, const Chave &c)
{
    return CDS->locate(QStringLiteral("QUADRO;FONGRUPO;VINGRUPO;VINCODIGO;CODRE"), {Quadro, c.fongrupo, c.vingrupo, c.vincodigo, c.codre});
}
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
    if (WhereInicial.isEmpty()) {
        MotorQuadros::adicionaTitulo(CDS, Quadro, Seq, Titulo);
        return;
    }

    q.setSql(select(kDebito, QStringLiteral("PREVISAO")) + WhereInicial + kGroupBy + kOrderBy);
    q.open();
    while (!q.eof()) {
        novaLinha(CDS, Quadro, Seq, Titulo, leChave(q), ReferenciaSql::converte(q, QStringLiteral("PREVISAO"), Divisor), 0.0, 0.0);
        q.next();
    }
    q.close();

    enum class Coluna { Atual, Acumulado, Deducao };
    auto passo = [&](const QString &agregado, const QString &alias, const QString &where, Coluna coluna) {
        if (where.isEmpty())
            return;
        q.setSql(select(agregado, alias) + where + kGroupBy + kOrderBy);
        q.open();
        while (!q.eof()) {
            const Chave c = leChave(q);
            // The signed amount: a deduction balance below zero raises the realised amount.
            const double valor = ReferenciaSql::converte(q, alias, Divisor);
            if (localiza(CDS, Quadro, c)) {
                CDS->edit();
                switch (coluna) {
                case Coluna::Atual: CDS->setValue(QStringLiteral("PREV_ATUAL"), valor); break;
                case Coluna::Acumulado: CDS->setValue(QStringLiteral("ACUMULADO"), valor); break;
                case Coluna::Deducao: {
                    const double atual = CDS->fieldByName(QStringLiteral("ACUMULADO"))->asFloat();
                    CDS->setValue(QStringLiteral("ACUMULADO"), Arredonda(2, atual - valor));
                    break;
                }
                }
                CDS->post();
            } else {
                switch (coluna) {
                case Coluna::Atual: novaLinha(CDS, Quadro, Seq, Titulo, c, 0.0, valor, 0.0); break;
                case Coluna::Acumulado: novaLinha(CDS, Quadro, Seq, Titulo, c, 0.0, 0.0, valor); break;
                case Coluna::Deducao: novaLinha(CDS, Quadro, Seq, Titulo, c, 0.0, 0.0, Arredonda(2, -valor)); break;
                }
            }
            q.next();
        }
        q.close();
    };
    passo(kDebito, QStringLiteral("ATUALIZADO"), WhereAtual, Coluna::Atual);
    passo(kCredito, QStringLiteral("ACUMULADO"), WhereRealizado, Coluna::Acumulado);
    passo(kCredito, QStringLiteral("ACUMULADO"), WhereDeducao, Coluna::Deducao);
}

void ReferenciaQ2::GeraQuadro(DbConnection *Conexao, TClientDataSet *CDS)
{
    MotorQuadros::preparaDataSet(CDS, MotorQuadros::Layout::Quadro2);
    CDS->setIndexFieldNames(QString());
    const QString vinc = codigosVinc();
    const QString ie = QStringLiteral(" AND (P.IE <= 32) ");

    // Line 1: linked revenues.
    const QString abre12 = QStringLiteral("WHERE      (P.DATAE <= ") + DataFinal + QStringLiteral(") ");
    const QString abre34 = QStringLiteral("WHERE (P.DATAE <= ") + DataFinal + QStringLiteral(") ");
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

    CDS->setIndexFieldNames(QStringLiteral("QUADRO;SEQ;FONGRUPO;VINGRUPO;VINCODIGO;CODRE"));
    CDS->open();
    CDS->first();
}
