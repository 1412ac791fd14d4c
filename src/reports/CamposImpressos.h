#pragma once
// The amounts a quadro's layout prints, against those of its built-in layout: a stored
// layout that drops one prints (and would publish) that column blank. The manager warns
// when such a layout is saved, publication names what is missing, and the headless
// publication refuses it.
#include <QString>
#include <QStringList>

class ReportTemplate;

namespace CamposImpressos {

// The amounts `original` prints that `layout` does not, each as the reader knows it and
// by its field: "Despesa Empenhada (EMPENHADO)", in the order of `original`.
QStringList Omitidos(const ReportTemplate &original, const ReportTemplate &layout);

// "O layout deixa de imprimir: Despesa Empenhada (EMPENHADO), Despesa Paga (PAGO)."; empty
// when nothing is missing.
QString TextoOmitidos(const QStringList &omitidos);

} // namespace CamposImpressos
