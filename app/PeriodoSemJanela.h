#pragma once
// The period of a headless command: --periodo (a trimester or quadrimester of the exercise
// year, whose dates come from the entity's exercise) and/or --inicio and --fim (which, when
// given, prevail over the reference period's dates).
#include "data/Entidade.h"
#include "quadros/Periodo.h"

#include <QCommandLineOption>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class OptionParser;

class PeriodoSemJanela {
public:
    static QCommandLineOption opcaoPeriodo(const QString &descricao = QStringLiteral("Trimestre (T1 a T4) ou quadrimestre (Q1 a Q3) do exercício."));
    static QCommandLineOption opcaoInicio();
    static QCommandLineOption opcaoFim();
    // --periodo, --inicio and --fim, in that order.
    static QList<QCommandLineOption> opcoes();

    // Reads --periodo, --inicio and --fim; answers the message of a bad one, of a missing
    // period and of a start after the end (empty when fine).
    QString le(const OptionParser &opcoes);
    // The steps of `le` one by one, for a command that reads its options in its own order:
    // the dates, the reference period, and whether either gives a period.
    QString leDatas(const OptionParser &opcoes);
    QString leReferencia(const OptionParser &opcoes);
    QString faltaPeriodo() const;
    // The end before the start, as far as the dates given tell (empty when fine).
    QString confereOrdem() const;

    // Whether a reference period was asked for (its dates need the entity's exercise).
    bool temReferencia() const { return m_referencia.has_value(); }
    // The reference period's dates in the exercise of `entidade`, where --inicio/--fim did
    // not set them; then the period's dates against that exercise (Periodo::confereDatas).
    // Answers the message of a refusal (a date outside the year, the end before the start,
    // an exercise that is not a year), empty when the period serves.
    QString resolve(const Entidade &entidade);

    // The period as read (and resolved).
    Periodo periodo() const;

private:
    std::optional<Periodo> m_referencia;   // kind and number; with a year once resolved
    QDate m_inicio, m_fim;                 // as given by --inicio / --fim
    QString m_inicioTexto, m_fimTexto;
};
