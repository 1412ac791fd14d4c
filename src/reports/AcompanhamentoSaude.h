#pragma once
// The year's follow-up of the application in health: for each month end from January to
// the journal's last month, the figures Quadro 5 gives for that end date (the revenue
// base, the 15 % minimum, the net health expenditure committed, liquidated and paid and
// their percentages of the base). Every figure is read from the datasets the Quadro 5
// generators fill; nothing here recomputes them.
#include "data/Entidade.h"
#include "data/TFDConnection.h"
#include "quadros/UClasseSaudeQuadro5.h"
#include "platform/spreadsheet/xlsxfile.h"
#include "reports/PlanilhaQuadro.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class CancelamentoGeracao;
class DbConnection;
class DiarioAgregado;
class TClientDataSet;

namespace AcompanhamentoSaude {

struct FigurasMes {
    QDate fim;                  // the month's last day: the end date of Quadro 5
    double base = 0;            // revenue base: Quadro 5's total of the tax revenues collected up to `fim`
    double minimo = 0;          // 15 % of the base (Quadro 5, "Até o Período (Arrecadação)")
    double minimoExercicio = 0; // 15 % of the updated forecast (Quadro 5, "Para o Exercício (Prev. Atualizada)")
    BasesAplicacao bases;       // Quadro 1 line 50's forecast and revenue, the denominators of Quadro 5's percentages
    double empenhado = 0;       // "DESPESA LÍQUIDA DA SAÚDE", committed
    double liquidado = 0;       //   liquidated
    double pago = 0;            //   paid
    QVariant empenhadoPer;      // their percentages of the base (null when the base is 0)
    QVariant liquidadoPer;
    QVariant pagoPer;
};

struct Resultado {
    QDate ultimaData;           // the latest posting of the exercise year; null when it has none
    int divisor = 1;            // 1 or 1000
    QList<FigurasMes> meses;    // January .. the month of ultimaData, in the exercise year

    bool semLancamentos() const { return !ultimaData.isValid(); }
};

// The Quadro 5 figures for end date `fim` in unit `divisor` on `Conexao`: runs the three
// Quadro 5 generators into datasets of its own and reads their rows.
FigurasMes FigurasQuadro5(DbConnection *Conexao, const QDate &fim, int divisor);
// The same from a journal read once for several end dates (fim among them); stops with
// Abort at the generators' next step once `cancelamento` is asked.
FigurasMes FigurasQuadro5(const DiarioAgregado &diario, const QDate &fim, int divisor, const CancelamentoGeracao *cancelamento = nullptr);

// The latest posting dated in the exercise year of the database (CADCLI.MEXER); a null
// date when that year has none. Without a readable exercise, the journal's latest posting.
QDate UltimaDataDoExercicio(DbConnection *Conexao);

// The last day of each month from January to the month of `ultima`, in its year.
QList<QDate> FinsDeMes(const QDate &ultima);

bool FimDeTrimestre(int mes);
bool FimDeQuadrimestre(int mes);
// "1º trimestre", "1º quadrimestre", "4º trimestre / 3º quadrimestre"; empty for the others.
QString FimDePeriodo(int mes);
// "jan/2024" ...
QString NomeMes(const QDate &data);

// Called after each step: `feitos` of `total` steps, while computing month `mes`.
using Progresso = std::function<void(int feitos, int total, const QDate &mes)>;

// Computes the year on a connection of its own to the database of `acesso` (made, used and
// closed in the calling thread, so a worker thread may call it). `cancelamento`, when asked from
// another thread, stops it between two steps with Abort. Database errors propagate.
Resultado Calcula(const AcessoBanco &acesso, int divisor, const Progresso &progresso = {}, const CancelamentoGeracao *cancelamento = nullptr);
// The same on a connection the caller holds.
Resultado Calcula(DbConnection *Conexao, int divisor, const Progresso &progresso = {}, const CancelamentoGeracao *cancelamento = nullptr);

// The figures as a dataset, one row per month: DATA_FINAL, FIM_PERIODO, BASE, MINIMO,
// EMPENHADO, EMPENHADO_PER, LIQUIDADO, LIQUIDADO_PER, PAGO, PAGO_PER (what the CSV holds).
void PreencheTabela(const Resultado &resultado, TClientDataSet *CDS);

// Column titles of the table, in the order of PreencheTabela's fields.
QStringList TitulosColunas();

// The follow-up as a spreadsheet sheet, with the heading of the quadros.
SheetTable Planilha(const Resultado &resultado, const PlanilhaQuadro::Cabecalho &cabecalho);

// The heading of the follow-up: the entity's name and exercise, period January to the last
// month, unit from the divisor.
PlanilhaQuadro::Cabecalho Cabecalho(const Entidade &entidade, const Resultado &resultado);
// The same for a database of one entity, its row read on `Conexao`.
PlanilhaQuadro::Cabecalho Cabecalho(DbConnection *Conexao, const Resultado &resultado);

inline const QString Titulo = QStringLiteral("Acompanhamento da Aplicação em Saúde");

} // namespace AcompanhamentoSaude
