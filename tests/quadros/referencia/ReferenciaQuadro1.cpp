#include "quadros/referencia/ReferenciaQuadro1.h"

#include "quadros/MotorQuadros.h"
#include "quadros/referencia/ReferenciaSql.h"
#include "quadros/arredonda.h"
#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "platform/errors.h"

#include <QStringList>
#include <cmath>

QString ReferenciaQ1::DataFinal;
int ReferenciaQ1::Divisor = 1;

namespace {
const QString kGroupBy = QStringLiteral("GROUP BY P.CODRE, R.NOMRE ");
const QString kSelectPrevisao = QStringLiteral(
    "SELECT P.CODRE, R.NOMRE, CAST(SUM(P.DEBIT)-SUM(P.CREDI) AS NUMERIC(14,2)) AS \"PREVISAO\" "
    "FROM CONDIA_TCE P LEFT JOIN RECTAB R ON R.CODRENUMERO = (P.CODRE||'0000') ");
const QString kSelectAtualizado = QStringLiteral(
    "SELECT P.CODRE, R.NOMRE, CAST(SUM(P.DEBIT)-SUM(P.CREDI) AS NUMERIC(14,2)) AS \"ATUALIZAD0\" "
    "FROM CONDIA_TCE P LEFT JOIN RECTAB R ON R.CODRENUMERO = (P.CODRE||'0000') ");
const QString kSelectAcumulado = QStringLiteral(
    "SELECT P.CODRE, R.NOMRE, CAST(SUM(P.CREDI)-SUM(P.DEBIT) AS NUMERIC(14,2)) AS \"ACUMULADO\" "
    "FROM CONDIA_TCE P LEFT JOIN RECTAB R ON R.CODRENUMERO = (P.CODRE||'0000') ");

// Account conditions, one per pass.
const QString kContaInicial = QStringLiteral("((P.BALCO like '5211%') AND (P.BALCO not like '521120101%'))");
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

QStringList listaJM()
{
    QStringList jm;
    for (const char *raiz : {"1113031", "1113032", "1113034", "1112500", "1112530", "1114511", "1112011", "1112012"})
        for (const char *digito : {"2", "4", "5", "6", "7", "8"})
            jm << QLatin1String(raiz) + QLatin1String(digito);
    return jm;
}

QString condicaoCodigos(const QStringList &prefixos)
{
    QStringList partes;
    for (const QString &p : prefixos)
        partes << QStringLiteral("P.CODRE like '%1%'").arg(p);
    return QLatin1Char('(') + partes.join(QStringLiteral(" OR       ")) + QLatin1Char(')');
}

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
    ReferenciaQ1::AdicionaLinha(1, seq, QString(espacos, QLatin1Char(' ')) + texto, QString(), QString(), QString(), QString(), CDS, Conexao);
}

// Looks the (QUADRO, RECEITA) row up; when found, enters edit mode on it.
bool localizaReceita(TClientDataSet *CDS, int Quadro, const QString &codre)
{
    return CDS->locate(QStringLiteral("QUADRO;RECEITA"), {Quadro, codre});
}

void novaLinha(TClientDataSet *CDS, int Quadro, int Seq, const QString &Titulo, const QString &codre, const QString &nomre, double inicial,
               double atual, double acumulado)
{
    CDS->append();
    CDS->setValue(QStringLiteral("QUADRO"), Quadro);
    CDS->setValue(QStringLiteral("SEQ"), Seq);
    CDS->setValue(QStringLiteral("RECEITA"), codre);
    CDS->setValue(QStringLiteral("TITULO"), Titulo + codre + QStringLiteral(" - ") + nomre);
    CDS->setValue(QStringLiteral("PREV_INICIAL"), inicial);
    CDS->setValue(QStringLiteral("PREV_ATUAL"), atual);
    CDS->setValue(QStringLiteral("ACUMULADO"), acumulado);
    CDS->post();
}
} // namespace

int ReferenciaQ1::PassosGeracao()
{
    return 5 * 4;   // five ledger lines, four queries each
}

void ReferenciaQ1::AdicionaLinha(int Quadro, int Seq, const QString &Titulo, const QString &WhereInicial, const QString &WhereAtual,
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
    const QString codre = QStringLiteral("CODRE");
    const QString nomre = QStringLiteral("NOMRE");

    // Pass 1: initial forecast, one new row per code.
    q.setSql(kSelectPrevisao + WhereInicial + kGroupBy);
    q.open();
    while (!q.eof()) {
        novaLinha(CDS, Quadro, Seq, Titulo, ReferenciaSql::texto(q, codre), ReferenciaSql::texto(q, nomre),
                  ReferenciaSql::converte(q, QStringLiteral("PREVISAO"), Divisor), 0.0, 0.0);
        q.next();
    }
    q.close();

    // Passes 2 and 3: set the column on the code's row, or add the row.
    auto passo = [&](const QString &select, const QString &where, const QString &alias, const QString &coluna) {
        if (where.isEmpty())
            return;
        q.setSql(select + where + kGroupBy);
        q.open();
        while (!q.eof()) {
            const QString codigo = ReferenciaSql::texto(q, codre);
            const double valor = ReferenciaSql::converte(q, alias, Divisor);
            if (localizaReceita(CDS, Quadro, codigo)) {
                CDS->edit();
                CDS->setValue(coluna, valor);
                CDS->post();
            } else {
                novaLinha(CDS, Quadro, Seq, Titulo, codigo, ReferenciaSql::texto(q, nomre), 0.0,
                          coluna == QLatin1String("PREV_ATUAL") ? valor : 0.0, coluna == QLatin1String("ACUMULADO") ? valor : 0.0);
            }
            q.next();
        }
        q.close();
    };
    passo(kSelectAtualizado, WhereAtual, QStringLiteral("ATUALIZAD0"), QStringLiteral("PREV_ATUAL"));
    passo(kSelectAcumulado, WhereRealizado, QStringLiteral("ACUMULADO"), QStringLiteral("ACUMULADO"));

    // Pass 4: deductions lower the realised amount by their absolute value.
    if (!WhereDeducao.isEmpty()) {
        q.setSql(kSelectAcumulado + WhereDeducao + kGroupBy);
        q.open();
        while (!q.eof()) {
            const QString codigo = ReferenciaSql::texto(q, codre);
            const QVariant bruto = q.value(QStringLiteral("ACUMULADO"));
            const double d = Arredonda(2, std::fabs(bruto.isNull() ? 0.0 : bruto.toDouble()) / double(Divisor));
            if (localizaReceita(CDS, Quadro, codigo)) {
                CDS->edit();
                const double atual = CDS->fieldByName(QStringLiteral("ACUMULADO"))->asFloat();
                CDS->setValue(QStringLiteral("ACUMULADO"), Arredonda(2, atual - d));
                CDS->post();
            } else {
                novaLinha(CDS, Quadro, Seq, Titulo, codigo, ReferenciaSql::texto(q, nomre), 0.0, 0.0, -d);
            }
            q.next();
        }
        q.close();
    }
}

