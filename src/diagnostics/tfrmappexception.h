#pragma once
// The application-wide handler of errors that nobody caught: it recognises the error by
// its class and by fixed fragments of its text, shows the Portuguese message, and for a
// lost connection closes and reopens the shared connection. It never ends the program.
#include <QList>
#include <QObject>
#include <QString>
#include <exception>
#include <optional>

#include "diagnostics/contextodiagnostico.h"

class ServerError;

class TfrmAppException : public QObject {
    Q_OBJECT
public:
    // The single handler object: created on first need, owned by the application object.
    static TfrmAppException *instancia();
    // Makes sure the handler exists and is the application's handler of unhandled errors
    // (when the application is an AplicacaoVelsaro). Safe to call any number of times.
    static void instala();

    // The handler. `Sender` passed the error on (not used). Errors raised while the
    // connection is reopened are not caught here.
    void AppException(QObject *Sender, std::exception_ptr E);
    void AppException(QObject *Sender, const std::exception &E);

    // Message of a server error of the Firebird client (by its status code).
    static void TrataErroInterBase(const ServerError &E);
    // The text for a status code; nothing for a code the table does not know.
    static std::optional<QString> textoErroServidor(long codigo, const QString &M);

    // The parameter list with every occurrence of the configured user name and password
    // replaced by eleven asterisks.
    static QString mascaraCredenciais(QString parametros, const CredenciaisBanco &credenciais);

    // Whether a tracer (debugger) is attached to this process.
    static bool processoSobDepurador();

private:
    explicit TfrmAppException(QObject *dono);
};

// The Portuguese text the handler shows for an error (its first box), by the same rules;
// empty when the handler shows nothing (an abort, an unknown server code...). For those
// who report an error without a window, such as the headless commands.
QString TextoErroAplicacao(const std::exception &E);

// The Portuguese words for the engine's common English texts (database in use, wrong
// password, read-only database, network failure, integer overflow, characters that do not
// transliterate, a row locked by another session ...); empty when the text is none of them.
// Known by the engine's status codes (`codigos`, every code of its status vector) where
// they came, else by the words. A database that does not read says it is damaged and what
// to do; a server that did not answer is named.
QString TraducaoMensagemMotor(const QString &M, const QList<long> &codigos = {});
// The same for an error, with the codes it carries.
QString TraducaoMensagemMotor(const std::exception &E);
// An error's text as a message shows it: the Portuguese words first with the engine's own
// in parentheses, or the error's text alone when it is none of the engine's.
QString TextoComTraducaoMotor(const std::exception &E);

// Treatment of a database error text that the caller has already caught. Always true.
bool TrataErroBanco(const QString &M);
