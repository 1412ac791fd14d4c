/*
 * Finds the amounts that one report layout prints and another does not, and words them for the
 * reader. Omitidos lists the printed numbers of both templates, keeps those absent from the second
 * and names each through the heading table; TextoOmitidos joins the names into one sentence.
 */
#include "reports/CamposImpressos.h"

#include "platform/report/reportvalidation.h"

#include <QHash>

namespace {

// The column headings of the quadros' amounts, by pipeline and field (Quadro 5's parts have
// pipelines of their own); a field of any pipeline when the pipeline is blank.
struct Titulo {
    const char *pipeline;
    const char *campo;
    const char *titulo;
};
const Titulo kTitulos[] = {
    {"", "PREV_INICIAL", "Previsão Inicial"},
    {"", "PREV_ATUAL", "Previsão Atualizada"},
    {"", "ACUMULADO", "Arrecadação até o Período"},
    {"", "INICIAL", "Dotação Inicial"},
    {"", "ATUALIZADO", "Dotação Atualizada"},
    {"", "DOTACAO", "Dotação Atualizada"},
    {"", "EMPENHADO", "Despesa Empenhada"},
    {"", "LIQUIDADO", "Despesa Liquidada"},
    {"", "PAGO", "Despesa Paga"},
    {"", "DOTACAO_PER", "% da Dotação Atualizada"},
    {"", "EMPENHADO_PER", "% da Despesa Empenhada"},
    {"", "LIQUIDADO_PER", "% da Despesa Liquidada"},
    {"", "PAGO_PER", "% da Despesa Paga"},
    {"Q5A", "VALOR1", "Previsão Atualizada"},
    {"Q5A", "VALOR2", "Arrecadação até o Período"},
    {"Q5B", "VALOR1", "Aplicação mínima para o Exercício"},
    {"Q5B", "VALOR2", "Aplicação mínima até o Período"},
};

// A row of the exact pipeline answers at once, while a blank-pipeline row is only remembered, so
// the specific heading wins wherever it stands in the table. Q5B with VALOR2 gives "Aplicação
// mínima até o Período"; Q5A with PAGO falls back to "Despesa Paga"; VALOR1 of another pipeline
// gives an empty text, and Omitidos then shows the bare field.
QString titulo(const QString &pipeline, const QString &campo)
{
    QString qualquer;
    for (const Titulo &t : kTitulos) {
        if (campo != QLatin1String(t.campo))
            continue;
        if (pipeline == QLatin1String(t.pipeline))
            return QString::fromUtf8(t.titulo);
        if (*t.pipeline == '\0')
            qualquer = QString::fromUtf8(t.titulo);
    }
    return qualquer;
}

} // namespace

namespace CamposImpressos {

QStringList Omitidos(const ReportTemplate &original, const ReportTemplate &layout)
{
    const QList<ReportValidation::PrintedNumber> impressos = ReportValidation::printedNumbers(layout);
    QStringList omitidos;
    for (const ReportValidation::PrintedNumber &n : ReportValidation::printedNumbers(original)) {
        if (impressos.contains(n))
            continue;
        const QString nome = titulo(n.pipeline, n.field);
        const QString texto = nome.isEmpty() ? n.field : QStringLiteral("%1 (%2)").arg(nome, n.field);
        // Two pipelines can lose the same field under the same heading, for example PAGO; the
        // reader is told once.
        if (!omitidos.contains(texto))
            omitidos << texto;
    }
    return omitidos;
}

QString TextoOmitidos(const QStringList &omitidos)
{
    if (omitidos.isEmpty())
        return QString();
    return QStringLiteral("O layout deixa de imprimir: %1.").arg(omitidos.join(QStringLiteral(", ")));
}

} // namespace CamposImpressos
