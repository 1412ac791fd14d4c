#pragma once
// The previous exercises whose databases the installation holds: the folders
// ARQ<year> beside the current exercise's, each opened with the same connection settings
// as the current database (the configuration's kinds "BA<n>" and "DA<n>").
#include "reports/MinimoSaude.h"

#include <QList>

// Oldest first; a folder without its database is listed with the reason. Empty when the
// configuration names no exercise or its folders are not visible from this machine.
QList<MinimoSaude::ExercicioAnterior> ExerciciosAnteriores();

// The request of the minimum, projection and history for this installation: the previous
// exercises (unless `comAnteriores` is false) and the wording of a database that did not open.
MinimoSaude::Pedido PedidoMinimoInstalacao(int divisor, const QDate &ate, bool comHistorico, bool comAnteriores = true);
