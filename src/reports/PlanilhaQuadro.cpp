/*
 * Turns the datasets of quadros 1, 2, 3 and 5 into spreadsheet tables laid out like the printed
 * report. Planilhas picks the datasets by name, wraps each in a Leitura and hands it to the
 * builder of that quadro. A builder starts its table with novaPlanilha, then appends rows below
 * the frozen heading. Quadros with groups describe them as a list of Nivel and let percorre walk
 * the rows, calling back for headings, details and footings. The walk compares neighbouring rows
 * and never sorts, so the datasets must arrive already ordered by their group fields.
 */
#include "reports/PlanilhaQuadro.h"

#include "platform/errors.h"
#include "platform/report/reportdatasource.h"
#include "quadros/arredonda.h"
#include "reports/uDm_QuadroSaude.h"

#include <functional>

namespace PlanilhaQuadro {

// Builds the heading that the sheet builders append their data to. Name and widths are stored as
// given, so the caller must keep `larguras` in step with `colunas`.
SheetTable novaPlanilha(const QString &nome, const Cabecalho &cabecalho, const QString &subtitulo, const QStringList &colunas,
                        const QList<double> &larguras)
{
    SheetTable t;
    t.name = nome;
    t.columnWidths = larguras;
    t.rows << QList<SheetCell> {SheetCell::text(cabecalho.entidade, true)};
    t.rows << QList<SheetCell> {SheetCell::text(cabecalho.titulo, true)};
    // An empty subtitle adds no row at all, so the heading is one row shorter instead of showing a
    // gap.
    if (!subtitulo.isEmpty())
        t.rows << QList<SheetCell> {SheetCell::text(subtitulo, true)};
    t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("Saúde Exercício: ") + cabecalho.exercicio)};
    t.rows << QList<SheetCell> {SheetCell::text(cabecalho.periodo)};
    t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("Valores em ") + cabecalho.unidade)};
    // An empty list of cells is the blank line between the heading and the column titles.
    t.rows << QList<SheetCell> {};
    QList<SheetCell> titulos;
    for (const QString &c : colunas)
        titulos << SheetCell::text(c, true);
    t.rows << titulos;
    // Taken after the titles are added and before any data, so the count is exactly the heading: 8
    // rows with a subtitle (entity, title, subtitle, exercise, period, unit, blank, titles), 7
    // without. Rows added above this line are counted by themselves.
    t.frozenRows = int(t.rows.size());
    return t;
}

SheetCell valor(const QVariant &v, bool negrito)
{
    return SheetCell::number(v, FormatoValor, negrito);
}

SheetCell percentual(const QVariant &v, bool negrito)
{
    return SheetCell::number(v.isNull() ? QVariant() : QVariant(v.toDouble() / 100.0), FormatoPercentual, negrito);
}

