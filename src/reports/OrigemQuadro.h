#pragma once
// Where a value of a generated quadro comes from: the journal postings that make up one
// cell of one of its datasets, each with its signed contribution as the quadro counts it.
// The quadro is generated afresh with a RastreioQuadro in its context, so the answer comes
// from the same journal read and the same decisions as the printed figure. The headless
// command "origem" and the preview's "De onde vem este valor?" both call it.
#include "data/TFDConnection.h"
#include "platform/dataset/csvwriter.h"
#include "platform/errors.h"
#include "platform/spreadsheet/xlsxfile.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

struct PedidoOrigem {
    AcessoBanco acesso;
    int quadro = 0;          // 1, 2, 3 or 5
    QString conjunto;        // "cdsQ1", "cdsQ5A" ...; empty: the quadro's only one
    int linha = 0;           // 1-based data row, as in the dataset's CSV
    QString coluna;          // the field's name
    QDate fim;               // the period's last day
    int divisor = 1;         // 1 or 1000
    // Told the generation's steps as they are done (the headless command's sign of life).
    std::function<void(int feitos, int total)> progresso;
};

// A cell that is not a sum of postings, or a row, column or dataset that does not exist:
// the message says which, in one line.
class CelulaSemOrigem : public Error {
public:
    using Error::Error;
    QString className() const override { return QStringLiteral("CelulaSemOrigem"); }
};

struct ResultadoOrigem {
    int quadro = 0;
    QString conjunto;
    int linha = 0;
    QString coluna;
    QDate fim;
    int divisor = 1;
    QString descricaoLinha;     // the row's title, when it has one
    double valorQuadro = 0;     // the cell as the quadro stores it (in its unit)
    QStringList colunas;        // of each posting row: PK_CONDIA_TCE, the columns the quadro looks at, DEBIT, CREDI, CONTRIBUICAO, MOTIVO
    QList<QVariantList> lancamentos;   // texts, dates, integers; amounts in cents (qint64) or null
    qint64 totalCentavos = 0;   // the sum of the contributions, in R$ 1

    // The amount columns (in cents) of `colunas`.
    bool colunaDeValor(int coluna) const;
    double total() const { return double(totalCentavos) / 100.0; }
};

namespace OrigemQuadro {

// Generates the quadro and answers the cell. Raises CelulaSemOrigem for bad input, the
// database's errors as they come.
ResultadoOrigem Calcula(const PedidoOrigem &pedido);

// "1234.56", "-0.05": the number format of the program's CSV files.
QString textoCentavos(qint64 centavos);
// One CSV cell: an amount in cents (`valor`), a date, an integer, other text, as the
// dialect writes them (platform/dataset/csvwriter.h).
QString celulaCsv(const QVariant &v, bool valor, CsvDialect dialeto = CsvDialect::Plain);
QString textoValor(double valor);

// The postings as CSV (a header row, one row per posting).
QByteArray Csv(const ResultadoOrigem &resultado, CsvDialect dialeto = CsvDialect::Plain);
// The same as a spreadsheet sheet, with a title row and the total at the end.
SheetTable Planilha(const ResultadoOrigem &resultado);
// One line that names the cell: "Quadro 1, cdsQ1, linha 5, coluna ACUMULADO (até 30/06/2024, R$ 1)".
QString Descricao(const ResultadoOrigem &resultado);

} // namespace OrigemQuadro
