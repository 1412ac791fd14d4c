#include "reports/PontosAuditoria.h"

// The audit log is not connected to these writes yet: nothing is recorded.
void AuditaGravacaoAssinatura(const QString &, const QString &, const QString &, const QString &) { }

void AuditaPublicacaoWeb(const QString &, const QString &, const QString &, const QString &) { }
