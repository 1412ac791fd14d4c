#pragma once
// The first start of an installed program that finds no installation: it says where it
// looked and offers to make a demonstration in the user's data folder, which then serves
// as the user's installation (its Tavu.ini goes to the user's configuration folder).
// Nothing is made without the user's yes.
#include "shell/Configuracao.h"

#include <QString>
#include <functional>

// Makes the demonstration installation in `pasta` and answers its Tavu.ini; reports how far
// it got through `progresso` (which raises Abort once the user cancelled). Handed down from
// the program, which knows the demonstration's generator.
using CriaDemonstracao = std::function<QString(const QString &pasta, const std::function<void(qint64 feitos, qint64 total)> &progresso)>;

enum class ResultadoPrimeiroInicio {
    Pronto,      // the user's configuration now exists: the start goes on
    Recusado,    // the user said no or cancelled: nothing was made, the program ends
    Falhou,      // the demonstration could not be made (the user was told why)
};

ResultadoPrimeiroInicio OfereceDemonstracao(const ProcuraConfiguracao &procura, const QString &pastaDemo, const CriaDemonstracao &cria);