namespace {
// Reads one dataset in the report's order.
class Leitura {
public:
    // Keeps the pointer without owning it: the dataset must outlive the reader. The pointer may be
    // null, which reads as a dataset without rows.
    explicit Leitura(const ReportDataSource *dados) : m_dados(dados) {}
    int linhas() const { return m_dados ? m_dados->rowCount() : 0; }
    // Does not test the pointer, unlike linhas(). Callers stay within [0, linhas()), a range that
    // is empty for a null dataset, so the call is not reached then.
    QVariant v(int linha, const QString &campo) const { return m_dados->value(linha, campo); }
    QString t(int linha, const QString &campo) const { return v(linha, campo).toString(); }
    // The sum of a column over rows [de, ate), rounded as the report prints it.
    double soma(const QString &campo, int de, int ate) const
    {
        // Null values count as 0. Rounding is done once on the finished sum and not on each value
        // added, so fractions smaller than a cent in the rows still count towards the total.
        double s = 0;
        for (int i = de; i < ate; ++i)
            s += v(i, campo).toDouble();
        return Arredonda(2, s);
    }

private:
    const ReportDataSource *m_dados;
};

// The group breaks of a banded report: a level breaks when its field changes or an outer
// level breaks. Each run of a level gets its heading, its inner levels (or its detail
// rows) and its footing.
struct Nivel {
    // The field whose change ends a run of this level.
    QString campo;
    // Called before the run's rows with its half-open range [de, ate), which lets a heading
    // already show the sums of the rows below it. An empty function prints nothing, but the level
    // still breaks.
    std::function<void(int de, int ate)> cabecalho;
    // Called with the same range after the inner levels and details of the run are done.
    std::function<void(int de, int ate)> rodape;
};

// Splits [de, ate) into runs of equal `campo` and recurses into each run with the next level. For
// values A, A, B the runs are [0,2) and [2,3). Because the inner call sees just the outer run, an
// outer break also breaks the inner levels, even where the inner value stays the same. Equal
// values that are not adjacent give separate runs, each with its own heading.
void percorre(const Leitura &l, const QList<Nivel> &niveis, int nivel, int de, int ate, const std::function<void(int)> &detalhe)
{
    // Past the last level, the range holds the detail rows of the innermost run. With an empty
    // level list this would print all rows as details.
    if (nivel == niveis.size()) {
        for (int i = de; i < ate; ++i)
            detalhe(i);
        return;
    }
    const Nivel &n = niveis[nivel];
    for (int inicio = de; inicio < ate;) {
        // A run holds at least its first row, so `inicio` advances on each pass and the loop ends.
        int fim = inicio + 1;
        while (fim < ate && l.v(fim, n.campo) == l.v(inicio, n.campo))
            ++fim;
        if (n.cabecalho)
            n.cabecalho(inicio, fim);
        percorre(l, niveis, nivel + 1, inicio, fim, detalhe);
        if (n.rodape)
            n.rodape(inicio, fim);
        inicio = fim;
    }
}

// A row of `largura` empty cells, for filling by column.
QList<SheetCell> linhaVazia(int largura)
{
    // The cells have to exist beforehand because callers assign them by index and do not append.
    return QList<SheetCell>(largura);
}

// Puts the sums of `campos` over rows [de, ate) into `linha` from column `primeira` on.
void poeSomas(QList<SheetCell> &linha, int primeira, const Leitura &l, const QStringList &campos, int de, int ate, bool negrito = true)
{
    // `linha` must already have at least primeira + campos.size() cells. Quadro 2 uses 4 + 3 = 7
    // and quadro 3 uses 6 + 5 = 11, in both cases the full width of the row.
    for (int i = 0; i < campos.size(); ++i)
        linha[primeira + i] = valor(l.soma(campos[i], de, ate), negrito);
}

// Returns the first entry with exactly this name. A name that is not in the list raises Error,
// while a listed null pointer is returned as it is and gives a sheet without data rows.
const ReportDataSource *dataSet(const QList<QPair<QString, const ReportDataSource *>> &dados, const QString &nome)
{
    for (const auto &d : dados)
        if (d.first == nome)
            return d.second;
    throw Error(QStringLiteral("O quadro não tem os dados \"%1\".").arg(nome));
}

QString codigoNome(const QString &codigo, const QString &nome)
{
    return codigo + QStringLiteral(" - ") + nome;
}

// Leading blanks of a title become the cell's indentation.
int recuo(const QString &titulo)
{
    int brancos = 0;
    while (brancos < titulo.size() && titulo[brancos] == QLatin1Char(' '))
        ++brancos;
    // Integer division groups the blanks in steps of four: 0 to 2 give level 0, 3 to 6 give level
    // 1, 7 to 10 give level 2. Three blanks, for example, give (3 + 1) / 4 = 1.
    return (brancos + 1) / 4;
}

// Has no group levels: the rows are copied in dataset order, and the look of each one comes from
// its title.
SheetTable quadro1(const Cabecalho &c, const Leitura &l)
{
    SheetTable t = novaPlanilha(QStringLiteral("Quadro 1"), c, QStringLiteral("Receitas de Impostos - Base de Cálculo para Aplicação em Saúde"),
                                {QStringLiteral("Discriminação"), QStringLiteral("Previsão Inicial do Exercício"),
                                 QStringLiteral("Previsão Atualizada do Exercício"), QStringLiteral("Arrecadação até o Período")},
                                {70, 20, 20, 20});
    for (int i = 0; i < l.linhas(); ++i) {
        // Kept untrimmed, since the leading blanks carry the indentation and the bold rule also
        // receives the raw title. Trimming happens just for the text of the cell.
        const QString titulo = l.t(i, QStringLiteral("TITULO"));
        const bool negrito = TdmQuadroSaude1::LinhaEmNegrito(titulo);
        t.rows << QList<SheetCell> {SheetCell::text(titulo.trimmed(), negrito, recuo(titulo)), valor(l.v(i, QStringLiteral("PREV_INICIAL")), negrito),
                                    valor(l.v(i, QStringLiteral("PREV_ATUAL")), negrito), valor(l.v(i, QStringLiteral("ACUMULADO")), negrito)};
    }
    return t;
}

// Groups by QUADRO, TITULO, FONGRUPO, VINGRUPO and VINCODIGO. Fund and code headings carry their
// own sums, while each QUADRO run closes with a subtotal row.
SheetTable quadro2(const Cabecalho &c, const Leitura &l)
{
    SheetTable t = novaPlanilha(QStringLiteral("Quadro 2"), c, QStringLiteral("Relatório das Receitas Vinculadas da Saúde"),
                                {QStringLiteral("Fonte Recurso"), QStringLiteral("Grupo Aplic."), QStringLiteral("Cód. Aplic."),
                                 QStringLiteral("Classificação Econômica da Receita"), QStringLiteral("Previsão Inicial do Exercício"),
                                 QStringLiteral("Previsão Atualizada do Exercício"), QStringLiteral("Arrecadação até o Período")},
                                {9, 9, 9, 60, 20, 20, 20});
    const QStringList campos {QStringLiteral("PREV_INICIAL"), QStringLiteral("PREV_ATUAL"), QStringLiteral("ACUMULADO")};
    // Four text columns (0 to 3) come before the three amounts, so amounts start at column 4 and a
    // row has 7 cells. Both numbers must change together with the titles, the widths and `campos`.
    const int largura = 7, valores = 4;
    auto texto = [](QList<SheetCell> &linha, int coluna, const QString &s, bool negrito) { linha[coluna] = SheetCell::text(s, negrito); };
    // The callbacks capture `t` and the other locals by reference, which works because percorre
    // runs them before this function returns.
    const QList<Nivel> niveis {
        {QStringLiteral("QUADRO"),
         [&](int de, int) {
             // Just the block whose QUADRO reads "1" gets this heading. The other blocks open
             // directly with their TITULO.
             if (l.t(de, QStringLiteral("QUADRO")) == QLatin1String("1"))
                 t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("RECEITAS VINCULADAS"), true)};
         },
         [&](int de, int ate) {
             // Summed from the detail rows of the run, not from the headings above, so amounts
             // shown at several levels are not added twice.
             auto linha = linhaVazia(largura);
             texto(linha, 0, QStringLiteral("SUBTOTAL DAS RECEITAS"), true);
             poeSomas(linha, valores, l, campos, de, ate);
             t.rows << linha;
         }},
        {QStringLiteral("TITULO"),
         [&](int de, int) {
             // A blank title still forms a run of its own but prints no heading row.
             if (!l.t(de, QStringLiteral("TITULO")).trimmed().isEmpty())
                 t.rows << QList<SheetCell> {SheetCell::text(l.t(de, QStringLiteral("TITULO")).trimmed(), true)};
         },
         {}},
        {QStringLiteral("FONGRUPO"),
         [&](int de, int ate) {
             auto linha = linhaVazia(largura);
             texto(linha, 0, l.t(de, QStringLiteral("FONGRUPO")), true);
             texto(linha, 3, l.t(de, QStringLiteral("FONGRUPODESC")), true);
             poeSomas(linha, valores, l, campos, de, ate);
             t.rows << linha;
         },
         {}},
        {QStringLiteral("VINGRUPO"), {}, {}},
        {QStringLiteral("VINCODIGO"),
         [&](int de, int ate) {
             // The VINGRUPO level above prints nothing itself. It is there to force a break, so
             // the same VINCODIGO under two values of VINGRUPO gets two headings with separate
             // sums.
             auto linha = linhaVazia(largura);
             texto(linha, 1, l.t(de, QStringLiteral("VINGRUPO")), true);
             texto(linha, 2, l.t(de, QStringLiteral("VINCODIGO")), true);
             texto(linha, 3, l.t(de, QStringLiteral("VINCODIGONOME")), true);
             poeSomas(linha, valores, l, campos, de, ate);
             t.rows << linha;
         },
         {}},
    };
    percorre(l, niveis, 0, 0, l.linhas(), [&](int i) {
        auto linha = linhaVazia(largura);
        texto(linha, 0, l.t(i, QStringLiteral("FONGRUPO")), false);
        texto(linha, 1, l.t(i, QStringLiteral("VINGRUPO")), false);
        texto(linha, 2, l.t(i, QStringLiteral("VINCODIGO")), false);
        texto(linha, 3, codigoNome(l.t(i, QStringLiteral("CODRE")), l.t(i, QStringLiteral("NOMRE"))), false);
        // Detail amounts go to the cell as read, so a null stays empty here, whereas the sums
        // count it as 0.
        for (int k = 0; k < campos.size(); ++k)
            linha[valores + k] = valor(l.v(i, campos[k]));
        t.rows << linha;
    });
    // Sums all rows again from the dataset instead of adding the subtotals. The row is written
    // even when there are no data rows, since a sum over an empty range starts and ends at 0
    // before rounding.
    auto total = linhaVazia(largura);
    texto(total, 0, QStringLiteral("TOTAL:"), true);
    poeSomas(total, valores, l, campos, 0, l.linhas());
    t.rows << total;
    return t;
}

