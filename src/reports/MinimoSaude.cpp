/*
 * Builds the minimum-health picture of one exercise and turns it into tables and spreadsheet
 * sheets. Calcula settles the exercise and the period's end, reads the previous years that serve,
 * then the current one, and hands the monthly accumulated figures to ProjecaoSaude for the
 * estimate to December. The resulting Panorama is the one thing the later steps share: each
 * Preenche function writes it to a dataset, and Planilha lays such a dataset out under the heading
 * made by Cabecalho. A previous year that cannot be read becomes a reason text in the Panorama
 * instead of figures. Field order in the Preenche functions and title order in the Titulos
 * functions must change together, because Planilha pairs them by position.
 */
#include "reports/MinimoSaude.h"

#include "reports/DadosCabecalho.h"
#include "reports/FonteDataSet.h"
#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "platform/errors.h"
#include "quadros/AplicacaoMinima.h"
#include "quadros/DiarioAgregado.h"
#include "quadros/Periodo.h"
#include "quadros/ProgressoGeracao.h"
#include "quadros/UClasseSaudeQuadro5.h"
#include "quadros/arredonda.h"

#include <algorithm>

namespace MinimoSaude {

// The code doubles as a field name: PreencheHistorico writes to it directly, with "_PER" after it
// and with "DIFERENCA_" before it. Changing a text here means renaming those fields too.
QString CodigoEstagio(Estagio e)
{
    switch (e) {
    case Estagio::Empenhado: return QStringLiteral("EMPENHADO");
    case Estagio::Liquidado: return QStringLiteral("LIQUIDADO");
    case Estagio::Pago: break;
    }
    // Pago leaves the switch and lands here, so every path returns a text.
    return QStringLiteral("PAGO");
}

QString NomeEstagio(Estagio e)
{
    switch (e) {
    case Estagio::Empenhado: return QStringLiteral("Empenhado");
    case Estagio::Liquidado: return QStringLiteral("Liquidado");
    case Estagio::Pago: break;
    }
    return QStringLiteral("Pago");
}

double Aplicado(const FigurasMes &f, Estagio e)
{
    return e == Estagio::Empenhado ? f.empenhado : e == Estagio::Liquidado ? f.liquidado : f.pago;
}

// The percentage stays a QVariant so that whatever FigurasMes holds, null included, reaches the
// table unchanged.
QVariant PercentualAplicado(const FigurasMes &f, Estagio e)
{
    return e == Estagio::Empenhado ? f.empenhadoPer : e == Estagio::Liquidado ? f.liquidadoPer : f.pagoPer;
}

double Aplicado(const ProjecaoSaude::Acumulado &a, Estagio e)
{
    return e == Estagio::Empenhado ? a.empenhado : e == Estagio::Liquidado ? a.liquidado : a.pago;
}

// Reduces a month to what the projection works on. The base is the revenue collected
// (BaseArrecadacao), and the values follow the member order base, committed, liquidated, paid.
ProjecaoSaude::Acumulado Acumulado(const FigurasMes &f)
{
    return {f.bases.BaseArrecadacao, f.empenhado, f.liquidado, f.pago};
}

double LinhaHistorico::diferenca(Estagio e) const
{
    // The arguments are in the opposite order to those in PreencheFaltas, which turns the sign: 12
    // applied against a minimum of 15 gives -3 here and 3 still to apply there.
    return ProjecaoSaude::Falta(Aplicado(figuras, e), minimo());
}

namespace {

QDate fimDoMes(int ano, int mes)
{
    // The day comes from the month's own length, so February gives 29 in 2024 and 28 in 2023.
    return QDate(ano, mes, QDate(ano, mes, 1).daysInMonth());
}

// The same day and month in `ano` (29 February gives the 28th in a common year).
QDate mesmaData(const QDate &data, int ano)
{
    return QDate(ano, data.month(), std::min(data.day(), QDate(ano, data.month(), 1).daysInMonth()));
}

QList<QDate> finsDeMes(int ano)
{
    QList<QDate> fins;
    for (int mes = 1; mes <= 12; ++mes)
        fins << fimDoMes(ano, mes);
    return fins;
}

// Looks the journal table up in the database's own catalogue, so a database without it gets a
// clear reason instead of a failed query.
bool temDiario(DbConnection *Conexao)
{
    TFDQuery q(Conexao);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CONDIA_TCE'"));
    q.open();
    const bool tem = !q.eof() && q.value(QStringLiteral("N")).toInt() > 0;
    q.close();
    return tem;
}

// Quadro 5 at each of `datas` from one read of the journal of `Conexao`, in their order.
QList<FigurasMes> figurasNasDatas(DbConnection *Conexao, const QList<QDate> &datas, int divisor, const CancelamentoGeracao *cancelamento)
{
    // The journal is read for sorted dates without repeats, while the answer below follows `datas`
    // entry by entry. With a period ending on 30 June, the previous year asks for that day twice:
    // 13 dates, 12 distinct ones, 13 figures returned. Callers index the result by the position in
    // `datas`, so a repeat must not be dropped there.
    QList<QDate> ordenadas = datas;
    std::sort(ordenadas.begin(), ordenadas.end());
    // std::unique only removes neighbours that are equal, so the sort has to come first.
    ordenadas.erase(std::unique(ordenadas.begin(), ordenadas.end()), ordenadas.end());
    PedidoDiario pedido = TEnsinoQ5::Pedido();
    pedido.cancelamento = cancelamento;
    const std::shared_ptr<const DiarioAgregado> diario = DiarioAgregado::le(Conexao, ordenadas, pedido);
    QList<FigurasMes> figuras;
    for (const QDate &d : datas) {
        if (cancelamento)
            cancelamento->verifica();
        figuras << AcompanhamentoSaude::FigurasQuadro5(*diario, d, divisor, cancelamento);
    }
    return figuras;
}

// What one previous exercise gives: its figures at `datas`, or why it gave none.
struct AnoLido {
    QString situacao;
    QDate ultima;
    QList<FigurasMes> figuras;
};

// Turns each failure it catches into `situacao`: nothing to open, a database that does not open, a
// missing journal, a failed read. Figures are present, one per date, exactly when `situacao` is
// empty, and callers test that before indexing them.
AnoLido leAnterior(const ExercicioAnterior &ex, const QList<QDate> &datas, const Pedido &pedido, const CancelamentoGeracao *cancelamento)
{
    AnoLido r;
    // A known absence is answered before any connection is made.
    if (!ex.ausencia.isEmpty()) {
        r.situacao = ex.ausencia;
        return r;
    }
    TFDConnection conexao(ex.acesso);
    try {
        conexao.open();
    } catch (const Error &e) {
        // The translation is optional, and calling an empty std::function would throw, so without
        // one the database's own message is used.
        const QString motivo = pedido.motivoFalhaAbertura ? pedido.motivoFalhaAbertura(e.message()) : e.message();
        r.situacao = QStringLiteral("o banco de dados não abriu: %1").arg(motivo.trimmed());
        return r;
    }
    try {
        if (!temDiario(&conexao)) {
            r.situacao = QStringLiteral("o banco de dados não tem o Diário AUDESP (tabela CONDIA_TCE)");
        } else {
            // Kept beside the figures because Calcula must know whether the year reached December
            // before using it as a seasonal shape.
            r.ultima = AcompanhamentoSaude::UltimaDataDoExercicio(&conexao);
            r.figuras = figurasNasDatas(&conexao, datas, pedido.divisor, cancelamento);
        }
    } catch (const Error &e) {
        // Keeps the rule that a year with a reason carries no figures.
        r.figuras.clear();
        r.situacao = QStringLiteral("não foi possível ler o Diário AUDESP: %1").arg(e.message().trimmed());
    }
    conexao.close();
    return r;
}

// Makes a history row from entry `indice` of a year's figures. The index is used only when the
// year was read; otherwise the list is empty and at() would go out of range.
LinhaHistorico linha(int exercicio, const QDate &data, const AnoLido &lido, int indice)
{
    LinhaHistorico l;
    l.exercicio = exercicio;
    l.dataFinal = data;
    l.situacao = lido.situacao;
    if (lido.situacao.isEmpty())
        l.figuras = lido.figuras.at(indice);
    return l;
}

// Gives the exercise written in the heading data, or 0 when it is not a usable year: "2024" gives
// 2024, while an empty text or "24" gives 0 and the caller falls back to the last posting.
int exercicioDe(DbConnection *Conexao)
{
    DadosCabecalho dados(Conexao);
    dados.abre();
    bool ok = false;
    const int ano = dados.exercicio().trimmed().toInt(&ok);
    return ok && ano >= 1900 ? ano : 0;
}

} // namespace

// Order matters here: the period's end is checked before any previous database is opened, the
// history is filled from the oldest year to the current one, and the projection comes last because
// it needs both the previous year's shape and this year's series.
Panorama Calcula(DbConnection *Conexao, const Pedido &pedido, const Progresso &progresso, const CancelamentoGeracao *cancelamento)
{
    Panorama p;
    p.divisor = pedido.divisor;
    const QDate ultima = AcompanhamentoSaude::UltimaDataDoExercicio(Conexao);
    // Without postings the Panorama goes back with a null dataFinal, exercise 0 and an empty
    // series. Callers must test semLancamentos() before atual(), which takes the last element of
    // that series.
    if (!ultima.isValid())
        return p;
    p.exercicio = exercicioDe(Conexao);
    if (p.exercicio == 0)
        p.exercicio = ultima.year();
    p.dataFinal = pedido.ate.isValid() ? pedido.ate : ultima;
    // The period's one rule, as every command and the period dialog judge it.
    if (const Periodo::RecusaDatas recusa = Periodo::confereDatas(QDate(), p.dataFinal, p.exercicio))
        throw DataForaDoExercicio(recusa.motivo);

    // The years to read: the current one, the one before (its shape), and with the history
    // every other one the installation holds. Each is one read of its journal.
    const ExercicioAnterior *anterior = nullptr;
    // These pointers refer to elements of pedido.anteriores, which must stay untouched until the
    // loops below are done. Their order is kept, so the history is oldest first only if the
    // request is.
    QList<const ExercicioAnterior *> outros;
    for (const ExercicioAnterior &ex : pedido.anteriores) {
        if (ex.ano == p.exercicio - 1)
            anterior = &ex;
        else if (ex.ano < p.exercicio - 1 && pedido.comHistorico)
            outros << &ex;
    }
    // For exercise 2024 with 2021 to 2023 in the request, this is 4 with the history (1 + 1 + 2)
    // and 2 without it.
    const int total = 1 + (anterior ? 1 : 0) + int(outros.size());
    int feitos = 0;
    auto passo = [&](int ano) {
        if (cancelamento)
            cancelamento->verifica();
        // The count is reported before it grows, so the first year shows 0 of `total`; the closing
        // call at the end of the function shows `total` of `total`.
        if (progresso)
            progresso(feitos, total, ano);
        ++feitos;
    };

    for (const ExercicioAnterior *ex : outros) {
        passo(ex->ano);
        // The older years serve only the history, so 31 December is the one date asked of them.
        const QDate fim = fimDoMes(ex->ano, 12);
        p.historico << linha(ex->ano, fim, leAnterior(*ex, {fim}, pedido, cancelamento), 0);
    }

    QList<ProjecaoSaude::Acumulado> formaAnterior;
    if (anterior) {
        passo(anterior->ano);
        // Positions 0 to 11 are the month ends and 12 is the same date as the current period's
        // end. One journal read thus serves the seasonal shape, the history row (11) and the
        // comparison (12).
        QList<QDate> datas = finsDeMes(anterior->ano);
        datas << mesmaData(p.dataFinal, anterior->ano);
        const AnoLido lido = leAnterior(*anterior, datas, pedido, cancelamento);
        // An unread year is added as well, with its reason and no figures, so the history shows
        // the gap.
        if (pedido.comHistorico) {
            p.historico << linha(anterior->ano, datas[11], lido, 11);
            p.mesmaDataAnterior = linha(anterior->ano, datas[12], lido, 12);
        }
        // The shape is either complete or empty. A journal whose last posting is on 30 November
        // still returns twelve figures, but its December is not a real year's end, so no month of
        // it is used and the reason is kept.
        if (!lido.situacao.isEmpty())
            p.situacaoAnterior = lido.situacao;
        else if (!lido.ultima.isValid() || lido.ultima.month() != 12)
            p.situacaoAnterior = QStringLiteral("o Diário de %1 não chega a dezembro").arg(anterior->ano);
        else
            for (int mes = 0; mes < 12; ++mes)
                formaAnterior << Acumulado(lido.figuras[mes]);
    } else {
        p.situacaoAnterior = QStringLiteral("a instalação não tem o banco de %1").arg(p.exercicio - 1);
    }

    passo(p.exercicio);
    // The months so far end with the period's end, or with the last posting when the end
    // lies beyond it (the months after it have nothing of their own yet).
    const int meses = std::min(p.dataFinal, ultima).month();
    QList<QDate> datas;
    for (int mes = 1; mes < meses; ++mes)
        datas << fimDoMes(p.exercicio, mes);
    // The last date is the period's end and not a month end, so that the last entry of the series,
    // which atual() returns, answers for the period asked. It also means the series is never
    // empty.
    datas << p.dataFinal;
    p.serie = figurasNasDatas(Conexao, datas, p.divisor, cancelamento);
    if (pedido.comHistorico) {
        // An AnoLido with no reason counts as read, which lets the current year go through the
        // same row builder as the others.
        AnoLido atual;
        atual.figuras = {p.serie.last()};
        p.historico << linha(p.exercicio, p.dataFinal, atual, 0);
    }

    QList<ProjecaoSaude::Acumulado> atual;
    for (const FigurasMes &f : p.serie)
        atual << Acumulado(f);
    // `formaAnterior` holds twelve months or none; when it is empty, situacaoAnterior already says
    // why.
    p.projecao = ProjecaoSaude::Projeta(atual, formaAnterior, p.exercicio - 1);
    if (progresso)
        progresso(total, total, p.exercicio);
    return p;
}

Panorama Calcula(const AcessoBanco &atual, const Pedido &pedido, const Progresso &progresso, const CancelamentoGeracao *cancelamento)
{
    TFDConnection conexao(atual);
    Panorama p = Calcula(&conexao, pedido, progresso, cancelamento);
    conexao.close();
    return p;
}

namespace {
// Leaves the dataset open and empty with the fields of `campos`. The structure is created once: a
// dataset that already has field definitions keeps them whatever is asked, so a dataset should
// serve one kind of table only.
void define(TClientDataSet *CDS, const QList<QPair<const char *, FieldType>> &campos)
{
    CDS->close();
    if (!CDS->hasFieldDefs()) {
        // Text fields get a width of 200; the other types take no size.
        for (const auto &[nome, tipo] : campos)
            CDS->addFieldDef(QString::fromLatin1(nome), tipo, tipo == FieldType::String ? 200 : 0);
        CDS->createDataSet();
    }
    CDS->open();
    CDS->emptyDataSet();
}
} // namespace

// Writes one row per stage, with the dates, minimums and projected base repeated in each. With no
// postings the table stays defined but empty, and that test must come before atual() and the
// projection are touched.
void PreencheFaltas(const Panorama &p, TClientDataSet *CDS)
{
    define(CDS, {{"ESTAGIO", FieldType::String},         {"DATA_FINAL", FieldType::Date},        {"MINIMO_EXERCICIO", FieldType::Float},
                 {"MINIMO_ATE_PERIODO", FieldType::Float}, {"APLICADO", FieldType::Float},         {"FALTA_EXERCICIO", FieldType::Float},
                 {"FALTA_ATE_PERIODO", FieldType::Float},  {"PROJECAO_BASE", FieldType::Float},    {"PROJECAO_APLICADO", FieldType::Float},
                 {"PROJECAO_PER", FieldType::Float},       {"PROJECAO_FALTA", FieldType::Float},   {"METODO", FieldType::String}});
    if (p.semLancamentos())
        return;
    const FigurasMes &f = p.atual();
    const ProjecaoSaude::Acumulado &dezembro = p.projecao.dezembro();
    for (const Estagio e : kEstagios) {
        const double aplicado = Aplicado(f, e);
        const double projetado = Aplicado(dezembro, e);
        CDS->append();
        CDS->setValue(QStringLiteral("ESTAGIO"), CodigoEstagio(e));
        CDS->setValue(QStringLiteral("DATA_FINAL"), p.dataFinal);
        CDS->setValue(QStringLiteral("MINIMO_EXERCICIO"), f.minimoExercicio);
        CDS->setValue(QStringLiteral("MINIMO_ATE_PERIODO"), f.minimo);
        CDS->setValue(QStringLiteral("APLICADO"), aplicado);
        // The two differences use different minimums. With 150 for the exercise, 80 up to the
        // period and 90 applied, 60 is still to apply for the year while the period shows -10, a
        // surplus.
        CDS->setValue(QStringLiteral("FALTA_EXERCICIO"), ProjecaoSaude::Falta(f.minimoExercicio, aplicado));
        CDS->setValue(QStringLiteral("FALTA_ATE_PERIODO"), ProjecaoSaude::Falta(f.minimo, aplicado));
        CDS->setValue(QStringLiteral("PROJECAO_BASE"), dezembro.base);
        CDS->setValue(QStringLiteral("PROJECAO_APLICADO"), projetado);
        CDS->setValue(QStringLiteral("PROJECAO_PER"), ProjecaoSaude::Percentual(projetado, dezembro.base));
        // The projected shortfall is measured against the minimum on the projected base, not
        // against MINIMO_EXERCICIO. If that minimum is 150 and 140 is projected, 10 remains.
        CDS->setValue(QStringLiteral("PROJECAO_FALTA"), ProjecaoSaude::Falta(ProjecaoSaude::Minimo(dezembro.base), projetado));
        CDS->setValue(QStringLiteral("METODO"), p.projecao.codigoMetodo());
        CDS->post();
    }
    CDS->first();
}

// Works in two passes: the follow-up's own table routine writes the monthly columns, then a walk
// over the rows adds the two columns it does not fill. Those fields must exist beforehand, hence
// the definition at the start.
void PreencheSerieProjetada(const Panorama &p, TClientDataSet *CDS)
{
    define(CDS, {{"DATA_FINAL", FieldType::Date},   {"FIM_PERIODO", FieldType::String}, {"BASE", FieldType::Float},
                 {"MINIMO", FieldType::Float},      {"EMPENHADO", FieldType::Float},    {"EMPENHADO_PER", FieldType::Float},
                 {"LIQUIDADO", FieldType::Float},   {"LIQUIDADO_PER", FieldType::Float}, {"PAGO", FieldType::Float},
                 {"PAGO_PER", FieldType::Float},    {"PROJETADO", FieldType::String},   {"METODO", FieldType::String}});
    if (p.semLancamentos())
        return;
    // The months with postings as the follow-up shows them, then the projected ones in the
    // same columns; the follow-up's table writes them all.
    AcompanhamentoSaude::Resultado meses;
    meses.ultimaData = p.dataFinal;
    meses.divisor = p.divisor;
    // Months count from 1 and the lists from 0. A month that is not projected is taken from the
    // series, so the projection may leave unprojected only the months the series has.
    for (int mes = 1; mes <= p.projecao.meses.size(); ++mes) {
        // Each row stands for its month: dated at the month's end.
        if (!p.projecao.projetado(mes)) {
            FigurasMes f = p.serie.at(mes - 1);
            // Works on a copy, so the Panorama keeps the real date: a series ending on 15 May is
            // shown here as 31 May, with the figures of the 15th.
            f.fim = fimDoMes(p.exercicio, mes);
            meses.meses << f;
            continue;
        }
        const ProjecaoSaude::Acumulado &a = p.projecao.meses.at(mes - 1);
        // Only what the projection knows is filled in; the other members, such as `bases` and
        // `minimoExercicio`, keep their defaults.
        FigurasMes f;
        f.fim = fimDoMes(p.exercicio, mes);
        f.base = a.base;
        f.minimo = ProjecaoSaude::Minimo(a.base);
        f.empenhado = a.empenhado;
        f.liquidado = a.liquidado;
        f.pago = a.pago;
        f.empenhadoPer = ProjecaoSaude::Percentual(a.empenhado, a.base);
        f.liquidadoPer = ProjecaoSaude::Percentual(a.liquidado, a.base);
        f.pagoPer = ProjecaoSaude::Percentual(a.pago, a.base);
        meses.meses << f;
    }
    AcompanhamentoSaude::PreencheTabela(meses, CDS);
    // Rows are matched to months by position, which relies on the table routine leaving the cursor
    // on the first row and the rows in month order.
    for (int mes = 1; !CDS->eof(); ++mes, CDS->next()) {
        CDS->edit();
        CDS->setValue(QStringLiteral("PROJETADO"), p.projecao.projetado(mes) ? QStringLiteral("S") : QStringLiteral("N"));
        CDS->setValue(QStringLiteral("METODO"), p.projecao.codigoMetodo());
        CDS->post();
    }
    CDS->first();
}

// Writes one row per history entry, in the order Calcula collected them; the table is empty when
// the history was not asked for.
void PreencheHistorico(const Panorama &p, TClientDataSet *CDS)
{
    define(CDS, {{"EXERCICIO", FieldType::Integer},          {"DATA_FINAL", FieldType::Date},          {"BASE", FieldType::Float},
                 {"MINIMO", FieldType::Float},               {"EMPENHADO", FieldType::Float},          {"EMPENHADO_PER", FieldType::Float},
                 {"LIQUIDADO", FieldType::Float},            {"LIQUIDADO_PER", FieldType::Float},      {"PAGO", FieldType::Float},
                 {"PAGO_PER", FieldType::Float},             {"DIFERENCA_EMPENHADO", FieldType::Float}, {"DIFERENCA_LIQUIDADO", FieldType::Float},
                 {"DIFERENCA_PAGO", FieldType::Float},       {"ABAIXO_DO_MINIMO", FieldType::String},  {"SITUACAO", FieldType::String}});
    for (const LinhaHistorico &l : p.historico) {
        CDS->append();
        CDS->setValue(QStringLiteral("EXERCICIO"), l.exercicio);
        CDS->setValue(QStringLiteral("DATA_FINAL"), l.dataFinal);
        // An unread year leaves its amounts unset instead of writing zeros, which would read as a
        // year with nothing applied. SITUACAO then tells why.
        if (l.lido()) {
            CDS->setValue(QStringLiteral("BASE"), l.base());
            CDS->setValue(QStringLiteral("MINIMO"), l.minimo());
            for (const Estagio e : kEstagios) {
                // Field names are put together from the stage code: for Liquidado they are
                // LIQUIDADO, LIQUIDADO_PER and DIFERENCA_LIQUIDADO.
                CDS->setValue(CodigoEstagio(e), Aplicado(l.figuras, e));
                CDS->setValue(CodigoEstagio(e) + QStringLiteral("_PER"), PercentualAplicado(l.figuras, e));
                CDS->setValue(QStringLiteral("DIFERENCA_") + CodigoEstagio(e), l.diferenca(e));
            }
            CDS->setValue(QStringLiteral("ABAIXO_DO_MINIMO"), l.abaixoDoMinimo() ? QStringLiteral("S") : QStringLiteral("N"));
        }
        CDS->setValue(QStringLiteral("SITUACAO"), l.situacao);
        CDS->post();
    }
    CDS->first();
}

QStringList TitulosFaltas()
{
    return {QStringLiteral("Estágio"),
            QStringLiteral("Data final"),
            QStringLiteral("Mínimo do exercício (%1% da prev. atualizada)").arg(PercentualMinimoSaude),
            QStringLiteral("Mínimo até o período (%1% da arrecadação)").arg(PercentualMinimoSaude),
            QStringLiteral("Aplicado (despesa líquida)"),
            QStringLiteral("Falta para o mínimo do exercício"),
            QStringLiteral("Falta para o mínimo até o período"),
            QStringLiteral("Base projetada em dezembro"),
            QStringLiteral("Aplicado projetado em dezembro"),
            QStringLiteral("% projetado"),
            QStringLiteral("Falta projetada"),
            QStringLiteral("Método da estimativa")};
}

// The follow-up's titles must cover the ten fields that come before PROJETADO; the two added here
// name the last two.
QStringList TitulosSerieProjetada()
{
    return AcompanhamentoSaude::TitulosColunas() << QStringLiteral("Projetado") << QStringLiteral("Método da estimativa");
}

QStringList TitulosHistorico()
{
    return {QStringLiteral("Exercício"),
            QStringLiteral("Data final"),
            QStringLiteral("Base (arrecadação)"),
            QStringLiteral("Mínimo (%1%)").arg(PercentualMinimoSaude),
            QStringLiteral("Empenhado"),
            QStringLiteral("% empenhado"),
            QStringLiteral("Liquidado"),
            QStringLiteral("% liquidado"),
            QStringLiteral("Pago"),
            QStringLiteral("% pago"),
            QStringLiteral("Diferença (empenhado)"),
            QStringLiteral("Diferença (liquidado)"),
            QStringLiteral("Diferença (pago)"),
            QStringLiteral("Abaixo do mínimo"),
            QStringLiteral("Situação")};
}

// Works for each of the three tables because it goes by field names and value types alone. Columns
// follow the dataset's field order, so `titulos` must have the same order and length.
SheetTable Planilha(const QString &nome, const TClientDataSet &tabela, const QStringList &titulos, const PlanilhaQuadro::Cabecalho &cabecalho)
{
    const FonteDataSet fonte(&tabela);
    const QStringList campos = fonte.fieldNames();
    QList<double> larguras;
    for (int i = 0; i < campos.size(); ++i)
        larguras << (campos[i].endsWith(QStringLiteral("_PER")) ? 12 : campos[i] == QLatin1String("SITUACAO") ? 50 : 20);
    SheetTable t = PlanilhaQuadro::novaPlanilha(nome, cabecalho, QString(), titulos, larguras);
    for (int linha = 0; linha < fonte.rowCount(); ++linha) {
        QList<SheetCell> celulas;
        for (const QString &campo : campos) {
            const QVariant v = fonte.value(linha, campo);
            // The name is tested before the type, because percentages are stored as floating-point
            // values too and would otherwise be formatted as amounts.
            if (campo.endsWith(QStringLiteral("_PER")))
                celulas << PlanilhaQuadro::percentual(v);
            else if (v.typeId() == QMetaType::Double)
                celulas << PlanilhaQuadro::valor(v);
            else if (v.typeId() == QMetaType::QDate)
                celulas << SheetCell::text(v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                celulas << SheetCell::number(v, QStringLiteral("0"));
            else
                celulas << SheetCell::text(v.toString());
        }
        t.rows << celulas;
    }
    return t;
}

// Passes a result with a single month, carrying only the end date, to the follow-up's heading
// routine, then replaces the title. Without postings no month is passed.
PlanilhaQuadro::Cabecalho Cabecalho(const Entidade &entidade, const Panorama &p, const QString &titulo)
{
    // The follow-up's heading, from 1 January to the period's end.
    AcompanhamentoSaude::Resultado ate;
    ate.divisor = p.divisor;
    if (p.dataFinal.isValid()) {
        FigurasMes f;
        f.fim = p.dataFinal;
        ate.meses << f;
    }
    PlanilhaQuadro::Cabecalho c = AcompanhamentoSaude::Cabecalho(entidade, ate);
    c.titulo = titulo;
    return c;
}

} // namespace MinimoSaude
