/*
 * Builds a year's month-by-month series of Quadro 5 figures and renders it as a dataset, a
 * spreadsheet sheet and a heading. Calcula finds the last posting date, turns it into month ends,
 * reads the journal once for all of them and runs the Quadro 5 generator per month, with
 * figuresDe-style copying done in one helper for both ways of generating. The resulting Resultado
 * is what PreencheTabela, Planilha and Cabecalho take, so Calcula has to come first. Columns are
 * matched by position between the titles, the widths and the cells.
 */
#include "reports/AcompanhamentoSaude.h"

#include "reports/DadosCabecalho.h"
#include "reports/FonteDataSet.h"
#include "reports/GeracaoQuadro.h"
#include "reports/ModuloQuadroBase.h"
#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "platform/errors.h"
#include "quadros/ProgressoGeracao.h"
#include "quadros/DiarioAgregado.h"
#include "quadros/Periodo.h"
#include "quadros/UClasseSaudeQuadro5.h"
#include "quadros/AplicacaoMinima.h"
#include "quadros/arredonda.h"

#include <QLocale>

namespace AcompanhamentoSaude {

namespace {
// The figures of one month end, read off the datasets of Quadro 5 and its net row.
FigurasMes figurasDe(const QDate &fim, TClientDataSet &a, TClientDataSet &b, const ResultadoQuadro5 &quadro5)
{
    FigurasMes f;
    f.fim = fim;
    // The base as Quadro 5 prints it: the total of its tax revenues collected.
    const FonteDataSet receitas(&a);
    // Summed in full and rounded once at the end, so the residue of binary addition is dropped:
    // 0.1 + 0.2 adds up to 0.30000000000000004 and leaves here as 0.3.
    double base = 0;
    for (int i = 0; i < receitas.rowCount(); ++i)
        base += receitas.value(i, QStringLiteral("VALOR2")).toDouble();
    f.base = Arredonda(2, base);
    const FonteDataSet minimo(&b);
    // Only the first row counts, and VALOR2 is the period's minimum while VALOR1 is the
    // exercise's. Without a row both stay at the 0 they start with.
    if (minimo.rowCount() > 0) {
        f.minimo = minimo.value(0, QStringLiteral("VALOR2")).toDouble();
        f.minimoExercicio = minimo.value(0, QStringLiteral("VALOR1")).toDouble();
    }
    f.bases = quadro5.bases;
    const ValoresAplicacao &liquida = quadro5.despesaLiquida;
    f.empenhado = liquida.empenhado;
    f.liquidado = liquida.liquidado;
    f.pago = liquida.pago;
    f.empenhadoPer = liquida.empenhadoPer;
    f.liquidadoPer = liquida.liquidadoPer;
    f.pagoPer = liquida.pagoPer;
    return f;
}
} // namespace

FigurasMes FigurasQuadro5(DbConnection *Conexao, const QDate &fim, int divisor)
{
    // The net expenditure comes from the returned value, not from a dataset; c is passed because
    // the generator call takes three.
    TClientDataSet a, b, c;
    const ResultadoQuadro5 r = TEnsinoQ5::GeraQuadros(ContextoGeracao{fim, divisor}, Conexao, &a, &b, &c);
    return figurasDe(fim, a, b, r);
}

FigurasMes FigurasQuadro5(const DiarioAgregado &diario, const QDate &fim, int divisor, const CancelamentoGeracao *cancelamento)
{
    TClientDataSet a, b, c;
    const ResultadoQuadro5 r = TEnsinoQ5::GeraQuadros(ContextoGeracao{fim, divisor, nullptr, nullptr, cancelamento}, diario, &a, &b, &c);
    return figurasDe(fim, a, b, r);
}

QDate UltimaDataDoExercicio(DbConnection *Conexao)
{
    // Only the text of the year leaves the block, so the reader of the heading is destroyed before
    // the journal query is created on the same connection.
    QString exercicio;
    {
        DadosCabecalho dados(Conexao);
        dados.abre();
        exercicio = dados.exercicio();
    }
    // Blank or non-numeric text leaves ok false, and a short year such as "24" parses but is below
    // 1900. Both take the unbounded search.
    bool ok = false;
    const int ano = exercicio.toInt(&ok);
    TFDQuery qrx(Conexao);
    if (!ok || ano < 1900)
        return GeracaoQuadro::UltimaDataDiario(qrx);   // no year to keep to: the journal's last posting
    // A posting dated in another year belongs to the journal check, not to this year's months.
    return GeracaoQuadro::UltimaDataDiario(qrx, QDate(ano, 1, 1), QDate(ano, 12, 31));
}

QList<QDate> FinsDeMes(const QDate &ultima)
{
    // The list ends at the end of the last month, not at the last posting: 10/03/2024 gives 31/01,
    // 29/02 and 31/03/2024. daysInMonth() on the first of the month settles leap years. A null
    // date gives an empty list, which Calcula takes as a year without postings.
    QList<QDate> fins;
    if (!ultima.isValid())
        return fins;
    for (int mes = 1; mes <= ultima.month(); ++mes) {
        const QDate primeiro(ultima.year(), mes, 1);
        fins << QDate(ultima.year(), mes, primeiro.daysInMonth());
    }
    return fins;
}

// terminaNoMes answers the number of the period that ends in the month, so a positive answer is a
// yes.
bool FimDeTrimestre(int mes)
{
    return Periodo::terminaNoMes(Periodo::Tipo::Trimestre, mes) > 0;
}

bool FimDeQuadrimestre(int mes)
{
    return Periodo::terminaNoMes(Periodo::Tipo::Quadrimestre, mes) > 0;
}

QString FimDePeriodo(int mes)
{
    // The trimestre is tried first, which fixes the order of the text. March gives one part and so
    // does April; December ends both kinds and is where the separator appears.
    QStringList partes;
    for (const Periodo::Tipo tipo : {Periodo::Tipo::Trimestre, Periodo::Tipo::Quadrimestre})
        if (const int numero = Periodo::terminaNoMes(tipo, mes); numero > 0)
            partes << Periodo::ordinal(tipo, numero);
    return partes.join(QStringLiteral(" / "));
}

QString NomeMes(const QDate &data)
{
    // The names are fixed here so that the user's locale cannot change them. The date must be
    // valid: month() of a null date is 0, which would index before the array.
    static const char *const nomes[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
    return QStringLiteral("%1/%2").arg(QString::fromLatin1(nomes[data.month() - 1])).arg(data.year());
}

Resultado Calcula(DbConnection *Conexao, int divisor, const Progresso &progresso, const CancelamentoGeracao *cancelamento)
{
    Resultado r;
    r.divisor = divisor;
    r.ultimaData = UltimaDataDoExercicio(Conexao);
    const QList<QDate> fins = FinsDeMes(r.ultimaData);
    // The unit and the null ultimaData are already set, so the caller can ask semLancamentos().
    // The journal is not read and no progress is reported.
    if (fins.isEmpty())
        return r;

    // The journal is read once for every month end; each month is then one Quadro 5 over
    // what was read. The read counts as one step, each month as another.
    const int total = 1 + int(fins.size());
    int feitos = 0;
    QDate fimAtual = fins.first();
    // Everything is captured by reference, so feitos and fimAtual must be updated before the call.
    // Cancellation is checked first: a cancelled run reports no further step.
    auto informa = [&]() {
        if (cancelamento)
            cancelamento->verifica();
        if (progresso)
            progresso(std::min(total, feitos), total, fimAtual);
    };
    // With postings up to March the total is 4. The calls are 0 of 4 for the read and 1 of 4 for
    // January, both under January's date, then 2 of 4 for February, 3 of 4 for March and the
    // closing 4 of 4.
    informa();
    PedidoDiario pedido = TEnsinoQ5::Pedido();
    pedido.cancelamento = cancelamento;
    const std::shared_ptr<const DiarioAgregado> diario = DiarioAgregado::le(Conexao, fins, pedido);
    ++feitos;
    for (const QDate &fim : fins) {
        fimAtual = fim;
        informa();
        r.meses << FigurasQuadro5(*diario, fim, divisor, cancelamento);
        ++feitos;
    }
    // Called directly rather than through informa, so a cancellation that arrives after the last
    // month does not throw away a finished result.
    if (progresso)
        progresso(total, total, fimAtual);
    return r;
}

Resultado Calcula(const AcessoBanco &acesso, int divisor, const Progresso &progresso, const CancelamentoGeracao *cancelamento)
{
    TFDConnection conexao(acesso);
    Resultado r = Calcula(&conexao, divisor, progresso, cancelamento);
    // Reached only on success. When Calcula throws, the local connection is ended by its
    // destructor instead.
    conexao.close();
    return r;
}

// Planilha relies on this order too: a new column needs its title here, a width and a cell there,
// and a field in PreencheTabela.
QStringList TitulosColunas()
{
    return {QStringLiteral("Mês"),
            QStringLiteral("Fim de período"),
            QStringLiteral("Base (arrecadação)"),
            QStringLiteral("Mínimo (%1%)").arg(PercentualMinimoSaude),
            QStringLiteral("Despesa líquida empenhada"),
            QStringLiteral("% empenhada"),
            QStringLiteral("Despesa líquida liquidada"),
            QStringLiteral("% liquidada"),
            QStringLiteral("Despesa líquida paga"),
            QStringLiteral("% paga")};
}

void PreencheTabela(const Resultado &resultado, TClientDataSet *CDS)
{
    CDS->close();
    // The fields are defined on first use only, so the same dataset can be filled again;
    // emptyDataSet below then removes the rows of the earlier result.
    if (!CDS->hasFieldDefs()) {
        CDS->addFieldDef(QStringLiteral("DATA_FINAL"), FieldType::Date);
        CDS->addFieldDef(QStringLiteral("FIM_PERIODO"), FieldType::String, 40);
        for (const char *campo : {"BASE", "MINIMO", "EMPENHADO", "EMPENHADO_PER", "LIQUIDADO", "LIQUIDADO_PER", "PAGO", "PAGO_PER"})
            CDS->addFieldDef(QString::fromLatin1(campo), FieldType::Float);
        CDS->createDataSet();
    }
    CDS->open();
    CDS->emptyDataSet();
    for (const FigurasMes &f : resultado.meses) {
        CDS->append();
        CDS->setValue(QStringLiteral("DATA_FINAL"), f.fim);
        CDS->setValue(QStringLiteral("FIM_PERIODO"), FimDePeriodo(f.fim.month()));
        CDS->setValue(QStringLiteral("BASE"), f.base);
        CDS->setValue(QStringLiteral("MINIMO"), f.minimo);
        CDS->setValue(QStringLiteral("EMPENHADO"), f.empenhado);
        CDS->setValue(QStringLiteral("EMPENHADO_PER"), f.empenhadoPer);
        CDS->setValue(QStringLiteral("LIQUIDADO"), f.liquidado);
        CDS->setValue(QStringLiteral("LIQUIDADO_PER"), f.liquidadoPer);
        CDS->setValue(QStringLiteral("PAGO"), f.pago);
        CDS->setValue(QStringLiteral("PAGO_PER"), f.pagoPer);
        CDS->post();
    }
    // Appending leaves the cursor on the last month; readers start from January.
    CDS->first();
}

SheetTable Planilha(const Resultado &resultado, const PlanilhaQuadro::Cabecalho &cabecalho)
{
    SheetTable t = PlanilhaQuadro::novaPlanilha(QStringLiteral("Acompanhamento"), cabecalho, QString(), TitulosColunas(),
                                                {12, 30, 20, 18, 22, 12, 22, 12, 22, 12});
    for (const FigurasMes &f : resultado.meses) {
        // Period ends read in bold, as the chart marks them.
        const bool marca = !FimDePeriodo(f.fim.month()).isEmpty();
        // The month as a date, shown as the table names it ("jan/2024").
        t.rows << QList<SheetCell> {SheetCell::date(QDate(f.fim.year(), f.fim.month(), 1), QStringLiteral("mmm/yyyy"), marca),
                                    SheetCell::text(FimDePeriodo(f.fim.month()), marca),
                                    PlanilhaQuadro::valor(f.base, marca),
                                    PlanilhaQuadro::valor(f.minimo, marca),
                                    PlanilhaQuadro::valor(f.empenhado, marca),
                                    PlanilhaQuadro::percentual(f.empenhadoPer, marca),
                                    PlanilhaQuadro::valor(f.liquidado, marca),
                                    PlanilhaQuadro::percentual(f.liquidadoPer, marca),
                                    PlanilhaQuadro::valor(f.pago, marca),
                                    PlanilhaQuadro::percentual(f.pagoPer, marca)};
    }
    // Counts the month rows alone, not the heading or the column titles.
    t.filteredRows = int(resultado.meses.size());
    return t;
}

PlanilhaQuadro::Cabecalho Cabecalho(DbConnection *Conexao, const Resultado &resultado)
{
    DadosCabecalho dados(Conexao);
    dados.abre();
    Entidade entidade;
    entidade.nome = dados.nomeEntidade();
    entidade.exercicio = dados.exercicio();
    return Cabecalho(entidade, resultado);
}

PlanilhaQuadro::Cabecalho Cabecalho(const Entidade &entidade, const Resultado &resultado)
{
    PlanilhaQuadro::Cabecalho c;
    c.entidade = entidade.nome.trimmed();
    c.titulo = Titulo;
    c.exercicio = entidade.exercicio.trimmed();
    // Without months the period stays blank, as there is no year to take it from. With January to
    // March 2024 it runs from 01/01/2024 to 31/03/2024, the month's end even if the last posting
    // is earlier.
    if (!resultado.meses.isEmpty()) {
        const QDate inicio(resultado.meses.first().fim.year(), 1, 1);
        c.periodo = ModuloQuadroBase::TextoPeriodo(inicio.toString(QStringLiteral("dd/MM/yyyy")),
                                                   resultado.meses.last().fim.toString(QStringLiteral("dd/MM/yyyy")));
    }
    // Exactly 1000 selects the thousands label; another divisor is labelled as R$ 1.
    c.unidade = ModuloQuadroBase::TextoUnidade(resultado.divisor == 1000);
    return c;
}

} // namespace AcompanhamentoSaude
