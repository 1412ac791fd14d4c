/*
 * Sets up and runs Qt's own file dialogs, and works out the names, suffixes and folders they use.
 * Both questions build a QFileDialog, pass it through prepare(), which puts a display proxy over
 * the file model and sizes the columns, and end in run(). The save question also reads its
 * starting folder from QSettings and stores the chosen one there. Cancelling gives an empty string
 * and stores nothing.
 */
#include "platform/ui/filedialogs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeView>

namespace FileDialogs {

namespace {
// The file model's columns: name, size, type, date modified.
enum Column { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

// Qt's file model writes sizes and dates in the environment's locale and calls a folder
// "Folder" when no catalogue has the word; this writes them in the default locale.
class LocalizedFileModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        // Names, icons and the other roles pass through unchanged, as does everything when the
        // source is not a QFileSystemModel.
        if (!files || role != Qt::DisplayRole || index.column() == NameColumn)
            return QIdentityProxyModel::data(index, role);
        // The file model knows only its own indexes, so the proxy's index is mapped before asking
        // for size, kind or date.
        const QModelIndex source = mapToSource(index);
        const QLocale locale;
        switch (index.column()) {
        case SizeColumn:
            return files->isDir(source) ? QString() : locale.formattedDataSize(files->size(source));
        case TypeColumn:
            return files->isDir(source) ? QStringLiteral("Pasta") : QIdentityProxyModel::data(index, role);
        case DateColumn:
            return locale.toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// The view is found by the object name Qt gives it inside the dialog; when it isn't there, the
// columns stay as they are.
void widenColumns(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view || !view->model())
        return;
    QHeaderView *header = view->header();
    const QFontMetrics metrics(header->font());
    // Day, month, hour and minute all have two digits here, so the sample is about as wide as a
    // short date gets.
    const QString sampleDate = QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    for (int column = 0; column < header->count(); ++column) {
        const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
        int width = metrics.horizontalAdvance(title) + 36; // room for the sort arrow
        if (column == NameColumn)
            width = std::max(width, 320);
        else if (column == DateColumn)
            width = std::max(width, metrics.horizontalAdvance(sampleDate) + 24);
        else if (column == SizeColumn)
            width = std::max(width, metrics.horizontalAdvance(QStringLiteral("999,99 MiB")) + 24);
        // Sections only grow: a name column whose title needs 76 pixels gets 320, and one already
        // wider keeps its width.
        header->resizeSection(column, std::max(width, header->sectionSize(column)));
    }
}
} // namespace

// The order matters: the native dialog is switched off first, because the proxy model and the
// child widgets looked up below belong to Qt's own dialog.
void prepare(QFileDialog &dialog)
{
    // Qt's own dialog, so that the program's translations and locale reach it.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setLocale(QLocale());
    // The dialog is the proxy's parent and deletes it.
    dialog.setProxyModel(new LocalizedFileModel(&dialog));
    // Runs after the proxy is in place, since the titles are read through the view's model.
    widenColumns(dialog);
    // Room for the places at the side ("Computador" and the folders' names).
    if (auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter")))
        splitter->setSizes({190, 710});
    dialog.resize(std::max(dialog.width(), 900), std::max(dialog.height(), 540));
}

// For example, " Vendas 01/2024. " gives "Vendas 01-2024". A tab or line break becomes "-" and not
// a blank, because the replacement runs before simplified(). A text of only dots and blanks gives
// an empty name, which the caller must expect.
QString safeFileName(const QString &text)
{
    QString name = text;
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(refused, QStringLiteral("-"));
    name = name.simplified();
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front() == QLatin1Char(' ')))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back() == QLatin1Char(' ')))
        name.chop(1);
    return name;
}

namespace {
// `selectedFilter` works both ways: it preselects a filter and receives the one in use on
// acceptance. After a cancel it keeps its value.
QString run(QFileDialog &dialog, QString *selectedFilter)
{
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}
} // namespace

// "Imagens (*.png *.jpg)" gives "png"; "*.*" gives nothing, since no letter, digit or underscore
// follows the dot.
QString filterSuffix(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A suffix of any kind stops the addition: "vendas" with "csv" gives "vendas.csv", but
// "vendas.2024" stays as it is.
QString withSuffix(const QString &path, const QString &suffix)
{
    if (suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

namespace {
// Hashing keeps slashes in titles and filters from forming settings groups. Dialogs with the same
// title and filters share a folder, and changing either text starts a new entry.
QString folderKey(const QString &title, const QString &filters)
{
    return QStringLiteral("PastasSalvar/") + QString::fromLatin1(QCryptographicHash::hash((title + QLatin1Char('|') + filters).toUtf8(),
                                                                                         QCryptographicHash::Sha1).toHex().left(16));
}
} // namespace

QString askSaveFileName(QWidget *parent, const QString &title, const QString &proposedPath, const QString &filters, QString *selectedFilter)
{
    const QString key = folderKey(title, filters);
    QString path = proposedPath;
    // An absolute path is used as given; an empty one opens the remembered folder, and a relative
    // one is placed inside it.
    if (path.isEmpty() || QFileInfo(path).isRelative()) {
        QString folder = QSettings().value(key).toString();
        // A remembered folder that no longer exists gives way to the documents folder, then to the
        // home folder.
        if (folder.isEmpty() || !QDir(folder).exists()) {
            const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            folder = QDir(documents).exists() ? documents : QDir::homePath();
        }
        path = path.isEmpty() ? folder : QDir(folder).filePath(path);
    }
    QFileDialog dialog(parent, title.isEmpty() ? QStringLiteral("Salvar") : title, path, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    prepare(dialog);
    // Without a proposal `path` is just a folder, whose own name must not land in the name field.
    if (!proposedPath.isEmpty())
        dialog.selectFile(QFileInfo(path).fileName());
    // The dialog adds the suffix before it asks about replacing a file.
    auto followFilter = [&dialog](const QString &filter) { dialog.setDefaultSuffix(filterSuffix(filter)); };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    // The signal reports later choices by the user, so the filter the dialog opens with is applied
    // by hand, after the preselection above.
    followFilter(dialog.selectedNameFilter());
    const QString chosen = run(dialog, selectedFilter);
    if (!chosen.isEmpty())
        QSettings().setValue(key, QFileInfo(chosen).absolutePath());
    return chosen;
}

// Opens in `directory` as given; unlike the save question, it neither reads nor stores a
// remembered folder.
QString askOpenFileName(QWidget *parent, const QString &title, const QString &directory, const QString &filters, QString *selectedFilter)
{
    QFileDialog dialog(parent, title.isEmpty() ? QStringLiteral("Abrir") : title, directory, filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    prepare(dialog);
    return run(dialog, selectedFilter);
}

} // namespace FileDialogs