// Works like quadro2, but the sums of each level stand on its heading row, so no level has a
// footing.
SheetTable quadro3(const Cabecalho &c, const Leitura &l)
{
    SheetTable t = novaPlanilha(QStringLiteral("Quadro 3"), c,
                                QStringLiteral("Desepas Orçamentárias com Recursos Próprios e Vinculados, do Exercício e de Exercícios Anteriores"),
                                {QStringLiteral("Função"), QStringLiteral("Sub Função"), QStringLiteral("Fonte Recurso"), QStringLiteral("Grupo Aplic."),
                                 QStringLiteral("Cód. Aplic."), QStringLiteral("Classificação Econômica"), QStringLiteral("Dotação Inicial"),
                                 QStringLiteral("Dotação Atualizada"), QStringLiteral("Despesa Empenhada"), QStringLiteral("Despesa Liquidada"),
                                 QStringLiteral("Despesa Paga")},
                                {8, 8, 8, 8, 8, 60, 18, 18, 18, 18, 18});
    const QStringList campos {QStringLiteral("INICIAL"), QStringLiteral("ATUALIZADO"), QStringLiteral("EMPENHADO"), QStringLiteral("LIQUIDADO"),
                              QStringLiteral("PAGO")};
    // Five code columns and the classification fill columns 0 to 5, the five amounts columns 6 to
    // 10.
    const int largura = 11, valores = 6;
    // Builds a heading from (column, field) pairs. The texts come from the first row of the run
    // and stand for all of it, so the descriptive fields should not vary inside a run.
    auto cabecalho = [&](std::initializer_list<std::pair<int, QString>> textos, int de, int ate) {
        auto linha = linhaVazia(largura);
        for (const auto &[coluna, campo] : textos)
            linha[coluna] = SheetCell::text(l.t(de, campo).trimmed(), true);
        poeSomas(linha, valores, l, campos, de, ate);
        t.rows << linha;
    };
    const QList<Nivel> niveis {
        {QStringLiteral("QUADRO"), [&](int de, int ate) { cabecalho({{0, QStringLiteral("TITULO")}}, de, ate); }, {}},
        {QStringLiteral("SUBFUNCAO"), [&](int de, int ate) { cabecalho({{1, QStringLiteral("SUBFUNCAO")}, {5, QStringLiteral("FUNCAONOME")}}, de, ate); },
         {}},
        {QStringLiteral("FONGRUPO"), [&](int de, int ate) { cabecalho({{2, QStringLiteral("FONGRUPO")}, {5, QStringLiteral("FONGRUPODESC")}}, de, ate); },
         {}},
        {QStringLiteral("VINGRUPO"), {}, {}},
        {QStringLiteral("VINCODIGO"),
         [&](int de, int ate) {
             cabecalho({{3, QStringLiteral("VINGRUPO")}, {4, QStringLiteral("VINCODIGO")}, {5, QStringLiteral("VINCODIGONOME")}}, de, ate);
         },
         {}},
    };
    percorre(l, niveis, 0, 0, l.linhas(), [&](int i) {
        auto linha = linhaVazia(largura);
        // The position in this array is the column number, so the order must match the first five
        // column titles.
        const char *const textos[] = {"FUNCAO", "SUBFUNCAO", "FONGRUPO", "VINGRUPO", "VINCODIGO"};
        for (int k = 0; k < 5; ++k)
            linha[k] = SheetCell::text(l.t(i, QString::fromLatin1(textos[k])));
        linha[5] = SheetCell::text(codigoNome(l.t(i, QStringLiteral("CATEC")), l.t(i, QStringLiteral("NOME"))));
        for (int k = 0; k < campos.size(); ++k)
            linha[valores + k] = valor(l.v(i, campos[k]));
        t.rows << linha;
    });
    // Covers the whole dataset, independent of the group headings, as in quadro2.
    auto total = linhaVazia(largura);
    total[0] = SheetCell::text(QStringLiteral("TOTAL:"), true);
    poeSomas(total, valores, l, campos, 0, l.linhas());
    t.rows << total;
    return t;
}

