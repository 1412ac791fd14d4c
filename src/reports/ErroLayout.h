#pragma once
// Layouts that do not read: the parser says where (file, line, column, element) and what;
// here that is worded for the user, once, for every way a layout comes in (a stored
// default, an imported file, the manager, the built-in templates).
#include <QByteArray>
#include <QString>
#include <memory>

class LayoutParseError;
class Report;
class ReportTemplate;

// "O layout "x.xml" não é um layout de relatório válido: <o que> (linha L, coluna C, elemento E)."
QString TextoErroLayout(const LayoutParseError &erro);

// The bytes read as a layout; a parse error is raised as Error with the words above.
std::unique_ptr<ReportTemplate> LeLayout(const QByteArray &bytes, const QString &origem);

// The bytes loaded into the report (Report::loadLayoutXml, its check included), a parse
// error worded likewise; the report keeps its layout when they are refused.
void CarregaLayout(Report &relatorio, const QByteArray &bytes, const QString &origem);
