#pragma once
// Where a value of a generated quadro comes from: the journal postings that make up one
// cell of one of its datasets, each with its signed contribution as the quadro counts it.
// The answer is a lookup in the generated quadro (its cells carry their origin), so it comes
// from the same journal read and the same decisions as the printed figure: the preview's
// "De onde vem este valor?" looks up the quadro it printed (whose read kept the postings'
// keys); the headless command "origem" generates the quadro once, its one read keeping the
// postings it meets aside in a scratch file, and takes the cell's from there
// (QuadroGerado::percorreContribuicoes).
#include "data/TFDConnection.h"
#include "platform/dataset/csvwriter.h"
#include "platform/errors.h"
#include "platform/spreadsheet/xlsxfile.h"
#include "quadros/DiarioAgregado.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QuadroGerado;

class CancelamentoGeracao;
class MemDataSet;

struct PedidoOrigem {
    AcessoBanco acesso;
    int quadro = 0;          // 1, 2, 3 or 5
    QString conjunto;        // "cdsQ1", "cdsQ5A" ...; empty: the quadro's only one
    int linha = 0;           // 1-based data row, as in the dataset's CSV
    QString coluna;          // the field's name
    QDate fim;               // the period's last day
    int divisor = 1;         // 1 or 1000
    // The quadro already generated for this period and unit (the preview's): its cell is
    // looked up without generating again. Null: generated here.
    std::shared_ptr<const QuadroGerado> gerado;
    // The connection the cell's postings are read on (the preview's module's); null: the
    // module that generates here, or one opened with `acesso`.
    DbConnection *conexao = nullptr;
    // Told the generation's steps as they are done (the headless command's sign of life,
    // the waiting window's bar); may be told from another thread than the caller's.
    std::function<void(int feitos, int total)> progresso;
    // Once asked, the generation stops (Abort) at its next step (the waiting window's "Cancelar").
    const CancelamentoGeracao *cancelamento = nullptr;
    // Why the value has no postings of its own (a group's total), said instead of a list.
    QString semOrigem;
};

// A cell that is not a sum of postings, or a row, column or dataset that does not exist:
// the message says which, in one line.
class CelulaSemOrigem : public Error {
public:
    using Error::Error;
    // `noQuadro`: the same in the printed quadro's words, for the window that was pointed at it.
    CelulaSemOrigem(QString mensagem, QString noQuadro) : Error(std::move(mensagem)), m_noQuadro(std::move(noQuadro)) {}
    QString className() const override { return QStringLiteral("CelulaSemOrigem"); }
    // The quadro's words where there are some, else the message.
    QString textoNoQuadro() const { return m_noQuadro.isEmpty() ? message() : m_noQuadro; }

private:
    QString m_noQuadro;
};

// The posting rows of a cell kept compactly (each posting with its group and contribution,
// about 90 bytes), each row made when asked: what the origin window holds, so that a cell
// of half a million postings costs tens of megabytes, not hundreds.
class LinhasOrigem {
public:
    struct Linha {
        LancamentoDiario lancamento;
        int grupo = -1;
        bool despesa = false;
        qint64 centavos = 0;
        QString motivo;
    };
    // `quadro` (whose read names the groups' texts) is kept while the rows live.
    LinhasOrigem(std::shared_ptr<const QuadroGerado> quadro, int numeroQuadro, std::deque<Linha> linhas)
        : m_quadro(std::move(quadro)), m_numeroQuadro(numeroQuadro), m_linhas(std::move(linhas))
    {
    }

    qint64 quantidade() const { return qint64(m_linhas.size()); }
    // The row as ResultadoOrigem::lancamentos holds it.
    QVariantList linha(qint64 i) const;

private:
    std::shared_ptr<const QuadroGerado> m_quadro;
    int m_numeroQuadro = 0;
    std::deque<Linha> m_linhas;   // grows without copying what it holds
};

