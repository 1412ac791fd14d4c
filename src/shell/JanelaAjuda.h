#pragma once
// The Help menu's two windows: a short guide of the windows and commands, and the About
// box (version, build, Qt and Firebird, the configuration file and database in use, and
// the support contact of the configuration).
#include <QString>

class QWidget;
class Tdm;

namespace JanelaAjuda {

// The guide, as HTML.
QString TextoGuia();
// What the About box says, as HTML; `banco` is the database in use (empty when none),
// `compilacao` the commit the executable was built from (empty when unknown).
QString TextoSobre(const QString &banco, const QString &compilacao = QString());

void MostraGuia(QWidget *dono);
void MostraSobre(QWidget *dono, const Tdm *dm, const QString &compilacao = QString());

} // namespace JanelaAjuda
