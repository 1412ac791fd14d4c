#pragma once
#include <QString>
#include <QVariant>

// Display formats of the layouts, printed the Brazilian way ("." groups thousands,
// "," marks decimals).
//  - numbers: sections "positive;negative;zero" made of 0 (digit), # (optional digit),
//    "," (group thousands), "." (decimal point) and literal text, quoted or not:
//    "#,0.00;-#,0.00" gives 1.234,56 and -1.234,56; "0.00 %" gives 12,50 %.
//    A negative section prints the value without its sign; with no negative section
//    a minus sign is put in front. Halves round away from zero.
//  - dates and times: d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss ("dd/mm/yyyy").
// Null values print as empty text.
class DisplayFormat {
public:
    static QString format(const QVariant &value, const QString &format);
    static QString formatNumber(double value, const QString &format);
    static QString formatDateTime(const QDateTime &value, const QString &format);
};
