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
// Temporaries: each is named ".<target>.novo.<host>-<pid>.XXXXXX" (".antigo." for the old
// contents while a commit runs), so its owner can be told. While the process lives it is
// in the table of live temporaries, which a signal handler empties with
// `removeLiveTemporaries`; one whose owner process on this machine is gone is removed the
// next time the door writes in its folder.
//
// Reading: `readUserFile` looks at what stands under the path before opening it (a FIFO
// or a device is refused unopened), opens without blocking, accepts only a regular file
// and reads at most the limit given for that kind of file (a device such as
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
    // with the reason in Portuguese when the target is refused. A target that is itself a
    // live temporary of another set (a writer handed one) is answered as it is: that set
    // checks and renames it.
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
        bool lent = false;   // another set's temporary, written in place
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

// Gives the regular file `source` the name `target` through the door, never over anything:
// answers false, changing nothing, when the name is taken. Refuses (throws Error) a source
// that is not a regular file or is one of the files in use, and a target OutputFiles::add
// would refuse.
bool renameWithoutReplacing(const QString &source, const QString &target);

// Refuses a target as OutputFiles::add would, without reserving anything.
void checkOutputTarget(const QString &target);

// Writes `bytes` into a temporary file that OutputFiles::add answered. Throws Error.
void writeTemporary(const QString &temporary, const QByteArray &bytes);
// Adds `bytes` at the end of such a temporary file (a long output written piece by piece). Throws Error.
void appendTemporary(const QString &temporary, const QByteArray &bytes);

// Writes `bytes` to `target` through the door (checked, temporary file, rename).
void writeFileAtomically(const QString &target, const QByteArray &bytes,
                         OutputFiles::Protected protectedFiles = OutputFiles::Protected::Refuse);

// Refuses a file that a user gave for reading unless it is a regular file of at most
// `maxBytes`; `what` names the kind of file in the message ("o layout", "o script").
void checkInputFile(const QString &path, qint64 maxBytes, const QString &what);

// Reads a regular file of at most `maxBytes` (see checkInputFile). Throws Error.
QByteArray readUserFile(const QString &path, qint64 maxBytes, const QString &what);

// Reserves a temporary name beside `target` for a file that another writer makes whole (the
// database engine's restore, the demonstration's database): the name is free, follows the
// door's pattern and is in the table of live temporaries until `releaseTemporary`, which
// also removes the file unless `keep` (it has taken its target's name). Throws Error.
QString reserveEngineTemporary(const QString &target, const char *kind);
void releaseTemporary(const QString &temporary, bool keep = false);

// Removes every live temporary of the door now. Async-signal-safe: for the handlers of
// the signals that end the process.
void removeLiveTemporaries() noexcept;

// Removes the door's temporaries in `folder` whose owner process (on this machine) is no
// longer alive; answers how many went. The door does it before it writes in a folder.
int removeStaleTemporaries(const QString &folder);

// The name a message gives for a path: the target a live temporary stands for, or the
// path itself.
QString outputName(const QString &path);

// The Portuguese words for a system error number ("o disco está cheio" ...).
QString systemErrorText(int error);

// Whether two paths are the same file on disk (device and inode when both exist, else
// the cleaned absolute paths).
bool sameFile(const QString &a, const QString &b);
