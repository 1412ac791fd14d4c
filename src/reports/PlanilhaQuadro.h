#pragma once
// A generated quadro as a spreadsheet, the way the reader sees the printed report: the
// heading (entity, title, exercise, period, unit), the report's columns with their
// titles, the group headings and totals in bold with their sums, amounts as numbers with
// "#,##0.00" and percentages as percentages. Quadro 5 gives one sheet per dataset.
#include "platform/spreadsheet/xlsxfile.h"

#include <QList>
#include <QPair>
#include <QString>

class ReportDataSource;

namespace PlanilhaQuadro {

inline const QString FormatoValor = QStringLiteral("#,##0.00");
inline const QString FormatoPercentual = QStringLiteral("0.00%");

struct Cabecalho {
    QString entidade;    // CLNT1 of the entity row
    QString titulo;      // "QUADRO 1 - RECEITAS DE IMPOSTOS" ...
    QString exercicio;   // "2024"
    QString periodo;     // "Período: 01/01/2024  até  31/03/2024"
    QString unidade;     // "R$ 1" or "R$ 1000"
};

// The heading lines every sheet opens with, then a blank line, then `colunas` in bold
// (the rows above the first data row stay in view while scrolling).
SheetTable novaPlanilha(const QString &nome, const Cabecalho &cabecalho, const QString &subtitulo, const QStringList &colunas,
                        const QList<double> &larguras);

// An amount cell ("#,##0.00"); a null value stays an empty cell.
SheetCell valor(const QVariant &v, bool negrito = false);
// A percentage that the quadro holds already multiplied by 100 (15.23 for 15,23 %).
SheetCell percentual(const QVariant &v, bool negrito = false);

// The sheets of quadro `numero` (1, 2, 3 or 5) over its datasets, named as the report
// modules name them ("cdsQ1" ... "cdsQ5C"), in the report's order. Raises Error for a
// number that is no quadro.
QList<SheetTable> Planilhas(int numero, const Cabecalho &cabecalho, const QList<QPair<QString, const ReportDataSource *>> &dados);

} // namespace PlanilhaQuadro
