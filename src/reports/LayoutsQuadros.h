#pragma once
// The report layouts of the four quadros, built in code. Band and component names are the
// ones the modules' band handlers and the signature block look for.
#include "platform/report/reporttemplate.h"

#include <memory>

namespace LayoutsQuadros {

std::unique_ptr<ReportTemplate> Quadro1();   // pipeline "Dados" over cdsQ1
std::unique_ptr<ReportTemplate> Quadro2();   // pipeline "Dados" over cdsQ2
std::unique_ptr<ReportTemplate> Quadro3();   // pipeline "Dados" over cdsQ3
std::unique_ptr<ReportTemplate> Quadro5();   // pipelines "Q5C" (main), "Q5A" and "Q5B" (subreports)

} // namespace LayoutsQuadros
