#include "reports/ConferenciaDiario.h"

#include "reports/DadosCabecalho.h"
#include "reports/OrigemQuadro.h"
#include "data/TFDQuery.h"
#include "platform/errors.h"
#include "platform/spreadsheet/xlsxfile.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "quadros/UClasseSaudeQuadro2.h"
#include "quadros/UClasseSaudeQuadro3.h"

#include <cmath>

namespace ConferenciaDiario {

namespace {
struct Definicao {
    const char *codigo;
    const char *descricao;
};

const Definicao kMotivos[] = {
    {"SEM_DATA", "Lançamento sem data (DATAE nula): nenhum quadro o conta"},
    {"FORA_DO_EXERCICIO", "Data fora do exercício do banco"},
    {"SEM_TIPO", "Lançamento sem tipo (IE nulo)"},
    {"VALOR_NULO", "Débito ou crédito nulo"},
    {"RECEITA_SEM_NOME", "Receita (contas dos Quadros 1 e 2) cujo código não tem nome em RECTAB"},
    {"FICHA_INEXISTENTE", "Ficha de despesa (FICHA_DES) que não existe em DESDIS"},
    {"EMPENHO_INEXISTENTE", "Empenho (PKEMP) que não existe em DESPES"},
    {"DESPESA_SEM_CLASSIFICACAO", "Despesa (contas do Quadro 3) cuja função ou subfunção não se resolve"},
};

// The accounts a part of the quadros reads, as a condition with named parameters.
QString contas(const QList<QByteArray> &prefixos, const QString &nome, QVariantMap &parametros)
{
    QStringList testes;
    for (int i = 0; i < prefixos.size(); ++i) {
        const QString p = QStringLiteral("%1%2").arg(nome).arg(i);
        testes << QStringLiteral("P.BALCO STARTING WITH :%1").arg(p);
        parametros.insert(p, QString::fromLatin1(prefixos.at(i)));
    }
    return testes.isEmpty() ? QStringLiteral("(1 = 0)") : QStringLiteral("(") + testes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// The function and subfunction as the expenditure quadro resolves them (Quadro 3's COALESCE).
const QString kFuncao = QStringLiteral(
    "COALESCE(P.CDFUNCAO, (SELECT FIRST 1 D.FUNCAO FROM DESDIS D WHERE D.FICHA = P.FICHA_DES), "
    "(SELECT FIRST 1 SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2) FROM DESPES E WHERE E.PKEMP = P.PKEMP))");
const QString kSubfuncao = QStringLiteral(
    "COALESCE(P.CDSUBFUNCAO, (SELECT FIRST 1 D.SUBFUNCAO FROM DESDIS D WHERE D.FICHA = P.FICHA_DES), "
    "(SELECT FIRST 1 SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3) FROM DESPES E WHERE E.PKEMP = P.PKEMP))");

// The WHERE condition of a reason.
QString condicao(const QString &codigo, const Resultado &r, QVariantMap &parametros)
{
    parametros.insert(QStringLiteral("FIM"), r.fim);
    const QString noPeriodo = QStringLiteral("P.DATAE <= :FIM AND ");
    if (codigo == QLatin1String("SEM_DATA")) {
        parametros.clear();
        return QStringLiteral("P.DATAE IS NULL");
    }
    if (codigo == QLatin1String("FORA_DO_EXERCICIO")) {
        parametros.clear();
        parametros.insert(QStringLiteral("INICIO_ANO"), QDate(r.exercicio, 1, 1));
        parametros.insert(QStringLiteral("FIM_ANO"), QDate(r.exercicio, 12, 31));
        return QStringLiteral("(P.DATAE < :INICIO_ANO OR P.DATAE > :FIM_ANO)");
    }
    if (codigo == QLatin1String("SEM_TIPO"))
        return noPeriodo + QStringLiteral("P.IE IS NULL");
    if (codigo == QLatin1String("VALOR_NULO"))
        return noPeriodo + QStringLiteral("(P.DEBIT IS NULL OR P.CREDI IS NULL)");
    if (codigo == QLatin1String("RECEITA_SEM_NOME")) {
        const PedidoDiario receitas = TEnsinoQ1::Pedido().juntando(TEnsinoQ2::Pedido());
        return noPeriodo + contas(receitas.contasReceita, QStringLiteral("R"), parametros)
            + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM RECTAB R WHERE R.CODRENUMERO = (P.CODRE||'0000') AND R.NOMRE IS NOT NULL)");
    }
    if (codigo == QLatin1String("FICHA_INEXISTENTE"))
        return noPeriodo + QStringLiteral("P.FICHA_DES IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DESDIS D WHERE D.FICHA = P.FICHA_DES)");
    if (codigo == QLatin1String("EMPENHO_INEXISTENTE"))
        return noPeriodo + QStringLiteral("P.PKEMP IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DESPES E WHERE E.PKEMP = P.PKEMP)");
    if (codigo == QLatin1String("DESPESA_SEM_CLASSIFICACAO"))
        return noPeriodo + contas(TEnsinoQ3::Pedido().contasDespesa, QStringLiteral("D"), parametros) + QStringLiteral(" AND (") + kFuncao
            + QStringLiteral(" IS NULL OR ") + kSubfuncao + QStringLiteral(" IS NULL)");
    throw Error(QStringLiteral("Motivo desconhecido: %1").arg(codigo));
}

qint64 centavos(const QVariant &v)
{
    return v.isNull() ? 0 : qint64(std::llround(v.toDouble() * 100.0));
}

} // namespace

QStringList Codigos()
{
    QStringList c;
    for (const Definicao &d : kMotivos)
        c << QLatin1String(d.codigo);
    return c;
}

QString Descricao(const QString &codigo)
{
    for (const Definicao &d : kMotivos)
        if (codigo == QLatin1String(d.codigo))
            return QString::fromUtf8(d.descricao);
    return codigo;
}

Resultado Confere(DbConnection *Conexao, const QDate &fim, const Progresso &progresso)
{
    Resultado r;
    r.fim = fim;
    {
        DadosCabecalho dados(Conexao);
        dados.abre();
        const QString exercicio = dados.exercicio();
        bool ok = false;
        r.exercicio = exercicio.toInt(&ok);
        if (!ok || r.exercicio < 1900)
            throw Error(QStringLiteral("O exercício da entidade (CADCLI.MEXER = \"%1\") não é um ano.").arg(exercicio));
    }
    for (const Definicao &d : kMotivos) {
        Motivo m;
        m.codigo = QLatin1String(d.codigo);
        m.descricao = QString::fromUtf8(d.descricao);
        QVariantMap parametros;
        const QString onde = condicao(m.codigo, r, parametros);
        TFDQuery q(Conexao);
        q.setSql(QStringLiteral("SELECT COUNT(*) AS QUANTIDADE, SUM(P.DEBIT) AS DEBITO, SUM(P.CREDI) AS CREDITO FROM CONDIA_TCE P WHERE ") + onde);
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        if (!q.eof()) {
            m.quantidade = q.value(QStringLiteral("QUANTIDADE")).toLongLong();
            m.debito = centavos(q.value(QStringLiteral("DEBITO")));
            m.credito = centavos(q.value(QStringLiteral("CREDITO")));
        }
        q.close();
        r.motivos << m;
        if (progresso)
            progresso(r.motivos.size(), std::size(kMotivos));
    }
    return r;
}

QStringList ColunasLancamentos()
{
    return {QStringLiteral("PK_CONDIA_TCE"), QStringLiteral("DATAE"),     QStringLiteral("BALCO"), QStringLiteral("IE"),
            QStringLiteral("CODRE"),         QStringLiteral("FICHA_DES"), QStringLiteral("PKEMP"), QStringLiteral("DEBIT"),
            QStringLiteral("CREDI")};
}

QList<QVariantList> Lancamentos(DbConnection *Conexao, const Resultado &resultado, const QString &codigo)
{
    QVariantMap parametros;
    const QString onde = condicao(codigo, resultado, parametros);
    TFDQuery q(Conexao);
    q.setSql(QStringLiteral("SELECT P.PK_CONDIA_TCE, P.DATAE, P.BALCO, P.IE, P.CODRE, P.FICHA_DES, P.PKEMP, P.DEBIT, P.CREDI FROM CONDIA_TCE P WHERE ")
             + onde + QStringLiteral(" ORDER BY P.PK_CONDIA_TCE"));
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QList<QVariantList> linhas;
    const QStringList colunas = ColunasLancamentos();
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
        linhas << linha;
    }
    q.close();
    return linhas;
}

