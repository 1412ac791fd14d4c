#pragma once
// Will the city reach 15 % by December? For the period's end: the minimum of the year and
// the minimum on the revenue realised so far, the net health expenditure applied in each
// stage and what is still to apply (Quadro 5's figures and differences of them); an
// estimate of the year's end (ProjecaoSaude); and the history of every exercise the
// installation holds, Quadro 5 at 31 December of each. Every Quadro 5 figure comes from
// the follow-up's reading of Quadro 5 (AcompanhamentoSaude), one journal read per year.
#include "platform/errors.h"
#include "reports/AcompanhamentoSaude.h"
#include "reports/ProjecaoSaude.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class CancelamentoGeracao;
class DbConnection;
class TClientDataSet;

namespace MinimoSaude {

using AcompanhamentoSaude::FigurasMes;

enum class Estagio { Empenhado, Liquidado, Pago };
inline constexpr std::array<Estagio, 3> kEstagios {Estagio::Empenhado, Estagio::Liquidado, Estagio::Pago};
// "EMPENHADO", "LIQUIDADO", "PAGO"
QString CodigoEstagio(Estagio e);
// "Empenhado", "Liquidado", "Pago"
QString NomeEstagio(Estagio e);
double Aplicado(const FigurasMes &f, Estagio e);
QVariant PercentualAplicado(const FigurasMes &f, Estagio e);
double Aplicado(const ProjecaoSaude::Acumulado &a, Estagio e);
ProjecaoSaude::Acumulado Acumulado(const FigurasMes &f);

// A previous exercise's database as the installation holds it.
struct ExercicioAnterior {
    int ano = 0;
    AcessoBanco acesso;
    QString arquivo;    // the database file as this machine sees it
    QString ausencia;   // why there is nothing to open (the file is missing); empty when there is
};

// One exercise of the history: Quadro 5 at 31 December (the current one: at the period's end).
struct LinhaHistorico {
    int exercicio = 0;
    QDate dataFinal;
    QString situacao;   // empty, or why the year could not be read
    FigurasMes figuras;

    bool lido() const { return situacao.isEmpty(); }
    double base() const { return figuras.bases.BaseArrecadacao; }
    double minimo() const { return figuras.minimo; }
    // Applied minus the minimum: negative is what was missing.
    double diferenca(Estagio e) const;
    // Below the minimum on the committed stage.
    bool abaixoDoMinimo() const { return lido() && diferenca(Estagio::Empenhado) < 0; }
    // What the law asks to be applied later on top of that later year's own minimum.
    double insuficiencia() const { return abaixoDoMinimo() ? -diferenca(Estagio::Empenhado) : 0.0; }
};

struct Panorama {
    int divisor = 1;
    int exercicio = 0;
    QDate dataFinal;                 // null: the exercise's journal has no postings yet
    QList<FigurasMes> serie;         // January .. : month ends, the last one at dataFinal
    ProjecaoSaude::Projecao projecao;
    QString situacaoAnterior;        // why the previous exercise gave no seasonal shape (empty when it did)
    QList<LinhaHistorico> historico; // oldest first, the current exercise last (when asked)
    std::optional<LinhaHistorico> mesmaDataAnterior;   // the previous exercise at the same date

    bool semLancamentos() const { return !dataFinal.isValid(); }
    const FigurasMes &atual() const { return serie.last(); }
};

struct Pedido {
    int divisor = 1;
    QDate ate;                  // null: the exercise's last posting
    bool comHistorico = false;  // read every previous exercise, not only the one before
    QList<ExercicioAnterior> anteriores;   // oldest first
    // The engine's words on a database that did not open, in Portuguese.
    std::function<QString(const QString &)> motivoFalhaAbertura;
};

// Called before each year is read: `feitos` of `total` years, reading `ano`.
using Progresso = std::function<void(int feitos, int total, int ano)>;

// The period's end asked lies outside the exercise; the message says which dates serve.
class DataForaDoExercicio : public Error {
public:
    using Error::Error;
};

// On the current exercise's database `Conexao` (and a connection of its own per previous
// exercise, with that exercise's settings). Raises DataForaDoExercicio for a date outside the exercise;
// `cancelamento` stops it with Abort between two steps. A previous exercise that does not
// open or lacks the journal is kept with its reason.
Panorama Calcula(DbConnection *Conexao, const Pedido &pedido, const Progresso &progresso = {}, const CancelamentoGeracao *cancelamento = nullptr);
// The same on a connection of its own to `atual` (made, used and closed in the calling thread).
Panorama Calcula(const AcessoBanco &atual, const Pedido &pedido, const Progresso &progresso = {}, const CancelamentoGeracao *cancelamento = nullptr);

// The amounts still to apply, one row per stage: ESTAGIO, DATA_FINAL, MINIMO_EXERCICIO,
// MINIMO_ATE_PERIODO, APLICADO, FALTA_EXERCICIO, FALTA_ATE_PERIODO, PROJECAO_BASE,
// PROJECAO_APLICADO, PROJECAO_PER, PROJECAO_FALTA, METODO.
void PreencheFaltas(const Panorama &p, TClientDataSet *CDS);
// The follow-up's monthly columns with the projected months to December: PROJETADO
// ("N" with postings, "S" projected) and METODO.
void PreencheSerieProjetada(const Panorama &p, TClientDataSet *CDS);
// The history, one row per exercise: EXERCICIO, DATA_FINAL, BASE, MINIMO, EMPENHADO,
// EMPENHADO_PER, LIQUIDADO, LIQUIDADO_PER, PAGO, PAGO_PER, DIFERENCA_EMPENHADO,
// DIFERENCA_LIQUIDADO, DIFERENCA_PAGO, ABAIXO_DO_MINIMO, SITUACAO.
void PreencheHistorico(const Panorama &p, TClientDataSet *CDS);

// Column titles, in the order of the fields of each table.
QStringList TitulosFaltas();
QStringList TitulosSerieProjetada();
QStringList TitulosHistorico();

// Any of those tables as a spreadsheet sheet under the quadros' heading.
SheetTable Planilha(const QString &nome, const TClientDataSet &tabela, const QStringList &titulos, const PlanilhaQuadro::Cabecalho &cabecalho);
// The heading: entity and exercise, January to the period's end, the unit.
PlanilhaQuadro::Cabecalho Cabecalho(const Entidade &entidade, const Panorama &p, const QString &titulo);

inline const QString Titulo = QStringLiteral("Acompanhamento da Aplicação Mínima em Saúde");

} // namespace MinimoSaude
