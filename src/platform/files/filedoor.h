#pragma once
// The one door through which the program writes and reads files at paths a user gave.
//
// Writing: a target that exists and is not a regular file (a folder, a FIFO, a device,
// a socket), a target that is (by device and inode, so through symbolic and hard links
// too) one of the protected files of the installation in use (the database, the
// configuration file), a target whose folder is missing or not writable, or the same file
// named twice in one set, is refused with an Error worded for the user. Each output is
// written to a temporary file beside its target; `OutputFiles::commit` renames them all
// into place at the end, so an interrupted run leaves the old files whole and a failed
// one leaves nothing behind.
//
//     OutputFiles outputs;                         // checks against ProtectedFiles
//     const QString tmp = outputs.add(target);     // throws Error when refused
//     ... write tmp ...
//     outputs.commit();
//
//     writeFileAtomically(target, bytes);          // the same for one ready buffer
//
// Reading: `readUserFile` looks at what stands under the path before opening it (a FIFO
// or a device is refused unopened), opens without blocking, accepts only a regular file and reads at most the limit given for that kind of file (a device such as
// /dev/zero, or a file over the limit, is refused before it is read).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The files of the installation in use that nothing may overwrite. The start-up (desktop
// or headless) registers them once it knows them; they are facts of the running process.
class ProtectedFiles {
public:
    struct Entry {
        QString path;          // may name a file that does not exist (yet)
        QString description;   // "o banco de dados em uso" ...
    };
    static void add(const QString &path, const QString &description);
    static void clear();
    static QList<Entry> entries();
    // The entry `path` resolves to, or an empty description.
    static QString describe(const QString &path);
};

class OutputFiles {
public:
    // Whether a protected file may be a target: only for its own writer (the
    // configuration file's), which replaces it through the same checks otherwise.
    enum class Protected { Refuse, OwnWriter };
    explicit OutputFiles(Protected protectedFiles = Protected::Refuse);
    ~OutputFiles();
    OutputFiles(const OutputFiles &) = delete;
    OutputFiles &operator=(const OutputFiles &) = delete;

    // Makes sure a folder of outputs exists, creating it (and removing it again when the
    // set is not committed). Throws Error when the path is taken by something else.
    void prepareFolder(const QString &folder);

    // Checks `target` and answers the temporary file to write in its place. Throws Error
    // with the reason in Portuguese when the target is refused.
    QString add(const QString &target);

    // Puts every output in place. When one cannot be, the targets already replaced get
    // their old contents back and Error is thrown.
    void commit();

    // Removes the temporary files now (the destructor does it too).
    void discard();

private:
    struct Output {
        QString target;      // the path as the user gave it
        QString real;        // the file actually written (symbolic links followed)
        QString temporary;
        QString backup;      // the old contents while commit runs
    };
    Protected m_protected;
    QList<Output> m_outputs;
    QStringList m_createdFolders;
    bool m_committed = false;
};

// Writes `bytes` as a new file `target` through the door, never over anything: answers
// false, writing nothing, when the name is taken (by a file, a folder, a link, anything);
// the file appears whole under its name or not at all. Throws Error as OutputFiles::add.
bool writeNewFile(const QString &target, const QByteArray &bytes);

// Refuses a target as OutputFiles::add would, without reserving anything.
void checkOutputTarget(const QString &target);

// Writes `bytes` into a temporary file that OutputFiles::add answered. Throws Error.
void writeTemporary(const QString &temporary, const QByteArray &bytes);

// Writes `bytes` to `target` through the door (checked, temporary file, rename).
void writeFileAtomically(const QString &target, const QByteArray &bytes,
                         OutputFiles::Protected protectedFiles = OutputFiles::Protected::Refuse);

// Refuses a file that a user gave for reading unless it is a regular file of at most
// `maxBytes`; `what` names the kind of file in the message ("o layout", "o script").
void checkInputFile(const QString &path, qint64 maxBytes, const QString &what);

// Reads a regular file of at most `maxBytes` (see checkInputFile). Throws Error.
QByteArray readUserFile(const QString &path, qint64 maxBytes, const QString &what);

// Whether two paths are the same file on disk (device and inode when both exist, else
// the cleaned absolute paths).
bool sameFile(const QString &a, const QString &b);
