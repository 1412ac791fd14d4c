#pragma once
// The diagnostics tests run inside the program's own application object, offscreen.
#include "diagnostics/contextodiagnostico.h"

// Puts the given hooks in force for the life of the object and the previous ones back after.
class ContextoDeTeste {
public:
    explicit ContextoDeTeste(ContextoDiagnostico contexto) : m_anterior(ContextoDiagnostico::define(std::move(contexto))) {}
    ~ContextoDeTeste() { ContextoDiagnostico::define(std::move(m_anterior)); }

private:
    ContextoDiagnostico m_anterior;
};
