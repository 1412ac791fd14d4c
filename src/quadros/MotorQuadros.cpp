/*
 * Supplies the steps the quadro generators share: empty tables with the fields of each layout, the
 * journal read set up from the generation context, and the grouping and sorting of query rows in
 * memory. For a revenue line, each pass is run for the period of the end date, its rows become
 * texts with a debit or credit balance, and `LinhaReceita` writes them to the table. The finished
 * tables and the journal they came from are then packed into one result. The journal has to be
 * read first, because the rows hold ids into its text pool.
 */
#include "quadros/MotorQuadros.h"

#include "quadros/ContextoGeracao.h"
#include "quadros/RastreioQuadro.h"
#include "quadros/SomaLancamentos.h"
#include "quadros/arredonda.h"
#include "platform/db/firebirdtext.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace MotorQuadros {

// Field names and sizes must match what the row writers use: `LinhaReceita` fills its fields by
// these names.
FieldDefs campos(Layout layout)
{
    FieldDefs f;
    auto inteiro = [&](const char *nome) { f << FieldDef(QLatin1String(nome), FieldType::Integer); };
    auto texto = [&](const char *nome, int tamanho) { f << FieldDef(QLatin1String(nome), FieldType::String, tamanho); };
    auto valor = [&](const char *nome) { f << FieldDef(QLatin1String(nome), FieldType::Float); };
    switch (layout) {
    case Layout::Quadro1:
        inteiro("QUADRO");
        inteiro("SEQ");
        texto("RECEITA", 13);
        texto("TITULO", 255);
        valor("PREV_INICIAL");
        valor("PREV_ATUAL");
        valor("ACUMULADO");
        break;
    case Layout::Quadro2:
        inteiro("QUADRO");
        inteiro("SEQ");
        texto("TITULO", 255);
        texto("FONGRUPO", 3);
        texto("FONGRUPODESC", 70);
        texto("VINGRUPO", 3);
        texto("VINCODIGO", 3);
        texto("VINCODIGONOME", 70);
        texto("CODRE", 13);
        texto("NOMRE", 60);
        valor("PREV_INICIAL");
        valor("PREV_ATUAL");
        valor("ACUMULADO");
        break;
    case Layout::Quadro3:
        inteiro("QUADRO");
        inteiro("SEQ");
        texto("FUNCAO", 3);
        texto("SUBFUNCAO", 3);
        texto("FUNCAONOME", 70);
        texto("TITULO", 255);
        texto("FONGRUPO", 3);
        texto("FONGRUPODESC", 70);
        texto("VINGRUPO", 3);
        texto("VINCODIGO", 3);
        texto("VINCODIGONOME", 70);
        texto("CATEC", 13);
        texto("MODALIDADE", 3);
        texto("NOME", 60);
        valor("INICIAL");
        valor("ATUALIZADO");
        valor("EMPENHADO");
        valor("LIQUIDADO");
        valor("PAGO");
        break;
    case Layout::Quadro5A:
        inteiro("ORDEM");
        texto("GRUPO", 80);
        texto("SUBGRUPO", 80);
        texto("TITULO", 80);
        valor("VALOR1");
        valor("VALOR2");
        break;
    case Layout::Quadro5B:
        inteiro("ORDEM");
        texto("GRUPO", 80);
        texto("COLUNA1", 80);
        texto("COLUNA2", 80);
        valor("VALOR1");
        valor("VALOR2");
        break;
    case Layout::Quadro5C:
        inteiro("QUADRO");
        inteiro("ORDEM");
        texto("GRUPO", 255);
        texto("SUBGRUPO", 255);
        texto("TITULO", 255);
        // Each amount has a companion column ending in _PER, placed right after it.
        for (const char *nome : {"DOTACAO", "DOTACAO_PER", "EMPENHADO", "EMPENHADO_PER", "LIQUIDADO", "LIQUIDADO_PER", "PAGO", "PAGO_PER"})
            valor(nome);
        break;
    }
    return f;
}

TabelaQuadro tabela(const QString &nome, Layout layout)
{
    return TabelaQuadro(nome, campos(layout));
}

// Suits the layouts that have QUADRO, SEQ and TITULO, which are those of quadros 1 to 3. The other
// fields are left as the new row has them.
int adicionaTitulo(TabelaQuadro &tabela, int Quadro, int Seq, const QString &Titulo)
{
    const int l = tabela.acrescenta();
    tabela.define(l, QStringLiteral("QUADRO"), Quadro);
    tabela.define(l, QStringLiteral("SEQ"), Seq);
    tabela.define(l, QStringLiteral("TITULO"), Titulo);
    return l;
}

