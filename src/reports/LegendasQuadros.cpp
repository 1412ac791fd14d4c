/*
 * Turns dataset field names into the words the printed quadros use, by looking them up in four
 * constant tables: amount columns, detail lines, group headings and postings. The row's own values
 * come in through the ValorDaLinha callback, read trimmed by texto. Linha and Grupo build their
 * text with junta, whose empty result means that nothing names the row or group. Coluna, Grupo and
 * Lancamento then fall back to the field's name, while Linha answers an empty string.
 */
#include "reports/LegendasQuadros.h"

#include <QStringList>

namespace {

// Each entry fills either legenda, a fixed caption, or campoDaLinha, the row field that holds the
// caption; Coluna tests legenda first, so the other is read only when it is null.
struct LegendaColuna {
    const char *conjunto;
    const char *campo;
    const char *legenda;        // as the heading reads
    const char *campoDaLinha;   // or the row's field that holds it
};

// The amount columns, as the built-in layouts head them.
const LegendaColuna kColunas[] = {
    {"cdsQ1", "PREV_INICIAL", "Previsão Inicial do Exercício", nullptr},
    {"cdsQ1", "PREV_ATUAL", "Previsão Atualizada do Exercício", nullptr},
    {"cdsQ1", "ACUMULADO", "Arrecadação até o Período", nullptr},
    {"cdsQ2", "PREV_INICIAL", "Previsão Inicial do Exercício", nullptr},
    {"cdsQ2", "PREV_ATUAL", "Previsão Atualizada do Exercício", nullptr},
    {"cdsQ2", "ACUMULADO", "Arrecadação até o Período", nullptr},
    {"cdsQ3", "INICIAL", "Dotação Inicial", nullptr},
    {"cdsQ3", "ATUALIZADO", "Dotação Atualizada", nullptr},
    {"cdsQ3", "EMPENHADO", "Despesa Empenhada", nullptr},
    {"cdsQ3", "LIQUIDADO", "Despesa Liquidada", nullptr},
    {"cdsQ3", "PAGO", "Despesa Paga", nullptr},
    {"cdsQ5A", "VALOR1", "Previsão Atualizada", nullptr},
    {"cdsQ5A", "VALOR2", "Arrecadação até o Período", nullptr},
    {"cdsQ5B", "VALOR1", nullptr, "COLUNA1"},
    {"cdsQ5B", "VALOR2", nullptr, "COLUNA2"},
    {"cdsQ5C", "DOTACAO", "Dotação Atualizada (para o Exercício)", nullptr},
    {"cdsQ5C", "DOTACAO_PER", "Dotação Atualizada (%)", nullptr},
    {"cdsQ5C", "EMPENHADO", "Despesa Empenhada (até o Período)", nullptr},
    {"cdsQ5C", "EMPENHADO_PER", "Despesa Empenhada (%)", nullptr},
    {"cdsQ5C", "LIQUIDADO", "Despesa Liquidada (até o Período)", nullptr},
    {"cdsQ5C", "LIQUIDADO_PER", "Despesa Liquidada (%)", nullptr},
    {"cdsQ5C", "PAGO", "Despesa Paga (até o Período)", nullptr},
    {"cdsQ5C", "PAGO_PER", "Despesa Paga (%)", nullptr},
};

// The order of codigos is the printed order, and an entry without codes prints its name alone.
struct NomeLinha {
    const char *conjunto;
    const char *prefixo;          // words before the codes, or null
    QStringList codigos;          // printed one after the other
    const char *nome;             // printed after " - " (alone when there are no codes)
};

// What the detail line of each dataset prints before its amounts.
const NomeLinha kLinhas[] = {
    {"cdsQ1", nullptr, {}, "TITULO"},
    {"cdsQ2", nullptr, {QStringLiteral("FONGRUPO"), QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"), QStringLiteral("CODRE")}, "NOMRE"},
    {"cdsQ3", nullptr,
     {QStringLiteral("FUNCAO"), QStringLiteral("SUBFUNCAO"), QStringLiteral("FONGRUPO"), QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"),
      QStringLiteral("CATEC")},
     "NOME"},
    {"cdsQ5A", nullptr, {}, "TITULO"},
    {"cdsQ5B", nullptr, {}, "GRUPO"},
    {"cdsQ5C", nullptr, {}, "TITULO"},
};

struct NomeGrupo {
    const char *campo;            // the group's break field
    const char *prefixo;
    QStringList codigos;
    const char *nome;
};

// What the group headings print, the same in every quadro that has the group.
const NomeGrupo kGrupos[] = {
    {"QUADRO", nullptr, {}, "TITULO"},
    {"TITULO", nullptr, {}, "TITULO"},
    {"SUBFUNCAO", "Subfunção", {QStringLiteral("SUBFUNCAO")}, "FUNCAONOME"},
    {"FONGRUPO", "Fonte de Recurso", {QStringLiteral("FONGRUPO")}, "FONGRUPODESC"},
    {"VINGRUPO", "Código de Aplicação", {QStringLiteral("VINGRUPO")}, nullptr},
    {"VINCODIGO", "Código de Aplicação", {QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO")}, "VINCODIGONOME"},
    {"GRUPO", nullptr, {}, "GRUPO"},
    {"SUBGRUPO", nullptr, {}, "SUBGRUPO"},
};

// Here coluna is matched exactly, case included, unlike the names in the other tables.
struct LegendaLancamento {
    const char *coluna;
    const char *legenda;
    double largura;   // characters, on a sheet
};

// The columns of a value's postings.
const LegendaLancamento kLancamentos[] = {
    {"PK_CONDIA_TCE", "Lançamento", 12},
    {"DATAE", "Data", 11},
    {"BALCO", "Conta contábil", 16},
    {"IE", "IE", 6},
    {"CODRE", "Receita", 14},
    {"FONGRUPO", "Fonte", 7},
    {"VINGRUPO", "Grupo do vínculo", 9},
    {"VINCODIGO", "Vínculo", 9},
    {"FICHA_DES", "Ficha", 8},
    {"PKEMP", "Empenho", 10},
    {"FUNCAO", "Função", 8},
    {"SUBFUNCAO", "Subfunção", 10},
    {"CATEC", "Categoria econômica", 11},
    {"MODALIDADE", "Modalidade", 11},
    {"DEBIT", "Débito", 15},
    {"CREDI", "Crédito", 15},
    {"CONTRIBUICAO", "Contribuição", 15},
    {"MOTIVO", "Motivo", 40},
};

// An absent callback reads as empty text, which lets Coluna be called without a row. Trimming
// makes a value of blanks count as empty in the tests of junta, Coluna and Grupo.
QString texto(const LegendasQuadros::ValorDaLinha &valor, const QString &campo)
{
    return valor ? valor(campo).toString().trimmed() : QString();
}

// Joins the non-empty codes with spaces, adds the name after " - " and puts the prefix in front.
// With VINGRUPO "310", VINCODIGO "000" and the name "GERAL", the VINCODIGO group gives "Código de
// Aplicação 310 000 - GERAL"; with the name blank it ends at "000".
QString junta(const char *prefixo, const QStringList &codigos, const char *nome, const LegendasQuadros::ValorDaLinha &valor)
{
    QStringList partes;
    // Empty codes are dropped before the join, so a missing one leaves no double space.
    for (const QString &campo : codigos)
        if (const QString t = texto(valor, campo); !t.isEmpty())
            partes << t;
    QString linha = partes.join(QLatin1Char(' '));
    const QString nomeTexto = nome ? texto(valor, QString::fromLatin1(nome)) : QString();
    if (!nomeTexto.isEmpty())
        linha = linha.isEmpty() ? nomeTexto : linha + QStringLiteral(" - ") + nomeTexto;
    // The prefix is never printed alone: an empty result must stay empty, because Grupo takes it
    // as the sign to use its fallback.
    if (prefixo && !linha.isEmpty())
        linha = QString::fromUtf8(prefixo) + QLatin1Char(' ') + linha;
    return linha;
}

} // namespace

namespace LegendasQuadros {

QString Coluna(const QString &conjunto, const QString &campo, const ValorDaLinha &valor)
{
    for (const LegendaColuna &c : kColunas) {
        if (conjunto.compare(QLatin1String(c.conjunto), Qt::CaseInsensitive) != 0 || campo.compare(QLatin1String(c.campo), Qt::CaseInsensitive) != 0)
            continue;
        // Captions hold accented letters and are decoded as UTF-8; the field names are plain
        // ASCII, so Latin-1 is enough for them.
        if (c.legenda)
            return QString::fromUtf8(c.legenda);
        // For cdsQ5B the caption of VALOR1 is the row's COLUNA1. When that is blank or no row was
        // given, the loop runs out and the field's name is returned.
        if (const QString t = texto(valor, QString::fromLatin1(c.campoDaLinha)); !t.isEmpty())
            return t;
    }
    return campo;
}

QString Linha(const QString &conjunto, const ValorDaLinha &valor)
{
    for (const NomeLinha &l : kLinhas)
        if (conjunto.compare(QLatin1String(l.conjunto), Qt::CaseInsensitive) == 0)
            return junta(l.prefixo, l.codigos, l.nome, valor);
    return QString();
}

QString Grupo(const QString &campoGrupo, const ValorDaLinha &valor)
{
    // A matching entry with nothing to print does not end the search, so control reaches the
    // fallback below.
    for (const NomeGrupo &g : kGrupos)
        if (campoGrupo.compare(QLatin1String(g.campo), Qt::CaseInsensitive) == 0)
            if (const QString t = junta(g.prefixo, g.codigos, g.nome, valor); !t.isEmpty())
                return t;
    // For a field with no entry, say "CATEC" holding "3.1", this gives "CATEC 3.1"; with a blank
    // value it gives just "CATEC".
    const QString t = texto(valor, campoGrupo);
    return t.isEmpty() ? campoGrupo : campoGrupo + QLatin1Char(' ') + t;
}

ColunaLancamento Lancamento(const QString &coluna)
{
    for (const LegendaLancamento &l : kLancamentos)
        if (coluna == QLatin1String(l.coluna))
            return {QString::fromUtf8(l.legenda), l.largura};
    // An unlisted column keeps its name and gets 12 characters, the same as the struct's default
    // width.
    return {coluna, 12};
}

} // namespace LegendasQuadros
