/*
 * Turns each collected command into a separate job for the sending thread and empties the list, so
 * a second Execute repeats nothing.
 */
#include "telemetry/GAInvoker.h"

#include "telemetry/RegistroEnvios.h"

IInvoker &TGoogleAnalyticsInvoker::Add(std::unique_ptr<ICommand> Command)
{
    if (Command)
        m_comandos.push_back(std::move(Command));
    return *this;
}

void TGoogleAnalyticsInvoker::Execute()
{
    for (auto &comando : m_comandos) {
        // std::function needs a copyable callable, so the command passes to a shared_ptr that the
        // job keeps alive.
        std::shared_ptr<ICommand> executar(std::move(comando));
        m_registro.inicia([executar] { executar->Execute(); });
    }
    m_comandos.clear();
}
