#pragma once
// Where the audit log hears of the writes that printing makes: a signature definition
// saved, a quadro published to the transparency portal, a stored layout changed. Each call names the user, the
// action, the report code (the document's name for signatures) and the period. `log` is
// the audit log of whoever set the operation up; null: the operation is not audited (a
// command without a log, a test).
#include <QString>

class TdmNewLog;

void AuditaGravacaoAssinatura(TdmNewLog *log, const QString &usuario, const QString &acao, const QString &codigoRelatorio, const QString &periodo);
void AuditaPublicacaoWeb(TdmNewLog *log, const QString &usuario, const QString &acao, const QString &codigoRelatorio, const QString &periodo);
// A stored layout written, removed or made the default ("INCLUIDO", "ALTERADO",
// "EXCLUIDO", "PADRAO"), under the user of the user context.
void AuditaLayout(TdmNewLog *log, const QString &acao, const QString &formulario, const QString &componente, const QString &nome);
