#include "reports/PontosAuditoria.h"

#include "audit/uDm_Log.h"

#include <QTextStream>

namespace {
// The audit row names the action, the report and the period. A row that cannot be written
// does not undo what was saved or published: it is said on the error output.
void registra(TdmNewLog *log, TAcao acao, const QString &usuario, const QString &texto)
{
    if (!log)
        return;
    const QString erro = log->RegistraOperacao(acao, texto, usuario);
    if (!erro.isEmpty())
        QTextStream(stderr) << QStringLiteral("Não foi possível registrar no LOG_DB: ") << erro << "\n";
}

QString texto(const QString &acao, const QString &codigoRelatorio, const QString &periodo)
{
    QString t = acao;
    if (!codigoRelatorio.isEmpty())
        t += QStringLiteral(" - RELATÓRIO: ") + codigoRelatorio;
    if (!periodo.trimmed().isEmpty())
        t += QStringLiteral(" - PERÍODO: ") + periodo;
    return t;
}
} // namespace

void AuditaGravacaoAssinatura(TdmNewLog *log, const QString &usuario, const QString &acao, const QString &codigoRelatorio, const QString &periodo)
{
    registra(log, TAcao::acMsg, usuario, texto(acao, codigoRelatorio, periodo));
}

void AuditaPublicacaoWeb(TdmNewLog *log, const QString &usuario, const QString &acao, const QString &codigoRelatorio, const QString &periodo)
{
    registra(log, TAcao::acMsg, usuario, texto(acao, codigoRelatorio, periodo));
}

void AuditaLayout(TdmNewLog *log, const QString &acao, const QString &formulario, const QString &componente, const QString &nome)
{
    registra(log, TAcao::acLayout, QString(),
             QStringLiteral("LAYOUT %1: %2.%3 \"%4\"").arg(acao, formulario, componente, nome));
}
