#pragma once
// A throw-away exercise database with a journal small enough to check every printed sum
// by hand, touching each quadro: one tax revenue (Quadro 1 and the base of Quadro 5), three
// linked revenues in two sources (Quadro 2) and three health expenditure combinations in
// two subfunctions (Quadro 3 and the application of Quadro 5). All postings are dated
// 15/03/2024, so the journal reaches March and not April.
#include "quadros/Periodo.h"
#include "support/bancoteste.h"

#include <QApplication>
#include <QRegularExpression>

class DiarioQuadros {
public:
    // `comLancamentos` false: the same tables and names, and one posting that no quadro
    // reads (the journal still reaches March).
    explicit DiarioQuadros(bool comLancamentos = true, const BancoTeste::Opcoes &opcoes = {});

    BancoTeste banco;

    static void garanteAplicacao();
};

// Dates of the fixture's period (trimester 1 of 2024).
inline const QString InicioTrimestre = QStringLiteral("01/01/2024");
inline const QString FimTrimestre = QStringLiteral("31/03/2024");
// The same dates as a period of dates alone: no reference period, so nothing is offered to
// publication.
inline Periodo PeriodoDoTrimestre()
{
    return Periodo::porDatas(QDate(2024, 1, 1), QDate(2024, 3, 31));
}

// pdftotext shows runs of blanks as one: compare texts with their blanks collapsed.
inline bool contemTexto(const QString &texto, const QString &esperado)
{
    static const QRegularExpression brancos(QStringLiteral(" {2,}"));
    return QString(texto).replace(brancos, QStringLiteral(" ")).contains(QString(esperado).replace(brancos, QStringLiteral(" ")));
}
