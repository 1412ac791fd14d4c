#pragma once
// Whether the computer is connected to the Internet, as a request needs to know before it
// goes out: what the system's network information reports, or else whether some network
// interface other than the loopback is up. Tests put a check of their own in its place.
#include <functional>

class VerificacaoRede {
public:
    using Verificacao = std::function<bool()>;

    // Loads the system's network-information backend, when there is one. Main thread;
    // later calls do nothing.
    static void prepara();

    // The answer of the installed check, or of the system's. Any thread.
    static bool temInternet();

    // The system's own answer.
    static bool temInternetSistema();

    // Installs `nova` (empty: the system's check again) and answers the one it replaces.
    static Verificacao substitui(Verificacao nova);
};
