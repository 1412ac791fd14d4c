#pragma once
// Replaces one of the program's process-wide hooks (the message presenter, a dialog, the
// network check ...) for the life of a scope and puts the previous one back on every way
// out, a failed assertion included. `troca` is the hook's own exchange function: it
// installs the new value and answers the one it replaces.
#include <utility>

template<class Valor>
class TrocaTemporaria {
public:
    using Troca = Valor (*)(Valor);

    template<class Novo>
    TrocaTemporaria(Troca troca, Novo &&novo) : m_troca(troca), m_anterior(troca(Valor(std::forward<Novo>(novo))))
    {
    }
    ~TrocaTemporaria() { m_troca(std::move(m_anterior)); }
    TrocaTemporaria(const TrocaTemporaria &) = delete;
    TrocaTemporaria &operator=(const TrocaTemporaria &) = delete;

private:
    Troca m_troca;
    Valor m_anterior;
};

template<class Valor, class Novo>
TrocaTemporaria(Valor (*)(Valor), Novo &&) -> TrocaTemporaria<Valor>;

// The same for a setting whose setter answers nothing (the executable's folder, the version
// text ...): `define(valor)` now, `define(depois)` on every way out.
template<class Define, class Valor>
class DefinicaoTemporaria {
public:
    DefinicaoTemporaria(Define define, const Valor &valor, Valor depois) : m_define(define), m_depois(std::move(depois)) { m_define(valor); }
    ~DefinicaoTemporaria() { m_define(m_depois); }
    DefinicaoTemporaria(const DefinicaoTemporaria &) = delete;
    DefinicaoTemporaria &operator=(const DefinicaoTemporaria &) = delete;

private:
    Define m_define;
    Valor m_depois;
};