QByteArray Csv(const Resultado &r, CsvDialect dialeto)
{
    CsvWriter csv(dialeto);
    csv.addRow({QStringLiteral("MOTIVO"), QStringLiteral("QUANTIDADE"), QStringLiteral("DEBITO"), QStringLiteral("CREDITO")});
    for (const Motivo &m : r.motivos) {
        csv.addText(m.codigo).add(m.quantidade, CsvCell::Integer).add(m.debito, CsvCell::Cents).add(m.credito, CsvCell::Cents);
        csv.endRow();
    }
    return csv.bytes();
}

namespace {
bool colunaDeValor(const QString &coluna)
{
    return coluna == QLatin1String("DEBIT") || coluna == QLatin1String("CREDI");
}

void cabecalhoLancamentos(CsvWriter &csv)
{
    csv.addRow(QStringList {QStringLiteral("MOTIVO")} + ColunasLancamentos());
}

// The rows of one reason's postings, amounts as cents.
void linhasDoMotivo(CsvWriter &csv, const QString &codigo, const QList<QVariantList> &lancamentos)
{
    const QStringList colunas = ColunasLancamentos();
    for (const QVariantList &linha : lancamentos) {
        csv.addText(codigo);
        for (int i = 0; i < linha.size(); ++i)
            csv.add(linha.at(i), colunaDeValor(colunas.at(i)) ? CsvCell::Cents : CsvCell::Auto);
        csv.endRow();
    }
}
} // namespace