// Works like a GROUP BY followed by an ORDER BY: rows with equal columns are summed into one,
// which keeps the column ids of the first row met. `ordem` lists column positions, the most
// significant first; they are not range-checked, and every row must have the same number of
// columns.
std::vector<LinhaConsulta> agrupa(const DiarioAgregado &diario, const std::vector<LinhaConsulta> &linhas, const std::vector<int> &ordem)
{
    std::vector<LinhaConsulta> grupos;
    std::unordered_map<std::string, size_t> indice;
    std::string chave;
    for (const LinhaConsulta &l : linhas) {
        chave.clear();
        for (IdTexto id : l.colunas) {
            // The leading byte tells null from an empty text, and the closing zero keeps columns
            // apart, so ("1", "23") and ("12", "3") get different keys.
            if (id == kNulo) {
                chave += '\x01';
            } else {
                const std::string_view b = diario.bytes(id);
                // Blanks at the end do not count, so "001" and "001 " fall into the same group
                // even though their ids differ.
                const QByteArrayView t = FirebirdText::withoutTrailingBlanks(QByteArrayView(b.data(), qsizetype(b.size())));
                chave += '\x02';
                chave.append(t.data(), size_t(t.size()));
            }
            chave += '\0';
        }
        // The candidate index is the current size, which is where a new group lands when it is
        // pushed just below.
        const auto [it, novo] = indice.try_emplace(chave, grupos.size());
        if (novo)
            grupos.push_back({l.colunas, {}, {}});
        grupos[it->second].soma.soma(l.soma);
        // The journal groups behind each row are joined as well, so a summed figure can still be
        // traced to its postings.
        if (!l.grupos.empty())
            grupos[it->second].grupos.insert(grupos[it->second].grupos.end(), l.grupos.begin(), l.grupos.end());
    }
    // Null sorts before any text. Equal ids need no text comparison, but different ids may still
    // compare equal.
    auto comparaColuna = [&](IdTexto a, IdTexto b) {
        if (a == b)
            return 0;
        if (a == kNulo)
            return -1;
        if (b == kNulo)
            return 1;
        const std::string_view x = diario.bytes(a), y = diario.bytes(b);
        return FirebirdText::compare(QByteArrayView(x.data(), qsizetype(x.size())), QByteArrayView(y.data(), qsizetype(y.size())));
    };
    // Sorting moves the groups, so the positions in `indice` no longer hold from here on.
    std::sort(grupos.begin(), grupos.end(), [&](const LinhaConsulta &a, const LinhaConsulta &b) {
        for (int c : ordem)
            if (const int r = comparaColuna(a.colunas[size_t(c)], b.colunas[size_t(c)]); r != 0)
                return r < 0;
        // Ties are settled by the remaining columns from left to right, because `std::sort` does
        // not keep the order of equal elements and the output would otherwise not be predictable.
        for (size_t c = 0; c < a.colunas.size(); ++c)
            if (const int r = comparaColuna(a.colunas[c], b.colunas[c]); r != 0)
                return r < 0;
        return false;
    });
    return grupos;
}

// `pedido` is a copy, so the caller's request stays as it was; the accounts and constants must
// already be in it.
std::shared_ptr<const DiarioAgregado> leDiario(const ContextoGeracao &Contexto, DbConnection *Conexao, PedidoDiario pedido)
{
    pedido.chaves = Contexto.Rastreio != nullptr || Contexto.Chaves;
    // Postings kept in memory take precedence: the scratch file is used only when neither tracing
    // nor `Chaves` asks for them.
    pedido.chavesEmArquivo = !pedido.chaves && Contexto.ChavesEmArquivo;
    if (Contexto.Omitidos)
        pedido.omitidos = *Contexto.Omitidos;
    pedido.cancelamento = Contexto.Cancelamento;
    // A single end date is asked for, so `periodo` answers for that date alone and raises for
    // another.
    auto diario = DiarioAgregado::le(Conexao, {Contexto.DataFinal}, pedido);
    if (Contexto.Rastreio)
        Contexto.Rastreio->defineDiario(diario);
    Contexto.avanca();
    return diario;
}

// With debits of 10.00 and credits of 3.00, `debito` gives 7.00 and its absence gives -7.00. Null
// columns become empty texts.
std::vector<LinhaReceita::Resultado> resultadosReceita(const DiarioAgregado &diario, const std::vector<LinhaConsulta> &linhas, bool debito)
{
    std::vector<LinhaReceita::Resultado> resultados;
    resultados.reserve(linhas.size());
    for (const LinhaConsulta &l : linhas) {
        LinhaReceita::Resultado r;
        for (IdTexto coluna : l.colunas)
            r.textos << diario.texto(coluna);
        r.valor = valorConsulta(debito ? l.soma.debitoMenosCredito() : l.soma.creditoMenosDebito());
        // The sign 1 is provisional; `LinhaReceita` sets the final one when it notes the cell.
        r.origem = RastreioQuadro::parcela(l.grupos, false, debito, 1, l.soma);
        resultados.push_back(std::move(r));
    }
    return resultados;
}

void adicionaLinhaReceita(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TabelaQuadro &tabela, const LinhaReceita::Formato &formato,
                          int Quadro, int Seq, const QString &Titulo, const PassoReceita (&passos)[4])
{
    if (Quadro != 1 && Quadro != 2)
        return;
    // Without an initial pass the line is just a heading: one title row is added and the other
    // three passes are not looked at.
    if (!passos[0]) {
        adicionaTitulo(tabela, Quadro, Seq, Titulo);
        return;
    }
    const int periodo = Diario.periodo(Contexto.DataFinal);
    // The rows of one pass: its texts, and the sum of its side.
    auto passo = [&](int i) {
        // The two forecasts (0 and 1) take debit minus credit; realised and deductions (2 and 3)
        // take credit minus debit. An absent pass yields no rows.
        return passos[i] ? resultadosReceita(Diario, passos[i](periodo), i < 2) : std::vector<LinhaReceita::Resultado>{};
    };
    // The array order must be that of the fields of `Passos`: initial, updated, realised,
    // deductions.
    LinhaReceita::adiciona(tabela, formato, Quadro, Seq, Titulo, Contexto.Divisor, {passo(0), passo(1), passo(2), passo(3)});
    Contexto.avanca();
}

QuadroGerado quadro(const ContextoGeracao &Contexto, int numero, std::vector<TabelaQuadro> tabelas, std::shared_ptr<const DiarioAgregado> diario)
{
    // The same condition as in `leDiario`, so the flag agrees with whether the groups hold their
    // postings in memory; a scratch file does not set it.
    const bool chaves = Contexto.Rastreio != nullptr || Contexto.Chaves;
    return QuadroGerado(numero, Contexto.DataFinal, Contexto.Divisor, std::move(tabelas), std::move(diario), chaves);
}

} // namespace MotorQuadros
