#pragma once
// What the component kinds share in their files: alignment names in a template, a caption's
// quoting, a list of pipeline names, and the designer's marks that do not print.
#include "platform/report/renderedpage.h"
#include "platform/report/reportcomponent.h"

#include <QString>
#include <QStringList>

class ComponentReader;

namespace ComponentSupport {

QString alignmentName(Qt::Alignment a);
Qt::Alignment alignmentOf(const QString &text, const ComponentReader &reader);
QString quoted(const QString &text);
void addName(QStringList &names, const QString &name);
// The designer's marks that do not print: a thin outline where a box has nothing to show.
DrawItem designFrame(const QRectF &rect, const QColor &color, Qt::PenStyle style);
// A caption inside a box on the canvas, kept within it.
DrawItem designCaption(const QRectF &rect, const QString &text, int flags);

} // namespace ComponentSupport
