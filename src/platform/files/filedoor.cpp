#include "platform/files/filedoor.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- the live temporaries: a fixed table a signal handler can walk without a lock.
// A slot's word holds a generation (upper bits) and its state: free, being changed, live.
constexpr int kLiveSlots = 256;
constexpr std::size_t kLivePathMax = 4096;
constexpr unsigned kFree = 0, kBusy = 1, kLive = 2;
struct LiveSlot {
    std::atomic<unsigned> word{0};
    char path[kLivePathMax];
};
LiveSlot g_live[kLiveSlots];

// What the ordinary code needs of each live temporary: its slot and the target it stands
// for (the name a message gives).
struct LiveEntry {
    int slot = -1;
    QString target;
};
QMutex g_liveMutex;
QHash<QString, LiveEntry> &liveEntries()
{
    static QHash<QString, LiveEntry> entries;
    return entries;
}

int occupySlot(const QByteArray &path)
{
    if (std::size_t(path.size()) >= kLivePathMax)
        return -1;
    for (int i = 0; i < kLiveSlots; ++i) {
        unsigned word = g_live[i].word.load();
        if ((word & 3u) != kFree || !g_live[i].word.compare_exchange_strong(word, (word & ~3u) | kBusy))
            continue;
        std::memcpy(g_live[i].path, path.constData(), std::size_t(path.size()) + 1);
        g_live[i].word.store(((word & ~3u) + 4u) | kLive);
        return i;
    }
    return -1; // more than the table holds at once: the destructors still remove it
}

void freeSlot(int i)
{
    if (i < 0)
        return;
    const unsigned word = g_live[i].word.load();
    g_live[i].word.store(((word & ~3u) + 4u) | kBusy);
    g_live[i].path[0] = '\0';
    g_live[i].word.store(((word & ~3u) + 8u) | kFree);
}

void addLive(const QString &temporary, const QString &target)
{
    const int slot = occupySlot(QFile::encodeName(temporary));
    QMutexLocker lock(&g_liveMutex);
    liveEntries().insert(temporary, {slot, target});
}

void removeLive(const QString &temporary)
{
    LiveEntry entry;
    {
        QMutexLocker lock(&g_liveMutex);
        entry = liveEntries().take(temporary);
    }
    freeSlot(entry.slot);
}

// The target a live temporary stands for; the path itself when it is none.
QString targetOf(const QString &path)
{
    QMutexLocker lock(&g_liveMutex);
    const auto it = liveEntries().constFind(path);
    return it == liveEntries().constEnd() ? path : it->target;
}

bool isLive(const QString &path)
{
    QMutexLocker lock(&g_liveMutex);
    return liveEntries().contains(path);
}

// This machine in a temporary's name: a folder shared by several machines holds
// temporaries whose owner cannot be asked from here.
QString hostTag()
{
    static const QString tag = [] {
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) != 0)
            return QStringLiteral("local");
        QString t;
        for (const char *c = name; *c && *c != '.' && t.size() < 15; ++c)
            if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '-')
                t += QLatin1Char(*c);
        return t.isEmpty() ? QStringLiteral("local") : t;
    }();
    return tag;
}

QString ownerTag()
{
    return hostTag() + QLatin1Char('-') + QString::number(::getpid());
}

const QRegularExpression &temporaryPattern()
{
    static const QRegularExpression re(
        QStringLiteral("^\\..+\\.(?:novo|antigo|restaurando|demo)\\.([A-Za-z0-9-]+)-([0-9]+)\\.[A-Za-z0-9]{6}$"));
    return re;
}

QMutex g_protectedMutex;
QList<ProtectedFiles::Entry> &protectedList()
{
    static QList<ProtectedFiles::Entry> list;
    return list;
}

QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}

bool statPath(const QString &path, struct stat &st)
{
    return !path.isEmpty() && ::stat(local(path).constData(), &st) == 0;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Meant for what is not a regular file: one of those would come out as "um arquivo especial",
// which is why prepareFolder() names that case itself.
QString kindOf(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("uma pasta");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("um canal (FIFO)");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("um dispositivo");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("um soquete");
    return QStringLiteral("um arquivo especial");
}

// The file a path writes to: symbolic links followed, so the link itself stays.
QString realTarget(const QString &target)
{
    const QFileInfo info(target);
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        // A dangling link: the file it names, relative to the link's folder.
        const QString linked = info.symLinkTarget();
        return QDir::cleanPath(QDir(info.absolutePath()).absoluteFilePath(linked));
    }
    return QDir::cleanPath(info.absoluteFilePath());
}

