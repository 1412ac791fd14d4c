#pragma once
// Qt's own save and open dialogs as the program shows them: the file list's sizes, dates
// and kinds written in the application's default locale (Qt's file model would use the
// environment's), the detail view with columns wide enough for their headers, and a
// proposed file name.
#include <QString>

class QFileDialog;
class QWidget;

namespace FileDialogs {

// Sets up a dialog made by the caller (what the two questions below do; tests look at it).
void prepare(QFileDialog &dialog);

// A save dialog opening on `proposedPath` (a folder and a name, or a name alone, which goes
// into the folder this dialog last saved to, else the user's documents folder). The suffix
// of the chosen filter is added to a name typed without one before the dialog checks it,
// so replacing an existing file is always asked, however the name was typed. The folder
// chosen is remembered per user for the next time (by title and filters). Empty when
// cancelled.
QString askSaveFileName(QWidget *parent, const QString &title, const QString &proposedPath, const QString &filters,
                        QString *selectedFilter = nullptr);
QString askOpenFileName(QWidget *parent, const QString &title, const QString &directory, const QString &filters,
                        QString *selectedFilter = nullptr);

// The suffix of a filter's first pattern ("Arquivo CSV (*.csv)" gives "csv"); empty for "*".
QString filterSuffix(const QString &filter);

// `path` with `suffix` added when it has none (a suffix in other capitals counts).
QString withSuffix(const QString &path, const QString &suffix);

// `text` as a file name: characters that file systems refuse become "-", runs of blanks
// one blank, and no blank or dot at either end.
QString safeFileName(const QString &text);

} // namespace FileDialogs
