#include "platform/report/reportfonts.h"
#include "platform/report/reportcomponents.h"
#include <QFontDatabase>

namespace {
bool isInstalled(const QString &family)
{
    // Read once, on the first call, and kept until the program ends, so a font added later is not
    // seen.
    static const QStringList families = QFontDatabase::families();
    for (const QString &f : families)
        if (f.compare(family, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
}

QString ReportFonts::installedFamily(const QString &layoutFamily)
{
    const QString key = layoutFamily.trimmed().toLower();
    if (key == QLatin1String("times new roman"))
        return QStringLiteral("Liberation Serif");
    if (key == QLatin1String("arial"))
        return QStringLiteral("Liberation Sans");
    if (key == QLatin1String("courier new"))
        return QStringLiteral("Liberation Mono");
    if (key == QLatin1String("tahoma") || key == QLatin1String("ms sans serif"))
        return QStringLiteral("DejaVu Sans");
    if (key == QLatin1String("bookman old style"))
        return isInstalled(QStringLiteral("URW Bookman")) ? QStringLiteral("URW Bookman")
                                                          : QStringLiteral("Liberation Serif");
    if (key == QLatin1String("roman 20cpi") || key == QLatin1String("draft 10cpi"))
        return QStringLiteral("Liberation Mono");
    return layoutFamily;
}

QFont ReportFonts::toQFont(const ReportFont &font, double pointSize)
{
    QFont f(installedFamily(font.family));
    // QFont takes only sizes above zero, so zero or a negative size becomes 1 point.
    f.setPointSizeF(pointSize > 0 ? pointSize : 1.0);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}