// New files get the permissions any file of the user gets (the umask applied).
QFileDevice::Permissions newFilePermissions()
{
    // The umask can be read only by setting it, hence the second call that puts it back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 gives 0644: the owner reads and writes, group and others read.
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH) p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
    return p;
}

QString systemError()
{
    return systemErrorText(errno);
}

// An unused name beside `path` ("<kind>" is "novo", "antigo" ...), created empty so no one
// else takes it, and live until removeLive. `target` is what a message names.
QString reserveName(const QString &path, const char *kind, const QString &target)
{
    const QFileInfo info(path);
    const QString suffix = QLatin1Char('.') + QLatin1String(kind) + QLatin1Char('.') + ownerTag() + QStringLiteral(".XXXXXX");
    // A target whose name nearly fills the system's limit of a name still gets a temporary:
    // the target's part of it is shortened (by whole characters) so that the whole fits.
    QString name = info.fileName();
    while (!name.isEmpty() && QFile::encodeName(QLatin1Char('.') + name + suffix).size() > NAME_MAX)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + name + suffix);
    file.setAutoRemove(false);
    if (!file.open())
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": não foi possível criar um arquivo temporário na pasta \"%2\" (%3).")
                        .arg(target, native(info.absolutePath()), file.errorString()));
    addLive(file.fileName(), target);
    return file.fileName();
}

// The one wording of a failed write: the target named, the reason in the user's words.
[[noreturn]] void writeFailed(const QString &target, int error)
{
    throw Error(QStringLiteral("Não foi possível gravar \"%1\": %2. Nenhum arquivo foi alterado.").arg(target, systemErrorText(error)));
}

// What was written reaches the disk before it takes the target's name; a disk that
// refuses it now (full, failing) refuses the write.
void flushToDisk(const QString &path, const QString &target)
{
    const int fd = ::open(local(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL && error != EROFS)
        writeFailed(target, error);
}

// Checks one target; answers the real file it names and whether it exists.
QString checkTarget(const QString &target, bool &exists, OutputFiles::Protected protectedFiles = OutputFiles::Protected::Refuse)
{
    if (target.trimmed().isEmpty())
        throw Error(QStringLiteral("Informe o nome do arquivo de saída."));
    const QString real = realTarget(target);
    struct stat st;
    exists = statPath(real, st);
    if (exists && !S_ISREG(st.st_mode))
        throw Error(QStringLiteral("O destino \"%1\" já existe e não é um arquivo comum (é %2): escolha outro nome.")
                        .arg(target, kindOf(st)));
    if (const QString what = protectedFiles == OutputFiles::Protected::Refuse ? ProtectedFiles::describe(real) : QString();
        !what.isEmpty())
        throw Error(QStringLiteral("O destino \"%1\" é %2 e não será substituído: escolha outro nome.").arg(target, what));
    const QString folder = QFileInfo(real).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": a pasta \"%2\" não existe.").arg(target, native(folder)));
    // Temporary files are created and renamed in this folder, so it must allow writing and
    // searching even when the target already exists.
    if (::access(local(folder).constData(), W_OK | X_OK) != 0)
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": sem permissão de gravação na pasta \"%2\".").arg(target, native(folder)));
    // rename() asks for rights on the folder and not on the file it replaces; without this test a
    // read-only file would be overwritten.
    if (exists && ::access(local(real).constData(), W_OK) != 0)
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": o arquivo existente está protegido contra gravação.").arg(target));
    return real;
}

} // namespace

// ---------------------------------------------------------------------------------------

void ProtectedFiles::add(const QString &path, const QString &description)
{
    if (path.isEmpty())
        return;
    QMutexLocker lock(&g_protectedMutex);
    protectedList().append({path, description});
}

