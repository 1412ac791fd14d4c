#pragma once
// The built-in layouts of the four quadros: XML templates kept as resources of the program
// (reports/layouts/QuadroN.xml), read through the report engine's serializer. Band and
// component names are the ones the modules' band handlers and the signature block look for.
#include <QByteArray>
#include <QString>

namespace LayoutsQuadros {

// The resource of a quadro's built-in layout (":/reports/layouts/Quadro1.xml" ...); empty
// for a number that is no quadro.
QString Recurso(int quadro);
// The bytes of the built-in layout; raises Error naming the resource when it cannot be read.
QByteArray Modelo(int quadro);

// The built-in layout of the printed follow-up of the minimum (":/reports/layouts/MinimoSaude.xml").
QByteArray ModeloMinimoSaude();
} // namespace LayoutsQuadros
