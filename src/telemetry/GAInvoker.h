#pragma once
// Runs the commands it collects, each on a new thread of the client's registry.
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
