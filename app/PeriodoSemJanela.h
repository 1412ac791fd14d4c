#pragma once
// The period of a headless command that reads the journal: --periodo (a trimester or
// quadrimester of the exercise year) or --inicio and --fim.
#include <QCommandLineOption>
#include <QDate>
#include <QList>
#include <QString>

class OptionParser;
class TFDConnection;
struct ContextoUsuario;

struct PeriodoSemJanela {
    QString inicioTexto, fimTexto;
    QDate inicio, fim;
    int tipoPeriodo = -1;   // 0 trimester, 1 quadrimester; -1 none
    int numeroPeriodo = 0;

    static QList<QCommandLineOption> opcoes();
    // Reads the options; answers the message of a bad one (empty when fine).
    QString le(const OptionParser &opcoes);
    // The dates of --periodo in the exercise of the entity, where --inicio/--fim did not set them.
    QString resolve(TFDConnection &conexao, const ContextoUsuario &contexto);
};
