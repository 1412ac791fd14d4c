/*
 * Turns the parser's layout errors into one sentence for the user, and wraps both ways of reading
 * a layout so that such an error leaves them as Error with that sentence.
 */
#include "reports/ErroLayout.h"

#include "platform/errors.h"
#include "platform/report/report.h"
#include "platform/report/reportserializer.h"

#include <QStringList>

QString TextoErroLayout(const LayoutParseError &erro)
{
    const QString sujeito = erro.source().isEmpty() ? QStringLiteral("O conteúdo") : QStringLiteral("O layout \"%1\"").arg(erro.source());
    QStringList onde;
    if (erro.line() > 0) {
        onde << QStringLiteral("linha %1").arg(erro.line());
        if (erro.column() > 0)
            onde << QStringLiteral("coluna %1").arg(erro.column());
    }
    if (!erro.element().isEmpty())
        onde << QStringLiteral("elemento %1").arg(erro.element());
    return QStringLiteral("%1 não é um layout de relatório válido: %2%3.")
        .arg(sujeito, erro.detail(), onde.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(onde.join(QStringLiteral(", "))));
}

std::unique_ptr<ReportTemplate> LeLayout(const QByteArray &bytes, const QString &origem)
{
    try {
        return ReportSerializer::fromXml(bytes, origem);
    } catch (const LayoutParseError &erro) {
        // Only parse errors are reworded; other exceptions pass through unchanged.
        throw Error(TextoErroLayout(erro));
    }
}

void CarregaLayout(Report &relatorio, const QByteArray &bytes, const QString &origem)
{
    try {
        relatorio.loadLayoutXml(bytes, origem);
    } catch (const LayoutParseError &erro) {
        throw Error(TextoErroLayout(erro));
    }
}
