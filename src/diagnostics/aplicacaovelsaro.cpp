/*
 * Catches what escapes an event handler and passes it on as an exception_ptr, so that the event
 * loop goes on. An Abort ends quietly, a FimDoPrograma shows its message and ends the program, and
 * the rest goes to the installed handler. Errors from other threads are first queued to the
 * application object's own thread.
 */
#include "diagnostics/aplicacaovelsaro.h"

#include "diagnostics/encerramento.h"
#include "diagnostics/fimdoprograma.h"
#include "diagnostics/sinaisfatais.h"
#include "diagnostics/tfrmappexception.h"
#include "platform/errors.h"

#include <QPointer>
#include <QThread>
#include <cstdio>

AplicacaoVelsaro::AplicacaoVelsaro(int &argc, char **argv) : QApplication(argc, argv)
{
    SinaisFatais::instala();
}

AplicacaoVelsaro::~AplicacaoVelsaro() = default;

AplicacaoVelsaro *AplicacaoVelsaro::instancia()
{
    return qobject_cast<AplicacaoVelsaro *>(QCoreApplication::instance());
}

void AplicacaoVelsaro::defineTratador(Tratador tratador)
{
    m_tratador = std::move(tratador);
}

bool AplicacaoVelsaro::notify(QObject *receptor, QEvent *evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const Abort &) {
        // The routine has already shown its own message.
    } catch (...) {
        trataExcecao(receptor, std::current_exception());
    }
    // An event whose handler threw counts as not handled.
    return false;
}

void AplicacaoVelsaro::trataExcecao(QObject *origem, std::exception_ptr erro)
{
    if (!erro)
        return;
    if (QThread::currentThread() != thread()) {
        // Boxes belong to the user-interface thread; the error is reported there.
        QMetaObject::invokeMethod(this, [this, erro] { trataExcecao(nullptr, erro); }, Qt::QueuedConnection);
        return;
    }
    if (!m_tratador)
        TfrmAppException::instala();
    // A second turn happens only when the handler throws, and it takes that new error, without the
    // origin. Rethrowing first lets a FimDoPrograma thrown by the handler in turn one end the
    // program in turn two.
    for (int vez = 0; erro && vez < 2; ++vez) {
        // A connect that found no database, at whatever connect it happened (the handler's
        // reconnection, a dataset reopening the connection): its message, then the end.
        try {
            std::rethrow_exception(erro);
        } catch (const FimDoPrograma &fim) {
            fim.mostra();
            Encerramento::encerraPrograma(1);
            return;
        } catch (...) {
        }
        try {
            if (m_tratador)
                m_tratador(vez == 0 ? origem : nullptr, erro);
            erro = nullptr;
        } catch (const Abort &) {
            erro = nullptr;
        } catch (...) {
            erro = std::current_exception();
        }
    }
    if (erro) {
        // Stays empty when the error does not derive from std::exception.
        QByteArray texto;
        try {
            std::rethrow_exception(erro);
        } catch (const std::exception &e) {
            texto = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "Velsaro: erro ao tratar um erro do programa: %s\n", texto.constData());
    }
}
