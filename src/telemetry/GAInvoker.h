#pragma once
// Runs the commands it collects on the client's sending thread, in their order.
#include "telemetry/GAInterfaces.h"

#include <vector>

class RegistroEnvios;

class TGoogleAnalyticsInvoker final : public IInvoker {
public:
    explicit TGoogleAnalyticsInvoker(RegistroEnvios &registro) : m_registro(registro) {}
    IInvoker &Add(std::unique_ptr<ICommand> Command) override;
    void Execute() override;

private:
    RegistroEnvios &m_registro;
    std::vector<std::unique_ptr<ICommand>> m_comandos;
};
