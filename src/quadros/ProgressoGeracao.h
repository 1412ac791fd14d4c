#pragma once
// Sign of life while a quadro is generated: the generators report, between their queries,
// how many steps are done out of how many; whoever shows a waiting window listens.
#include <functional>

class ProgressoGeracao {
public:
    using Ouvinte = std::function<void(int feitos, int total)>;

    // Installs a listener and answers the one it replaces.
    static Ouvinte defineOuvinte(Ouvinte ouvinte);
    // Called by the generators.
    static void inicia(int total);
    static void avanca(int passos = 1);
    static void conclui();

private:
    static int s_feitos;
    static int s_total;
};