void ProtectedFiles::clear()
{
    QMutexLocker lock(&g_protectedMutex);
    protectedList().clear();
}

// Answers a copy made under the lock, so describe() can make its file system calls with the mutex
// free.
QList<ProtectedFiles::Entry> ProtectedFiles::entries()
{
    QMutexLocker lock(&g_protectedMutex);
    return protectedList();
}

// An empty answer means "not protected", so an entry needs a description to have effect. The first
// matching entry decides.
QString ProtectedFiles::describe(const QString &path)
{
    for (const Entry &e : entries())
        if (sameFile(path, e.path))
            return e.description;
    return QString();
}

bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa, sb;
    // When both exist, device and inode decide, so two hard links, or a symbolic link and its
    // file, count as the same. When either is missing there is no inode to compare, and the
    // resolved names are compared instead.
    if (statPath(a, sa) && statPath(b, sb))
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return realTarget(a) == realTarget(b);
}

// ---------------------------------------------------------------------------------------

OutputFiles::OutputFiles(Protected protectedFiles) : m_protected(protectedFiles) {}

OutputFiles::~OutputFiles()
{
    if (!m_committed)
        discard();
}

void OutputFiles::prepareFolder(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        throw Error(QStringLiteral("Informe o nome da pasta de saída."));
    struct stat st;
    // A folder that was there before is accepted but not recorded, so discard() will not try to
    // remove it.
    if (statPath(folder, st)) {
        if (!S_ISDIR(st.st_mode))
            throw Error(QStringLiteral("O destino \"%1\" já existe e não é uma pasta (é %2): escolha outro nome.")
                            .arg(folder, S_ISREG(st.st_mode) ? QStringLiteral("um arquivo") : kindOf(st)));
        return;
    }
    // Every level this set creates, outermost first, so that a failed run removes them.
    QStringList created;
    // With "/a" present, a request for "/a/b/c" collects "/a/b" and then "/a/b/c".
    for (QString level = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QFileInfo::exists(level);
         level = QFileInfo(level).absolutePath()) {
        created.prepend(level);
        // The root is its own parent; without this stop the loop would not end.
        if (QFileInfo(level).absolutePath() == level)
            break;
    }
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(folder));
    m_createdFolders += created;
}

QString OutputFiles::add(const QString &target)
{
    if (isLive(target)) {
        for (const Output &o : std::as_const(m_outputs))
            if (o.temporary == target)
                throw Error(QStringLiteral("O arquivo \"%1\" foi informado como destino de duas saídas.").arg(targetOf(target)));
        Output output;
        output.target = targetOf(target);
        output.temporary = target;
        output.lent = true;
        m_outputs.append(output);
        return target;
    }
    bool exists = false;
    const QString real = checkTarget(target, exists, m_protected);
    for (const Output &o : std::as_const(m_outputs))
        if (sameFile(real, o.real))
            throw Error(QStringLiteral("O arquivo \"%1\" foi informado como destino de duas saídas.").arg(target));

    Output output;
    output.target = target;
    output.real = real;
    removeStaleTemporaries(QFileInfo(real).absolutePath());
    output.temporary = reserveName(real, "novo", target);
    // The output keeps the permissions of the file it replaces.
    QFile::setPermissions(output.temporary, exists ? QFile::permissions(real) : newFilePermissions());
    m_outputs.append(output);
    return output.temporary;
}