// Compared with GRUPO as it stands, accents and capitals included. If the dataset's text changes,
// the group starts printing a total.
const QString GrupoAplicacoesMinimas = QStringLiteral("APLICAÇÕES MÍNIMAS OBRIGATÓRIAS");

SheetTable quadro5A(const Cabecalho &c, const Leitura &l)
{
    SheetTable t = novaPlanilha(QStringLiteral("Receitas"), c, QStringLiteral("Aplicações dos Recursos Próprios em Saúde"),
                                {QString(), QStringLiteral("Previsão Atualizada"), QStringLiteral("Arrecadação até o Período")}, {45, 20, 20});
    const QStringList campos {QStringLiteral("VALOR1"), QStringLiteral("VALOR2")};
    const QList<Nivel> niveis {{QStringLiteral("GRUPO"),
                                [&](int de, int) { t.rows << QList<SheetCell> {SheetCell::text(l.t(de, QStringLiteral("GRUPO")), true)}; },
                                [&](int de, int ate) {
                                    // The group of the minimum applications prints no total.
                                    if (l.t(de, QStringLiteral("GRUPO")) == GrupoAplicacoesMinimas)
                                        return;
                                    // Three cells: the label and the two sums that start at column
                                    // 1.
                                    auto linha = linhaVazia(3);
                                    linha[0] = SheetCell::text(QStringLiteral("Total"), true);
                                    poeSomas(linha, 1, l, campos, de, ate);
                                    t.rows << linha;
                                }}};
    percorre(l, niveis, 0, 0, l.linhas(), [&](int i) {
        t.rows << QList<SheetCell> {SheetCell::text(l.t(i, QStringLiteral("TITULO"))), valor(l.v(i, QStringLiteral("VALOR1"))),
                                    valor(l.v(i, QStringLiteral("VALOR2")))};
    });
    return t;
}