QByteArray CsvDoMotivo(const QString &codigo, const QList<QVariantList> &lancamentos, CsvDialect dialeto)
{
    CsvWriter csv(dialeto);
    cabecalhoLancamentos(csv);
    linhasDoMotivo(csv, codigo, lancamentos);
    return csv.bytes();
}

qint64 SomaLancamentos(const QList<QVariantList> &lancamentos, const QString &coluna)
{
    const qsizetype i = ColunasLancamentos().indexOf(coluna);
    qint64 soma = 0;
    if (i < 0)
        return soma;
    for (const QVariantList &linha : lancamentos)
        soma += linha.value(i).toLongLong();
    return soma;
}

SheetTable PlanilhaDoMotivo(const Motivo &motivo, const QList<QVariantList> &lancamentos)
{
    const QStringList colunas = ColunasLancamentos();
    SheetTable t;
    t.name = motivo.codigo;
    t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("Conferência do Diário - %1").arg(motivo.codigo), true)};
    t.rows << QList<SheetCell> {SheetCell::text(motivo.descricao)};
    t.rows << QList<SheetCell> {};
    QList<SheetCell> cabecalho;
    for (const QString &c : colunas)
        cabecalho << SheetCell::text(c, true);
    t.rows << cabecalho;
    t.frozenRows = int(t.rows.size());
    auto valor = [](const QVariant &centavos, bool negrito = false) {
        return SheetCell::number(centavos.isNull() ? QVariant() : QVariant(double(centavos.toLongLong()) / 100.0), QStringLiteral("#,##0.00"), negrito);
    };
    for (const QVariantList &linha : lancamentos) {
        QList<SheetCell> celulas;
        for (int i = 0; i < colunas.size(); ++i) {
            const QVariant &v = linha.value(i);
            if (colunaDeValor(colunas.at(i)))
                celulas << valor(v);
            else if (v.typeId() == QMetaType::QDate)
                celulas << SheetCell::text(v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
            else
                celulas << SheetCell {v.isNull() ? QVariant() : v, QString(), false, 0};
        }
        t.rows << celulas;
    }
    QList<SheetCell> total;
    for (int i = 0; i < colunas.size(); ++i)
        total << (i == 0                        ? SheetCell::text(QStringLiteral("Total (%1 lançamentos)").arg(lancamentos.size()), true)
                  : colunaDeValor(colunas.at(i)) ? valor(SomaLancamentos(lancamentos, colunas.at(i)), true)
                                                 : SheetCell {});
    t.rows << total;
    t.columnWidths = {16, 12, 14, 10, 16, 12, 12, 16, 16};
    return t;
}

QByteArray CsvLancamentos(DbConnection *Conexao, const Resultado &r, CsvDialect dialeto, const Progresso &progresso)
{
    CsvWriter csv(dialeto);
    cabecalhoLancamentos(csv);
    qint64 total = 0, lidos = 0;
    for (const Motivo &m : r.motivos)
        total += m.quantidade;
    for (const Motivo &m : r.motivos) {
        if (m.quantidade == 0)
            continue;
        linhasDoMotivo(csv, m.codigo, Lancamentos(Conexao, r, m.codigo));
        lidos += m.quantidade;
        if (progresso)
            progresso(lidos, total);
    }
    return csv.bytes();
}

} // namespace ConferenciaDiario
