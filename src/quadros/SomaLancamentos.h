#pragma once
// The sums of a group of journal postings, kept so that groups can be merged without
// changing what the quadros' aggregates give: amounts in cents, and how many amounts were
// not null, because a sum over no amount is null and a difference with a null side is null.
#include <QtGlobal>
#include <optional>

struct SomaLancamentos {
    qint64 debito = 0;
    qint64 credito = 0;
    qint64 debitos = 0;    // postings whose DEBIT is not null
    qint64 creditos = 0;   // postings whose CREDI is not null

    // Adds another group; raises DatabaseError on an overflow, as the server's SUM does.
    void soma(const SomaLancamentos &outra);

    // SUM(DEBIT) - SUM(CREDI) and SUM(CREDI) - SUM(DEBIT), null when a side is.
    std::optional<qint64> debitoMenosCredito() const;
    std::optional<qint64> creditoMenosDebito() const;
};

// The amount a query reads for a sum in cents, as the database client gives it
// (null is 0), divided by the unit and rounded by Arredonda(2, ...).
double valorQuadro(const std::optional<qint64> &centavos, int Divisor);
// The same amount before the unit and the rounding (a null sum is 0).
double valorConsulta(const std::optional<qint64> &centavos);