void OutputFiles::commit()
{
    // Checked again: something may have taken a target's place while the outputs were made.
    // A lent temporary is its own set's to check and rename: it is left as it is.
    m_outputs.removeIf([](const Output &o) { return o.lent; });
    for (const Output &o : std::as_const(m_outputs)) {
        bool exists = false;
        checkTarget(o.target, exists, m_protected);
        flushToDisk(o.temporary, o.target);
    }
    // The old contents stay under another name until every output is in place.
    for (Output &o : m_outputs) {
        if (!QFileInfo::exists(o.real))
            continue;
        o.backup = reserveName(o.real, "antigo", o.target);
        QFile::remove(o.backup);
        if (::link(local(o.real).constData(), local(o.backup).constData()) != 0 && !QFile::copy(o.real, o.backup))
            throw Error(QStringLiteral("Não foi possível preservar o arquivo \"%1\" antes de substituí-lo.").arg(o.target));
    }
    int done = 0;
    for (; done < m_outputs.size(); ++done) {
        const Output &o = m_outputs.at(done);
        if (std::rename(local(o.temporary).constData(), local(o.real).constData()) != 0)
            break;
    }
    if (done < m_outputs.size()) {
        const QString reason = systemError();
        const QString failed = m_outputs.at(done).target;
        for (int i = 0; i < done; ++i) {
            Output &o = m_outputs[i];
            if (o.backup.isEmpty())
                QFile::remove(o.real);
            else
                std::rename(local(o.backup).constData(), local(o.real).constData());
            // A copy that could not go back stays on disk rather than be lost.
            removeLive(o.backup);
            removeLive(o.temporary);
            o.backup.clear();
            o.temporary.clear();
        }
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": %2. Nenhum arquivo foi alterado.").arg(failed, reason));
    }
    for (Output &o : m_outputs) {
        if (!o.backup.isEmpty())
            QFile::remove(o.backup);
        removeLive(o.backup);
        removeLive(o.temporary);
        o.backup.clear();
        o.temporary.clear();
    }
    m_committed = true;
}

void OutputFiles::discard()
{
    m_outputs.removeIf([](const Output &o) { return o.lent; });
    for (Output &o : m_outputs) {
        if (!o.temporary.isEmpty())
            QFile::remove(o.temporary);
        if (!o.backup.isEmpty())
            QFile::remove(o.backup);
        removeLive(o.temporary);
        removeLive(o.backup);
        o.temporary.clear();
        o.backup.clear();
    }
    // Innermost first; a folder that holds anything else stays.
    for (auto it = m_createdFolders.crbegin(); it != m_createdFolders.crend(); ++it)
        QDir().rmdir(*it);
    m_createdFolders.clear();
}

void checkOutputTarget(const QString &target)
{
    bool exists = false;
    checkTarget(target, exists);
}

namespace {
void writeTemporaryWith(const QString &temporary, const QByteArray &bytes, int mode)
{
    // Written straight to the descriptor, so that the system's reason (a full disk) is the
    // one reported, with the name of the file the user asked for.
    const QString target = targetOf(temporary);
    const int fd = ::open(local(temporary).constData(), O_WRONLY | mode | O_CLOEXEC);
    if (fd < 0)
        writeFailed(target, errno);
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, std::size_t(std::min<qint64>(left, qint64(1) << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            writeFailed(target, error);
        }
        p += n;
        left -= n;
    }
    if (::close(fd) != 0 && errno != EINTR)
        writeFailed(target, errno);
}
} // namespace

void writeTemporary(const QString &temporary, const QByteArray &bytes)
{
    writeTemporaryWith(temporary, bytes, O_TRUNC);
}

void appendTemporary(const QString &temporary, const QByteArray &bytes)
{
    writeTemporaryWith(temporary, bytes, O_APPEND);
}

namespace {
// The file a new name `target` stands for, checked as OutputFiles::add checks it (throws
// Error); empty when anything stands under the name, even a dangling link, which keeps it.
QString freeTarget(const QString &target)
{
    struct stat st;
    if (!target.isEmpty() && ::lstat(local(target).constData(), &st) == 0)
        return QString();
    bool exists = false;
    const QString real = checkTarget(target, exists);
    return exists ? QString() : real;
}
} // namespace

