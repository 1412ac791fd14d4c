#pragma once
// A request for a quadro: what to generate (quadro, period, unit) and what to make of it
// (files, the preview, publication). The desktop's dialog and the headless "gerar" each
// fill one and hand it to the quadro's module, which carries it out the one way
// (ModuloQuadroBase::Executa); the desktop adds only its windows.
#include "quadros/Periodo.h"
#include "quadros/Unidade.h"
#include "platform/dataset/csvwriter.h"

#include <QList>
#include <QPair>
#include <QString>

// The files of a request, already admitted by the door (OutputFiles): written whole or not
// at all, renamed into place by whoever admitted them.
struct SaidasQuadro {
    QList<QPair<QString, QString>> csv;   // dataset name ("cdsQ1" ...) and its file
    CsvDialect dialetoCsv = CsvDialect::Plain;
    QString pdf;
    QString xlsx;
};

struct PedidoQuadro {
    Periodo periodo;
    Unidade unidade;
    SaidasQuadro saidas;
    // The report is made ready (stored default layout, signatures) even when no output of
    // the request draws it: the dialog's print always does.
    bool relatorio = false;
    // The preview is shown (the desktop).
    bool mostrar = false;
    // After the preview, a period with a reference is offered to publication.
    bool oferecePublicacao = false;
};