struct ResultadoOrigem {
    int quadro = 0;
    QString conjunto;
    int linha = 0;
    QString coluna;
    QDate fim;
    int divisor = 1;
    QString descricaoLinha;     // the row as its line prints it, when something names it
    QString legendaColuna;      // the column's heading in the printed quadro
    double valorQuadro = 0;     // the cell as the quadro stores it (in its unit)
    QStringList colunas;        // of each posting row: PK_CONDIA_TCE, the columns the quadro looks at, DEBIT, CREDI, CONTRIBUICAO, MOTIVO
    QList<QVariantList> lancamentos;   // texts, dates, integers; amounts in cents (qint64) or null
    qint64 quantidade = 0;      // how many posting rows (also when read row by row, Percorre)
    qint64 totalCentavos = 0;   // the sum of the contributions, in R$ 1
    // Instead of `lancamentos`, the rows kept compactly (OrigemQuadro::CalculaCompacta).
    std::shared_ptr<const LinhasOrigem> linhas;

    // The posting rows, from `lancamentos` or from `linhas`.
    qint64 numeroDeLinhas() const;
    QVariantList linhaDoLancamento(qint64 i) const;

    // The amount columns (in cents) of `colunas`.
    bool colunaDeValor(int coluna) const;
    double total() const { return double(totalCentavos) / 100.0; }
};

namespace OrigemQuadro {

// Answers the cell from the quadro of the request, or generates it once (its read keeping the
// postings' keys), then reads the cell's postings from its groups. Raises CelulaSemOrigem
// for bad input, the database's errors as they come, Abort once cancelled.
ResultadoOrigem Calcula(const PedidoOrigem &pedido);
// The same with its rows kept compactly in `linhas` (`lancamentos` stays empty): for a
// window that shows them.
ResultadoOrigem CalculaCompacta(const PedidoOrigem &pedido);
// The cell of a generated quadro: `linha` counts from 1 in the order the dataset (and its
// CSV) reads its rows. Its postings come from the kept keys, or else are read on demand on
// `conexao`; `cancelamento` stops that read (Abort).
ResultadoOrigem Consulta(const QuadroGerado &quadro, const QString &conjunto, int linha, const QString &coluna, DbConnection *conexao = nullptr,
                         const CancelamentoGeracao *cancelamento = nullptr);

// The same, one posting row at a time, none kept: `cabecalho` is told the result's
// description and columns once, before the first row; each row goes to `linha` as it is
// read. The result answered has every field but `lancamentos` (its total included).
using RecebeCabecalho = std::function<void(const ResultadoOrigem &resultado)>;
using RecebeLinha = std::function<void(const QVariantList &linha)>;
ResultadoOrigem Percorre(const PedidoOrigem &pedido, const RecebeCabecalho &cabecalho, const RecebeLinha &linha);
ResultadoOrigem PercorreConsulta(const QuadroGerado &quadro, const QString &conjunto, int linha, const QString &coluna, DbConnection *conexao,
                                 const CancelamentoGeracao *cancelamento, const RecebeCabecalho &cabecalho, const RecebeLinha &recebe);

// "1234.56", "-0.05": the number format of the program's CSV files.
QString textoCentavos(qint64 centavos);
// One CSV cell: an amount in cents (`valor`), a date, an integer, other text, as the
// dialect writes them (platform/dataset/csvwriter.h).
QString celulaCsv(const QVariant &v, bool valor, CsvDialect dialeto = CsvDialect::Plain);
QString textoValor(double valor);

// The postings as CSV (a header row, one row per posting).
QByteArray Csv(const ResultadoOrigem &resultado, CsvDialect dialeto = CsvDialect::Plain);
// The same, written row by row: the header row, then each posting row (as Percorre gives them).
void CabecalhoCsv(CsvWriter &csv, const ResultadoOrigem &resultado);
void LinhaCsv(CsvWriter &csv, const ResultadoOrigem &resultado, const QVariantList &linha);
// The same as a spreadsheet sheet, with a title row and the total at the end.
SheetTable Planilha(const ResultadoOrigem &resultado);
// One line that names the cell: "Quadro 1, cdsQ1, linha 5, coluna ACUMULADO (até 30/06/2024, R$ 1)".
QString Descricao(const ResultadoOrigem &resultado);
// The same in the quadro's own words: "Quadro 1 - Arrecadação até o Período (até 30/06/2024, R$ 1)".
QString DescricaoNoQuadro(const ResultadoOrigem &resultado);
// Why a total printed over the rows of a group (`campoGrupo`, empty for the whole quadro)
// has no postings of its own, in the quadro's words; `linha` is the group's first row (0-based).
QString TextoSoma(const QString &conjunto, const MemDataSet &dados, int linha, const QString &campo, const QString &campoGrupo);

} // namespace OrigemQuadro