bool renameWithoutReplacing(const QString &source, const QString &target)
{
    struct stat st;
    if (::lstat(local(source).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        throw Error(QStringLiteral("\"%1\" não é um arquivo comum e não foi renomeado.").arg(source));
    if (!ProtectedFiles::describe(source).isEmpty())
        throw Error(QStringLiteral("\"%1\" é um arquivo em uso pelo programa e não foi renomeado.").arg(source));
    const QString real = freeTarget(target);
    if (real.isEmpty())
        return false;
    // A hard link takes the name only when it is free; then the old name goes.
    if (::link(local(source).constData(), local(real).constData()) != 0) {
        if (errno == EEXIST)
            return false;
        throw Error(QStringLiteral("Não foi possível renomear \"%1\" para \"%2\": %3.").arg(source, target, systemError()));
    }
    if (::unlink(local(source).constData()) != 0) {
        const QString motivo = systemError();
        ::unlink(local(real).constData());
        throw Error(QStringLiteral("Não foi possível renomear \"%1\" para \"%2\": %3.").arg(source, target, motivo));
    }
    return true;
}

bool writeNewFile(const QString &target, const QByteArray &bytes)
{
    const QString real = freeTarget(target);
    if (real.isEmpty())
        return false;
    removeStaleTemporaries(QFileInfo(real).absolutePath());
    const QString temporary = reserveName(real, "novo", target);
    struct RemoveTemporary {
        QString path;
        ~RemoveTemporary()
        {
            QFile::remove(path);
            removeLive(path);
        }
    } remove{temporary};
    QFile::setPermissions(temporary, newFilePermissions());
    writeTemporary(temporary, bytes);
    flushToDisk(temporary, target);
    // A hard link takes the name only when it is free: nothing is ever replaced.
    if (::link(local(temporary).constData(), local(real).constData()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // A file system without hard links: the name is created exclusively and written.
    const int fd = ::open(local(real).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": %2.").arg(target, systemError()));
    }
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString reason = systemError();
            ::close(fd);
            // Only the file just created goes.
            ::unlink(local(real).constData());
            throw Error(QStringLiteral("Não foi possível gravar \"%1\": %2.").arg(target, reason));
        }
        written += n;
    }
    ::fsync(fd);
    ::close(fd);
    return true;
}

// If a step throws, the destructor of outputs removes the temporary file and the target is not
// left half written.
void writeFileAtomically(const QString &target, const QByteArray &bytes, OutputFiles::Protected protectedFiles)
{
    OutputFiles outputs(protectedFiles);
    const QString temporary = outputs.add(target);
    writeTemporary(temporary, bytes);
    outputs.commit();
}

QString reserveEngineTemporary(const QString &target, const char *kind)
{
    const QString real = realTarget(target);
    const QString folder = QFileInfo(real).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": a pasta \"%2\" não existe.").arg(target, native(folder)));
    removeStaleTemporaries(folder);
    // The name is taken by an empty file and then left free for the writer, which makes the
    // file itself (the engine refuses to create over an existing one).
    const QString temporary = reserveName(real, kind, target);
    ::unlink(local(temporary).constData());
    return temporary;
}

void releaseTemporary(const QString &temporary, bool keep)
{
    if (temporary.isEmpty())
        return;
    if (!keep && isLive(temporary))
        ::unlink(local(temporary).constData());
    removeLive(temporary);
}

void removeLiveTemporaries() noexcept
{
    char path[kLivePathMax];
    for (LiveSlot &slot : g_live) {
        const unsigned word = slot.word.load();
        if ((word & 3u) != kLive)
            continue;
        std::memcpy(path, slot.path, kLivePathMax);
        path[kLivePathMax - 1] = '\0';
        // Taken only when the slot did not change while it was read.
        if (slot.word.load() == word)
            ::unlink(path);
    }
}

int removeStaleTemporaries(const QString &folder)
{
    const QDir dir(folder);
    static const QStringList filters = {QStringLiteral(".*.novo.*"), QStringLiteral(".*.antigo.*"), QStringLiteral(".*.restaurando.*"),
                                        QStringLiteral(".*.demo.*")};
    const QString host = hostTag();
    int removed = 0;
    for (const QString &name : dir.entryList(filters, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = temporaryPattern().match(name);
        if (!m.hasMatch() || m.captured(1) != host)
            continue;
        bool ok = false;
        const qint64 pid = m.captured(2).toLongLong(&ok);
        // Only an owner that is surely gone: one alive, or this process, keeps its files.
        if (!ok || pid <= 0 || pid > INT_MAX || pid == ::getpid())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        if (::unlink(local(dir.filePath(name)).constData()) == 0)
            ++removed;
    }
    return removed;
}

QString outputName(const QString &path)
{
    return targetOf(path);
}

QString systemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("o disco está cheio (não há espaço livre); libere espaço ou escolha outro local");
    case EDQUOT:
        return QStringLiteral("a cota de disco do usuário se esgotou; libere espaço ou escolha outro local");
    case EFBIG:
        return QStringLiteral("o arquivo passa do tamanho que o disco admite");
    case EROFS:
        return QStringLiteral("o disco é somente leitura");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão de gravação");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco");
    case ENOENT:
        return QStringLiteral("o arquivo ou a pasta não existe");
    case ENAMETOOLONG:
        return QStringLiteral("o nome do arquivo é longo demais para o sistema; escolha um nome mais curto");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// ---------------------------------------------------------------------------------------