SheetTable quadro5B(const Cabecalho &c, const Leitura &l)
{
    // The column titles of this part are data: COLUNA1 and COLUNA2 of its rows.
    const QString coluna1 = l.linhas() > 0 ? l.t(0, QStringLiteral("COLUNA1")) : QString();
    // Row 0 may be read just when there is one. Without rows both titles stay empty and the sheet
    // consists of its heading.
    const QString coluna2 = l.linhas() > 0 ? l.t(0, QStringLiteral("COLUNA2")) : QString();
    SheetTable t = novaPlanilha(QStringLiteral("Aplicação mínima"), c, QStringLiteral("Aplicações dos Recursos Próprios em Saúde"),
                                {QString(), coluna1, coluna2}, {45, 34, 30});
    const QList<Nivel> niveis {
        {QStringLiteral("GRUPO"), [&](int de, int) { t.rows << QList<SheetCell> {SheetCell::text(l.t(de, QStringLiteral("GRUPO")), true)}; }, {}}};
    // The label is fixed text for each detail row and is not computed from the data.
    percorre(l, niveis, 0, 0, l.linhas(), [&](int i) {
        t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("TOTAL (15%)"), true), valor(l.v(i, QStringLiteral("VALOR1")), true),
                                    valor(l.v(i, QStringLiteral("VALOR2")), true)};
    });
    return t;
}