void ReferenciaQ1::CalculaFormula(const QString &Campo, int Seq, TClientDataSet *CDS, const QString &Formula)
{
    const QString colunas[3] = {QStringLiteral("PREV_INICIAL"), QStringLiteral("PREV_ATUAL"), QStringLiteral("ACUMULADO")};
    double total[3] = {0.0, 0.0, 0.0};
    QString token;
    for (const QChar c : Formula) {
        if (c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('*') && c != QLatin1Char('/')) {
            token += c;
            continue;
        }
        CDS->setFilter(Campo + QStringLiteral(" = ") + token);
        CDS->setFiltered(true);
        double soma[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < 3; ++i)
            soma[i] = MotorQuadros::somaColuna(CDS, colunas[i]);
        // Each column combines with its own operand sum; a division by a zero sum leaves
        // that column at zero rather than wiping the other columns.
        for (int i = 0; i < 3; ++i) {
            switch (c.unicode()) {
            case '+': total[i] += soma[i]; break;
            case '-': total[i] -= soma[i]; break;
            case '*': total[i] *= soma[i]; break;
            case '/': total[i] = soma[i] == 0.0 ? 0.0 : total[i] / soma[i]; break;
            }
        }
        token.clear();
    }
    CDS->setFiltered(false);
    CDS->setFilter(QString());
    if (!CDS->locate(Campo, {Seq}))
        return;
    CDS->edit();
    for (int i = 0; i < 3; ++i)
        CDS->setValue(colunas[i], Arredonda(2, total[i]));
    CDS->post();
}

void ReferenciaQ1::GeraQuadro(DbConnection *Conexao, TClientDataSet *CDS)
{
    MotorQuadros::preparaDataSet(CDS, MotorQuadros::Layout::Quadro1);
    CDS->setIndexFieldNames(QString());

    titulo(1, 0, QStringLiteral("A) RECEITAS TOTAIS DE IMPOSTOS E TRANSFERÊNCIAS"), CDS, Conexao);
    titulo(2, 4, QStringLiteral("PROPRIOS"), CDS, Conexao);
    titulo(3, 7, QStringLiteral("IMPOSTOS"), CDS, Conexao);
    linhaContabil(4, kIMP, CDS, Conexao);
    CalculaFormula(QStringLiteral("SEQ"), 3, CDS, QStringLiteral("4+"));
    titulo(10, 7, QStringLiteral("DÍVIDA ATIVA DE IMPOSTOS"), CDS, Conexao);
    linhaContabil(11, kDIV, CDS, Conexao);
    CalculaFormula(QStringLiteral("SEQ"), 10, CDS, QStringLiteral("11+"));
    titulo(20, 7, QStringLiteral("JUROS E MULTAS DE IMPOSTOS E DE DÍVIDA ATIVA DE IMPOSTOS"), CDS, Conexao);
    linhaContabil(21, listaJM(), CDS, Conexao);
    CalculaFormula(QStringLiteral("SEQ"), 20, CDS, QStringLiteral("21+"));
    CalculaFormula(QStringLiteral("SEQ"), 2, CDS, QStringLiteral("3+10+20+"));
    titulo(30, 4, QStringLiteral("TRANSFERÊNCIAS"), CDS, Conexao);
    titulo(31, 7, QStringLiteral("FEDERAIS"), CDS, Conexao);
    linhaContabil(32, kFED, CDS, Conexao, true);
    CalculaFormula(QStringLiteral("SEQ"), 31, CDS, QStringLiteral("32+"));
    titulo(40, 7, QStringLiteral("ESTADUAIS"), CDS, Conexao);
    linhaContabil(41, kEST, CDS, Conexao);
    CalculaFormula(QStringLiteral("SEQ"), 40, CDS, QStringLiteral("41+"));
    CalculaFormula(QStringLiteral("SEQ"), 30, CDS, QStringLiteral("31+40+"));
    titulo(50, 0, QStringLiteral("TOTAL DE RECEITAS"), CDS, Conexao);
    CalculaFormula(QStringLiteral("SEQ"), 50, CDS, QStringLiteral("2+30+"));

    CDS->setIndexFieldNames(QStringLiteral("QUADRO;SEQ;RECEITA"));
    CDS->open();
    CDS->first();
}
