/*
 * Checks the journal for faulty postings and reports them by reason, as counts, sums and, on
 * request, the postings themselves. Confere validates the exercise year, has DiarioAgregado
 * classify the postings in one read and pairs each count with the texts of kMotivos by position.
 * Its Resultado then feeds the CSV and spreadsheet functions. Amounts stay integer cents until a
 * cell is written, and posting rows are plain value lists whose meaning comes from the order of
 * ColunasLancamentos.
 */
#include "reports/ConferenciaDiario.h"

#include "reports/DadosCabecalho.h"
#include "reports/OrigemQuadro.h"
#include "data/TFDQuery.h"
#include "platform/errors.h"
#include "platform/spreadsheet/xlsxfile.h"
#include "quadros/DiarioAgregado.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "quadros/UClasseSaudeQuadro2.h"
#include "quadros/UClasseSaudeQuadro3.h"

#include <iterator>

namespace ConferenciaDiario {

namespace {
struct Definicao {
    const char *codigo;
    const char *descricao;
    const char *curta;   // in a line that names several reasons
};

// The position of a row is its link to the counts. The static_assert in Confere checks only how
// many rows there are, so swapping two of them would still compile and put the wrong code and text
// on a count.
const Definicao kMotivos[] = {
    {"SEM_DATA", "Lançamento sem data (DATAE nula): nenhum quadro o conta", "sem data"},
    {"FORA_DO_EXERCICIO", "Data fora do exercício do banco", "data fora do exercício"},
    {"SEM_TIPO", "Lançamento sem tipo (IE nulo)", "sem tipo"},
    {"VALOR_NULO", "Débito ou crédito nulo", "débito ou crédito nulo"},
    {"RECEITA_SEM_NOME", "Receita (contas dos Quadros 1 e 2) cujo código não tem nome em RECTAB", "receita sem nome"},
    {"FICHA_INEXISTENTE", "Ficha de despesa (FICHA_DES) que não existe em DESDIS", "ficha inexistente"},
    {"EMPENHO_INEXISTENTE", "Empenho (PKEMP) que não existe em DESPES", "empenho inexistente"},
    {"DESPESA_SEM_CLASSIFICACAO", "Despesa (contas do Quadro 3) cuja função ou subfunção não se resolve", "despesa sem função ou subfunção"},
};

// The check as one read of the journal (the quadros' own read, every posting classified by
// its faults on every reader).
std::shared_ptr<const DiarioAgregado> le(DbConnection *Conexao, const Resultado &r, bool lancamentos, qint64 faixaMinima,
                                         const CancelamentoGeracao *cancelamento)
{
    PedidoDiario pedido;
    pedido.faixaMinima = faixaMinima;
    pedido.cancelamento = cancelamento;
    // The bounds come from r, so its exercicio and fim must already be set, as resultadoVazio
    // does.
    PedidoConferencia conferencia = Pedido(r.exercicio, r.fim);
    conferencia.lancamentos = lancamentos;
    pedido.conferencia = conferencia;
    return DiarioAgregado::le(Conexao, {r.fim}, pedido);
}

// Throws instead of answering -1, so the caller can index with the answer directly. "VALOR_NULO"
// gives 3.
int indiceDe(const QString &codigo)
{
    for (int i = 0; i < int(std::size(kMotivos)); ++i)
        if (codigo == QLatin1String(kMotivos[i].codigo))
            return i;
    throw Error(QStringLiteral("Motivo desconhecido: %1").arg(codigo));
}

Resultado resultadoVazio(DbConnection *Conexao, const QDate &fim)
{
    Resultado r;
    r.fim = fim;
    DadosCabecalho dados(Conexao);
    dados.abre();
    const QString exercicio = dados.exercicio();
    bool ok = false;
    r.exercicio = exercicio.toInt(&ok);
    // There is no fallback here, unlike in the health follow-up: without a year, no posting could
    // be judged to lie outside the exercise.
    if (!ok || r.exercicio < 1900 || r.exercicio > 9999)
        throw Error(QStringLiteral("O exercício da entidade (CADCLI.MEXER = \"%1\") não é um ano.").arg(exercicio));
    return r;
}

} // namespace

PedidoConferencia Pedido(int exercicio, const QDate &fim)
{
    // The accounts whose revenue codes must have a name are the revenue accounts of
    // Quadros 1 and 2, those whose function must resolve Quadro 3's.
    PedidoConferencia conferencia;
    conferencia.exercicio = exercicio;
    conferencia.fim = fim;
    // The accounts are taken from the quadros' own requests, so a change of accounts there reaches
    // this check without an edit here.
    conferencia.contasReceita = TEnsinoQ1::Pedido().juntando(TEnsinoQ2::Pedido()).contasReceita;
    conferencia.contasDespesa = TEnsinoQ3::Pedido().contasDespesa;
    return conferencia;
}

QString TextoOmitidos(const QuadroGerado::Omitidos &omitidos)
{
    // An uncounted result stays silent, as its zeros would say nothing about the journal.
    if (!omitidos.contados || omitidos.lancamentos == 0)
        return QString();
    QStringList motivos;
    // Reasons with a count of 0 are left out. The number of postings is taken from its own field
    // and not added up from these counts.
    for (int i = 0; i < kFalhasDiario; ++i)
        if (const qint64 n = omitidos.porFalha[size_t(i)])
            motivos << QStringLiteral("%1: %2").arg(QString::fromUtf8(kMotivos[i].curta)).arg(n);
    return (omitidos.lancamentos == 1 ? QStringLiteral("1 lançamento das contas deste quadro fica de fora ou sem nome (%2).")
                                      : QStringLiteral("%1 lançamentos das contas deste quadro ficam de fora ou sem nome (%2)."))
        .arg(omitidos.lancamentos)
        .arg(motivos.join(QStringLiteral("; ")));
}

QStringList Codigos()
{
    QStringList c;
    for (const Definicao &d : kMotivos)
        c << QLatin1String(d.codigo);
    return c;
}

// An unknown code is shown as it is, where indiceDe would throw: a label can do without the text,
// a lookup of postings cannot.
QString Descricao(const QString &codigo)
{
    for (const Definicao &d : kMotivos)
        if (codigo == QLatin1String(d.codigo))
            return QString::fromUtf8(d.descricao);
    return codigo;
}

Resultado Confere(DbConnection *Conexao, const QDate &fim, bool lancamentos, const Progresso &progresso, qint64 faixaMinima,
                  const CancelamentoGeracao *cancelamento)
{
    // Comes before the first progress call, so an unusable exercise year throws before anything is
    // reported or read.
    Resultado r = resultadoVazio(Conexao, fim);
    if (progresso)
        progresso(0, 1);
    const std::shared_ptr<const DiarioAgregado> lido = le(Conexao, r, lancamentos, faixaMinima, cancelamento);
    // The reasons in their order are FalhaDiario's.
    static_assert(std::size(kMotivos) == size_t(kFalhasDiario));
    for (int i = 0; i < kFalhasDiario; ++i) {
        const ContagemFalha &contagem = lido->conferencia()[size_t(i)];
        Motivo m;
        m.codigo = QLatin1String(kMotivos[i].codigo);
        m.descricao = QString::fromUtf8(kMotivos[i].descricao);
        m.quantidade = contagem.quantidade;
        m.debito = contagem.debito;
        m.credito = contagem.credito;
        if (lancamentos) {
            // Set even when the list turns out empty. It tells "no such postings" apart from "not
            // read", which Lancamentos and CsvLancamentos depend on.
            m.lancamentosLidos = true;
            for (const auto &[chave, linha] : contagem.lancamentos)
                m.lancamentos << linha;
        }
        r.motivos << m;
    }
    if (progresso)
        progresso(1, 1);
    return r;
}

// Posting rows carry no names, so this order must match that of the values in each row. The amount
// test, the sums and the sheet's widths all go by it.
QStringList ColunasLancamentos()
{
    return {QStringLiteral("PK_CONDIA_TCE"), QStringLiteral("DATAE"),     QStringLiteral("BALCO"), QStringLiteral("IE"),
            QStringLiteral("CODRE"),         QStringLiteral("FICHA_DES"), QStringLiteral("PKEMP"), QStringLiteral("DEBIT"),
            QStringLiteral("CREDI")};
}

QList<QVariantList> Lancamentos(DbConnection *Conexao, const Resultado &resultado, const QString &codigo, const CancelamentoGeracao *cancelamento)
{
    const int i = indiceDe(codigo);
    // Lists already read are reused. The size test covers a Resultado without reasons, such as a
    // default one.
    if (i < resultado.motivos.size() && resultado.motivos.at(i).lancamentosLidos)
        return resultado.motivos.at(i).lancamentos;
    // Repeats the whole check with the lists on, for the same end date. Confere adds one entry per
    // reason, so the index is in range. The journal is read as it stands now, so after new
    // postings the list may differ from the count shown before.
    return Confere(Conexao, resultado.fim, true, {}, PedidoDiario().faixaMinima, cancelamento).motivos.at(i).lancamentos;
}

QByteArray Csv(const Resultado &r, CsvDialect dialeto)
{
    CsvWriter csv(dialeto);
    csv.addRow({QStringLiteral("MOTIVO"), QStringLiteral("QUANTIDADE"), QStringLiteral("DEBITO"), QStringLiteral("CREDITO")});
    // Each reason gets a row, also with a quantity of 0, so the files of two checks line up.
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

// Shared by both exports of postings, so their columns agree: the reason, then the nine columns of
// a posting.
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
        // Runs over the row's own length, so a row must not hold more values than there are
        // columns, or colunas.at(i) is out of range.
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
    // A name that is not a column sums to 0 rather than failing.
    if (i < 0)
        return soma;
    // Null amounts, which the VALOR_NULO reason is about, convert to 0 and so add nothing. Adding
    // integer cents keeps the sum exact: 1050, null and 250 give 1300, shown as 13.00.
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
    // Taken at this point because only the title, the description, the blank row and the column
    // names are in: 4 rows. Taken after the postings it would freeze them too.
    t.frozenRows = int(t.rows.size());
    // Converts cents for display: 123456 becomes 1234.56. A null stays an empty cell, so a missing
    // amount is not mistaken for zero.
    auto valor = [](const QVariant &centavos, bool negrito = false) {
        return SheetCell::number(centavos.isNull() ? QVariant() : QVariant(double(centavos.toLongLong()) / 100.0), QStringLiteral("#,##0.00"), negrito);
    };
    for (const QVariantList &linha : lancamentos) {
        QList<SheetCell> celulas;
        // Runs over the columns, not the row: value(i) answers an empty QVariant past the end of a
        // short row, and the remaining cells are still written.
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
    // The label takes the first column and each amount column gets its sum, made in cents and
    // divided once; the other cells are blank to keep the columns aligned.
    QList<SheetCell> total;
    for (int i = 0; i < colunas.size(); ++i)
        total << (i == 0                        ? SheetCell::text(QStringLiteral("Total (%1 lançamentos)").arg(lancamentos.size()), true)
                  : colunaDeValor(colunas.at(i)) ? valor(SomaLancamentos(lancamentos, colunas.at(i)), true)
                                                 : SheetCell {});
    t.rows << total;
    t.columnWidths = {16, 12, 14, 10, 16, 12, 12, 16, 16};
    return t;
}

QByteArray CsvLancamentos(const Resultado &r, CsvDialect dialeto)
{
    CsvWriter csv(dialeto);
    cabecalhoLancamentos(csv);
    for (const Motivo &m : r.motivos) {
        // Tested before lancamentosLidos, so a check made without lists still exports when it
        // found no faults: the file is then the heading alone.
        if (m.quantidade == 0)
            continue;
        // Stops the export rather than write a file that silently lacks postings which were
        // counted.
        if (!m.lancamentosLidos)
            throw Error(QStringLiteral("Os lançamentos do motivo %1 não foram lidos.").arg(m.codigo));
        linhasDoMotivo(csv, m.codigo, m.lancamentos);
    }
    return csv.bytes();
}

} // namespace ConferenciaDiario
