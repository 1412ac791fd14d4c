#pragma once
// The check of the journal before the quadros go out: the postings that the quadros leave
// out or cannot name, by reason, with how many there are and their debit and credit sums.
// The period's end matters to the reasons about what the quadros of that period read
// (postings dated up to it); a posting without a date, or dated outside the exercise year
// of the database, is counted whatever the period. A posting with several faults counts
// under each of its reasons.
#include "platform/dataset/csvwriter.h"
#include "quadros/DiarioAgregado.h"
#include "quadros/QuadroGerado.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class DbConnection;
struct SheetTable;

namespace ConferenciaDiario {

// Told the steps done of how many, as the work goes (a headless command's sign of life).
using Progresso = std::function<void(qint64 feitos, qint64 total)>;

struct Motivo {
    QString codigo;       // SEM_DATA, FORA_DO_EXERCICIO ...
    QString descricao;    // in words, for the window
    qint64 quantidade = 0;
    qint64 debito = 0;    // cents
    qint64 credito = 0;   // cents
    // The postings of the reason (ColunasLancamentos), when the check was asked for them.
    bool lancamentosLidos = false;
    QList<QVariantList> lancamentos;
};

struct Resultado {
    int exercicio = 0;
    QDate fim;
    QList<Motivo> motivos;   // every reason, in the fixed order, those without postings included
};

// The check's request: the exercise, the period's end and the accounts whose revenue codes
// must have a name and whose expenditures a function and subfunction. A quadro's
// generation counts what it leaves out by the same request (ContextoGeracao::Omitidos).
PedidoConferencia Pedido(int exercicio, const QDate &fim);
// What a generated quadro leaves out, in one line for the user (how many postings, and
// how many by reason); empty when it leaves nothing out or was not asked to count.
QString TextoOmitidos(const QuadroGerado::Omitidos &omitidos);

// The reasons' codes in their order.
QStringList Codigos();
// What a reason means, in words.
QString Descricao(const QString &codigo);

// Reads the exercise year from the entity record (CADCLI.MEXER) and counts every reason,
// in one read of the journal (the quadros' read, on as many readers as it takes; a
// journal of fewer than `faixaMinima` keys on one); with `lancamentos`, keeps the
// postings of every reason too. `progresso` is told 0 of 1 before the read and 1 of 1
// after it. Raises Error when the exercise is not a year; database errors as they come;
// Abort once `cancelamento` is asked (the read stops at its next batch of rows).
Resultado Confere(DbConnection *Conexao, const QDate &fim, bool lancamentos = false, const Progresso &progresso = {},
                  qint64 faixaMinima = PedidoDiario().faixaMinima, const CancelamentoGeracao *cancelamento = nullptr);

// The postings of one reason: the columns below, one row per posting in key order
// (amounts in cents or null); those the check kept, else read again.
QStringList ColunasLancamentos();
QList<QVariantList> Lancamentos(DbConnection *Conexao, const Resultado &resultado, const QString &codigo,
                                const CancelamentoGeracao *cancelamento = nullptr);

// The postings of one reason as CSV (the heading of CsvLancamentos, then its rows); as a
// spreadsheet (the heading, the rows, a total of debit and credit); and the sum of one
// amount column in cents.
QByteArray CsvDoMotivo(const QString &codigo, const QList<QVariantList> &lancamentos, CsvDialect dialeto = CsvDialect::Plain);
SheetTable PlanilhaDoMotivo(const Motivo &motivo, const QList<QVariantList> &lancamentos);
qint64 SomaLancamentos(const QList<QVariantList> &lancamentos, const QString &coluna);

// MOTIVO,QUANTIDADE,DEBITO,CREDITO, one row per reason.
QByteArray Csv(const Resultado &resultado, CsvDialect dialeto = CsvDialect::Plain);
// The postings of the reasons with any, as CSV: MOTIVO followed by ColunasLancamentos();
// from a check that kept them (raises Error otherwise).
QByteArray CsvLancamentos(const Resultado &resultado, CsvDialect dialeto = CsvDialect::Plain);

} // namespace ConferenciaDiario
