#pragma once
// The previous exercises whose databases the installation holds, as the minimum, the
// projection and the history read them: the installation's earlier exercises, each opened
// with the same connection settings as the current database.
#include "reports/MinimoSaude.h"

#include <QList>

struct Instalacao;

// Oldest first; a folder without its database is listed with the reason.
QList<MinimoSaude::ExercicioAnterior> ExerciciosAnteriores(const Instalacao &instalacao);

// The request of the minimum, projection and history: the previous exercises of
// `instalacao` (none without one) and the wording of a database that did not open.
MinimoSaude::Pedido PedidoMinimoInstalacao(const Instalacao *instalacao, int divisor, const QDate &ate, bool comHistorico);
