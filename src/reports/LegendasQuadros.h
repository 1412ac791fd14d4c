#pragma once
// The words of the printed quadros for their datasets' fields: the caption of each amount
// column as its heading reads, what names a row as its line prints it, what names a group
// as its heading prints it, and the headings of the columns of a value's postings. One
// table each (LegendasQuadros.cpp), beside the layouts whose headings they repeat.
#include <QString>
#include <QVariant>
#include <functional>

namespace LegendasQuadros {

// A field of the row at hand.
using ValorDaLinha = std::function<QVariant(const QString &campo)>;

// The heading of an amount column of a dataset ("cdsQ1", "ACUMULADO": "Arrecadação até o
// Período"); some take it from the row (Quadro 5's second table names its columns in its
// rows). The field's name where the quadro prints no heading.
QString Coluna(const QString &conjunto, const QString &campo, const ValorDaLinha &valor = {});
// The row as its line prints it: its title, or its codes and name ("01 310 000
// 1.3.2.1.00.1 - Receita de ..."); empty when nothing names it.
QString Linha(const QString &conjunto, const ValorDaLinha &valor);
// The group of the row whose break field is `campoGrupo`, as its heading prints it
// ("Fonte de Recurso 01 - TESOURO"); the field and its value where there is no heading.
QString Grupo(const QString &campoGrupo, const ValorDaLinha &valor);
// A column of a value's postings as the windows and sheets head it ("PK_CONDIA_TCE":
// "Lançamento"; the name itself when it has none) and its width on a sheet (characters).
struct ColunaLancamento {
    QString titulo;
    double largura = 12;
};
ColunaLancamento Lancamento(const QString &coluna);

} // namespace LegendasQuadros