// Shows each amount next to its percentage. The QUADRO level has no heading or footing, but it
// keeps equal groups of neighbouring blocks apart.
SheetTable quadro5C(const Cabecalho &c, const Leitura &l)
{
    SheetTable t = novaPlanilha(QStringLiteral("Despesas"), c, QStringLiteral("DESPESAS COM RECURSOS DA SAÚDE"),
                                {QString(), QStringLiteral("Dotação Atualizada (para o Exercício)"), QStringLiteral("%"),
                                 QStringLiteral("Despesa Empenhada (até o Período)"), QStringLiteral("%"),
                                 QStringLiteral("Despesa Liquidada (até o Período)"), QStringLiteral("%"), QStringLiteral("Despesa Paga (até o Período)"),
                                 QStringLiteral("%")},
                                {45, 20, 9, 20, 9, 20, 9, 20, 9});
    const QList<Nivel> niveis {
        {QStringLiteral("QUADRO"), {}, {}},
        {QStringLiteral("GRUPO"), [&](int de, int) { t.rows << QList<SheetCell> {SheetCell::text(l.t(de, QStringLiteral("GRUPO")), true)}; }, {}},
        {QStringLiteral("SUBGRUPO"),
         [&](int de, int) {
             // Rows without a subgroup are listed directly under their group heading.
             const QString subgrupo = l.t(de, QStringLiteral("SUBGRUPO")).trimmed();
             if (!subgrupo.isEmpty())
                 t.rows << QList<SheetCell> {SheetCell::text(subgrupo, true)};
         },
         {}}};
    percorre(l, niveis, 0, 0, l.linhas(), [&](int i) {
        // The net row is the quadro's result: bold like a total.
        const bool negrito = l.t(i, QStringLiteral("SUBGRUPO")).trimmed() == QStringLiteral("DESPESA LÍQUIDA");
        QList<SheetCell> linha {SheetCell::text(l.t(i, QStringLiteral("TITULO")), negrito)};
        // Each amount field has a companion with the suffix _PER, such as DOTACAO and DOTACAO_PER.
        // One label plus 4 × 2 cells gives the 9 columns of the heading, in this order.
        for (const char *campo : {"DOTACAO", "EMPENHADO", "LIQUIDADO", "PAGO"}) {
            const QString nome = QString::fromLatin1(campo);
            linha << valor(l.v(i, nome), negrito) << percentual(l.v(i, nome + QStringLiteral("_PER")), negrito);
        }
        t.rows << linha;
    });
    return t;
}
} // namespace

// Each Leitura is a temporary that lives until its builder returns. The resulting tables hold
// cells and keep no link to the datasets.
QList<SheetTable> Planilhas(int numero, const Cabecalho &cabecalho, const QList<QPair<QString, const ReportDataSource *>> &dados)
{
    switch (numero) {
    case 1: return {quadro1(cabecalho, Leitura(dataSet(dados, QStringLiteral("cdsQ1"))))};
    case 2: return {quadro2(cabecalho, Leitura(dataSet(dados, QStringLiteral("cdsQ2"))))};
    case 3: return {quadro3(cabecalho, Leitura(dataSet(dados, QStringLiteral("cdsQ3"))))};
    case 5:
        // All three datasets must be in the list: if one name is missing, Error is raised and none
        // of the three sheets is returned.
        return {quadro5A(cabecalho, Leitura(dataSet(dados, QStringLiteral("cdsQ5A")))),
                quadro5B(cabecalho, Leitura(dataSet(dados, QStringLiteral("cdsQ5B")))),
                quadro5C(cabecalho, Leitura(dataSet(dados, QStringLiteral("cdsQ5C"))))};
    // Also catches 4, which lies inside the range but has no sheet here.
    default: throw Error(QStringLiteral("Quadro inválido: %1").arg(numero));
    }
}

} // namespace PlanilhaQuadro