namespace {

// A size in whole units where it is one, else with one decimal rounded up: a file over a
// limit never reads as the limit itself ("4,1 MB, mais que o limite de 4 MB").
QString sizeText(qint64 bytes)
{
    const auto inUnits = [bytes](qint64 unit, const char *name) {
        if (bytes % unit == 0)
            return QStringLiteral("%1 %2").arg(bytes / unit).arg(QLatin1String(name));
        const qint64 tenths = (bytes * 10 + unit - 1) / unit;
        return QStringLiteral("%1,%2 %3").arg(tenths / 10).arg(tenths % 10).arg(QLatin1String(name));
    };
    if (bytes >= 1024 * 1024)
        return inUnits(1024 * 1024, "MB");
    if (bytes >= 1024)
        return inUnits(1024, "KB");
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Opens for reading without blocking on a FIFO; the descriptor is a regular file of at
// most maxBytes, or Error is thrown (and nothing stays open).
int openInput(const QString &path, qint64 maxBytes, const QString &what, qint64 &size)
{
    if (path.trimmed().isEmpty())
        throw Error(QStringLiteral("Informe o arquivo com %1.").arg(what));
    // What stands under the path is looked at before it is opened: a device or a FIFO is
    // never opened at all.
    struct stat before;
    if (statPath(path, before) && !S_ISREG(before.st_mode))
        throw Error(QStringLiteral("Não foi possível ler %1 \"%2\": não é um arquivo comum (é %3).").arg(what, native(path), kindOf(before)));
    const int fd = ::open(local(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const QString reason = errno == ENOENT ? QStringLiteral("o arquivo não existe") : systemError();
        throw Error(QStringLiteral("Não foi possível ler %1 \"%2\": %3.").arg(what, native(path), reason));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const QString kind = ::fstat(fd, &st) == 0 ? kindOf(st) : systemError();
        ::close(fd);
        throw Error(QStringLiteral("Não foi possível ler %1 \"%2\": não é um arquivo comum (é %3).").arg(what, native(path), kind));
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        throw Error(QStringLiteral("Não foi possível ler %1 \"%2\": o arquivo tem %3, mais que o limite de %4.")
                        .arg(what, native(path), sizeText(st.st_size), sizeText(maxBytes)));
    }
    // Back to blocking reads for the regular file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = st.st_size;
    return fd;
}

} // namespace

void checkInputFile(const QString &path, qint64 maxBytes, const QString &what)
{
    qint64 size = 0;
    ::close(openInput(path, maxBytes, what, size));
}

QByteArray readUserFile(const QString &path, qint64 maxBytes, const QString &what)
{
    qint64 size = 0;
    const int fd = openInput(path, maxBytes, what, size);
    QByteArray bytes;
    bytes.reserve(int(size));
    char buffer[65536];
    // The size found at opening serves only to reserve memory; reading goes on until read()
    // answers 0, so a file that has shrunk simply gives fewer bytes.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the call before anything was read, so it is tried again.
            if (errno == EINTR)
                continue;
            const QString reason = systemError();
            ::close(fd);
            throw Error(QStringLiteral("Não foi possível ler %1 \"%2\": %3.").arg(what, native(path), reason));
        }
        if (n == 0)
            break;
        // A file that grows while it is read stops at the limit all the same.
        if (bytes.size() + n > maxBytes) {
            ::close(fd);
            throw Error(QStringLiteral("Não foi possível ler %1 \"%2\": o arquivo passa do limite de %3.")
                            .arg(what, native(path), sizeText(maxBytes)));
        }
        bytes.append(buffer, int(n));
    }
    ::close(fd);
    return bytes;
}
