#pragma once
// The desktop program's start-up: the client-library check, the application title, the
// modules in their order, then the main window and the message loop.
#include <QString>

class QApplication;
struct ContextoUsuario;

struct OpcoesInicio {
    // The Firebird client library that must load.
    QString bibliotecaCliente = QStringLiteral("libfbclient.so.2");
    // The build the About box names (the commit the executable was built from).
    QString compilacao;
};

// The message shown when the client library is missing.
QString MensagemBibliotecaAusente(const QString &biblioteca);

// Brazilian Portuguese for the whole program: the default locale, and Qt's own translations
// (qtbase_pt_BR) installed once. False when the translation file is missing.
bool AplicaIdiomaPortugues();

// True when the client library loads.
bool BibliotecaClienteDisponivel(const OpcoesInicio &opcoes);

// Runs the program: answers the message loop's result, or 1 when the start failed (its
// message has been shown and no main window was opened).
int IniciaPrograma(QApplication &app, const ContextoUsuario &contexto);
int IniciaPrograma(QApplication &app, const ContextoUsuario &contexto, const OpcoesInicio &opcoes);
