#pragma once
#include <QFont>
#include <QString>

struct ReportFont;

// The layouts name Windows and printer fonts; this is the one place that says which
// installed font stands in for each of them.
class ReportFonts {
public:
    // "Times New Roman" -> "Liberation Serif", "Arial" -> "Liberation Sans", ...;
    // a name without a stand-in is returned unchanged.
    static QString installedFamily(const QString &layoutFamily);
    // A QFont for the given description at `pointSize` points (the caller scales it
    // to the device), with hinting off so widths match across devices.
    static QFont toQFont(const ReportFont &font, double pointSize);
};
