#include "reports/PontosAuditoria.h"

#include "audit/uDm_Log.h"

#include <QTextStream>

namespace {
// The audit row names the action, the report and the period. A row that cannot be written
// does not undo what was saved or published: it is said on the error output.
void registra(TAcao acao, const QString &usuario, const QString &texto)
{
    const QString erro = TdmNewLog::RegistraOperacao(acao, texto, usuario);
    if (!erro.isEmpty())
        QTextStream(stderr) << QStringLiteral("Não foi possível registrar no LOG_DB: ") << erro << "\n";
}

QString texto(const QString &acao, const QString &codigoRelatorio, const QString &periodo)
{
    QString t = acao + QStringLiteral(" - RELATÓRIO: ") + codigoRelatorio;
    if (!periodo.trimmed().isEmpty())
        t += QStringLiteral(" - PERÍODO: ") + periodo;
    return t;
}
} // namespace

void AuditaGravacaoAssinatura(const QString &usuario, const QString &acao, const QString &codigoRelatorio, const QString &periodo)
{
    registra(TAcao::acMsg, usuario, texto(acao, codigoRelatorio, periodo));
}

void AuditaPublicacaoWeb(const QString &usuario, const QString &acao, const QString &codigoRelatorio, const QString &periodo)
{
    registra(TAcao::acMsg, usuario, texto(acao, codigoRelatorio, periodo));
}

void AuditaLayout(const QString &acao, const QString &formulario, const QString &componente, const QString &nome)
{
    registra(TAcao::acLayout, QString(),
             QStringLiteral("LAYOUT %1: %2.%3 \"%4\"").arg(acao, formulario, componente, nome));
}
